/*
 * Turns the JSON text of a scenario into a filled Scenario, or into one message that says where
 * the input is wrong. The text is parsed, checked against the built-in schema and then walked by
 * ReadScenario, which hands each top-level part to its own reader function. Those functions index
 * and convert values directly, so they rely on the schema check having passed first. They share
 * one Reader, which knows the last frame allowed and keeps the first problem found. Reading
 * carries on after a problem and the outcome is looked at once, at the end, so a failure at that
 * stage leaves the caller's Scenario filled but not usable.
 */
#include "scenario.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "embedded_files.h"
#include "json_schema.h"
#include "run_location.h"
#include "simdevice/fault_control.h"
#include "vendor_report.h"

using nlohmann::json;

namespace {

// The position in the table is the numeric code: "Ok" is 0, "Pending" 1, "NotImplemented" 8.
// ResultCodeName and the lookup in ReadFaults both depend on this order.
constexpr const char* kResultNames[] = {
    "Ok",           "Pending",     "Timeout",         "Locked",        "UnspecifiedFailure",
    "InvalidParam", "AllocFailed", "PrivilegeDenied", "NotImplemented"};

// A problem the schema cannot express, at a JSON path.
struct Problem {
    // Slash-separated members and indices counted from 0, such as /hands/0/keyframes/2/frame.
    std::string path;
    // A phrase that reads on after "expected" in the message Located builds, so it has no capital
    // and no full stop.
    std::string expected;
    std::string got;
};

// Checks frame numbers for the reader functions and remembers what went wrong. A bad value neither
// throws nor stops the walk: the methods still return what they read, so callers need no error
// paths, but the data is only meaningful while Failed() is false.
class Reader {
public:
    explicit Reader(uint32_t frames) : m_Frames(frames) {}

    bool Failed() const { return m_Problem.has_value(); }
    // Call only when Failed() is true; otherwise this dereferences an empty optional.
    const Problem& Which() const { return *m_Problem; }

    // The first problem wins, because later ones can be mere consequences. In a session of 100
    // frames, keyframes at 500 and 20 fail first on the range of 500; that 20 does not come after
    // 500 is then ignored.
    void Fail(const std::string& path, const std::string& expected, const json& got) {
        if (!m_Problem) m_Problem = Problem{path, expected, ShortJson(got)};
    }

    // A frame that must lie within the session (the set-up, 0, to one past
    // the last frame, the tear-down).
    uint32_t Frame(const json& value, const std::string& path) {
        const uint32_t frame = value.get<uint32_t>();
        // One past the last frame is still accepted: with 100 frames, 101 passes and 102 is
        // refused.
        if (frame > m_Frames + 1) {
            Fail(path,
                 "a frame from 0 to " + std::to_string(m_Frames + 1) + " (the session has " +
                     std::to_string(m_Frames) + " frames)",
                 value);
        }
        return frame;
    }

    // The braces evaluate left to right, so when both ends are out of range the problem kept is
    // the one at /0.
    FrameWindow Window(const json& value, const std::string& path) {
        FrameWindow window{Frame(value[0], path + "/0"), Frame(value[1], path + "/1")};
        // Equal ends are valid, since the last frame is included: [5, 5] covers just frame 5.
        if (window.last < window.first) {
            Fail(path, "a first frame no later than the last", value);
        }
        return window;
    }

    // An empty list gives an empty vector. For a controller's windows or an image's visibility
    // that equals leaving the member out; for the optional blinks it does not.
    std::vector<FrameWindow> Windows(const json& list, const std::string& path) {
        std::vector<FrameWindow> windows;
        for (size_t i = 0; i < list.size(); ++i) {
            windows.push_back(Window(list[i], path + "/" + std::to_string(i)));
            // Both ends are included, so windows may adjoin but not share a frame: after [1, 5],
            // [6, 8] is accepted and [5, 8] is refused.
            if (i > 0 && windows[i].first <= windows[i - 1].last) {
                Fail(path + "/" + std::to_string(i),
                     "windows in order, each after the one before (which ends at frame " +
                         std::to_string(windows[i - 1].last) + ")",
                     list[i]);
            }
        }
        return windows;
    }

