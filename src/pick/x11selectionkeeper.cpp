#include "pick/x11selectionkeeper.h"

#include "pick/x11servertime.h"

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What the keeper offers.
struct Offer
{
    QByteArray utf8;
    QByteArray latin1;
};

struct Atoms
{
    xcb_atom_t clipboard;
    xcb_atom_t targets;
    xcb_atom_t timestamp;
    xcb_atom_t utf8String;
    xcb_atom_t text;
    xcb_atom_t textPlainUtf8;
    xcb_atom_t multiple;
    xcb_atom_t atomPair;
};

// The most (target, property) pairs one MULTIPLE request may list; a reader asks for a few.
constexpr std::uint32_t MostMultiplePairs = 64;

// The fields of a ChangeProperty request before its data, in 4-byte words, and one word more
// for the longer length field of a big request.
constexpr std::uint64_t ChangePropertyWords = 6 + 1;

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Points `descriptor` at /dev/null, so the keeper holds nothing of its starter's for as long
// as it runs: a shell pipeline reading the starter's output would never end otherwise.
void letGo(int descriptor)
{
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    dup2(devNull, descriptor);
    close(devNull);
}

std::optional<QByteArray> readAll(int descriptor)
{
    QByteArray all;
    std::array<char, 4096> chunk;
    for (;;) {
        const ssize_t got = read(descriptor, chunk.data(), chunk.size());
        if (got == 0)
            return all;
        if (got > 0)
            all.append(chunk.data(), got);
        else if (errno != EINTR)
            return std::nullopt;
    }
}

// Answers the starter, which is waiting for this word alone.
void tellStarter(KeeperWord word)
{
    const char byte = static_cast<char>(word);
    while (write(STDOUT_FILENO, &byte, 1) < 0 && errno == EINTR) { }
    letGo(STDOUT_FILENO);
}

// Whether `bytes` of data fit in one ChangeProperty request. A larger one would close the
// connection; the INCR transfer it would need is left out, since a code is a few dozen bytes.
bool fitsOneRequest(xcb_connection_t *connection, qsizetype bytes)
{
    const std::uint64_t dataWords = (static_cast<std::uint64_t>(bytes) + 3) / 4;
    return ChangePropertyWords + dataWords <= xcb_get_maximum_request_length(connection);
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
        // Compared whole, so an event another client sent (type | 0x80) never counts.
        const bool changed = event->response_type == XCB_PROPERTY_NOTIFY;
        const xcb_timestamp_t time = changed ? reinterpret_cast<xcb_property_notify_event_t *>(event)->time : 0;
        std::free(event);
        if (changed)
            return time;
    }
    return XCB_CURRENT_TIME;
}

// Stores what `target` asks for in `property` of the requestor; false for a target we do not
// offer. MULTIPLE is answered by storeMultiple().
bool store(xcb_connection_t *connection, const Atoms &atoms, const Offer &offer, xcb_timestamp_t ownedSince,
           xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target)
{
    if (target == atoms.targets) {
        const std::array<xcb_atom_t, 7> targets{atoms.targets,       atoms.multiple, atoms.timestamp, atoms.utf8String,
                                                atoms.textPlainUtf8, atoms.text,     XCB_ATOM_STRING};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32, targets.size(),
                            targets.data());
    } else if (target == atoms.timestamp) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1,
                            &ownedSince);
    } else if (target == atoms.utf8String || target == atoms.textPlainUtf8 || target == atoms.text) {
        // TEXT lets the owner choose the encoding; the property's type names the one chosen.
        const xcb_atom_t type = target == atoms.textPlainUtf8 ? target : atoms.utf8String;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                            static_cast<std::uint32_t>(offer.utf8.size()), offer.utf8.constData());
    } else if (target == XCB_ATOM_STRING) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(offer.latin1.size()), offer.latin1.constData());
    } else {
        return false;
    }
    return true;
}

