/*
 * Writes one trace record per raise; EventList::Raise calls it only while tracing is on and the
 * event has a name.
 */
#include "engine/events/event_list.h"
#include "engine/services/trace.h"

namespace engine::detail {

void TraceEventRaise(const char* name) { Trace::Emit("event", {{"name", name}}); }

}  // namespace engine::detail