    // Frames of keyframes, strictly increasing.
    uint32_t KeyFrame(const json& list, size_t i, const std::string& path, uint32_t* previous) {
        // Points at the entry's frame member rather than the entry, as that is the value to
        // correct.
        const std::string at = path + "/" + std::to_string(i) + "/frame";
        const uint32_t frame = Frame(list[i]["frame"], at);
        // The first entry has no predecessor, so whatever *previous holds is ignored and frame 0
        // is possible there. From the second on, equal frames are refused too: 0, 10, 10 fails at
        // index 2.
        if (i > 0 && frame <= *previous) {
            Fail(at, "frames in increasing order, after frame " + std::to_string(*previous),
                 list[i]["frame"]);
        }
        *previous = frame;
        return frame;
    }

private:
    // The length the timelines are checked against: one period when the scenario repeats,
    // otherwise the whole session.
    uint32_t m_Frames;
    // Empty until the first Fail and not cleared afterwards, so one bad value marks the whole
    // scenario as failed.
    std::optional<Problem> m_Problem;
};

// The elements are taken by unchecked index, so the value must already be known to hold three
// numbers.
Vec3 ToVec3(const json& value) {
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

// The keyframes are collected locally and moved in at the end, which sets scenario->head even for
// an empty list. An unset head therefore means that the scenario has no "head" at all.
void ReadHead(Reader& r, const json& head, Scenario* scenario) {
    std::vector<HeadKeyframe> keys;
    const json& list = head["keyframes"];
    uint32_t previous = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        HeadKeyframe key;
        key.frame = r.KeyFrame(list, i, "/head/keyframes", &previous);
        key.position = ToVec3(list[i]["position"]);
        // An angle left out reads as 0; it does not carry over from the keyframe before.
        key.yawDegrees = list[i].value("yaw", 0.0f);
        key.pitchDegrees = list[i].value("pitch", 0.0f);
        keys.push_back(key);
    }
    scenario->head = std::move(keys);
}

// A number is taken as the code itself. Of the names, "menu" gives 4, "home" 5 and any other 6, so
// this function does not detect a misspelt name.
uint32_t ButtonCode(const json& button) {
    if (button.is_number()) return button.get<uint32_t>();
    const std::string name = button.get<std::string>();
    return name == "menu" ? 4 : name == "home" ? 5 : 6;
}

// Fills a fresh ControllerScript; parts that are absent stay empty. Trigger and touchpad are
// timelines whose frames must increase, while buttons and gestures are single events that need
// only lie in range, so several may share a frame and their order is free.
void ReadController(Reader& r, const json& c, const std::string& path, ControllerScript* out) {
    out->id = c["id"].get<uint8_t>();
    if (c.contains("connected")) out->connected = r.Windows(c["connected"], path + "/connected");
    if (c.contains("bumper")) out->bumper = r.Windows(c["bumper"], path + "/bumper");
    if (c.contains("buttons")) {
        const json& list = c["buttons"];
        for (size_t i = 0; i < list.size(); ++i) {
            ButtonEvent event;
            event.frame =
                r.Frame(list[i]["frame"], path + "/buttons/" + std::to_string(i) + "/frame");
            event.code = ButtonCode(list[i]["button"]);
            const std::string action = list[i].value("action", "click");
            // "click", the default, differs from both other words and so sets both flags. "press"
            // leaves release false, and "release" leaves press false.
            event.press = action != "release";
            event.release = action != "press";
            out->buttons.push_back(event);
        }
    }
    uint32_t previous = 0;
    if (c.contains("trigger")) {
        const json& list = c["trigger"];
        for (size_t i = 0; i < list.size(); ++i) {
            ValueKey key;
            key.frame = r.KeyFrame(list, i, path + "/trigger", &previous);
            key.value = list[i]["value"].get<float>();
            out->trigger.push_back(key);
        }
    }
    if (c.contains("touchpad")) {
        const json& list = c["touchpad"];
        // Each list is ordered only within itself, so the touchpad may start before the last
        // trigger key.
        previous = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            TouchKey key;
            key.frame = r.KeyFrame(list, i, path + "/touchpad", &previous);
            key.touched = list[i].value("touched", true);
            // Without a position the key keeps the 0, 0 of TouchKey, not the place of the key
            // before.
            if (list[i].contains("position")) {
                key.x = list[i]["position"][0].get<float>();
                key.y = list[i]["position"][1].get<float>();
            }
            // The default depends on the touch: 0.5 while touched, 0 once lifted. An explicit
            // force is kept in either case.
            key.force = list[i].value("force", key.touched ? 0.5f : 0.0f);
            out->touchpad.push_back(key);
        }
    }
    if (c.contains("gestures")) {
        const json& list = c["gestures"];
        for (size_t i = 0; i < list.size(); ++i) {
            TouchGesture gesture;
            gesture.frame =
                r.Frame(list[i]["frame"], path + "/gestures/" + std::to_string(i) + "/frame");
            const std::string kind = list[i]["kind"].get<std::string>();
            gesture.kind = kind == "tap"     ? TouchGestureKind::Tap
                           : kind == "swipe" ? TouchGestureKind::Swipe
                                             : TouchGestureKind::Hold;
            // Read for each gesture but used only for a swipe, which goes right when no direction
            // is given. Taps and holds keep SwipeDirection::None.
            const std::string direction = list[i].value("direction", "right");
            if (gesture.kind == TouchGestureKind::Swipe) {
                gesture.direction = direction == "left"    ? SwipeDirection::Left
                                    : direction == "right" ? SwipeDirection::Right
                                    : direction == "up"    ? SwipeDirection::Up
                                                           : SwipeDirection::Down;
            }
            // A tap lasts 1 frame by default, a swipe or hold 4.
            gesture.frames =
                list[i].value("frames", gesture.kind == TouchGestureKind::Tap ? 1u : 4u);
            out->gestures.push_back(gesture);
        }
    }
}