// Answers each (target, property) pair that the requestor listed in `property`, as ICCCM 2.6.2
// asks of every owner; a pair that cannot be answered gets None for its property, and the list
// is written back so that the requestor can tell which.
bool storeMultiple(xcb_connection_t *connection, const Atoms &atoms, const Offer &offer, xcb_timestamp_t ownedSince,
                   xcb_window_t requestor, xcb_atom_t property)
{
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, requestor, property, atoms.atomPair, 0, 2 * MostMultiplePairs),
            nullptr),
        &std::free);
    if (!reply || reply->type != atoms.atomPair || reply->format != 32 || reply->bytes_after != 0)
        return false;
    const auto *listed = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    std::vector<xcb_atom_t> pairs(listed, listed + (reply->value_len & ~1u));
    bool refusedAny = false;
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        const xcb_atom_t target = pairs[i];
        xcb_atom_t &into = pairs[i + 1];
        if (into == XCB_ATOM_NONE || target == atoms.multiple
            || !store(connection, atoms, offer, ownedSince, requestor, into, target)) {
            into = XCB_ATOM_NONE;
            refusedAny = true;
        }
    }
    if (refusedAny)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, requestor, property, atoms.atomPair, 32,
                            static_cast<std::uint32_t>(pairs.size()), pairs.data());
    return true;
}

void answer(xcb_connection_t *connection, const Atoms &atoms, const Offer &offer, xcb_timestamp_t ownedSince,
            const xcb_selection_request_event_t &request)
{
    // Clients older than the conventions name no property: the target's name is used then.
    // MULTIPLE's list of pairs is in the property, so it must name one.
    const bool multiple = request.target == atoms.multiple;
    xcb_atom_t property = request.property == XCB_ATOM_NONE && !multiple ? request.target : request.property;
    const bool whileOwned = request.time == XCB_CURRENT_TIME || isAtOrAfter(request.time, ownedSince);
    const auto stored = [&] {
        return multiple ? storeMultiple(connection, atoms, offer, ownedSince, request.requestor, property)
                        : store(connection, atoms, offer, ownedSince, request.requestor, property, request.target);
    };
    if (request.selection != atoms.clipboard || !whileOwned || property == XCB_ATOM_NONE || !stored())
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

// Takes the selection, tells the starter whether it could, and answers requests until the
// server clears the selection for another owner or the connection ends.
int ownSelection(xcb_connection_t *connection, int screenNumber, const Offer &offer)
{
    if (!fitsOneRequest(connection, offer.utf8.size())) {
        tellStarter(KeeperWord::TooLarge);
        return EXIT_FAILURE;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);

    const Atoms atoms{internAtom(connection, "CLIPBOARD"), internAtom(connection, "TARGETS"),
                      internAtom(connection, "TIMESTAMP"), internAtom(connection, "UTF8_STRING"),
                      internAtom(connection, "TEXT"),      internAtom(connection, "text/plain;charset=utf-8"),
                      internAtom(connection, "MULTIPLE"),  internAtom(connection, "ATOM_PAIR")};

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
    tellStarter(owns ? KeeperWord::Owns : KeeperWord::NotOwned);
    if (!owns)
        return EXIT_FAILURE;

    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        // Compared whole, so events that other clients sent, which carry the bit 0x80 in their
        // type, are ignored: anyone can send a SelectionClear, only the server's ends the keeper.
        const std::uint8_t type = event->response_type;
        if (type == XCB_SELECTION_REQUEST)
            answer(connection, atoms, offer, ownedSince, *reinterpret_cast<xcb_selection_request_event_t *>(event));
        std::free(event);
        if (type == XCB_SELECTION_CLEAR)
            break;
    }
    return EXIT_SUCCESS;
}

int serveClipboard(const char *displayName)
{
    // A starter or server gone away makes a write fail rather than end the keeper unannounced.
    std::signal(SIGPIPE, SIG_IGN);
    // Keeps no folder of the caller's busy, such as a mount it would like to undo.
    if (chdir("/") != 0) { }
    const std::optional<QByteArray> utf8 = readAll(STDIN_FILENO);
    letGo(STDIN_FILENO);
    if (!utf8)
        return EXIT_FAILURE;
    const Offer offer{*utf8, QString::fromUtf8(*utf8).toLatin1()};

    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(*displayName ? displayName : nullptr, &screenNumber), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) {
        tellStarter(KeeperWord::NoDisplay);
        return EXIT_FAILURE;
    }
    return ownSelection(connection.get(), screenNumber, offer);
}

} // namespace

std::optional<int> runAsX11ClipboardKeeper(int argc, char *argv[])
{
    if (argc != 3 || std::strcmp(argv[1], x11KeeperOption) != 0)
        return std::nullopt;
    // Started as the leader of a session of its own, it serves from a child that leads none and
    // so never gets a terminal back; its starter reaps this first process at once.
    const pid_t keeper = fork();
    if (keeper != 0)
        return keeper > 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    return serveClipboard(argv[2]);
}
