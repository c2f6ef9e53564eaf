#pragma once

#include <pipewire/pipewire.h>

// PipeWire's client library, loaded when the first screen cast needs it rather than at the
// program's start: most runs never cast, and the pick must start fast.
struct PipeWireLibrary
{
    decltype(&::pw_thread_loop_new) threadLoopNew;
    decltype(&::pw_thread_loop_get_loop) threadLoopGetLoop;
    decltype(&::pw_thread_loop_start) threadLoopStart;
    decltype(&::pw_thread_loop_stop) threadLoopStop;
    decltype(&::pw_thread_loop_lock) threadLoopLock;
    decltype(&::pw_thread_loop_unlock) threadLoopUnlock;
    decltype(&::pw_thread_loop_destroy) threadLoopDestroy;
    decltype(&::pw_context_new) contextNew;
    decltype(&::pw_context_connect_fd) contextConnectFd;
    decltype(&::pw_context_destroy) contextDestroy;
    decltype(&::pw_core_disconnect) coreDisconnect;
    decltype(&::pw_properties_new) propertiesNew;
    decltype(&::pw_stream_new) streamNew;
    decltype(&::pw_stream_add_listener) streamAddListener;
    decltype(&::pw_stream_connect) streamConnect;
    decltype(&::pw_stream_update_params) streamUpdateParams;
    decltype(&::pw_stream_dequeue_buffer) streamDequeueBuffer;
    decltype(&::pw_stream_queue_buffer) streamQueueBuffer;
    decltype(&::pw_stream_state_as_string) streamStateAsString;
    decltype(&::pw_stream_destroy) streamDestroy;
};

// The library, loaded and initialised on the first call; null when it is not installed.
const PipeWireLibrary *pipeWireLibrary();
