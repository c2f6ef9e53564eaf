#include "shell/visibleplace.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace pigmora;

namespace pigmora {

void PrintTo(const ScreenRect &rect, std::ostream *os)
{
    *os << rect.left << ',' << rect.top << ' ' << rect.width << 'x' << rect.height;
}

} // namespace pigmora

namespace {

// The main window's outer size.
constexpr int windowWidth = 516;
constexpr int windowHeight = 312;

ScreenRect windowAt(int left, int top)
{
    return {left, top, windowWidth, windowHeight};
}

// One 1280 x 1024 display with a 30-pixel panel along its bottom.
const std::vector<ScreenRect> oneDisplay{{0, 0, 1280, 994}};
// A second, taller display to the right of the first.
const std::vector<ScreenRect> twoDisplays{{0, 0, 1280, 1024}, {1280, 0, 640, 1200}};
// A smaller display to the left of the primary one, at negative coordinates.
const std::vector<ScreenRect> displayOnTheLeft{{0, 0, 1280, 1024}, {-1024, 0, 1024, 768}};

struct PlaceCase
{
    const char *label;
    ScreenRect place;
    std::vector<ScreenRect> available;
    ScreenRect shown;
};

void PrintTo(const PlaceCase &c, std::ostream *os)
{
    *os << c.label;
}

class VisiblePlace : public testing::TestWithParam<PlaceCase>
{
};

TEST_P(VisiblePlace, KeepsAVisiblePlaceAndMovesAnyOtherOntoTheNearestDisplay)
{
    EXPECT_EQ(visiblePlace(GetParam().place, GetParam().available), GetParam().shown);
}

const PlaceCase placeCases[] = {
    // Wholly visible: kept to the pixel, up to every edge of the available area.
    {"inside", windowAt(300, 200), oneDisplay, windowAt(300, 200)},
    {"touching_the_top_left_corner", windowAt(0, 0), oneDisplay, windowAt(0, 0)},
    {"touching_the_bottom_right_corner", windowAt(764, 682), oneDisplay, windowAt(764, 682)},
    {"across_two_displays", windowAt(1000, 100), twoDisplays, windowAt(1000, 100)},
    {"on_the_display_at_negative_coordinates", windowAt(-700, 300), displayOnTheLeft, windowAt(-700, 300)},

    // Off every display.
    {"far_up_and_left", windowAt(-5000, -5000), oneDisplay, windowAt(0, 0)},
    {"far_down_and_right", windowAt(9000, 7000), oneDisplay, windowAt(764, 682)},
    {"beyond_the_int_range_when_added_to_its_size", windowAt(2147483000, 2147483000), oneDisplay, windowAt(764, 682)},
    {"nearest_of_two_is_the_right_one", windowAt(5000, 100), twoDisplays, windowAt(1404, 100)},
    {"nearest_of_two_is_the_left_one", windowAt(-3000, 100), displayOnTheLeft, windowAt(-1024, 100)},
    {"nearest_of_two_is_the_first_listed", windowAt(-3000, 100), twoDisplays, windowAt(0, 100)},
    {"below_the_smaller_display_goes_to_the_nearer", windowAt(1000, 1300), twoDisplays, windowAt(1280, 888)},

    // On a monitor that has since been unplugged.
    {"vanished_right_monitor", windowAt(1500, 100), oneDisplay, windowAt(764, 100)},
    {"vanished_left_monitor", windowAt(-1000, 400), oneDisplay, windowAt(0, 400)},
    {"vanished_monitor_above", windowAt(200, -900), oneDisplay, windowAt(200, 0)},

    // Partly visible: moved by as little as makes it whole, on the display it overlaps most.
    {"off_the_left_edge", windowAt(-100, 200), oneDisplay, windowAt(0, 200)},
    {"under_the_panel", windowAt(300, 900), oneDisplay, windowAt(300, 682)},
    {"over_the_right_and_bottom_edges", windowAt(1200, 1000), oneDisplay, windowAt(764, 682)},
    {"hanging_below_the_smaller_display", windowAt(1000, 900), twoDisplays, windowAt(1280, 888)},
    {"mostly_on_the_left_display", windowAt(-450, 500), displayOnTheLeft, windowAt(-516, 456)},
    {"off_the_left_edge_of_the_left_of_two", windowAt(-100, 200), twoDisplays, windowAt(0, 200)},

    // A window larger than the display keeps its top-left corner, with the title bar, on it.
    {"larger_than_the_display", {100, 100, 800, 600}, {{0, 0, 640, 480}}, {0, 0, 800, 600}},
    {"larger_than_the_display_off_to_the_left", {-2000, -50, 800, 600}, {{0, 0, 640, 480}}, {0, 0, 800, 600}},

    // Nothing to fit into.
    {"no_displays", windowAt(-5000, -5000), {}, windowAt(-5000, -5000)},
    {"only_empty_displays", windowAt(-5000, -5000), {{0, 0, 0, 0}}, windowAt(-5000, -5000)},
    {"empty_display_ignored", windowAt(-5000, 10), {{-6000, 0, 0, 768}, {0, 0, 1280, 1024}}, windowAt(0, 10)},
};

INSTANTIATE_TEST_SUITE_P(Table, VisiblePlace, testing::ValuesIn(placeCases),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
