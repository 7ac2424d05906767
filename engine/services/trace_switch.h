#pragma once
// Cheap global switch read on hot paths (event raises) before anything is built for the trace.
// Trace::SetSink turns it on and off.
namespace engine {
inline bool g_traceOn = false;
}  // namespace engine
