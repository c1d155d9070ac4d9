// The plug-in's side: its API table lists over its own vendor records.
#include "boundary/vendor_function_shapes.h"
#include "display/graphics_records.h"
#include "imagetracking/image_tracker_records.h"
#include "input/controller_records.h"
#include "input/eye_tracking_records.h"
#include "input/hand_tracking_configuration.h"
#include "input/hand_tracking_records.h"
#include "meshing/meshing_vendor_records.h"
#include "perception/head_tracking_data_source.h"
#include "perception/perception_stack.h"
#include "platform/api_tables.h"

std::vector<VendorFunctionShape> PluginVendorFunctions() {
    // The vector has to be called functions: the macro passed on the next line pushes into that
    // name as it expands, one record per listed function, with family and library set in each
    // family's own block.
    std::vector<VendorFunctionShape> functions;
    VEYRA_API_TABLES(VENDOR_FAMILY_SHAPES)
    return functions;
}
