// The eye blitter against a recording stand-in for the GL entry points: the
// names it asks for, the calls of one blit, and the framebuffer statuses.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/eye_blitter.h"
#include "display/graphics_frame_cycle.h"
#include "display_fake_host.h"

using namespace veyra::display;

namespace {

struct FakeGL {
    std::vector<std::string> lookups;
    std::vector<std::string> calls;
    uint32_t readStatus = kGLFramebufferComplete;
    uint32_t drawStatus = kGLFramebufferComplete;
    uint32_t nextFramebuffer = 10;
};
FakeGL g_GL;

// Makes one log line from a name and its arguments in decimal, so Call("bind", {36008, 10}) gives
// "bind 36008 10". GL enums therefore show up in decimal in the expectations: 0x8CA8, the read
// framebuffer target, reads 36008 and 0x8CA9, the draw target, 36009.
std::string Call(const char* name, std::initializer_list<long long> args) {
    std::string text = name;
    for (long long arg : args) text += " " + std::to_string(arg);
    return text;
}

void BindFramebuffer(uint32_t target, uint32_t fb) {
    g_GL.calls.push_back(Call("bind", {target, fb}));
}
void BlitFramebuffer(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                     int32_t h, uint32_t mask, uint32_t filter) {
    g_GL.calls.push_back(Call("blit", {a, b, c, d, e, f, g, h, mask, filter}));
}
// The two targets answer separately, which lets a test fail one side while the other stays
// complete.
uint32_t CheckFramebufferStatus(uint32_t target) {
    g_GL.calls.push_back(Call("check", {target}));
    return target == kGLReadFramebuffer ? g_GL.readStatus : g_GL.drawStatus;
}
void DeleteFramebuffers(int32_t n, const uint32_t* fb) {
    g_GL.calls.push_back(Call("delete", {n, *fb}));
}
void FramebufferTexture(uint32_t target, uint32_t attachment, uint32_t texture, int32_t level) {
    g_GL.calls.push_back(Call("texture", {target, attachment, texture, level}));
}
void FramebufferTextureLayer(uint32_t target, uint32_t attachment, uint32_t texture, int32_t level,
                             int32_t layer) {
    g_GL.calls.push_back(Call("layer", {target, attachment, texture, level, layer}));
}
// Hands out one name per call whatever n is; the first blitter after a reset gets 10 and then 11.
void GenFramebuffers(int32_t n, uint32_t* fb) {
    *fb = g_GL.nextFramebuffer++;
    g_GL.calls.push_back(Call("gen", {n}));
}

// Logs the name before searching, so names that resolve to null are recorded too. The table holds
// seven entry points; glBindTexture and the glGetTexLevel names come back null, and a blitter can
// still blit without them.
void* Lookup(const char* name) {
    g_GL.lookups.push_back(name);
    const struct {
        const char* name;
        void* address;
    } known[] = {
        {"glBindFramebuffer", reinterpret_cast<void*>(BindFramebuffer)},
        {"glBlitFramebuffer", reinterpret_cast<void*>(BlitFramebuffer)},
        {"glCheckFramebufferStatus", reinterpret_cast<void*>(CheckFramebufferStatus)},
        {"glDeleteFramebuffers", reinterpret_cast<void*>(DeleteFramebuffers)},
        {"glFramebufferTexture", reinterpret_cast<void*>(FramebufferTexture)},
        {"glFramebufferTextureLayer", reinterpret_cast<void*>(FramebufferTextureLayer)},
        {"glGenFramebuffers", reinterpret_cast<void*>(GenFramebuffers)},
    };
    for (const auto& entry : known) {
        if (std::strcmp(entry.name, name) == 0) return entry.address;
    }
    return nullptr;
}

// Only the addresses of these two matter: they stand for two different GL contexts, and
// g_CurrentContext selects which one, if any, is reported as current.
int g_FakeContext;
int g_OtherContext;
void* g_CurrentContext = &g_FakeContext;
void* CurrentContext() { return g_CurrentContext; }

class DisplayEyeBlitter : public ::testing::Test {
protected:
    // The entry points are plain functions and can only reach globals, so logs, statuses and the
    // current context are reset here to keep one test from leaking into the next.
    void SetUp() override {
        g_GL = FakeGL{};
        g_CurrentContext = &g_FakeContext;
    }
    DisplayFakeHost m_Host;
};

TEST_F(DisplayEyeBlitter, LooksUpTenNamesAndMakesTwoFramebuffers) {
    EyeBlitter blitter(&g_FakeContext, Lookup, CurrentContext);
    const std::vector<std::string> names{"glBindFramebuffer",         "glBindTexture",
                                         "glBlitFramebuffer",         "glCheckFramebufferStatus",
                                         "glDeleteFramebuffers",      "glFramebufferTexture",
                                         "glFramebufferTextureLayer", "glGenFramebuffers",
                                         "glGetTexLevelParamaeterfv", "glGetTexLevelParameteriv"};
    EXPECT_EQ(g_GL.lookups, names);
    // Two separate requests for one name each, not one request for two.
    EXPECT_EQ(g_GL.calls, (std::vector<std::string>{"gen 1", "gen 1"}));
    EXPECT_TRUE(blitter.CanBlit());
}

TEST_F(DisplayEyeBlitter, CompleteFramebuffersGiveOneUnscaledBlit) {
    EyeBlitter blitter(&g_FakeContext, Lookup, CurrentContext);  // read 10, draw 11
    g_GL.calls.clear();
    // Source texture 5 goes on the read framebuffer, layer 1 of texture 6 on the draw framebuffer.
    // Both are checked before the blit, and both targets are bound back to 0 after it. Equal
    // source and destination rectangles mean no scaling.
    ASSERT_TRUE(blitter.Blit(5, 6, 1, 640, 480));
    const std::vector<std::string> expected{"bind 36008 10",
                                            "bind 36009 11",
                                            "texture 36008 36064 5 0",
                                            "layer 36009 36064 6 0 1",
                                            "check 36008",
                                            "check 36009",
                                            "blit 0 0 640 480 0 0 640 480 16384 9729",
                                            "bind 36008 0",
                                            "bind 36009 0"};
    EXPECT_EQ(g_GL.calls, expected);
    EXPECT_TRUE(m_Host.Trace().Lines().empty());
}

// Tries each status on either side. Known codes log their GL name; others, 0 included, log the
// number in hex without a prefix, so 0x1234 prints as 1234.
TEST_F(DisplayEyeBlitter, IncompleteFramebufferStatuses) {
    const struct {
        uint32_t status;
        const char* text;
    } cases[] = {
        {0x8219, "[ML] GL_FRAMEBUFFER_UNDEFINED\n"},
        {0x8CD6, "[ML] GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT\n"},
        {0x8CD7, "[ML] GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT\n"},
        {0x8CDB, "[ML] GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER\n"},
        {0x8CDC, "[ML] GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER\n"},
        {0x8CDD, "[ML] GL_FRAMEBUFFER_UNSUPPORTED\n"},
        {0x8D56, "[ML] GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE\n"},
        {0x8DA8, "[ML] GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS_EXT\n"},
        {0, "[ML] unexpected framebuffer error: 0\n"},
        {0x1234, "[ML] unexpected framebuffer error: 1234\n"},
    };
    // One blitter serves all the cases, so a failed blit must not stop the next one from running
    // its checks.
    EyeBlitter blitter(&g_FakeContext, Lookup, CurrentContext);
    for (const auto& c : cases) {
        for (bool readSide : {true, false}) {
            m_Host.Trace().Clear();
            g_GL.calls.clear();
            // The other side stays complete, so the second log line can only name the side under
            // test.
            g_GL.readStatus = readSide ? c.status : kGLFramebufferComplete;
            g_GL.drawStatus = readSide ? kGLFramebufferComplete : c.status;
            EXPECT_FALSE(blitter.Blit(5, 6, 0, 8, 8));
            const auto lines = m_Host.Trace().Lines();
            // The first line explains the status and the second names the side. The log is cleared
            // for each case because this count is exact.
            ASSERT_EQ(lines.size(), 2u) << c.text;
            EXPECT_EQ(lines[0].level, 0);
            EXPECT_EQ(lines[0].text, c.text);
            EXPECT_EQ(lines[1].text, readSide ? "[ML] blit failed: read framebuffer invalid\n"
                                              : "[ML] blit failed: draw framebuffer invalid\n");
            // No blit, and both framebuffers stay bound.
            EXPECT_EQ(g_GL.calls.back(), readSide ? "check 36008" : "check 36009");
        }
    }
}

// A null context turns the blitter off from construction: no name is looked up and every call
// answers false.
TEST_F(DisplayEyeBlitter, WithoutContextNothingIsLoadedOrCalled) {
    {
        // The inner scope runs the destructor before the logs are checked, so a delete call would
        // be seen as well.
        EyeBlitter blitter(nullptr, Lookup);
        EXPECT_FALSE(blitter.CanBlit());
        EXPECT_FALSE(blitter.Blit(5, 6, 0, 8, 8));
        EXPECT_FALSE(blitter.CheckFramebuffer(kGLReadFramebuffer));
    }
    EXPECT_TRUE(g_GL.lookups.empty());
    EXPECT_TRUE(g_GL.calls.empty());
    // Reported once, although three calls were refused after construction.
    EXPECT_EQ(m_Host.Trace().Count("[ML] no current GL context: eye texture blits are disabled\n"),
              1u);
    EXPECT_EQ(m_Host.Trace().Lines().at(0).level, 2);
}

TEST_F(DisplayEyeBlitter, FailedTextureLookupMakesNoGLCall) {
    GraphicsClient client;
    client.m_Blitter = std::make_unique<EyeBlitter>(&g_FakeContext, Lookup, CurrentContext);
    client.m_HostLink = std::make_unique<HostLink>(HostLink{7, m_Host.Display()});
    GraphicsFrame frame;
    // Drops the two gen calls from construction, so that an empty log means BlitEye made no GL
    // call.
    g_GL.calls.clear();
    m_Host.queryStatus = 1;
    EXPECT_FALSE(graphics::BlitEye(client, frame, 0));
    EXPECT_TRUE(g_GL.calls.empty());
    const auto lines = m_Host.Trace().Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text,
              "[XR::Display] unable to blit to ml texture: xr texture desc lookup failed\n");

