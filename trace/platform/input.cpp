// ml_input of the trace platform.
#include "platform_thunks.h"

VT_DEFINE_PLATFORM_FAMILY(SIMDEVICE_INPUT_FUNCTIONS)
