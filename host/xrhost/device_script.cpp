/*
 * Turns a scenario into calls on the simulated device, frame by frame. Start() hands over what is
 * fixed for the session, such as the head path, the room and the display size, and then applies
 * frame 0. Frame() maps the session's frame to a script frame and runs faults, controllers, hands
 * and eyes in that order, waiting at the end if controller events were queued. Some actions fire
 * on one exact frame while others are worked out anew each time, so each script frame should be
 * visited once and in order. Finish() removes the faults that may still be set.
 */
#include "device_script.h"

#include <cmath>
#include <vector>

#include "session.h"
#include "simdevice/control.h"
#include "simdevice/fault_control.h"
#include "simdevice/graphics_control.h"
#include "simdevice/input_control.h"
#include "simdevice/meshing_control.h"
#include "simdevice/perception_control.h"

// Gesture records are passed to the simulator as raw memory with their size, so a changed layout
// should fail here at compile time.
static_assert(sizeof(SimTouchpadGesture) == 40);

namespace {

constexpr double kPi = 3.14159265358979323846;
// The key pose value that Hands() sends when a hand is not to be seen.
constexpr uint32_t kNoHand = 9;

// The last key at or before `frame`, or null.
template <typename Key>
const Key* KeyAt(const std::vector<Key>& keys, uint32_t frame) {
    // The scan keeps the last match in list order, so the keys must be sorted by frame. With keys
    // at 0, 30 and 60, frame 45 gives the one at 30; a frame before the first key gives null.
    const Key* found = nullptr;
    for (const Key& key : keys) {
        if (key.frame <= frame) found = &key;
    }
    return found;
}

// Both overloads have to stand above Interpolate(): a call with float arguments inside a template
// finds only the functions declared before it.
float Blend(float a, float b, float weight) { return a + (b - a) * weight; }
Vec3 Blend(const Vec3& a, const Vec3& b, float weight) {
    return {Blend(a[0], b[0], weight), Blend(a[1], b[1], weight), Blend(a[2], b[2], weight)};
}

// Linear between the keys around `frame`; the first or last beyond them.
template <typename Key, typename Value>
bool Interpolate(const std::vector<const Key*>& keys, uint32_t frame, Value Key::*field,
                 Value* out) {
    // The one case that returns false, and `out` is then untouched, so callers can set a default
    // beforehand.
    if (keys.empty()) return false;
    if (frame <= keys.front()->frame) {
        *out = keys.front()->*field;
        return true;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (frame > keys[i]->frame) continue;
        // Keys at 10 and 20 give frame 15 a weight of 0.5. The divisor cannot be zero for sorted
        // keys: this point needs a frame above the previous key and not above this one, so two
        // keys on one frame are passed over and act as a jump.
        const float weight =
            float(frame - keys[i - 1]->frame) / float(keys[i]->frame - keys[i - 1]->frame);
        *out = Blend(keys[i - 1]->*field, keys[i]->*field, weight);
        return true;
    }
    *out = keys.back()->*field;
    return true;
}

// The pointers refer to the elements of `keys`, which must outlive the result and must not grow
// meanwhile. This lets Interpolate() take a full list and a filtered one alike.
template <typename Key>
std::vector<const Key*> All(const std::vector<Key>& keys) {
    std::vector<const Key*> pointers;
    for (const Key& key : keys) pointers.push_back(&key);
    return pointers;
}

bool InWindows(const std::vector<FrameWindow>& windows, uint32_t frame) {
    for (const FrameWindow& window : windows) {
        if (window.Contains(frame)) return true;
    }
    return false;
}

// Where a gesture's finger is, `progress` (0 to 1) of the way through.
void GesturePosition(const TouchGesture& gesture, float progress, float out[2]) {
    out[0] = out[1] = 0.0f;
    if (gesture.kind != TouchGestureKind::Swipe) return;
    // A swipe covers 1.2 units centred on the pad, from -0.6 to 0.6. At progress 0.25 it is at
    // -0.3, which for Left becomes x = 0.3, since that swipe begins on the right. Other gesture
    // kinds stay at the centre.
    const float along = -0.6f + 1.2f * progress;
    switch (gesture.direction) {
        case SwipeDirection::Left: out[0] = -along; break;
        case SwipeDirection::Right: out[0] = along; break;
        case SwipeDirection::Up: out[1] = along; break;
        case SwipeDirection::Down: out[1] = -along; break;
        case SwipeDirection::None: break;
    }
}

}  // namespace

