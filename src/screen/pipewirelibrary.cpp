/*
 * Loads PipeWire at run time instead of linking to it, so its absence is an ordinary result and
 * not a failure to start. The first call to pipeWireLibrary() opens the library, looks up the
 * functions and initialises it; later calls return the same table, or null again if that first
 * attempt failed.
 */
#include "screen/pipewirelibrary.h"

#include "screen/screenlog.h"

#include <dlfcn.h>

#include <optional>

namespace {

// The function type is deduced from the variable passed in, and the cast is unchecked, so the name
// must be that of the function the variable was declared from.
template <typename Function>
bool resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        qCDebug(lcScreen) << "cast: PipeWire lacks" << name;
    return function != nullptr;
}

// The library stays loaded for the rest of the run: its plugins keep threads and state.
std::optional<PipeWireLibrary> load()
{
    void *library = dlopen("libpipewire-0.3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        qCDebug(lcScreen) << "cast: cannot load PipeWire:" << dlerror();
        return std::nullopt;
    }
    decltype(&::pw_init) init = nullptr;
    PipeWireLibrary pw{};
    // The chain stops at the first missing name, so the log shows that one alone.
    const bool complete = resolve(library, "pw_init", init) && resolve(library, "pw_thread_loop_new", pw.threadLoopNew)
        && resolve(library, "pw_thread_loop_get_loop", pw.threadLoopGetLoop)
        && resolve(library, "pw_thread_loop_start", pw.threadLoopStart)
        && resolve(library, "pw_thread_loop_stop", pw.threadLoopStop)
        && resolve(library, "pw_thread_loop_lock", pw.threadLoopLock)
        && resolve(library, "pw_thread_loop_unlock", pw.threadLoopUnlock)
        && resolve(library, "pw_thread_loop_destroy", pw.threadLoopDestroy)
        && resolve(library, "pw_context_new", pw.contextNew)
        && resolve(library, "pw_context_connect_fd", pw.contextConnectFd)
        && resolve(library, "pw_context_destroy", pw.contextDestroy)
        && resolve(library, "pw_core_disconnect", pw.coreDisconnect)
        && resolve(library, "pw_properties_new", pw.propertiesNew) && resolve(library, "pw_stream_new", pw.streamNew)
        && resolve(library, "pw_stream_add_listener", pw.streamAddListener)
        && resolve(library, "pw_stream_connect", pw.streamConnect)
        && resolve(library, "pw_stream_update_params", pw.streamUpdateParams)
        && resolve(library, "pw_stream_dequeue_buffer", pw.streamDequeueBuffer)
        && resolve(library, "pw_stream_queue_buffer", pw.streamQueueBuffer)
        && resolve(library, "pw_stream_state_as_string", pw.streamStateAsString)
        && resolve(library, "pw_stream_destroy", pw.streamDestroy);
    // Closing is possible here because pw_init has not run yet.
    if (!complete) {
        dlclose(library);
        return std::nullopt;
    }
    // Has to come before the other functions are used.
    init(nullptr, nullptr);
    return pw;
}

} // namespace

const PipeWireLibrary *pipeWireLibrary()
{
    static const std::optional<PipeWireLibrary> library = load();
    return library ? &*library : nullptr;
}
