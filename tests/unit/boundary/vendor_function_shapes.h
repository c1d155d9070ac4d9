// The vendor functions as the plug-in's API tables declare them and as the
// device simulator declares them, family by family in list order. Each list
// is read in a file of its own, which sees only that side's records.
#pragma once

#include <vector>

#include "boundary/abi_shape.h"

std::vector<VendorFunctionShape> PluginVendorFunctions();
std::vector<VendorFunctionShape> SimulatorVendorFunctions();

// Walks a family list F(family, library, LIST) of X(name, result, params)
// entries into `functions`.
#define VENDOR_FUNCTION_SHAPE(name, result, params) \
    functions.push_back({family, library, #name, AbiShape<result params>()});
#define VENDOR_FAMILY_SHAPES(familyName, familyLibrary, LIST) \
    {                                                         \
        const char* family = #familyName;                     \
        const char* library = familyLibrary;                  \
        LIST(VENDOR_FUNCTION_SHAPE)                           \
    }
