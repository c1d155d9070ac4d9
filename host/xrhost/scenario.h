// A scenario: what the simulated device does during one session, read from
// a JSON file checked against scenarios/scenario.schema.json (built into
// xrhost) and then for what a schema cannot say (frames in order, windows
// that open before they close, known function names). Times are frame
// numbers (0 the set-up, 1 the first frame); positions are metres in the
// device's convention (right-handed, y up, -z ahead).
//
// Threads: built on the main thread, read-only afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Vec3 = std::array<float, 3>;

struct FrameWindow {
    uint32_t first = 0;
    uint32_t last = 0;  // included
    bool Contains(uint32_t frame) const { return frame >= first && frame <= last; }
};

struct HeadKeyframe {
    uint32_t frame = 0;
    Vec3 position{};
    float yawDegrees = 0;
    float pitchDegrees = 0;
};

struct ValueKey {
    uint32_t frame = 0;
    float value = 0;
};

struct TouchKey {
    uint32_t frame = 0;
    bool touched = true;
    float x = 0, y = 0, force = 0.5f;
};

struct ButtonEvent {
    uint32_t frame = 0;
    uint32_t code = 0;
    bool press = true;    // a press event at the frame
    bool release = true;  // a release event at the frame (after the press of a click)
};

enum class TouchGestureKind : uint32_t { Tap = 1, Swipe = 2, Hold = 3 };
enum class SwipeDirection : uint32_t { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

struct TouchGesture {
    uint32_t frame = 0;
    uint32_t frames = 4;
    TouchGestureKind kind = TouchGestureKind::Tap;
    SwipeDirection direction = SwipeDirection::None;
};

struct ControllerScript {
    uint8_t id = 0;
    std::vector<FrameWindow> connected;
    std::vector<ButtonEvent> buttons;
    std::vector<FrameWindow> bumper;
    std::vector<ValueKey> trigger;
    std::vector<TouchKey> touchpad;
    std::vector<TouchGesture> gestures;
};

struct HandKey {
    uint32_t frame = 0;
    uint32_t keyPose = 0;
    bool inView = true;
    std::optional<Vec3> position;
};

struct HandScript {
    uint32_t hand = 0;  // 0 left, 1 right
    std::vector<HandKey> keys;
};

struct PointKey {
    uint32_t frame = 0;
    Vec3 point{};
};

struct StatusKey {
    uint32_t frame = 0;
    uint32_t status = 0;
};

struct EyeScript {
    std::vector<PointKey> fixation;
    std::optional<std::vector<FrameWindow>> blinks;
    std::vector<StatusKey> calibration;
};

struct RoomBox {
    std::string name;
    Vec3 min{}, max{};
};

// New bounds the host asks to be meshed from a frame on.
struct BoundsChange {
    uint32_t frame = 0;
    Vec3 centre{}, extents{};
};

struct MeshingScript {
    std::optional<Vec3> roomSize;  // width, height, depth
    std::vector<RoomBox> furniture;
    Vec3 boundsCentre{0.0f, 1.25f, 0.0f};
    Vec3 boundsExtents{6.0f, 3.0f, 6.0f};
    std::optional<Vec3> scanOrigin;
    std::optional<float> scanStart, scanGrowth;
    uint32_t infoPolls = 0, meshPolls = 0;
    uint32_t batchSize = 8;
    float density = 1.0f;
    uint32_t every = 1;
    std::vector<BoundsChange> boundsChanges;
};

enum ImageStatus : uint32_t {
    kImageStatusTracked = 0,
    kImageStatusLimited = 1,
    kImageStatusLost = 2
};

struct ImageScript {
    std::string name;
    float width = 0, height = 0;
    uint32_t pattern = 8;
    Vec3 position{};
    bool placed = false;  // position given
    Vec3 velocity{};
    bool stationary = false;
    std::vector<FrameWindow> visible;  // empty: always
    std::vector<StatusKey> status;
};

struct PassKey {
    uint32_t frame = 0;
    bool singlePass = true;
};

struct ParameterChange {
    uint32_t frame = 0;
    std::string name;
    float value = 0;
};

struct DisplayScript {
    uint32_t width = 256, height = 160;
    std::vector<PassKey> passes;
    std::vector<ParameterChange> parameters;
};

struct FunctionFault {
    std::string function;
    uint32_t result = 0;
    // A SimHandleFault: the function answers Ok with a handle that names
    // nothing (0: the fault is the result code).
    uint32_t handleFault = 0;
    FrameWindow frames;
};

struct Scenario {
    std::string name;
    std::string description;
    std::string source;  // the file it came from, or "built-in default"
    uint32_t frames = 0;
    uint32_t frameRate = 60;
    // The scripted timelines repeat every this many frames (0: they do not).
    uint32_t repeatEvery = 0;
    // Whether every frame's record and event is kept; unset: the session's
    // length decides (kMaxSeriesFrames).
    std::optional<bool> keepSeries;
    std::vector<uint32_t> capture;
    std::optional<std::vector<HeadKeyframe>> head;
    std::vector<ControllerScript> controllers;
    std::optional<std::vector<HandScript>> hands;
    std::optional<EyeScript> eyes;
    MeshingScript meshing;
    std::vector<ImageScript> images;
    DisplayScript display;
    std::vector<FunctionFault> faults;
    std::vector<std::string> leftOut;  // device libraries left out of the vendor folder

    // The frame of the timelines that `frame` plays: itself, or with
    // repetition its place in the period (1 to repeatEvery; 0 stays the set-up).
    uint32_t ScriptFrame(uint32_t frame) const {
        if (repeatEvery == 0 || frame == 0) return frame;
        return (frame - 1) % repeatEvery + 1;
    }
};

// Reads and checks a scenario; false with one message that names the file,
// the JSON path and what was expected.
bool LoadScenarioFile(const std::string& path, Scenario* scenario, std::string* error);
// The same from text already read; `source` names it in messages.
bool ParseScenario(const std::string& text, const std::string& source, Scenario* scenario,
                   std::string* error);

// The built-in default scenario: scenarios/default.json as it was at build
// time.
const char* DefaultScenarioText();

// The schema scenarios are checked against, as built in.
const char* ScenarioSchemaText();

// The names of the handle faults ("noHandle", "neverIssued") by SimHandleFault.
const char* HandleFaultName(uint32_t fault);

// Result names by code ("Pending" for 1); "code N" past the named ones.
std::string ResultCodeName(uint32_t code);
