#include "pick/x11clipboardowner.h"

#include <xcb/xcb.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// The owner runs in a child of a process that has Qt's threads. After fork() only the forking
// thread exists and any lock another thread held stays locked, so the child touches nothing
// of Qt's: it reads data prepared before the fork, makes its own X connection and ends with
// _exit(). libxcb needs little beyond malloc and, for the authority file, stdio; glibc's fork()
// leaves both usable in the child.

namespace {

// The one byte the owner sends back before the parent returns.
enum class OwnerWord : char {
    Owns = 'o',
    NoDisplay = 'd',
    NotOwned = 'n',
};

// What the owner offers, in plain memory it can read after the fork without Qt.
struct Offer
{
    const char *utf8;
    std::uint32_t utf8Size;
    const char *latin1;
    std::uint32_t latin1Size;
};

struct Atoms
{
    xcb_atom_t clipboard;
    xcb_atom_t targets;
    xcb_atom_t timestamp;
    xcb_atom_t utf8String;
    xcb_atom_t text;
    xcb_atom_t textPlainUtf8;
};

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

void sendWord(int statusFd, OwnerWord word)
{
    const char byte = static_cast<char>(word);
    while (write(statusFd, &byte, 1) < 0 && errno == EINTR) { }
    close(statusFd);
}

// Leaves the owner only the pipe to its parent and /dev/null as its standard streams: an
// inherited descriptor would keep the program's own X connection alive, or a shell pipeline
// reading the program's output open, for as long as the owner runs. Returns the pipe's
// descriptor, moved above the standard ones.
int keepOnlyStatusDescriptor(int statusFd)
{
    if (statusFd <= STDERR_FILENO)
        statusFd = fcntl(statusFd, F_DUPFD, STDERR_FILENO + 1);
    const int devNull = open("/dev/null", O_RDWR);
    for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        dup2(devNull, standard);
    if (statusFd > STDERR_FILENO + 1)
        close_range(STDERR_FILENO + 1, static_cast<unsigned>(statusFd) - 1, 0);
    close_range(static_cast<unsigned>(statusFd) + 1, ~0u, 0);
    return statusFd;
}

// The server's time now, from the PropertyNotify that a change on our window brings: a
// selection owned at CurrentTime could not tell requests made before it from those after.
xcb_timestamp_t serverTime(xcb_connection_t *connection, xcb_window_t window)
{
    static constexpr char name[] = "Pigmora clipboard";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof name - 1, name);
    xcb_flush(connection);
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        const bool changed = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        const xcb_timestamp_t time = changed ? reinterpret_cast<xcb_property_notify_event_t *>(event)->time : 0;
        std::free(event);
        if (changed)
            return time;
    }
    return XCB_CURRENT_TIME;
}

// Stores what `target` asks for in `property` of the requestor; false for a target we do not
// offer. A code is a few dozen bytes, far below the smallest request size any X server
// accepts (4 × 65535 bytes), so one ChangeProperty carries it and the INCR transfer that large
// data needs is left out. MULTIPLE is not offered: text readers ask for one target at a time.
bool store(xcb_connection_t *connection, const Atoms &atoms, const Offer &offer, xcb_timestamp_t ownedSince,
           xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target)
{
    if (target == atoms.targets) {
        const std::array<xcb_atom_t, 6> targets{atoms.targets,       atoms.timestamp, atoms.utf8String,
                                                atoms.textPlainUtf8, atoms.text,      XCB_ATOM_STRING};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32, targets.size(),
                            targets.data());
    } else if (target == atoms.timestamp) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1,
                            &ownedSince);
    } else if (target == atoms.utf8String || target == atoms.textPlainUtf8 || target == atoms.text) {
        // TEXT lets the owner choose the encoding; the property's type names the one chosen.
        const xcb_atom_t type = target == atoms.textPlainUtf8 ? target : atoms.utf8String;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, type, 8, offer.utf8Size,
                            offer.utf8);
    } else if (target == XCB_ATOM_STRING) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_STRING, 8,
                            offer.latin1Size, offer.latin1);
    } else {
        return false;
    }
    return true;
}

