// The display section: the display provider driven on the host's graphics
// thread with a real GL context, one frame per session frame in the mode the
// scenario has in force (single pass: both eyes into the device's layered
// buffer; two passes: one eye texture each, blitted by the plug-in), the
// scenario's render parameters set before their frame, and the device's two
// eye layers of the chosen frames written as PNG.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "png_file.h"
#include "sections.h"
#include "simdevice/graphics_control.h"
#include "terminal.h"
#include "veyrahost/display_driver.h"
#include "veyrahost/graphics_thread.h"

namespace {

// Totals for one rendering mode. begun, ended and signalled are summed from the device's own
// counters, the others from what the driver reports, so a frame the device refused still counts in
// frames and also in withoutPasses.
struct ModeCounts {
    uint32_t frames = 0, begun = 0, ended = 0, signalled = 0;
    uint32_t prepareFailures = 0, submitFailures = 0, withoutPasses = 0;
};

// One setting of a parameter. frame is the session's frame, not the scenario's, so with repetition
// the same change appears once per period; value means something only when readBack is true.
struct ParameterRead {
    uint32_t frame;
    std::string name;
    float set;
    bool readBack;
    float value;  // what the plug-in reports once the frame ran
};

// Holds the driver from Start to Finish. A null m_Driver marks a section that failed to start or
// has finished, and turns Frame and Finish into no-ops; Print and Describe work from the counters
// and texts left behind.
class DisplaySection : public Section {
public:
    explicit DisplaySection(SessionContext& session)
        : m_SetParameterSlot(session.Meter().AddExport("Veyra_RenderingSetParameter")) {
        const XrHostOptions& options = session.Options();
        // The scenario's frames that lie in the session as it runs (--frames
        // may shorten it), else its last frame.
        if (options.capture) {
            m_Capture = *options.capture;
        } else {
            for (uint32_t frame : session.Scene().capture) {
                // With captures at 10 and 200 and a session cut to 120 frames, only 10 stays.
                if (frame <= session.Frames()) m_Capture.push_back(frame);
            }
        }
        // Also covers an option given with an empty list, so at least one frame is always listed.
        if (m_Capture.empty()) m_Capture.push_back(session.Frames());
        // Frame looks frames up with binary_search, which needs sorted input.
        std::sort(m_Capture.begin(), m_Capture.end());
    }

    const char* Name() const override { return "display"; }

    // Brings up the thread, then the driver, then its graphics part. Each failure is recorded and
    // undoes only what had succeeded, leaving m_Driver null so that the session can go on without
    // this section.
    void Start(SessionContext& session) override {
        m_Thread = std::make_unique<veyrahost::GraphicsThread>();
        // A missing context is noted for the report but does not stop the section, since single
        // pass works without one.
        m_Context = m_Thread->HasContext()
                        ? "a GL context of the host's own"
                        : "no GL context (" + m_Thread->ContextError() +
                              "): two-pass blits fail, single pass still renders";
        m_Ran = true;
        m_Driver = std::make_unique<veyrahost::DisplayDriver>(session.Host(), *m_Thread);
        std::string error;
        if (!m_Driver->Initialize(&error)) {
            session.Fail("display", error);
            m_Driver.reset();
            return;
        }
        if (m_Driver->StartGraphics() != 0) {
            session.Fail("display", "StartOnGraphicsThread failed");
            // Initialize has succeeded by now, so it must be matched by Shutdown; the failure
            // above had nothing to match.
            m_Driver->Shutdown();
            m_Driver.reset();
            return;
        }
        SimGraphicsStats stats{};
        sim_graphics_stats(&stats);
        // The baseline for the first frame's differences, so that what start-up did is not counted
        // as part of that frame.
        m_Last = stats;
    }