// Writes a quaternion as x, y, z, w and then the position. A yaw of 90 degrees without pitch gives
// (0, 0.7071, 0, 0.7071). The minus sign in z comes from the order of the product, so swapping yaw
// and pitch would flip it.
void DeviceTransform(const float position[3], float yawDegrees, float pitchDegrees, float out[7]) {
    const double yaw = yawDegrees * kPi / 180.0, pitch = pitchDegrees * kPi / 180.0;
    // Turn about y, then tilt about the turned x: q = q(yaw) * q(pitch).
    const double cy = std::cos(yaw / 2), sy = std::sin(yaw / 2);
    const double cp = std::cos(pitch / 2), sp = std::sin(pitch / 2);
    out[0] = float(cy * sp);
    out[1] = float(sy * cp);
    out[2] = float(-sy * sp);
    out[3] = float(cy * cp);
    out[4] = position[0];
    out[5] = position[1];
    out[6] = position[2];
}

void DeviceScript::Start() {
    const Scenario& scene = m_Session.Scene();
    // The head is given as one whole path in time, which is why Frame() has no step for it. A
    // scenario without a head leaves the simulator's own path in place.
    if (scene.head) {
        std::vector<SimHeadKeyframe> path;
        for (const HeadKeyframe& key : *scene.head) {
            SimHeadKeyframe point{};
            point.nanoseconds = m_Session.FrameNanoseconds(key.frame);
            DeviceTransform(key.position.data(), key.yawDegrees, key.pitchDegrees, point.transform);
            path.push_back(point);
        }
        sim_set_head_path(path.data(), static_cast<uint32_t>(path.size()));
    }
    const MeshingScript& meshing = scene.meshing;
    if (meshing.roomSize) {
        std::vector<SimRoomBox> boxes;
        for (const RoomBox& box : meshing.furniture) {
            SimRoomBox b{};
            for (int axis = 0; axis < 3; ++axis) {
                b.min[axis] = box.min[axis];
                b.max[axis] = box.max[axis];
            }
            boxes.push_back(b);
        }
        const Vec3& size = *meshing.roomSize;
        // The y extent goes last: a size of {6, 3, 5} is passed as 6, 5, 3. The boxes keep their
        // x, y, z order.
        if (sim_meshing_set_room(size[0], size[2], size[1], boxes.data(),
                                 static_cast<uint32_t>(boxes.size())) == 0) {
            m_Session.Fail("device", "the simulator refused the scenario's room");
        }
    }
    // One given value is enough to set the scan; the others then fall back to a null origin or
    // 0.75.
    if (meshing.scanOrigin || meshing.scanStart || meshing.scanGrowth) {
        sim_meshing_set_scan(meshing.scanOrigin ? meshing.scanOrigin->data() : nullptr,
                             meshing.scanStart.value_or(0.75f), meshing.scanGrowth.value_or(0.75f));
    }
    sim_meshing_set_pending_polls(meshing.infoPolls, meshing.meshPolls);
    sim_graphics_set_target_size(scene.display.width, scene.display.height);
    for (const ControllerScript& controller : scene.controllers) {
        // Turns off the simulator's own scripting, as Controllers() supplies the input of these
        // controllers on each frame.
        sim_controller_set_scripted(controller.id, 0);
    }
    // Applies the script for frame 0 now, after the fixed settings above are in place.
    Frame(0);
}

void DeviceScript::Frame(uint32_t frame) {
    const uint32_t script = m_Session.Scene().ScriptFrame(frame);
    // Faults come first, so that one beginning on this frame is already set when the later steps
    // and the session's frame run.
    Faults(script);
    const bool queued = Controllers(script);
    Hands(script);
    Eyes(script);
    // Controller events go to the plug-in on the device's own thread; the
    // frame runs once they are all delivered, so that every run is the same.
    if (queued) sim_input_wait_idle();
}

