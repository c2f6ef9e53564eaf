/*
 * Draws the strip pictures of the colour window, both the starting ramps and the strips rebuilt
 * from a triple of positions. A picture takes the size of the view it is drawn for, except for one
 * starting ramp that several views share.
 */
#include "app/fmColor.h"

#include "views/imageview.h"
#include "views/strips.h"

namespace {

void DrawRGBRectangle(int kind, ImageView *image, int R, int G, int B)
{
    image->setPicture(pigmora::rgbStripBitmap(kind, image->width(), image->height(), R, G, B));
}

void DrawHSVRectangle(int kind, ImageView *image, int H, int S, int V)
{
    image->setPicture(pigmora::hsvStripBitmap(kind, image->width(), image->height(), H, S, V));
}

} // namespace

void TfrmColorPick::paintInitialRamps()
{
    // Sized by imgBrightness but shown in four other views: an unstretched view of another size
    // would crop it or leave a gap.
    const pigmora::Bitmap24 redRamp = pigmora::redRampBitmap(imgBrightness->width(), imgBrightness->height());
    for (ImageView *image : {imgRed, imgHue, imgSatur, imgValue})
        image->setPicture(redRamp);
    DrawRGBRectangle(1, imgGreen, 0, 0, 0);
    DrawRGBRectangle(2, imgBlue, 0, 0, 0);
    imgBrightness->setPicture(pigmora::greyRampBitmap(imgBrightness->width(), imgBrightness->height()));
}

void TfrmColorPick::UpdateRGBRectangles(const std::array<int, 3> &positions)
{
    // The array is read by place, so its order must stay red, green, blue.
    const auto [red, green, blue] = positions;
    DrawRGBRectangle(0, imgRed, red, green, blue);
    DrawRGBRectangle(1, imgGreen, red, green, blue);
    DrawRGBRectangle(2, imgBlue, red, green, blue);
}

void TfrmColorPick::UpdateHSVRectangles(const std::array<int, 3> &positions)
{
    const auto [hue, saturation, value] = positions;
    DrawHSVRectangle(0, imgHue, hue, saturation, value);
    DrawHSVRectangle(1, imgSatur, hue, saturation, value);
    DrawHSVRectangle(2, imgValue, hue, saturation, value);
}
