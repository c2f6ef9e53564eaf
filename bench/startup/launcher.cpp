// Starts a program and reports how long its first top-level window took to become viewable
// on the X display (or, with --until-pointer-changes, how long until the pointer's picture
// first changed: the pick's lens), how much of that time its main thread spent on a CPU, and
// its resident memory two seconds later. It polls X itself: starting a helper program on every poll would
// take the CPU away from the program being timed. The CPU time varies much less than the
// elapsed time when other work shares the machine.
//
//   startup_launcher [--until-pointer-changes] PROGRAM [ARGUMENTS...]
//   prints "<milliseconds> <resident kB> <CPU milliseconds>"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> owned(Reply *reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<pid_t> windowPid(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t pidAtom)
{
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return static_cast<pid_t>(*static_cast<const uint32_t *>(xcb_get_property_value(reply.get())));
}

bool isViewable(xcb_connection_t *connection, xcb_window_t window)
{
    const auto reply =
        owned(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// True when a child of the root window belongs to `pid` and is viewable.
bool hasViewableWindow(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t pidAtom, pid_t pid)
{
    const auto tree = owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
        if (windowPid(connection, children[i], pidAtom) == pid && isViewable(connection, children[i]))
            return true;
    }
    return false;
}

// Asks for an event whenever the pointer's picture changes.
void watchPointerPicture(xcb_connection_t *connection, xcb_window_t root)
{
    free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 4, 0), nullptr));
    xcb_xfixes_select_cursor_input(connection, root, XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

bool pointerPictureChanged(xcb_connection_t *connection)
{
    const uint8_t cursorNotify =
        xcb_get_extension_data(connection, &xcb_xfixes_id)->first_event + XCB_XFIXES_CURSOR_NOTIFY;
    bool changed = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
        changed = changed || (event->response_type & 0x7f) == cursorNotify;
        free(event);
    }
    return changed;
}

// Time the main thread has run on a CPU, from the scheduler's statistics (nanoseconds).
double cpuMilliseconds(pid_t pid)
{
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = -1e6;
    schedstat >> nanoseconds;
    return nanoseconds / 1e6;
}

long residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool untilPointerChanges = argc > 1 && std::strcmp(argv[1], "--until-pointer-changes") == 0;
    if (untilPointerChanges) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [--until-pointer-changes] PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    if (untilPointerChanges)
        watchPointerPicture(connection, root);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("exec");
        _exit(127);
    }

    int exitStatus = 0;
    const auto shown = [&] {
        return untilPointerChanges ? pointerPictureChanged(connection)
                                   : hasViewableWindow(connection, root, pidAtom, child);
    };
    while (!shown()) {
        if (waitpid(child, &exitStatus, WNOHANG) == child) {
            std::fprintf(stderr, "%s ended before showing anything\n", argv[1]);
            return 1;
        }
        if (Clock::now() - start > std::chrono::seconds(20)) {
            kill(child, SIGKILL);
            std::fprintf(stderr, "%s showed nothing in 20 s\n", argv[1]);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto visible = Clock::now();
    const double cpu = cpuMilliseconds(child);

    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long resident = residentKilobytes(child);
    kill(child, SIGTERM);
    waitpid(child, &exitStatus, 0);
    xcb_disconnect(connection);

    std::printf("%.2f %ld %.2f\n", std::chrono::duration<double, std::milli>(visible - start).count(), resident, cpu);
    return 0;
}