void DeviceScript::Finish() {
    // A window that reaches past the end of the session never gets to its clearing frame. Both
    // kinds are cleared for each function, whichever was set.
    for (const FunctionFault& fault : m_Session.Scene().faults) {
        sim_clear_result(fault.function.c_str());
        sim_clear_handle_fault(fault.function.c_str());
    }
}

void DeviceScript::Faults(uint32_t frame) {
    for (const FunctionFault& fault : m_Session.Scene().faults) {
        const char* function = fault.function.c_str();
        // Acts on the edges of the window, which includes its last frame: for frames 10 to 12 the
        // fault is set at 10 and cleared at 13. A nonzero handleFault takes precedence, and the
        // result is then not used.
        if (frame == fault.frames.first) {
            if (fault.handleFault != 0) {
                sim_set_handle_fault(function, fault.handleFault);
            } else {
                sim_set_result(function, fault.result);
            }
        }
        if (frame == fault.frames.last + 1) {
            sim_clear_result(function);
            sim_clear_handle_fault(function);
        }
    }
}

// Returns true when an event was queued for the device's thread, which tells Frame() to wait. The
// input state set at the end is not such an event.
bool DeviceScript::Controllers(uint32_t frame) {
    bool queued = false;
    for (const ControllerScript& c : m_Session.Scene().controllers) {
        for (const FrameWindow& window : c.connected) {
            if (frame == window.first) sim_controller_connect(c.id);
            // The controller stays connected through the last frame of its window. For
            // back-to-back windows listed in order, such as 0 to 9 and 10 to 19, frame 10
            // disconnects and then connects again.
            if (frame == window.last + 1) sim_controller_disconnect(c.id);
            queued = queued || frame == window.first || frame == window.last + 1;
        }
        for (const ButtonEvent& button : c.buttons) {
            if (button.frame != frame) continue;
            // Press goes before release, so an event with both set is a full click within one
            // frame.
            if (button.press) sim_controller_button(c.id, button.code, 1);
            if (button.release) sim_controller_button(c.id, button.code, 0);
            queued = true;
        }
        for (const TouchGesture& gesture : c.gestures) {
            // `frames` counts both ends: a gesture of 5 frames from frame 10 ends at 14, and frame
            // 12 has a progress of 2/4.
            const uint32_t last = gesture.frame + gesture.frames - 1;
            if (frame < gesture.frame || frame > last) continue;
            // Raised once per gesture, so that the records from its start to its end carry the
            // same number.
            if (frame == gesture.frame) ++m_GestureSequence;
            SimTouchpadGesture record{};
            const float progress = gesture.frames > 1
                                       ? float(frame - gesture.frame) / float(gesture.frames - 1)
                                       : 1.0f;
            float at[2];
            GesturePosition(gesture, progress, at);
            record.position[0] = at[0];
            record.position[1] = at[1];
            record.position[2] = 0.5f;
            record.kind = static_cast<uint32_t>(gesture.kind);
            record.direction = static_cast<uint32_t>(gesture.direction);
            // The speed is the swipe's length over its duration: 30 frames at 60 per second last
            // 0.5 s, which gives 2.4 units per second. The distance grows with progress up to 1.2.
            const float seconds = float(gesture.frames) / float(m_Session.Scene().frameRate);
            record.speed = gesture.kind == TouchGestureKind::Swipe ? 1.2f / seconds : 0.0f;
            record.distance = gesture.kind == TouchGestureKind::Swipe ? 1.2f * progress : 0.0f;
            record.sequence = m_GestureSequence;
            // The phases are 0 on the first frame, 2 on the last and 1 in between. A gesture of a
            // single frame sends both 0 and 2, and its progress is already 1.
            if (frame == gesture.frame) sim_controller_gesture(c.id, 0, &record, sizeof record);
            if (frame != gesture.frame && frame != last) {
                sim_controller_gesture(c.id, 1, &record, sizeof record);
            }
            if (frame == last) sim_controller_gesture(c.id, 2, &record, sizeof record);
            queued = true;
        }
        // The controller's input state: trigger, touch pad and bumper.
        SimControllerInput input{};
        // Reads the current state first, so that fields the script does not set keep their values
        // when it is written back.
        sim_controller_get_input(c.id, &input);
        float trigger = 0.0f;
        // The result can be ignored: without trigger keys the value stays at 0.
        Interpolate(All(c.trigger), frame, &ValueKey::value, &trigger);
        input.trigger = trigger;
        input.bumper = InWindows(c.bumper, frame) ? 1 : 0;
        const TouchKey* touch = KeyAt(c.touchpad, frame);
        input.touch1Active = touch != nullptr && touch->touched ? 1 : 0;
        input.touch1[0] = input.touch1[1] = input.touch1[2] = 0.0f;
        if (input.touch1Active != 0) {
            // Whether the pad is touched changes in steps, but the position blends between touched
            // keys alone, so the coordinates of a lifted key do not pull the finger. Touched at 10
            // and 20 and lifted at 30, the finger rests at the key of 20 during frame 25.
            std::vector<const TouchKey*> touched;
            for (const TouchKey& key : c.touchpad) {
                if (key.touched) touched.push_back(&key);
            }
            Interpolate(touched, frame, &TouchKey::x, &input.touch1[0]);
            Interpolate(touched, frame, &TouchKey::y, &input.touch1[1]);
            Interpolate(touched, frame, &TouchKey::force, &input.touch1[2]);
        }
        sim_controller_set_input(c.id, &input);
    }
    return queued;
}

