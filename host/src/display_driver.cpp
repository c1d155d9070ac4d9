/*
 * Plays the engine's part towards a display provider and draws a predictable pattern where an
 * engine would draw its scene. Initialize must succeed first, as it finds the records the later
 * steps call through. StartGraphics, RunFrame and StopGraphics then hand their work to the
 * graphics thread and block until it ran; Shutdown ends the lifecycle on the caller's thread.
 * Within a frame, PrepareNextFrame fills m_Next, DrawPasses renders into the textures it names,
 * and SubmitFrame follows.
 */
#include "veyrahost/display_driver.h"
#include "veyrahost/call_observer.h"

#include "display_frame_check.h"
#include "display_textures.h"
#include "host_gl.h"

namespace veyrahost {

// The frame's byte wraps at 256: frame 1 gives 37, frame 7 gives 259 - 256 = 3. As 37 is odd, it
// repeats only after 256 frames. The other colours depend on the eye, so a stale frame and swapped
// eyes both show in the pixels.
EyePattern PatternFor(uint32_t frame, uint32_t eye) {
    const auto f = static_cast<uint8_t>(frame * 37u);
    EyePattern pattern{};
    const uint8_t base[4] = {f, static_cast<uint8_t>(eye == 0 ? 40 : 200), 96, 255};
    const uint8_t marker[4] = {static_cast<uint8_t>(eye == 0 ? 250 : 10),
                               static_cast<uint8_t>(255 - f),
                               static_cast<uint8_t>(eye == 0 ? 0 : 160), 255};
    for (int i = 0; i < 4; ++i) {
        pattern.base[i] = base[i];
        pattern.marker[i] = marker[i];
    }
    return pattern;
}

DisplayDriver::DisplayDriver(HostSimulator& host, GraphicsThread& thread, uint64_t subsystemHandle)
    : m_Host(host), m_Thread(thread), m_Handle(subsystemHandle) {
    m_Hints.rectangle[2] = 1.0f;  // full rectangle, surface scale 1
    m_Hints.rectangle[3] = 1.0f;
    m_Hints.nearClip = 0.1f;
    m_Hints.farClip = 1000.0f;
    // Poses the provider leaves as the engine gave them are identities.
    for (RenderPass& pass : m_Next.renderPasses) {
        for (RenderParams& view : pass.params) view.pose.rotation[3] = 1.0f;
    }
    for (CullingPass& pass : m_Next.cullingPasses) pass.pose.rotation[3] = 1.0f;
}

bool DisplayDriver::Initialize(std::string* error) {
    // The loop runs to the end, so the last matching registration wins.
    for (const LifecycleRegistration& registration : m_Host.LifecycleRegistrations()) {
        if (registration.via == HostInterface::Display && registration.id == "MagicLeap-Display") {
            m_Lifecycle = registration.provider;
        }
    }
    if (m_Lifecycle == nullptr) {
        *error = "no MagicLeap-Display provider registered";
        return false;
    }
    // Start is called only when Initialize returned 0.
    if (m_Lifecycle->Initialize(m_Handle, m_Lifecycle->userData) != 0 ||
        m_Lifecycle->Start(m_Handle, m_Lifecycle->userData) != 0) {
        *error = "the display provider failed to initialise";
        return false;
    }
    // The registrations are read only after Start, so a graphics-thread provider registered during
    // Initialize or Start is found. The handle tells this subsystem's record from others.
    for (const ProviderRegistration& registration : m_Host.ProviderRegistrations()) {
        if (registration.via == HostInterface::Display && registration.handle == m_Handle) {
            m_Provider = static_cast<const GraphicsThreadProvider*>(registration.callbacks);
        }
    }
    if (m_Provider == nullptr) {
        *error = "no graphics-thread provider registered";
        return false;
    }
    return true;
}

int32_t DisplayDriver::StartGraphics(GraphicsThreadStartRecord* record) {
    GraphicsThreadStartRecord local{};
    int32_t status = 1;
    // Run blocks, so the task may refer to `status` and `local` on this stack. A caller that
    // passes no record gets the zeroed local one filled instead.
    m_Thread.Run([&] {
        const ObservedCall observed(ProviderCallback::StartOnGraphicsThread);
        status = m_Provider->StartOnGraphicsThread(m_Handle, m_Provider->userData,
                                                   record != nullptr ? record : &local);
    });
    return status;
}

DisplayFrameReport DisplayDriver::RunFrame(bool singlePass) {
    m_Hints.changes = 0;
    // Change flags go out on the first frame and whenever the mode differs from the last one:
    // calls with true, true, false send the flags, 0, then the flags again.
    if (!m_HaveMode || singlePass != m_SinglePass) {
        m_Hints.singlePass = singlePass ? 1 : 0;
        m_Hints.changes = kSinglePassChanged | kRectangleChanged;
        m_HaveMode = true;
        m_SinglePass = singlePass;
    }
    DisplayFrameReport report;
    m_Thread.Run([&] {
        {
            // The inner scope ends the observation here, which leaves the host's own checking and
            // drawing outside the observed call.
            const ObservedCall observed(ProviderCallback::PrepareNextFrame);
            report.prepareStatus =
                m_Provider->PrepareNextFrame(m_Handle, m_Provider->userData, &m_Hints, &m_Next);
        }
        report.renderPasses = m_Next.renderPassCount;
        // m_Next is kept between frames, so its contents are used only when this call reported
        // success; after a failure they may be an earlier frame's.
        if (report.prepareStatus == 0) detail::CheckFrameDescription(m_Next);
        if (report.prepareStatus == 0) report.eyesRendered = DrawPasses();
        const ObservedCall observed(ProviderCallback::SubmitFrame);
        report.submitStatus = m_Provider->SubmitFrame(m_Handle, m_Provider->userData);
    });
    // Counted after the drawing, so the first frame is drawn with PatternFor(0, eye).
    ++m_Frames;
    return report;
}

uint32_t DisplayDriver::DrawPasses() {
    const HostGL* gl = CurrentHostGL();
    if (gl == nullptr) return 0;
    // Created on first use, on the graphics thread with its context current, and reused until
    // StopGraphics deletes it.
    if (m_Framebuffer == 0) gl->GenFramebuffers(1, &m_Framebuffer);
    gl->BindFramebuffer(gl::kFramebuffer, m_Framebuffer);
    uint32_t drawn = 0;
    // The provider writes the counts, so this one is held to the 4 passes, and the one below to
    // the 2 views, that the loops may index.
    const uint32_t passes = m_Next.renderPassCount < 4 ? m_Next.renderPassCount : 4;
    for (uint32_t p = 0; p < passes; ++p) {
        const RenderPass& pass = m_Next.renderPasses[p];
        HostTextureDesc desc{};
        if (!detail::FindHostTexture(pass.textureId, &desc)) continue;
        const auto texture = static_cast<uint32_t>(desc.color);
        const uint32_t params = pass.paramsCount < 2 ? pass.paramsCount : 2;
        for (uint32_t j = 0; j < params; ++j) {
            const RenderParams& view = pass.params[j];
            if (desc.arrayLength > 1) {
                gl->FramebufferTextureLayer(gl::kFramebuffer, gl::kColorAttachment0, texture, 0,
                                            static_cast<int32_t>(view.textureArraySlice));
            } else {
                gl->FramebufferTexture2D(gl::kFramebuffer, gl::kColorAttachment0, gl::kTexture2D,
                                         texture, 0);
            }
            if (gl->CheckFramebufferStatus(gl::kFramebuffer) != gl::kFramebufferComplete) continue;
            // p + j numbers the eyes alike in both layouts: two passes of one view give 0 + 0 and
            // 1 + 0, one pass of two views gives 0 + 0 and 0 + 1.
            const EyePattern pattern = PatternFor(m_Frames, p + j);
            const auto w = static_cast<int32_t>(desc.width);
            const auto h = static_cast<int32_t>(desc.height);
            gl->Viewport(0, 0, w, h);
            gl->ClearColor(pattern.base[0] / 255.0f, pattern.base[1] / 255.0f,
                           pattern.base[2] / 255.0f, pattern.base[3] / 255.0f);
            gl->Clear(gl::kColorBufferBit);
            // Clear obeys the scissor, so the marker fills only the lower left quarter: 512 x 256
            // of a 1024 x 512 texture. The test must be off again before the next view, or its
            // base colour would fill only that quarter.
            gl->Enable(gl::kScissorTest);
            gl->Scissor(0, 0, w / 2, h / 2);
            gl->ClearColor(pattern.marker[0] / 255.0f, pattern.marker[1] / 255.0f,
                           pattern.marker[2] / 255.0f, pattern.marker[3] / 255.0f);
            gl->Clear(gl::kColorBufferBit);
            gl->Disable(gl::kScissorTest);
            ++drawn;
        }
    }
    gl->BindFramebuffer(gl::kFramebuffer, 0);
    return drawn;
}

int32_t DisplayDriver::StopGraphics() {
    int32_t status = 1;
    m_Thread.Run([&] {
        {
            const ObservedCall observed(ProviderCallback::StopOnGraphicsThread);
            status = m_Provider->StopOnGraphicsThread(m_Handle, m_Provider->userData);
        }
        const HostGL* gl = CurrentHostGL();
        // Runs in the task because the framebuffer belongs to that thread's context. Zeroing the
        // name afterwards makes DrawPasses create a new one after a restart.
        if (gl != nullptr && m_Framebuffer != 0) gl->DeleteFramebuffers(1, &m_Framebuffer);
        m_Framebuffer = 0;
    });
    return status;
}

void DisplayDriver::Shutdown() {
    if (m_Lifecycle == nullptr) return;
    m_Lifecycle->Stop(m_Handle, m_Lifecycle->userData);
    m_Lifecycle->Shutdown(m_Handle, m_Lifecycle->userData);
    // With the pointers cleared, a second Shutdown does nothing, and Initialize must succeed again
    // before further provider calls.
    m_Provider = nullptr;
    m_Lifecycle = nullptr;
}

// A negative `layer` reads a plain 2D texture, others a layer of an array. The result is RGBA, 4
// bytes a pixel, bottom row first; it is empty without a context, for texture 0 or when the
// framebuffer is incomplete.
std::vector<uint8_t> DisplayDriver::ReadTexture(uint32_t texture, int32_t layer, uint32_t width,
                                                uint32_t height) {
    std::vector<uint8_t> pixels;
    m_Thread.Run([&] {
        const HostGL* gl = CurrentHostGL();
        if (gl == nullptr || texture == 0) return;
        uint32_t framebuffer = 0;
        gl->GenFramebuffers(1, &framebuffer);
        gl->BindFramebuffer(gl::kFramebuffer, framebuffer);
        if (layer >= 0) {
            gl->FramebufferTextureLayer(gl::kFramebuffer, gl::kColorAttachment0, texture, 0, layer);
        } else {
            gl->FramebufferTexture2D(gl::kFramebuffer, gl::kColorAttachment0, gl::kTexture2D,
                                     texture, 0);
        }
        if (gl->CheckFramebufferStatus(gl::kFramebuffer) == gl::kFramebufferComplete) {
            // size_t{width} makes the product size_t wide from the start; 640 x 480 takes
            // 1,228,800 bytes.
            pixels.resize(size_t{width} * height * 4);
            gl->ReadPixels(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height),
                           gl::kRgba, gl::kUnsignedByte, pixels.data());
        }
        gl->BindFramebuffer(gl::kFramebuffer, 0);
        gl->DeleteFramebuffers(1, &framebuffer);
    });
    return pixels;
}

}  // namespace veyrahost
