// Whether the vendor's remote-rendering service is configured.
#include "perception/perception_exports.h"

#include "core/boundary.h"
#include "platform/api_tables.h"

using namespace veyra;

VEYRA_EXPORT uint8_t Veyra_RemoteInitialize() {
    return Guarded<uint8_t>(0, [] {
        std::shared_ptr<platform::RemoteApi> api = platform::AcquireRemoteApi();
        // When the library did not load, `missing` stays 0 and Missing alone would report the
        // entry as present, so the module handle is tested first. Either case answers 0 without a
        // query.
        if (api->module == nullptr ||
            api->Missing(platform::RemoteApi::kMLRemoteIsServerConfigured)) {
            return uint8_t{0};
        }
        uint8_t configured = 0;
        const PlatformResult result = api->MLRemoteIsServerConfigured(&configured);
        return uint8_t{result == kPlatformOk && configured != 0};
    });
}

VEYRA_EXPORT_ALIAS(Veyra_RemoteInitialize, Veyra_LegacyIsDeviceConnected);