void answer(xcb_connection_t *connection, const Atoms &atoms, const Offer &offer, xcb_timestamp_t ownedSince,
            const xcb_selection_request_event_t &request)
{
    // Clients older than the conventions name no property: the target's name is used then.
    xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
    const bool whileOwned = request.time == XCB_CURRENT_TIME || request.time >= ownedSince;
    if (request.selection != atoms.clipboard || !whileOwned
        || !store(connection, atoms, offer, ownedSince, request.requestor, property, request.target))
        property = XCB_ATOM_NONE;

    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    // SendEvent always carries 32 bytes, more than this event's structure holds.
    std::array<char, 32> event{};
    std::memcpy(event.data(), &notify, sizeof notify);
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, event.data());
    xcb_flush(connection);
}

// The detached owner: takes the selection, tells the parent through `statusFd`, answers
// requests until another client takes the selection or the connection ends.
[[noreturn]] void ownSelection(int statusFd, const char *displayName, const Offer &offer)
{
    statusFd = keepOnlyStatusDescriptor(statusFd);
    // Keeps no folder of the caller's busy, such as a mount it would like to undo.
    if (chdir("/") != 0) { }

    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        sendWord(statusFd, OwnerWord::NoDisplay);
        _exit(EXIT_FAILURE);
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);

    const Atoms atoms{internAtom(connection, "CLIPBOARD"), internAtom(connection, "TARGETS"),
                      internAtom(connection, "TIMESTAMP"), internAtom(connection, "UTF8_STRING"),
                      internAtom(connection, "TEXT"),      internAtom(connection, "text/plain;charset=utf-8")};

    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, 0, window, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_timestamp_t ownedSince = serverTime(connection, window);
    xcb_set_selection_owner(connection, window, atoms.clipboard, ownedSince);
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atoms.clipboard), nullptr);
    const bool owns = owner && owner->owner == window;
    std::free(owner);
    sendWord(statusFd, owns ? OwnerWord::Owns : OwnerWord::NotOwned);

    while (owns) {
        xcb_generic_event_t *event = xcb_wait_for_event(connection);
        if (!event)
            break;
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST)
            answer(connection, atoms, offer, ownedSince, *reinterpret_cast<xcb_selection_request_event_t *>(event));
        std::free(event);
        if (type == XCB_SELECTION_CLEAR)
            break;
    }
    xcb_disconnect(connection);
    _exit(owns ? EXIT_SUCCESS : EXIT_FAILURE);
}

QString notKept(const QString &reason)
{
    return QStringLiteral("Код не скопирован в буфер обмена: %1.").arg(reason);
}

} // namespace

std::optional<QString> keepOnX11Clipboard(const QByteArray &displayName, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray latin1 = text.toLatin1();
    const Offer offer{utf8.constData(), static_cast<std::uint32_t>(utf8.size()), latin1.constData(),
                      static_cast<std::uint32_t>(latin1.size())};
    const char *display = displayName.isEmpty() ? nullptr : displayName.constData();

    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0)
        return notKept(QString::fromLocal8Bit(std::strerror(errno)));
    // Forked twice: the owner is nobody's session leader and is adopted by init (or the
    // nearest subreaper) at once, so this process leaves no zombie whatever it does next.
    const pid_t child = fork();
    if (child == 0) {
        close(status[0]);
        setsid();
        if (fork() == 0)
            ownSelection(status[1], display, offer);
        _exit(EXIT_SUCCESS);
    }
    close(status[1]);
    if (child < 0) {
        const int forkError = errno;
        close(status[0]);
        return notKept(QString::fromLocal8Bit(std::strerror(forkError)));
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) { }

    char word = 0;
    ssize_t got;
    while ((got = read(status[0], &word, 1)) < 0 && errno == EINTR) { }
    close(status[0]);
    switch (got == 1 ? static_cast<OwnerWord>(word) : OwnerWord{}) {
    case OwnerWord::Owns: return std::nullopt;
    case OwnerWord::NoDisplay:
        return notKept(QStringLiteral("нет связи с X-сервером «%1»")
                           .arg(QString::fromLocal8Bit(display ? displayName : qgetenv("DISPLAY"))));
    case OwnerWord::NotOwned: return notKept(QStringLiteral("другая программа заняла его в тот же миг"));
    }
    return notKept(QStringLiteral("фоновый процесс, хранящий его, не запустился"));
}