    // The order matters: parameters are set before the frame runs so that it uses them, and they
    // are read back and the picture captured afterwards.
    void Frame(SessionContext& session, uint32_t frame, FrameRecord& record) override {
        if (!m_Driver) return;
        const PluginExports& e = session.Exports();
        // The scenario is consulted by its own frame, while records and file names use the
        // session's: repeating every 60, session frame 61 plays scenario frame 1.
        const uint32_t script = session.Scene().ScriptFrame(frame);
        for (const ParameterChange& change : session.Scene().display.parameters) {
            if (change.frame != script || !e.RenderingSetParameter) continue;
            session.Meter().Measure(m_SetParameterSlot, [&] {
                e.RenderingSetParameter(change.name.c_str(), change.value);
            });
            // Only the record is subject to this limit; the parameter has been set either way.
            if (session.KeepsMore(m_Parameters.size())) {
                m_Parameters.push_back({frame, change.name, change.value, false, 0.0f});
            }
        }
        const PassKey* mode = nullptr;
        for (const PassKey& key : session.Scene().display.passes) {
            // Keys are in increasing order, so the last match is the one in force. With two passes
            // from frame 50, frame 49 still uses the mode before it; ahead of the first key the
            // mode is single pass.
            if (key.frame <= script) mode = &key;
        }
        const bool singlePass = mode == nullptr || mode->singlePass;
        const veyrahost::DisplayFrameReport report = m_Driver->RunFrame(singlePass);
        SimGraphicsStats stats{};
        sim_graphics_stats(&stats);
        ModeCounts& counts = singlePass ? m_Single : m_Two;
        ++counts.frames;
        record.displayed = true;
        record.singlePass = singlePass;
        // The device's counters run on through the session, so this frame's share is the
        // difference from the reading taken after the frame before.
        record.framesBegun = static_cast<uint8_t>(stats.framesBegun - m_Last.framesBegun);
        record.framesEnded = static_cast<uint8_t>(stats.framesEnded - m_Last.framesEnded);
        record.passes = static_cast<uint8_t>(report.renderPasses);
        counts.begun += record.framesBegun;
        counts.ended += record.framesEnded;
        counts.signalled += static_cast<uint32_t>(stats.syncsSignalled - m_Last.syncsSignalled);
        // Must follow all the differences above, which would otherwise come out as 0.
        m_Last = stats;
        if (report.prepareStatus != 0) {
            ++counts.prepareFailures;
            session.Fail("display", "PrepareNextFrame failed");
        }
        if (report.submitStatus != 0) {
            ++counts.submitFailures;
            session.Fail("display", "SubmitFrame failed");
        }
        // The device refusing a frame leaves nothing to render; not a failure.
        if (report.renderPasses == 0) ++counts.withoutPasses;
        for (ParameterRead& read : m_Parameters) {
            // Only this frame's settings are read; earlier entries keep the value seen when their
            // own frame ran.
            if (read.frame == frame && e.RenderingTryGetParameter) {
                read.readBack = e.RenderingTryGetParameter(read.name.c_str(), &read.value) != 0;
            }
        }
        // Has to come after RunFrame, because Capture takes the last frame the device holds.
        if (std::binary_search(m_Capture.begin(), m_Capture.end(), frame)) Capture(session, frame);
    }

    void Finish(SessionContext& session) override {
        if (!m_Driver) return;
        if (m_Driver->StopGraphics() != 0) session.Fail("display", "StopOnGraphicsThread failed");
        m_Driver->Shutdown();
        // Taken after Shutdown, so the totals include the clients it destroyed and liveClients
        // shows any left over.
        sim_graphics_stats(&m_Last);
        // The driver goes before the thread it was constructed with.
        m_Driver.reset();
        m_Thread.reset();
        if (m_Last.liveClients != 0)
            session.Fail("display", "graphics clients left after Shutdown");
    }

    void Print(const SessionContext&) const override {
        PrintHeading("display",
                     "frames rendered through the display provider: begun and ended are the "
                     "device's frames; a frame the device refuses has no passes and is not an "
                     "error");
        if (!m_Ran) {
            std::printf("  the display provider did not run\n");
            return;
        }
        std::printf("  graphics thread: %s\n", m_Context.c_str());
        PrintMode("single pass (both eyes into the layered buffer)", m_Single);
        PrintMode("two passes (an eye texture each, blitted)", m_Two);
        for (const ParameterRead& read : m_Parameters) {
            if (read.readBack) {
                std::printf("  frame %5u: %s set to %g, in force after the frame: %g\n", read.frame,
                            read.name.c_str(), read.set, read.value);
            } else {
                std::printf("  frame %5u: %s set to %g, not readable afterwards\n", read.frame,
                            read.name.c_str(), read.set);
            }
        }
        for (const std::string& file : m_Files)
            std::printf("  eye layer written: %s\n", file.c_str());
        for (const std::string& note : m_CaptureNotes) std::printf("  %s\n", note.c_str());
        std::printf("  graphics clients: %llu created, %llu destroyed, %u left\n",
                    static_cast<unsigned long long>(m_Last.clientsCreated),
                    static_cast<unsigned long long>(m_Last.clientsDestroyed), m_Last.liveClients);
    }

