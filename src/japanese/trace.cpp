// The observer of the analysis trace.
#include "japanese/trace.h"

namespace ej {

TraceHook trace_hook;

}  // namespace ej
