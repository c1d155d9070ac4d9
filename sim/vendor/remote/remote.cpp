// Remote-rendering server configuration.
#include "common/vendor_function.h"

extern "C" PlatformResult MLRemoteIsServerConfigured(uint8_t* out) {
    return sim::VendorCall(__func__, [&] {
        // Refused before the configuration is asked for; `*out` is written only when Ok is
        // returned.
        if (out == nullptr) return kPlatformInvalidParam;
        *out = simdevice_remote_configured();
        return kPlatformOk;
    });
}