    // A known eye texture: its GL name and size drive the blit into the
    // frame's layer of that eye.
    m_Host.queryStatus = 0;
    HostTextureDesc desc{};
    // The low half is 0x21, which is 33 in the expected texture call; the upper bits must not
    // reach GL.
    desc.color = 0xABCD00000021ull;  // the GL name is the low 32 bits
    desc.width = 16;
    desc.height = 8;
    m_Host.textures[3] = desc;
    // Links eye 1 to host texture 3, whose description BlitEye queries from the host.
    client.m_Textures.m_EyeTextureIds[1] = 3;
    // The frame's texture is the blit target: 0x77 is the 119 in the layer call.
    frame.m_Info.colorTexture = 0x77;
    EXPECT_TRUE(graphics::BlitEye(client, frame, 1));
    // The log was still empty before this blit, so entries 0 and 1 are the binds, 2 and 3 the
    // attachments, 4 and 5 the checks and 6 the blit.
    EXPECT_EQ(g_GL.calls[2], "texture 36008 36064 33 0");
    EXPECT_EQ(g_GL.calls[3], "layer 36009 36064 119 0 1");
    EXPECT_EQ(g_GL.calls[6], "blit 0 0 16 8 0 0 16 8 16384 9729");
    EXPECT_FALSE(graphics::BlitEye(client, frame, 2));  // no such eye
}

