// The input section: the input provider driven as the engine drives it
// (UpdateFrame, a description of each new device, a state report of every
// connected device before and after the frame is prepared), the trackers
// switched on as the scripting layer does, and each device's state shown at
// the frames where something changed.
#include <cstdio>
#include <string>

#include "sections.h"
#include "simdevice/input_control.h"
#include "terminal.h"
#include "veyrahost/host_input.h"

namespace {

using veyrahost::EyesValue;
using veyrahost::Vec2;

// Covers ids 0 to 4 and sizes the per-device counters. A connected device with a higher id is
// still reported each frame, but gets no view and no feature count.
constexpr uint32_t kDeviceCount = 5;

const char* DeviceLabel(uint32_t id) {
    switch (id) {
        case 0: return "controller 0";
        case 1: return "controller 1";
        case 2: return "headset";
        case 3: return "left hand";
        case 4: return "right hand";
    }
    return "device";
}

// Value 1 has no wording of its own and reads as "unknown".
const char* TrackingWords(uint32_t state) {
    switch (state) {
        case 0: return "not tracked";
        case 2: return "rotation only";
        case 3: return "position and rotation";
    }
    return "unknown";
}

// Gives three consecutive floats a type that a feature value can be read as.
struct Floats3 {
    float v[3];
};

// One device's state at a frame, in words.
struct DeviceView {
    uint32_t frame = 0;
    uint32_t id = 0;
    std::string why;
    // Built when the view is taken, because the client's values change with later reports and
    // Print runs after the session.
    std::string text;
};

// The id picks one of three wordings: 0 and 1 controllers, 2 the headset, and the rest hands. The
// text shows what the client holds at the moment of the call, so in Frame it must follow the
// reports.
std::string StateWords(const veyrahost::InputClient& client, uint32_t id) {
    const auto value = [&](const char* feature) { return client.Value(id, feature); };
    char line[512];
    if (id <= 1) {
        const Floats3 p = value("DevicePosition").As<Floats3>();
        const Vec2 touch = value("TouchPad1Position").As<Vec2>();
        // Stands unless the pad is pressed, so a position and force are not shown for a pad nobody
        // touches.
        char touchText[64] = "not touched";
        if (value("TouchPad1Pressed").As<uint8_t>() != 0) {
            std::snprintf(touchText, sizeof touchText, "touched at (%.2f %.2f), force %.2f",
                          touch.x, touch.y, value("TouchPad1Force").As<float>());
        }
        std::snprintf(line, sizeof line,
                      "tracking %s, at (%.2f %.2f %.2f); trigger %.2f (0 released, 1 pulled); "
                      "touch pad %s; bumper %s; menu %s",
                      TrackingWords(value("TrackingState").As<uint32_t>()), p.v[0], p.v[1], p.v[2],
                      value("Trigger").As<float>(), touchText,
                      value("BumperButton").As<uint8_t>() ? "held" : "up",
                      value("Menu").As<uint8_t>() ? "pressed this frame" : "not pressed");
    } else if (id == 2) {
        // The headset's position feature is spelled with spaces and a dash, the controllers'
        // without. Features are looked up by these strings, so the spelling must stay as it is for
        // each device.
        const Floats3 p = value("Device - Position").As<Floats3>();
        const EyesValue eyes = value("Eyes").As<EyesValue>();
        // An eye counts as open above 0.5; exactly 0.5 is shown as closed.
        std::snprintf(line, sizeof line,
                      "tracking %s, at (%.2f %.2f %.2f), confidence %.2f; eyes %s/%s (left/right), "
                      "looking at (%.2f %.2f %.2f), calibration status %u",
                      TrackingWords(value("TrackingState").As<uint32_t>()), p.v[0], p.v[1], p.v[2],
                      value("Confidence").As<float>(), eyes.leftOpenness > 0.5f ? "open" : "closed",
                      eyes.rightOpenness > 0.5f ? "open" : "closed", eyes.fixationPoint[0],
                      eyes.fixationPoint[1], eyes.fixationPoint[2],
                      value("Eye - Calibration Status").As<uint32_t>());
    } else {
        const Floats3 c = value("Center").As<Floats3>();
        // Hands use their own IsTracked flag here instead of the TrackingState number read for the
        // other devices.
        const bool tracked = value("IsTracked").As<uint8_t>() != 0;
        std::snprintf(line, sizeof line, "%s, confidence %.2f, centre (%.2f %.2f %.2f)",
                      tracked ? "tracked" : "not tracked", value("HandConfidence").As<float>(),
                      c.v[0], c.v[1], c.v[2]);
    }
    return line;
}

class InputSection : public Section {
public:
    // The reported flag affects Print alone. With false the provider is still driven, frame
    // records are filled and Describe returns its data.
    InputSection(SessionContext& session, bool reported)
        : m_Client(session.Host()), m_Reported(reported) {}

