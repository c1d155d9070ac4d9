// The simulator's side: its own vendor function list over its own records.
#include "boundary/vendor_function_shapes.h"
#include "simdevice/vendor/functions.h"

using namespace simdevice::vendor;

std::vector<VendorFunctionShape> SimulatorVendorFunctions() {
    std::vector<VendorFunctionShape> functions;
    SIMDEVICE_VENDOR_FAMILIES(VENDOR_FAMILY_SHAPES)
    return functions;
}
