#pragma once

#include <optional>

// Lets one `pigmora --pick` at a time run for a user and a display: a held hotkey starts the
// command once per key repeat, and each would otherwise stack a lens of its own on the last.
// The lock is a file in $XDG_RUNTIME_DIR, or in /tmp with the user's id in its name when that
// is unset, held with flock() for as long as the object lives.
class PickLock
{
public:
    // Takes the lock for the display that the environment names (WAYLAND_DISPLAY, else
    // DISPLAY). Nothing when another pick holds it; a lock that holds nothing when no lock file
    // can be made, so that the pick still runs.
    static std::optional<PickLock> take();

    PickLock(PickLock &&other) noexcept;
    PickLock &operator=(PickLock &&) = delete;
    PickLock(const PickLock &) = delete;
    PickLock &operator=(const PickLock &) = delete;
    ~PickLock();

private:
    explicit PickLock(int descriptor);

    int m_descriptor;
};
