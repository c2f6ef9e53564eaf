#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

template <typename Reply>
struct FreeXcbReply
{
    void operator()(Reply *reply) const { std::free(reply); }
};
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, FreeXcbReply<Reply>>;

// Waits for a reply. A failed request gives null here instead of an X error event, which
// Qt would log.
template <typename Reply, typename Cookie>
XcbReply<Reply> xcbReply(Reply *(*wait)(xcb_connection_t *, Cookie, xcb_generic_error_t **),
                         xcb_connection_t *connection, Cookie cookie)
{
    xcb_generic_error_t *error = nullptr;
    XcbReply<Reply> reply(wait(connection, cookie, &error));
    std::free(error);
    return reply;
}
