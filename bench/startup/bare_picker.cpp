// The floor of an X colour picker, for the pick's start-up to be measured against: plain Xlib,
// a crosshair pointer taken from every window, and the clicked pixel printed as #rrggbb.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <cstdio>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Window root = DefaultRootWindow(display);
    const Cursor crosshair = XCreateFontCursor(display, XC_crosshair);
    if (XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, crosshair, CurrentTime)
        != GrabSuccess)
        return 1;
    XEvent event;
    do
        XNextEvent(display, &event);
    while (event.type != ButtonPress);
    XImage *image = XGetImage(display, root, event.xbutton.x_root, event.xbutton.y_root, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 1;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    std::printf("#%06lx\n", pixel & 0xffffff);
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