    const char* Name() const override { return "input"; }

    void Start(SessionContext& session) override {
        const PluginExports& e = session.Exports();
        // The provider must initialise and have registered its callbacks before it can be started.
        // If either step fails, m_Running stays false and the later calls do nothing.
        if (m_Client.Initialize() != 0 || !m_Client.Registered()) {
            session.Fail("input",
                         "the input provider did not initialise or registered no callbacks");
            return;
        }
        if (m_Client.Start() != 0) {
            session.Fail("input", "the input provider did not start");
            return;
        }
        m_Running = true;
        // The scripting layer's switches: hand gestures hold the hand
        // source (the hands connect), the eye and controller trackers run.
        if (e.GesturesSetHandGesturesEnabled) e.GesturesSetHandGesturesEnabled(1);
        // These switches are optional exports. A missing one is skipped without a failure, and
        // Finish makes the same test before switching it off.
        if (e.InputSetEyeTrackerActive) e.InputSetEyeTrackerActive(1);
        if (e.InputSetControllerTrackerActive) e.InputSetControllerTrackerActive(1);
    }

    void Frame(SessionContext& session, uint32_t frame, FrameRecord& record) override {
        if (!m_Running) return;
        uint32_t setsBefore[kDeviceCount] = {};
        // Taken before UpdateFrame because the counters only grow. A device at 120 before and 131
        // after adds 11 to the frame's reported features.
        for (uint32_t id = 0; id < kDeviceCount; ++id) setsBefore[id] = Sets(id);
        if (m_Client.UpdateFrame(0) != 0) session.Fail("input", "UpdateFrame failed");
        // Comes between the update and the reports, so a device that connected in this update is
        // described before its first state report.
        m_Client.DescribeNewDevices();
        const bool display = session.Selected("display");
        // A failed report names its device and the loop goes on, so one device does not keep the
        // others from being reported.
        for (uint32_t id : m_Client.ConnectedDevices()) {
            if (m_Client.Report(id, 0) != 0) {
                session.Fail("input",
                             std::string("ReportDeviceState failed for ") + DeviceLabel(id));
            }
            // The engine reports again just before it renders.
            if (display && m_Client.Report(id, 1) != 0) {
                session.Fail("input",
                             std::string("ReportDeviceState (before rendering) failed for ") +
                                 DeviceLabel(id));
            }
        }
        uint32_t connected = 0;
        for (uint32_t id : m_Client.ConnectedDevices()) {
            // The bit position is the device id: ids 0, 2 and 3 give 0b01101. The test keeps the
            // shift within the 32 bits of the mask, as a larger shift is undefined.
            if (id < 32) connected |= 1u << id;
            if (id < kDeviceCount) record.featuresReported += Sets(id) - setsBefore[id];
        }
        record.devicesConnected = connected;
        // A view of each device when it changed connection, when a controller's
        // menu pulse shows, and at the end.
        const uint32_t changed = connected ^ m_LastConnected;
        for (uint32_t id = 0; id < kDeviceCount; ++id) {
            const bool now = (connected >> id) & 1u;
            // Asked once per device, before a view is added, and used by both kinds of view below.
            const bool keep = session.KeepsMore(m_Views.size());
            if ((changed >> id) & 1u) {
                if (session.KeepsMore(m_Timeline.size())) m_Timeline.push_back({frame, id, now});
                // Connecting just sets a flag here. A device that connects at frame 10 gets its
                // timeline entry then and its view at frame 11, provided its connection does not
                // change again.
                if (now) m_ViewNext |= 1u << id;
            } else if (((m_ViewNext >> id) & 1u) && keep) {
                m_Views.push_back(
                    {frame, id, "first frame after connecting", StateWords(m_Client, id)});
                // Cleared after the view is stored. When there is no room for it, the flag stays
                // set.
                m_ViewNext &= ~(1u << id);
            } else if (keep && now && id <= 1 && m_Client.Value(id, "Menu").As<uint8_t>() != 0) {
                m_Views.push_back({frame, id, "menu pulse", StateWords(m_Client, id)});
            }
        }
        // Updated after the comparison. It starts at 0, so devices already connected in the first
        // frame appear in the timeline as connecting then.
        m_LastConnected = connected;
        // The closing views skip the KeepsMore test, so they are present even when earlier ones
        // used up the room. A device can have two views for this frame, told apart by their
        // reason.
        if (frame == session.Frames()) {
            for (uint32_t id : m_Client.ConnectedDevices()) {
                if (id < kDeviceCount) {
                    m_Views.push_back({frame, id, "last frame", StateWords(m_Client, id)});
                }
            }
        }
    }