void DeviceScript::Hands(uint32_t frame) {
    const auto& hands = m_Session.Scene().hands;
    // A scenario without a hands section leaves both hands as the simulator has them; an empty
    // section hides them.
    if (!hands) return;
    for (uint32_t hand = 0; hand < 2; ++hand) {
        const HandScript* script = nullptr;
        for (const HandScript& s : *hands) {
            if (s.hand == hand) script = &s;
        }
        const HandKey* key = script != nullptr ? KeyAt(script->keys, frame) : nullptr;
        // Covers both a hand without a script and a frame before its first key. The offset is not
        // touched in this case.
        if (key == nullptr) {
            sim_hand_set_key_pose(hand, kNoHand);
            continue;
        }
        sim_hand_set_key_pose(hand, key->inView ? key->keyPose : kNoHand);
        // The pose holds from key to key while the offset blends, and only between keys that give
        // a position. A key without one therefore does not interrupt the movement.
        std::vector<const HandKey*> placed;
        for (const HandKey& k : script->keys) {
            if (k.position) placed.push_back(&k);
        }
        Vec3 offset{};
        std::vector<PointKey> points;
        for (const HandKey* k : placed) points.push_back({k->frame, *k->position});
        if (Interpolate(All(points), frame, &PointKey::point, &offset)) {
            sim_hand_set_offset(hand, offset.data());
        } else {
            // No key of this hand has a position, so a null offset is sent in place of the zero
            // vector.
            sim_hand_set_offset(hand, nullptr);
        }
    }
}

// Each part is sent only when the scenario has it: without fixation keys, a blink list or a
// calibration key reached so far, the simulator's value is left alone. A blink closes both eyes
// together, and a frame outside the windows opens them again.
void DeviceScript::Eyes(uint32_t frame) {
    const auto& eyes = m_Session.Scene().eyes;
    if (!eyes) return;
    Vec3 fixation{};
    if (Interpolate(All(eyes->fixation), frame, &PointKey::point, &fixation)) {
        sim_eye_set_fixation(fixation.data());
    }
    if (eyes->blinks) {
        const uint8_t closed = InWindows(*eyes->blinks, frame) ? 1 : 0;
        sim_eye_set_blink(closed, closed);
    }
    if (const StatusKey* calibration = KeyAt(eyes->calibration, frame)) {
        sim_eye_set_calibration_status(calibration->status);
    }
}
