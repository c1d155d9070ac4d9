#include "display_textures.h"

#include "host_gl.h"
#include "host_state.h"

namespace veyrahost::detail {

namespace {

// A 2D RGBA8 texture (a 2D array one for an array length above 1); 0 without
// a current context.
uint32_t MakeTexture(const HostTextureDesc& desc) {
    const HostGL* gl = CurrentHostGL();
    if (gl == nullptr || desc.width == 0 || desc.height == 0) return 0;
    const uint32_t target = desc.arrayLength > 1 ? gl::kTexture2DArray : gl::kTexture2D;
    uint32_t texture = 0;
    gl->GenTextures(1, &texture);
    gl->BindTexture(target, texture);
    gl->TexParameteri(target, gl::kTextureMinFilter, gl::kNearest);
    gl->TexParameteri(target, gl::kTextureMagFilter, gl::kNearest);
    const auto w = static_cast<int32_t>(desc.width);
    const auto h = static_cast<int32_t>(desc.height);
    if (target == gl::kTexture2D) {
        gl->TexImage2D(target, 0, gl::kRgba8, w, h, 0, gl::kRgba, gl::kUnsignedByte, nullptr);
    } else {
        gl->TexImage3D(target, 0, gl::kRgba8, w, h, static_cast<int32_t>(desc.arrayLength), 0,
                       gl::kRgba, gl::kUnsignedByte, nullptr);
    }
    gl->BindTexture(target, 0);
    return texture;
}

void ReportUnknownTexture(HostSimulator::State& host, const char* entry, uint32_t id) {
    ReportViolation(host, ContractCheck::Texture, entry,
                    Format("texture %u %s", id, MissingTextureFate(host, id)));
}

}  // namespace

const char* MissingTextureFate(const HostSimulator::State& host, uint32_t id) {
    // Ids are handed out in increasing order and never reused.
    return id != 0 && id <= host.lastTextureId ? "was destroyed already" : "was never created";
}

int32_t CreateHostTexture(uint64_t handle, const HostTextureDesc* desc, uint32_t* outId) {
    if (desc == nullptr || outId == nullptr) return 1;
    HostSimulator::State::Texture texture{*desc, false};
    if (desc->color == 0) {
        // Without a GL context the texture is only numbered.
        texture.desc.color = MakeTexture(*desc);
        texture.hostAllocated = texture.desc.color != 0;
    }
    int32_t status = 1;
    RecordEntry("CreateTexture", EntryThread::Graphics, [&](HostSimulator::State& host) {
        *outId = ++host.lastTextureId;
        host.textures[*outId] = texture;
        status = 0;
    });
    return status;
}

int32_t QueryHostTexture(uint64_t handle, uint32_t id, HostTextureDesc* out) {
    int32_t status = 1;
    RecordEntry("QueryTextureDesc", EntryThread::Graphics, [&](HostSimulator::State& host) {
        const auto found = host.textures.find(id);
        if (found == host.textures.end()) ReportUnknownTexture(host, "QueryTextureDesc", id);
        if (found == host.textures.end() || out == nullptr) return;
        *out = found->second.desc;
        status = 0;
    });
    return status;
}

bool FindHostTexture(uint32_t id, HostTextureDesc* out) {
    std::lock_guard<std::mutex> guard(HostMutex());
    const HostSimulator::State* host = ActiveHost();
    if (host == nullptr) return false;
    const auto found = host->textures.find(id);
    if (found == host->textures.end()) return false;
    *out = found->second.desc;
    return true;
}

int32_t DestroyHostTexture(uint64_t handle, uint32_t id) {
    uint32_t glName = 0;
    int32_t status = 1;
    // Any thread: a display shut down without its graphics-thread stop gives
    // its textures back from Shutdown, on the main thread (the GL texture
    // then outlives the id: no context to delete it in).
    RecordEntry("DestroyTexture", EntryThread::Any, [&](HostSimulator::State& host) {
        const auto found = host.textures.find(id);
        if (found == host.textures.end()) {
            ReportUnknownTexture(host, "DestroyTexture", id);
            return;
        }
        if (found->second.hostAllocated) glName = static_cast<uint32_t>(found->second.desc.color);
        host.textures.erase(found);
        status = 0;
    });
    const HostGL* gl = CurrentHostGL();
    if (glName != 0 && gl != nullptr) gl->DeleteTextures(1, &glName);
    return status;
}

}  // namespace veyrahost::detail