    void Finish(SessionContext& session) override {
        if (!m_Running) return;
        const PluginExports& e = session.Exports();
        // The provider stops first, then the switches go off in the reverse order of Start, and
        // Shutdown comes last.
        m_Client.Stop();
        if (e.InputSetControllerTrackerActive) e.InputSetControllerTrackerActive(0);
        if (e.InputSetEyeTrackerActive) e.InputSetEyeTrackerActive(0);
        if (e.GesturesSetHandGesturesEnabled) e.GesturesSetHandGesturesEnabled(0);
        m_Client.Shutdown();
        // Counted after Shutdown, so that services still in use are not taken for leftovers.
        // Services left over fail the section, while the number of hand trackers is just shown.
        m_ServicesLeft = sim_input_service_count();
        m_HandTrackersLeft = sim_hand_tracker_count();
        if (m_ServicesLeft != 0) session.Fail("input", "input services left after Shutdown");
    }

    void Print(const SessionContext& session) const override {
        // Returns before the heading, so an unreported section leaves no trace in the printed
        // output.
        if (!m_Reported) return;
        PrintHeading("input",
                     "the devices the input provider connected, and their states as the host "
                     "sees them (host convention)");
        if (!m_Running) {
            std::printf("  the input provider did not run\n");
            return;
        }
        std::printf("  connections (device ids: 0, 1 controllers, 2 headset, 3, 4 hands):\n");
        for (const Change& change : m_Timeline) {
            std::printf("    frame %5u (%6.2f s)  %-12s %s\n", change.frame,
                        session.FrameSeconds(change.frame), DeviceLabel(change.id),
                        change.connected ? "connected" : "disconnected");
        }
        std::printf("  states:\n");
        for (const DeviceView& view : m_Views) {
            std::printf("    frame %5u %-12s (%s): %s\n", view.frame, DeviceLabel(view.id),
                        view.why.c_str(), view.text.c_str());
        }
        std::printf("  after Shutdown: %u input services and %u hand trackers left on the device\n",
                    m_ServicesLeft, m_HandTrackersLeft);
    }

    // Gives the connection changes but not the views, whose text appears in Print alone.
    nlohmann::json Describe(const SessionContext& session) const override {
        nlohmann::json timeline = nlohmann::json::array();
        for (const Change& change : m_Timeline) {
            timeline.push_back({{"frame", change.frame},
                                {"device", DeviceLabel(change.id)},
                                {"id", change.id},
                                {"connected", change.connected}});
        }
        return {{"ran", m_Running},
                {"connections", timeline},
                {"inputServicesLeft", m_ServicesLeft},
                {"handTrackersLeft", m_HandTrackersLeft}};
    }

private:
    struct Change {
        uint32_t frame;
        uint32_t id;
        bool connected;
    };

    // Values the provider has set for a device so far.
    uint32_t Sets(uint32_t id) const {
        // Adds up the set counters of all the device's values. The sum is a running total, so it
        // has meaning for a frame as a difference between two calls.
        uint32_t sets = 0;
        for (const veyrahost::InputValue& value : m_Client.Device(id).values) sets += value.sets;
        return sets;
    }

    veyrahost::InputClient m_Client;
    bool m_Reported;
    bool m_Running = false;
    // Bit masks indexed by device id, like the connected mask in Frame.
    uint32_t m_LastConnected = 0;
    uint32_t m_ViewNext = 0;  // devices to show in the next frame
    std::vector<Change> m_Timeline;
    std::vector<DeviceView> m_Views;
    uint32_t m_ServicesLeft = 0, m_HandTrackersLeft = 0;
};

}  // namespace

// The caller chooses whether the section prints; the other MakeSection functions here take no such
// choice.
std::unique_ptr<Section> MakeInputSection(SessionContext& session, bool reported) {
    return std::make_unique<InputSection>(session, reported);
}
