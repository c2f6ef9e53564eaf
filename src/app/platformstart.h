#pragma once

#include <QString>

#include <memory>

// Turns a Qt platform plugin that cannot start (no X server at DISPLAY, no compositor, an
// unknown -platform) into one message on standard error and exit status 1. Qt ends such a
// start with an abort and a core dump. Construct it before the application object with the
// arguments that object gets, and call started() once that object exists. Until then Qt's
// messages are held back, so a failed start prints only ours. One instance at a time.
class PlatformStartGuard
{
public:
    PlatformStartGuard(int argc, char **argv);
    // Calls started() if it was not called.
    ~PlatformStartGuard();

    PlatformStartGuard(const PlatformStartGuard &) = delete;
    PlatformStartGuard &operator=(const PlatformStartGuard &) = delete;

    // Qt's messages go their usual way again, those held meanwhile first.
    void started();

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// The message for a platform that did not start, naming the platform and the display asked
// for by the arguments (Qt's -platform and -display) or the environment.
QString platformStartFailure(int argc, char **argv);