// Entry points and framebuffer names belong to the creating context: with
// another context current, or none, nothing is called at all.
TEST_F(DisplayEyeBlitter, OnlyTheCreatingContextBlits) {
    GraphicsClient client;
    client.m_Blitter = std::make_unique<EyeBlitter>(&g_FakeContext, Lookup, CurrentContext);
    client.m_HostLink = std::make_unique<HostLink>(HostLink{7, m_Host.Display()});
    // With the texture known to the host, a refusal below cannot come from a failed lookup.
    m_Host.textures[3] = HostTextureDesc{};
    client.m_Textures.m_EyeTextureIds[0] = 3;
    GraphicsFrame frame;
    for (void* current : {static_cast<void*>(&g_OtherContext), static_cast<void*>(nullptr)}) {
        g_GL.calls.clear();
        g_CurrentContext = current;
        EXPECT_FALSE(client.m_Blitter->CanBlit());
        EXPECT_FALSE(client.m_Blitter->Blit(5, 6, 0, 8, 8));
        EXPECT_FALSE(graphics::BlitEye(client, frame, 0));
        EXPECT_TRUE(g_GL.calls.empty());
    }
    // The loop left no context current, so this destructor runs without the creating context.
    client.m_Blitter.reset();
    EXPECT_TRUE(g_GL.calls.empty());  // no delete either
    EXPECT_TRUE(m_Host.Trace().Lines().empty());

    // With the creating context current again a new blitter works, which shows that the refusals
    // came from the context alone.
    g_CurrentContext = &g_FakeContext;
    EyeBlitter blitter(&g_FakeContext, Lookup, CurrentContext);
    EXPECT_TRUE(blitter.Blit(5, 6, 0, 8, 8));
}

// The platform's proc-address look-up first; the GL library's own export
// only where that yields null.
void* NoProcAddress(const char*) { return nullptr; }
// Ignores the name and returns a fixed address, as LibraryExport does with a different one, so the
// result tells which source answered.
void* ProcAddress(const char*) { return reinterpret_cast<void*>(BindFramebuffer); }
void* LibraryExport(const char*) { return reinterpret_cast<void*>(GenFramebuffers); }

TEST(DisplayGLFunctionLoader, LibraryExportWhereProcAddressIsNull) {
    EXPECT_EQ(LoadGLFunction("glGenFramebuffers", NoProcAddress, LibraryExport),
              reinterpret_cast<void*>(GenFramebuffers));
    // Both sources have an answer here, and the first one wins.
    EXPECT_EQ(LoadGLFunction("glBindFramebuffer", ProcAddress, LibraryExport),
              reinterpret_cast<void*>(BindFramebuffer));
    EXPECT_EQ(LoadGLFunction("glNothing", NoProcAddress, NoProcAddress), nullptr);
}

}  // namespace