// Reads one script per hand. Keyframes are ordered within a hand, so previous starts again for
// each and the two hands may use the same frames.
void ReadHands(Reader& r, const json& hands, Scenario* scenario) {
    std::vector<HandScript> scripts;
    std::set<std::string> seen;
    for (size_t h = 0; h < hands.size(); ++h) {
        const std::string path = "/hands/" + std::to_string(h);
        const std::string name = hands[h]["hand"].get<std::string>();
        // insert reports false for a name already in the set. The repeated entry is still read,
        // but the scenario is refused at the end.
        if (!seen.insert(name).second) r.Fail(path + "/hand", "each hand once", hands[h]["hand"]);
        HandScript script;
        script.hand = name == "left" ? 0 : 1;
        const json& list = hands[h]["keyframes"];
        uint32_t previous = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            HandKey key;
            key.frame = r.KeyFrame(list, i, path + "/keyframes", &previous);
            key.keyPose = list[i].value("keyPose", 0u);
            key.inView = list[i].value("inView", true);
            // Left unset when absent, so a hand without a position can be told from one at the
            // origin.
            if (list[i].contains("position")) key.position = ToVec3(list[i]["position"]);
            script.keys.push_back(key);
        }
        scripts.push_back(std::move(script));
    }
    // Assigned even when the list is empty, which keeps "no hands scripted" (set, but empty) apart
    // from "hands not mentioned" (unset).
    scenario->hands = std::move(scripts);
}