    nlohmann::json Describe(const SessionContext&) const override {
        const auto mode = [](const ModeCounts& c) {
            return nlohmann::json{{"frames", c.frames},
                                  {"framesBegun", c.begun},
                                  {"framesEnded", c.ended},
                                  {"eyesSignalled", c.signalled},
                                  {"prepareFailures", c.prepareFailures},
                                  {"submitFailures", c.submitFailures},
                                  {"framesWithoutPasses", c.withoutPasses}};
        };
        nlohmann::json parameters = nlohmann::json::array();
        for (const ParameterRead& read : m_Parameters) {
            nlohmann::json item = {{"frame", read.frame}, {"name", read.name}, {"set", read.set}};
            // A default-constructed value is JSON null, which keeps "not readable" apart from a
            // parameter that reads 0.
            item["inForce"] = read.readBack ? nlohmann::json(read.value) : nlohmann::json();
            parameters.push_back(item);
        }
        return {{"ran", m_Ran},
                {"graphicsContext", m_Context},
                {"singlePass", mode(m_Single)},
                {"twoPasses", mode(m_Two)},
                {"parameters", parameters},
                {"captured", m_Files},
                {"clientsCreated", m_Last.clientsCreated},
                {"clientsDestroyed", m_Last.clientsDestroyed},
                {"clientsLeft", m_Last.liveClients}};
    }

private:
    void PrintMode(const char* label, const ModeCounts& c) const {
        // A mode the session did not use is left out of the printed text; Describe lists both,
        // with zeros.
        if (c.frames == 0) return;
        std::printf(
            "  %s: %u frames; device frames begun %u, ended %u; eyes signalled %u; "
            "failed prepares %u, failed submits %u; frames without passes %u\n",
            label, c.frames, c.begun, c.ended, c.signalled, c.prepareFailures, c.submitFailures,
            c.withoutPasses);
    }

    // The two layers of the device's colour buffer of the frame just run.
    void Capture(SessionContext& session, uint32_t frame) {
        SimGraphicsFrame last{};
        sim_graphics_last_frame(&last);
        // Without textures or a frame there is nothing to read back, so a note goes to the report
        // and the session is not failed.
        if (last.glTextures == 0 || last.frame == 0) {
            m_CaptureNotes.push_back("frame " + std::to_string(frame) +
                                     ": no GL eye buffers to write (no frame, or no GL context)");
            return;
        }
        // Layer 0 and layer 1 are the two eyes, so frame 120 gives names ending in
        // frame120-eye0.png and frame120-eye1.png. If one cannot be written, the other is still
        // tried.
        for (int32_t layer = 0; layer < 2; ++layer) {
            const std::vector<uint8_t> pixels = m_Driver->ReadTexture(
                static_cast<uint32_t>(last.colorTexture), layer, last.width, last.height);
            const std::string path = session.Output().FileName(
                "frame" + std::to_string(frame) + "-eye" + std::to_string(layer) + ".png");
            std::string error;
            if (WritePng(path, last.width, last.height, pixels, &error)) {
                session.Output().NoteWritten(path);
                m_Files.push_back(path);
            } else {
                session.Output().NoteFailure(error);
                m_CaptureNotes.push_back(error);
            }
        }
    }

    uint32_t m_SetParameterSlot;
    // Sorted and not empty once the constructor is done.
    std::vector<uint32_t> m_Capture;
    std::unique_ptr<veyrahost::GraphicsThread> m_Thread;
    // Declared after m_Thread, so if Finish is not reached the driver is still destroyed first.
    std::unique_ptr<veyrahost::DisplayDriver> m_Driver;
    std::string m_Context;
    bool m_Ran = false;
    // The reading after the latest frame, and from Finish on the final totals that Print and
    // Describe report.
    SimGraphicsStats m_Last{};
    ModeCounts m_Single, m_Two;
    std::vector<ParameterRead> m_Parameters;
    std::vector<std::string> m_Files;
    // Shown by Print only; Describe lists just the files that were written.
    std::vector<std::string> m_CaptureNotes;
};

}  // namespace

std::unique_ptr<Section> MakeDisplaySection(SessionContext& session) {
    return std::make_unique<DisplaySection>(session);
}
