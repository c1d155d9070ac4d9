/*
 * Makes and deletes two-layer colour and depth array textures through GL entry points looked up at
 * run time. Creating and deleting both go through LoadGL, which needs a context current on the
 * calling thread and fills a fresh table of function pointers per call. When it fails,
 * CreateClientTextures hands out placeholder names from a process-wide counter instead. The gl
 * flag in ClientTextures carries that choice on to DeleteClientTextures, so the two must stay in
 * step.
 */
#include "gl_textures.h"

#include <atomic>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

constexpr uint32_t kTexture2DArray = 0x8C1A;
constexpr uint32_t kRgba8 = 0x8058;
constexpr uint32_t kRgba = 0x1908;
constexpr uint32_t kUnsignedByte = 0x1401;
constexpr uint32_t kDepthComponent24 = 0x81A6;
constexpr uint32_t kDepthComponent = 0x1902;
constexpr uint32_t kUnsignedInt = 0x1405;
constexpr uint32_t kTextureMinFilter = 0x2801;
constexpr uint32_t kTextureMagFilter = 0x2800;
constexpr int32_t kNearest = 0x2600;

// The pointers may be called only after LoadGL has returned true for this table; on false some or
// all of them are null.
struct GL {
    void (*GenTextures)(int32_t, uint32_t*);
    void (*DeleteTextures)(int32_t, const uint32_t*);
    void (*BindTexture)(uint32_t, uint32_t);
    void (*TexParameteri)(uint32_t, uint32_t, int32_t);
    void (*TexImage3D)(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t,
                       uint32_t, const void*);
};

#if defined(_WIN32)
void* CurrentContext() { return reinterpret_cast<void*>(wglGetCurrentContext()); }
void* Lookup(const char* name) {
    // wglGetProcAddress does not return the GL 1.1 functions, such as glGenTextures and
    // glBindTexture. Those come from opengl32.dll, while glTexImage3D, which is newer, comes from
    // this first lookup.
    if (void* address = reinterpret_cast<void*>(wglGetProcAddress(name))) return address;
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("opengl32.dll"), name));
}
#else
void* Egl(const char* name) {
    // Loaded once, on first use, and never closed, since the function pointers found through it
    // stay in use. A failed load is remembered too: every later lookup then gives null.
    static void* const egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    return egl == nullptr ? nullptr : dlsym(egl, name);
}
void* CurrentContext() {
    static const auto current = reinterpret_cast<void* (*)()>(Egl("eglGetCurrentContext"));
    return current == nullptr ? nullptr : current();
}
void* Lookup(const char* name) {
    static const auto lookup = reinterpret_cast<void* (*)(const char*)>(Egl("eglGetProcAddress"));
    return lookup == nullptr ? nullptr : lookup(name);
}
#endif

// The entry points, or false when a context or one of them is missing.
bool LoadGL(GL& gl) {
    // Checked before the lookups because wglGetProcAddress needs a current context, and because GL
    // calls have no effect to rely on without one.
    if (CurrentContext() == nullptr) return false;
    gl.GenTextures = reinterpret_cast<decltype(gl.GenTextures)>(Lookup("glGenTextures"));
    gl.DeleteTextures = reinterpret_cast<decltype(gl.DeleteTextures)>(Lookup("glDeleteTextures"));
    gl.BindTexture = reinterpret_cast<decltype(gl.BindTexture)>(Lookup("glBindTexture"));
    gl.TexParameteri = reinterpret_cast<decltype(gl.TexParameteri)>(Lookup("glTexParameteri"));
    gl.TexImage3D = reinterpret_cast<decltype(gl.TexImage3D)>(Lookup("glTexImage3D"));
    return gl.GenTextures && gl.DeleteTextures && gl.BindTexture && gl.TexParameteri &&
           gl.TexImage3D;
}

uint32_t MakeLayered(const GL& gl, uint32_t width, uint32_t height, int32_t internalFormat,
                     uint32_t format, uint32_t type) {
    uint32_t texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(kTexture2DArray, texture);
    // Only level 0 gets storage. The default minifying filter reads mipmaps and would leave the
    // texture incomplete, so nearest is set.
    gl.TexParameteri(kTexture2DArray, kTextureMinFilter, kNearest);
    gl.TexParameteri(kTexture2DArray, kTextureMagFilter, kNearest);
    // The 2 is the layer count. A null pixel pointer allocates storage with undefined contents.
    gl.TexImage3D(kTexture2DArray, 0, internalFormat, static_cast<int32_t>(width),
                  static_cast<int32_t>(height), 2, 0, format, type, nullptr);
    gl.BindTexture(kTexture2DArray, 0);
    return texture;
}

}  // namespace

ClientTextures CreateClientTextures(uint32_t width, uint32_t height) {
    ClientTextures textures{};
    GL gl{};
    textures.gl = LoadGL(gl);
    // Atomic, so clients created on several threads get different names. The increment comes
    // before the use: the first client gets colour 0x10001 and depth 0x10002 for buffer 0, then
    // 0x10003 and 0x10004 if there is a buffer 1.
    static std::atomic<uint32_t> s_FakeName{0x10000};  // no GL: names no GL object has
    for (uint32_t i = 0; i < SIM_GRAPHICS_BUFFERS; ++i) {
        if (textures.gl) {
            textures.color[i] = MakeLayered(gl, width, height, kRgba8, kRgba, kUnsignedByte);
            textures.depth[i] =
                MakeLayered(gl, width, height, kDepthComponent24, kDepthComponent, kUnsignedInt);
        } else {
            textures.color[i] = ++s_FakeName;
            textures.depth[i] = ++s_FakeName;
        }
    }
    return textures;
}

uint32_t CreateLayeredTexture(uint32_t width, uint32_t height, bool depth) {
    GL gl{};
    if (!LoadGL(gl)) return 0;
    return depth ? MakeLayered(gl, width, height, kDepthComponent24, kDepthComponent, kUnsignedInt)
                 : MakeLayered(gl, width, height, kRgba8, kRgba, kUnsignedByte);
}

void DeleteClientTextures(const ClientTextures& textures) {
    GL gl{};
    // The flag is tested first, so placeholder names are never passed to GL, where they might
    // match another texture's name.
    if (!textures.gl || !LoadGL(gl)) return;
    gl.DeleteTextures(SIM_GRAPHICS_BUFFERS, textures.color);
    gl.DeleteTextures(SIM_GRAPHICS_BUFFERS, textures.depth);
}
