/*
 * Calls the plug-in's mesh callbacks as the engine would and writes received meshes to a PLY text
 * file. The client takes its handle and callback record once, at construction, and each call
 * returns 1 when the record or the entry it needs is absent.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "veyrahost/call_observer.h"
#include "veyrahost/host_meshing.h"

namespace veyrahost {

MeshingClient::MeshingClient(const HostSimulator& host) {
    // Register the provider before constructing the client; with several records the last non-null
    // one wins.
    for (const ProviderRegistration& registration : host.ProviderRegistrations()) {
        if (registration.via == HostInterface::Meshing && registration.callbacks != nullptr) {
            m_Handle = registration.handle;
            m_Callbacks = static_cast<const MeshProviderCallbacks*>(registration.callbacks);
        }
    }
}

int32_t MeshingClient::GetMeshInfos(MeshInfoOutput* output) const {
    if (m_Callbacks == nullptr || m_Callbacks->GetMeshInfos == nullptr) return 1;
    const ObservedCall observed(ProviderCallback::GetMeshInfos);
    return m_Callbacks->GetMeshInfos(m_Handle, m_Callbacks->userData, output);
}

int32_t MeshingClient::AcquireMesh(const MeshId& id, MeshOutput* output) const {
    if (m_Callbacks == nullptr || m_Callbacks->AcquireMesh == nullptr) return 1;
    const ObservedCall observed(ProviderCallback::AcquireMesh);
    return m_Callbacks->AcquireMesh(m_Handle, m_Callbacks->userData, &id, output);
}

int32_t MeshingClient::ReleaseMesh(const MeshId& id) const {
    if (m_Callbacks == nullptr || m_Callbacks->ReleaseMesh == nullptr) return 1;
    const ObservedCall observed(ProviderCallback::ReleaseMesh);
    return m_Callbacks->ReleaseMesh(m_Handle, m_Callbacks->userData, &id);
}

// Puts all meshes into one vertex list and one face list. `error` must not be null, as failures
// are written through it unchecked.
bool WriteMeshesAsPly(const std::string& path, const std::vector<NamedMesh>& meshes,
                      std::string* error) {
    // Counted before writing because the PLY header states both totals ahead of the data.
    size_t vertices = 0, faces = 0;
    for (const NamedMesh& named : meshes) {
        vertices += named.mesh->vertices.size() / 3;
        if (named.mesh->topology == kMeshTopologyTriangles) faces += named.mesh->indices.size() / 3;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fprintf(file,
                 "ply\nformat ascii 1.0\ncomment meshes the host received, host convention\n"
                 "element vertex %zu\nproperty float x\nproperty float y\nproperty float z\n"
                 "property float nx\nproperty float ny\nproperty float nz\n"
                 "element face %zu\nproperty list uchar uint vertex_indices\nend_header\n",
                 vertices, faces);
    for (const NamedMesh& named : meshes) {
        const MeshOutput& mesh = *named.mesh;
        // Unless there is one normal per vertex, the whole mesh gets zero normals, since the
        // header promises six numbers on each line.
        const bool normals = mesh.normals.size() == mesh.vertices.size();
        for (size_t v = 0; v + 2 < mesh.vertices.size(); v += 3) {
            std::fprintf(file, "%g %g %g %g %g %g\n", mesh.vertices[v], mesh.vertices[v + 1],
                         mesh.vertices[v + 2], normals ? mesh.normals[v] + 0.0f : 0.0f,
                         normals ? mesh.normals[v + 1] + 0.0f : 0.0f,
                         normals ? mesh.normals[v + 2] + 0.0f : 0.0f);  // no "-0"
        }
    }
    // Indices count from 0 within each mesh but across the whole file in PLY. After a first mesh
    // of 12 floats, `base` is 4, so index 0 of the second is written as 4.
    size_t base = 0;
    for (const NamedMesh& named : meshes) {
        const MeshOutput& mesh = *named.mesh;
        if (mesh.topology == kMeshTopologyTriangles) {
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                std::fprintf(file, "3 %zu %zu %zu\n", base + mesh.indices[i],
                             base + mesh.indices[i + 1], base + mesh.indices[i + 2]);
            }
        }
        // Advances for meshes without triangles too, because their vertices were written as well.
        base += mesh.vertices.size() / 3;
    }
    const bool complete = std::ferror(file) == 0;
    // Saved now because fclose may change errno.
    const int writeError = errno;
    // Closing flushes what is still buffered, so a full disk may show up only here.
    const bool closed = std::fclose(file) == 0;
    if (!complete || !closed) {
        *error = "cannot finish " + path + ": " + std::strerror(complete ? errno : writeError);
    }
    return complete && closed;
}

}  // namespace veyrahost