// As with head and hands, the presence of "eyes" alone sets the optional, even if fixation, blinks
// and calibration are all left out.
void ReadEyes(Reader& r, const json& eyes, Scenario* scenario) {
    EyeScript script;
    uint32_t previous = 0;
    if (eyes.contains("fixation")) {
        const json& list = eyes["fixation"];
        for (size_t i = 0; i < list.size(); ++i) {
            PointKey key;
            key.frame = r.KeyFrame(list, i, "/eyes/fixation", &previous);
            key.point = ToVec3(list[i]["point"]);
            script.fixation.push_back(key);
        }
    }
    // Set only when given, so an empty blinks list stays distinct from no list.
    if (eyes.contains("blinks")) script.blinks = r.Windows(eyes["blinks"], "/eyes/blinks");
    if (eyes.contains("calibration")) {
        const json& list = eyes["calibration"];
        previous = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            StatusKey key;
            key.frame = r.KeyFrame(list, i, "/eyes/calibration", &previous);
            key.status = list[i]["status"].get<uint32_t>();
            script.calibration.push_back(key);
        }
    }
    scenario->eyes = std::move(script);
}

// Writes only what the document gives; the rest keeps the defaults of MeshingScript, so `out` must
// arrive freshly constructed.
void ReadMeshing(Reader& r, const json& m, MeshingScript* out) {
    if (m.contains("room")) {
        const json& room = m["room"];
        out->roomSize = ToVec3(room["size"]);
        if (room.contains("furniture")) {
            const json& list = room["furniture"];
            for (size_t i = 0; i < list.size(); ++i) {
                RoomBox box{list[i].value("name", ""), ToVec3(list[i]["min"]),
                            ToVec3(list[i]["max"])};
                for (int axis = 0; axis < 3; ++axis) {
                    // Strictly below, so a flat box is refused as well: min 0, 0, 0 with max 1, 0,
                    // 1 fails on y. The path names the whole box, since the fault lies between two
                    // of its members.
                    if (box.min[axis] >= box.max[axis]) {
                        r.Fail("/meshing/room/furniture/" + std::to_string(i),
                               "each min coordinate below its max coordinate", list[i]);
                    }
                }
                out->furniture.push_back(box);
            }
        }
    }
    if (m.contains("bounds")) {
        out->boundsCentre = ToVec3(m["bounds"]["centre"]);
        out->boundsExtents = ToVec3(m["bounds"]["extents"]);
    }
    if (m.contains("scan")) {
        const json& scan = m["scan"];
        // The three scan values are independent optionals, so a scenario may override one and
        // leave the others unset.
        if (scan.contains("origin")) out->scanOrigin = ToVec3(scan["origin"]);
        if (scan.contains("startRadius")) out->scanStart = scan["startRadius"].get<float>();
        if (scan.contains("radiusPerStep")) out->scanGrowth = scan["radiusPerStep"].get<float>();
    }
    if (m.contains("pendingPolls")) {
        out->infoPolls = m["pendingPolls"].value("info", 0u);
        out->meshPolls = m["pendingPolls"].value("mesh", 0u);
    }
    if (m.contains("boundsChanges")) {
        const json& list = m["boundsChanges"];
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = "/meshing/boundsChanges/" + std::to_string(i);
            BoundsChange change{r.Frame(list[i]["frame"], path + "/frame"),
                                ToVec3(list[i]["centre"]), ToVec3(list[i]["extents"])};
            // The same rule as Reader::KeyFrame, checked against the change stored last: equal
            // frames are refused, as two bounds cannot both take effect from one frame.
            if (!out->boundsChanges.empty() && change.frame <= out->boundsChanges.back().frame) {
                r.Fail(path + "/frame", "frames in increasing order", list[i]["frame"]);
            }
            out->boundsChanges.push_back(change);
        }
    }
    // The current value serves as the default, which keeps the defaults in one place, the header:
    // 8, 1.0 and 1.
    out->batchSize = m.value("batchSize", out->batchSize);
    out->density = m.value("density", out->density);
    out->every = m.value("every", out->every);
}

