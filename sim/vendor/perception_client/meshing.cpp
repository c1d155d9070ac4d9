// World meshing client and its requests.
#include "common/vendor_function.h"

extern "C" PlatformResult MLMeshingCreateClient(PlatformHandle* out,
                                                const MeshingSettings* settings) {
    return sim::VendorCall(__func__, [&] { return sim::CreateHandle(out); });
}

extern "C" PlatformResult MLMeshingDestroyClient(PlatformHandle* client) {
    return sim::VendorCall(__func__, [&] { return sim::ClearHandle(client); });
}

extern "C" PlatformResult MLMeshingFreeResource(PlatformHandle client,
                                                const PlatformHandle* request) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLMeshingGetMeshInfoResult(PlatformHandle client, PlatformHandle request,
                                                     MeshInfoResult* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLMeshingGetMeshResult(PlatformHandle client, PlatformHandle request,
                                                 MeshResult* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLMeshingInitSettings(MeshingSettings* out) {
    return sim::VendorCall(__func__, sim::Succeed);
}

extern "C" PlatformResult MLMeshingRequestMesh(PlatformHandle client, const MeshRequest* request,
                                               PlatformHandle* out) {
    return sim::VendorCall(__func__, [&] { return sim::CreateHandle(out); });
}

extern "C" PlatformResult MLMeshingRequestMeshInfo(PlatformHandle client,
                                                   const MeshingBounds* bounds,
                                                   PlatformHandle* out) {
    return sim::VendorCall(__func__, [&] { return sim::CreateHandle(out); });
}

extern "C" PlatformResult MLMeshingUpdateSettings(PlatformHandle client,
                                                  const MeshingSettings* settings) {
    return sim::VendorCall(__func__, sim::Succeed);
}
