#pragma once

// The kind of desktop session the program runs in.
enum class Desktop { X11, Wayland, Unknown };

// Decided by Qt's platform, except that an X client under XWayland runs on a Wayland
// desktop, and that platforms which show nothing (offscreen) go by the session's displays.
Desktop sessionDesktop();