// Any name other than "tracked" and "limited" counts as lost.
uint32_t ImageStatusOf(const std::string& name) {
    return name == "tracked"   ? kImageStatusTracked
           : name == "limited" ? kImageStatusLimited
                               : kImageStatusLost;
}

void ReadImages(Reader& r, const json& images, Scenario* scenario) {
    std::set<std::string> names;
    for (size_t i = 0; i < images.size(); ++i) {
        const std::string path = "/images/" + std::to_string(i);
        const json& image = images[i];
        ImageScript script;
        script.name = image["name"].get<std::string>();
        if (!names.insert(script.name).second) {
            r.Fail(path + "/name", "a name no other image has", image["name"]);
        }
        script.width = image["size"][0].get<float>();
        script.height = image["size"][1].get<float>();
        script.pattern = image.value("pattern", script.pattern);
        if (image.contains("position")) {
            script.position = ToVec3(image["position"]);
            // Records that a position was given, since an all-zero position alone could also mean
            // the origin.
            script.placed = true;
        }
        if (image.contains("velocity")) script.velocity = ToVec3(image["velocity"]);
        script.stationary = image.value("stationary", false);
        if (image.contains("visible"))
            script.visible = r.Windows(image["visible"], path + "/visible");
        if (image.contains("status")) {
            const json& list = image["status"];
            uint32_t previous = 0;
            for (size_t k = 0; k < list.size(); ++k) {
                StatusKey key;
                key.frame = r.KeyFrame(list, k, path + "/status", &previous);
                key.status = ImageStatusOf(list[k]["status"].get<std::string>());
                script.status.push_back(key);
            }
        }
        // Appended straight to the scenario, unlike head, hands and eyes, so it relies on
        // ParseScenario having reset the Scenario beforehand.
        scenario->images.push_back(std::move(script));
    }
}

void ReadDisplay(Reader& r, const json& d, DisplayScript* out) {
    if (d.contains("targetSize")) {
        out->width = d["targetSize"][0].get<uint32_t>();
        out->height = d["targetSize"][1].get<uint32_t>();
    }
    if (d.contains("passes")) {
        const json& list = d["passes"];
        uint32_t previous = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            PassKey key;
            key.frame = r.KeyFrame(list, i, "/display/passes", &previous);
            // Any mode other than "single" means two passes.
            key.singlePass = list[i]["mode"].get<std::string>() == "single";
            out->passes.push_back(key);
        }
    }
    if (d.contains("parameters")) {
        const json& list = d["parameters"];
        // Parameter changes need not be in frame order and may share a frame; the display section
        // goes through them in list order, so for one name set twice in a frame the later entry is
        // applied last.
        for (size_t i = 0; i < list.size(); ++i) {
            ParameterChange change;
            change.frame =
                r.Frame(list[i]["frame"], "/display/parameters/" + std::to_string(i) + "/frame");
            change.name = list[i]["name"].get<std::string>();
            change.value = list[i]["value"].get<float>();
            out->parameters.push_back(change);
        }
    }
}

