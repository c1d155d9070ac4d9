// World meshing client and its requests (behaviour in the core's
// meshing_client.cpp).
#include "common/vendor_function.h"
#include "simdevice/meshing_hooks.h"

namespace {

// Changes only the type of the core's number, not its value.
PlatformResult Result(uint32_t result) { return static_cast<PlatformResult>(result); }

}  // namespace

extern "C" PlatformResult MLMeshingCreateClient(PlatformHandle* out,
                                                const MeshingSettings* settings) {
    // Here out comes before the settings, in the vendor function and in the core entry alike, the
    // reverse of MLImageTrackerCreate.
    return sim::HandleCall(__func__, out,
                           [&] { return Result(simdevice_meshing_create_client(out, settings)); });
}

extern "C" PlatformResult MLMeshingDestroyClient(PlatformHandle* client) {
    // The pointer itself is passed on, not the handle it points to. No null check and no clearing
    // of the caller's handle happen at this level.
    return sim::VendorCall(__func__,
                           [&] { return Result(simdevice_meshing_destroy_client(client)); });
}

extern "C" PlatformResult MLMeshingFreeResource(PlatformHandle client,
                                                const PlatformHandle* request) {
    // The request is passed by pointer to const, so the caller's variable is not meant to be
    // changed by freeing.
    return sim::VendorCall(
        __func__, [&] { return Result(simdevice_meshing_free_resource(client, request)); });
}

extern "C" PlatformResult MLMeshingGetMeshInfoResult(PlatformHandle client, PlatformHandle request,
                                                     MeshInfoResult* out) {
    return sim::VendorCall(__func__, [&] {
        // An injected result returns without asking the core, so out stays unwritten and the
        // request is left as it was.
        return Result(simdevice_meshing_get_mesh_info_result(client, request, out));
    });
}

extern "C" PlatformResult MLMeshingGetMeshResult(PlatformHandle client, PlatformHandle request,
                                                 MeshResult* out) {
    return sim::VendorCall(
        __func__, [&] { return Result(simdevice_meshing_get_mesh_result(client, request, out)); });
}

extern "C" PlatformResult MLMeshingInitSettings(MeshingSettings* out) {
    // As with other calls here, an injected result leaves the settings record unfilled.
    return sim::VendorCall(__func__, [&] { return Result(simdevice_meshing_init_settings(out)); });
}

extern "C" PlatformResult MLMeshingRequestMesh(PlatformHandle client, const MeshRequest* request,
                                               PlatformHandle* out) {
    return sim::HandleCall(__func__, out, [&] {
        // Under a handle fault no request reaches the core, but the caller sees Ok. The fault then
        // shows when the handle is used, for example in MLMeshingGetMeshResult.
        return Result(simdevice_meshing_request_mesh(client, request, out));
    });
}

extern "C" PlatformResult MLMeshingRequestMeshInfo(PlatformHandle client,
                                                   const MeshingBounds* bounds,
                                                   PlatformHandle* out) {
    return sim::HandleCall(__func__, out, [&] {
        // The bounds are read by the core alone and, under a handle fault or an injected result,
        // not at all.
        return Result(simdevice_meshing_request_mesh_info(client, bounds, out));
    });
}

extern "C" PlatformResult MLMeshingUpdateSettings(PlatformHandle client,
                                                  const MeshingSettings* settings) {
    // Applies to an existing client; the settings it started with were given to
    // MLMeshingCreateClient.
    return sim::VendorCall(
        __func__, [&] { return Result(simdevice_meshing_update_settings(client, settings)); });
}
