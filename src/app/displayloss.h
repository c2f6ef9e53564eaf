#pragma once

#include <QString>

#include <functional>
#include <memory>

// Gives the program one last task when the connection to its display breaks (the X server
// gone, the compositor exited or killed). Qt's xcb and wayland plugins end the program right
// after they warn of a broken connection, from whichever thread noticed it; the warning is
// the last moment the program still runs code of its own. While an instance lives, `last`
// runs once on the main thread, and the program then ends with status 1, as Qt would end it,
// but without running destructors under a dead connection. One instance at a time.
class DisplayLossHook
{
public:
    explicit DisplayLossHook(std::function<void()> last);
    ~DisplayLossHook();

    DisplayLossHook(const DisplayLossHook &) = delete;
    DisplayLossHook &operator=(const DisplayLossHook &) = delete;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// Whether Qt's message says that its display connection broke.
bool isDisplayLossMessage(const QString &message);