// Each entry is either a library to leave out, which goes to leftOut and has no frames, or a
// function fault with a window of frames. An entry whose shape is wrong is skipped, because the
// members read further down may not exist.
void ReadFaults(Reader& r, const json& faults, Scenario* scenario) {
    for (size_t i = 0; i < faults.size(); ++i) {
        const std::string path = "/faults/" + std::to_string(i);
        const json& fault = faults[i];
        const bool function = fault.contains("function"), library = fault.contains("library");
        // Equal flags mean both or neither is present; `function` then tells which of the two it
        // was and picks the message.
        if (function == library) {
            r.Fail(
                path,
                function
                    ? "either a function or a library, not both"
                    : "a fault with a \"function\" (and \"result\", \"frames\") or a \"library\"",
                fault);
            continue;
        }
        if (library) {
            scenario->leftOut.push_back(fault["library"].get<std::string>());
            continue;
        }
        FunctionFault entry;
        entry.function = fault["function"].get<std::string>();
        if (!IsPlatformFunction(entry.function)) {
            r.Fail(path + "/function", "a platform function the plug-in calls (MLInputCreate, ...)",
                   fault["function"]);
        }
        // The same test for equal flags: exactly one of "result" and "handle" has to be present.
        if (fault.contains("result") == fault.contains("handle")) {
            r.Fail(path, "either a \"result\" or a \"handle\", not both", fault);
            continue;
        }
        entry.frames = r.Window(fault["frames"], path + "/frames");
        if (fault.contains("handle")) {
            // Any word other than "noHandle" selects the never-issued handle. entry.result stays 0
            // here, since the function is to answer Ok.
            entry.handleFault = fault["handle"] == "noHandle" ? SIM_HANDLE_FAULT_NO_HANDLE
                                                              : SIM_HANDLE_FAULT_NEVER_ISSUED;
            // A bad handle can only be returned by a function that returns one at all, so the name
            // gets this further check.
            if (!HandsOutHandle(entry.function)) {
                r.Fail(path + "/function", "a platform function that hands out a handle",
                       fault["function"]);
            }
            scenario->faults.push_back(entry);
            continue;
        }
        const json& result = fault["result"];
        if (result.is_string()) {
            // The index of the matching name is the code: "Timeout" is found at 2.
            for (uint32_t code = 0; code < std::size(kResultNames); ++code) {
                if (result == kResultNames[code]) entry.result = code;
            }
        } else {
            // A number is taken as it stands, so codes past the named ones can be injected too;
            // ResultCodeName prints those as "code N".
            entry.result = result.get<uint32_t>();
        }
        scenario->faults.push_back(entry);
    }
}

// Expects a document that has passed the schema and a freshly reset Scenario. The session is read
// first, because its length or period sets the limit for every Reader check that follows.
bool ReadScenario(const json& document, Scenario* scenario, Problem* problem) {
    const json& session = document["session"];
    scenario->name = document.value("name", "");
    scenario->description = document.value("description", "");
    scenario->frames = session["frames"].get<uint32_t>();
    scenario->frameRate = session.value("frameRate", 60u);
    scenario->repeatEvery = session.value("repeatEvery", 0u);
    // Left unset when absent, so that the choice can be made from the session's length.
    if (session.contains("keepSeries")) scenario->keepSeries = session["keepSeries"].get<bool>();
    // With repetition every timeline lies within one period.
    Reader r(scenario->repeatEvery != 0 ? scenario->repeatEvery : scenario->frames);
    if (session.contains("capture")) {
        const json& list = session["capture"];
        for (size_t i = 0; i < list.size(); ++i) {
            const uint32_t frame = list[i].get<uint32_t>();
            // Checked against the session's length and not through the Reader, whose limit is the
            // period when the scenario repeats. With 600 frames repeating every 60, capture 300 is
            // valid while a keyframe at 300 is not. Set-up and tear-down are excluded.
            if (frame < 1 || frame > scenario->frames) {
                r.Fail("/session/capture/" + std::to_string(i),
                       "a frame from 1 to " + std::to_string(scenario->frames), list[i]);
            }
            scenario->capture.push_back(frame);
        }
    }
    if (document.contains("head")) ReadHead(r, document["head"], scenario);
    if (document.contains("controllers")) {
        const json& list = document["controllers"];
        std::set<uint8_t> ids;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = "/controllers/" + std::to_string(i);
            ControllerScript script;
            ReadController(r, list[i], path, &script);
            // The id is known only once the controller has been read, so a problem inside the
            // controller is kept in preference to its repeated id.
            if (!ids.insert(script.id).second) {
                r.Fail(path + "/id", "each controller id once", list[i]["id"]);
            }
            scenario->controllers.push_back(std::move(script));
        }
    }
    if (document.contains("hands")) ReadHands(r, document["hands"], scenario);
    if (document.contains("eyes")) ReadEyes(r, document["eyes"], scenario);
    if (document.contains("meshing")) ReadMeshing(r, document["meshing"], &scenario->meshing);
    if (document.contains("images")) ReadImages(r, document["images"], scenario);
    if (document.contains("display")) ReadDisplay(r, document["display"], &scenario->display);
    if (document.contains("faults")) ReadFaults(r, document["faults"], scenario);
    // The only place the readers' outcome is examined; until here they have run on regardless of
    // problems.
    if (r.Failed()) {
        *problem = r.Which();
        return false;
    }
    return true;
}

// Builds the one-line message for both schema and reader problems, for example "a.json:
// /head/keyframes/1/frame: expected a frame from 0 to 101 (the session has 100 frames), got 500".
// An empty path stands for the root of the document.
std::string Located(const std::string& source, const std::string& path, const std::string& expected,
                    const std::string& got) {
    return source + ": " + (path.empty() ? "(the document)" : path) + ": expected " + expected +
           ", got " + got;
}

}  // namespace

// The two names are the words ReadFaults accepts for "handle"; every other value gives "none".
const char* HandleFaultName(uint32_t fault) {
    return fault == SIM_HANDLE_FAULT_NO_HANDLE      ? "noHandle"
           : fault == SIM_HANDLE_FAULT_NEVER_ISSUED ? "neverIssued"
                                                    : "none";
}

// Code 8 gives "NotImplemented" and 9, the first past the table, gives "code 9".
std::string ResultCodeName(uint32_t code) {
    return code < std::size(kResultNames) ? kResultNames[code] : "code " + std::to_string(code);
}

const char* ScenarioSchemaText() { return kEmbeddedScenarioSchema; }

// Runs the three stages in order: syntax, schema, then the rules on frames and names. The first
// two leave *scenario untouched when they fail; the third has already overwritten it.
bool ParseScenario(const std::string& text, const std::string& source, Scenario* scenario,
                   std::string* error) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& failure) {
        std::string message = failure.what();
        const size_t bracket = message.find("] ");
        // The library starts its messages with a bracketed exception id. It is cut off up to and
        // including "] ", leaving the readable part; a message of another form is passed on whole.
        if (message.rfind("[json.exception", 0) == 0 && bracket != std::string::npos) {
            message = message.substr(bracket + 2);
        }
        *error = source + ": not valid JSON: " + message;
        return false;
    }
    // Parsed on the first call that gets this far and reused by later ones.
    static const json schema = json::parse(kEmbeddedScenarioSchema);
    SchemaProblem schemaProblem;
    if (!CheckAgainstSchema(schema, document, &schemaProblem)) {
        *error = Located(source, schemaProblem.path, schemaProblem.expected, schemaProblem.got);
        return false;
    }
    *scenario = Scenario{};
    // Set after the reset above, which would otherwise clear it.
    scenario->source = source;
    Problem problem;
    if (!ReadScenario(document, scenario, &problem)) {
        *error = Located(source, problem.path, problem.expected, problem.got);
        return false;
    }
    return true;
}

bool LoadScenarioFile(const std::string& path, Scenario* scenario, std::string* error) {
    // Binary mode keeps line endings as they are in the file, so no translation shifts the
    // positions the parser reports.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot read scenario " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        *error = "cannot read scenario " + path + ": " + std::strerror(errno);
        return false;
    }
    // An empty file arrives here as empty text and is reported as invalid JSON, not as unreadable.
    // The path doubles as the source named in messages.
    return ParseScenario(text.str(), path, scenario, error);
}

const char* DefaultScenarioText() { return kEmbeddedDefaultScenario; }
