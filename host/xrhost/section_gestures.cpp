// The gestures section: hand and controller gestures switched on as the
// scripting layer does, both event arrays read once per frame, and every
// event decoded: state, hand or controller, key pose, and the touch-pad
// record's position, kind, direction, speed and distance.
#include <cstdio>
#include <cstring>

#include "sections.h"
#include "simdevice/input_control.h"
#include "terminal.h"
#include "veyrahost/boundary/gesture_records.h"

namespace {

using veyrahost::KeyPoseGestureEvent;
using veyrahost::TouchpadGestureEvent;

// Caps the event lines Print writes, not what is stored or what Describe returns.
constexpr size_t kPrintedEvents = 40;

// Print and Describe both use these words, so changing one also changes a value in the JSON. A
// state outside the three constants becomes "no state" and the event is still listed.
const char* StateWords(uint32_t state) {
    switch (state) {
        case veyrahost::kGestureEnded: return "ended";
        case veyrahost::kGestureStarted: return "started";
        case veyrahost::kGestureContinued: return "continues";
    }
    return "no state";
}

const char* KindWords(uint32_t kind) {
    switch (kind) {
        case 1: return "tap";
        case 2: return "swipe";
        case 3: return "hold";
    }
    return "unknown gesture";
}

const char* DirectionName(uint32_t direction) {
    switch (direction) {
        case 1: return "left";
        case 2: return "right";
        case 3: return "up";
        case 4: return "down";
    }
    return "none";
}

// The leading space belongs to the direction, so Print can join the words without a gap when there
// is none: kind 2 with direction 1 gives "swipe left", kind 1 with direction 0 gives just "tap".
std::string DirectionWords(uint32_t direction) {
    return direction >= 1 && direction <= 4 ? std::string(" ") + DirectionName(direction) : "";
}

// Value 9 is worded as the absence of a pose. Describe does not use this function and writes the
// bare number, 9 included.
std::string KeyPoseWords(uint32_t keyPose) {
    return keyPose == 9 ? std::string("no key pose (9)") : "key pose " + std::to_string(keyPose);
}

// Holds an event from either array, with touchpad telling which fields count: keyPose for a hand
// event, record for a touch-pad one. The decoders fill it by position, so a field added or moved
// here must be matched in both of their initialiser lists.
struct GestureEvent {
    uint32_t frame;
    bool touchpad;
    uint32_t state;
    uint64_t idFirst, idSecond;
    uint32_t who;  // hand (0 left, 1 right) or controller id
    uint32_t keyPose;
    SimTouchpadGesture record;
};

// The touch-pad record as the event carries it back (see TouchpadGestureEvent).
SimTouchpadGesture RecordOf(const TouchpadGestureEvent& e) {
    // Starts zeroed, so a field not copied below reads as zero. Speed and distance are copied as
    // bytes, which keeps their bit patterns instead of converting a number.
    SimTouchpadGesture record{};
    std::memcpy(record.position, e.record0To11, sizeof record.position);
    record.kind = e.record12;
    record.direction = e.record16;
    std::memcpy(&record.speed, &e.record20, sizeof record.speed);
    std::memcpy(&record.distance, &e.record24, sizeof record.distance);
    record.sequence = e.record36;
    return record;
}

class GesturesSection : public Section {
public:
    // The slots are taken once here and reused for each read. The session itself is not stored;
    // later calls receive it as an argument.
    explicit GesturesSection(SessionContext& session)
        : m_KeyPoseSlot(session.Meter().AddExport("Veyra_GesturesGetKeyPoseGestureEventsPtr")),
          m_TouchpadSlot(session.Meter().AddExport("Veyra_GesturesGetTouchpadGestureEventsPtr")) {}

    const char* Name() const override { return "gestures"; }

    void Start(SessionContext& session) override {
        const PluginExports& e = session.Exports();
        // These exports are called later without another check, so if one is absent the section
        // stops here. m_Running then stays false, which makes Frame and Finish return at once and
        // Print say that gestures did not run.
        if (!e.GesturesCreate || !e.GesturesStart || !e.GesturesSetHandGesturesEnabled ||
            !e.GesturesSetControllerGesturesEnabled || !e.GesturesGetKeyPoseGestureEventsPtr ||
            !e.GesturesGetTouchpadGestureEventsPtr || !e.GesturesStop) {
            session.Fail("gestures", "gesture exports missing");
            return;
        }
        // A refused configuration is reported, yet the switches and the start still follow, so
        // Print can show "NOT applied" next to gestures that are on.
        m_Configured = e.GesturesCreate() != 0;
        if (!m_Configured) session.Fail("gestures", "Veyra_GesturesCreate reported failure");
        e.GesturesSetHandGesturesEnabled(1);
        e.GesturesSetControllerGesturesEnabled(1);
        e.GesturesStart();
        // The two queries are optional exports, tested for null before the call. A plugin without
        // them is shown as "off", the same as one that answers 0. They are asked after the start,
        // so the answer describes the running state.
        m_HandsEnabled = e.GesturesIsHandGesturesEnabled && e.GesturesIsHandGesturesEnabled() != 0;
        m_ControllersEnabled =
            e.GesturesIsControllerGesturesEnabled && e.GesturesIsControllerGesturesEnabled() != 0;
        m_Running = true;
    }

    void Frame(SessionContext& session, uint32_t frame, FrameRecord& record) override {
        if (!m_Running) return;
        // Key poses are read before touch-pad events, which fixes their order within a frame in
        // m_Events. The frame record takes 16-bit counts, while the running totals are 32-bit
        // members.
        record.keyPoseEvents = static_cast<uint16_t>(ReadKeyPoses(session, frame));
        record.touchpadEvents = static_cast<uint16_t>(ReadTouchpad(session, frame));
    }

    void Finish(SessionContext& session) override {
        if (!m_Running) return;
        // The stop must come before the two reads, or the end events it causes would be missed.
        // Those events enter the totals but no frame record, so the totals can exceed the sum of
        // the per-frame counts. m_Running stays true because Print and Describe use it to mean
        // that the section ran.
        session.Exports().GesturesStop();
        // Stopping ends the key poses held: the last events.
        ReadKeyPoses(session, session.CurrentFrame());
        ReadTouchpad(session, session.CurrentFrame());
    }

    void Print(const SessionContext& session) const override {
        PrintHeading("gestures",
                     "the events the scripting layer read: each key-pose change is an end event "
                     "for the old pose and a start event for the new one; touch-pad gestures "
                     "start, continue and end");
        if (!m_Running) {
            std::printf("  gestures did not run\n");
            return;
        }
        std::printf(
            "  hand-tracking configuration %s; after start hand gestures %s, controller "
            "gestures %s\n",
            m_Configured ? "applied" : "NOT applied", m_HandsEnabled ? "on" : "off",
            m_ControllersEnabled ? "on" : "off");
        size_t printed = 0;
        for (const GestureEvent& event : m_Events) {
            // The comparison uses the value before the increment, so events 0 to 39 are printed
            // and the forty-first ends the loop.
            if (printed++ == kPrintedEvents) break;
            std::printf("  frame %5u (%6.2f s) ", event.frame, session.FrameSeconds(event.frame));
            if (!event.touchpad) {
                std::printf("%-5s hand: %s %s (gesture id %llu:%llu)\n",
                            event.who == 0 ? "left" : "right", KeyPoseWords(event.keyPose).c_str(),
                            StateWords(event.state), static_cast<unsigned long long>(event.idFirst),
                            static_cast<unsigned long long>(event.idSecond));
                continue;
            }
            const SimTouchpadGesture& r = event.record;
            std::printf(
                "controller %u touch pad: %s%s %s at (%.2f %.2f), force %.2f, speed %.2f, "
                "distance %.2f, device gesture %u (id %llu:%llu)\n",
                event.who, KindWords(r.kind), DirectionWords(r.direction).c_str(),
                StateWords(event.state), r.position[0], r.position[1], r.position[2], r.speed,
                r.distance, r.sequence, static_cast<unsigned long long>(event.idFirst),
                static_cast<unsigned long long>(event.idSecond));
        }
        // Counts from the stored events: with 45 stored, 40 lines are printed and this says 5
        // more.
        if (m_Events.size() > kPrintedEvents) {
            std::printf("  ... and %zu more (all in session.json)\n",
                        m_Events.size() - kPrintedEvents);
        }
        // These are the counts the exports gave. They can be higher than the number of stored
        // events, because ReadEvents counts an event even when the session keeps no more.
        std::printf("  events read: %u key-pose, %u touch-pad\n", m_KeyPoseCount, m_TouchpadCount);
    }

    nlohmann::json Describe(const SessionContext&) const override {
        nlohmann::json events = nlohmann::json::array();
        for (const GestureEvent& event : m_Events) {
            // The first four keys are common to both sources; the rest depend on "source", so a
            // reader of the JSON must check that first.
            nlohmann::json item = {{"frame", event.frame},
                                   {"source", event.touchpad ? "touchpad" : "keyPose"},
                                   {"state", StateWords(event.state)},
                                   {"id", {event.idFirst, event.idSecond}}};
            if (event.touchpad) {
                const SimTouchpadGesture& r = event.record;
                item["controller"] = event.who;
                item["kind"] = KindWords(r.kind);
                item["direction"] = DirectionName(r.direction);
                item["position"] = {r.position[0], r.position[1]};
                // The third element of the record's position is the force, so it gets its own key
                // and "position" stays a pair.
                item["force"] = r.position[2];
                item["speed"] = r.speed;
                item["distance"] = r.distance;
                item["deviceGesture"] = r.sequence;
            } else {
                item["hand"] = event.who == 0 ? "left" : "right";
                item["keyPose"] = event.keyPose;
            }
            events.push_back(item);
        }
        return {{"ran", m_Running},
                {"handGesturesEnabled", m_HandsEnabled},
                {"controllerGesturesEnabled", m_ControllersEnabled},
                {"keyPoseEvents", m_KeyPoseCount},
                {"touchpadEvents", m_TouchpadCount},
                {"events", events}};
    }

private:
    // One event array as the scripting layer reads it: checked, then each
    // record turned into a GestureEvent.
    template <typename Record, typename Export, typename Decode>
    uint32_t ReadEvents(SessionContext& session, uint32_t slot, Export read, const char* what,
                        Decode decode) {
        // Zeroed so that an export which writes neither value is taken as having no events.
        uint32_t count = 0, stride = 0;
        const auto* events = static_cast<const Record*>(
            session.Meter().Measure(slot, [&] { return read(&count, &stride); }));
        // An empty result may come with a null pointer or another stride. With events present the
        // stride must equal the record size, since events[i] steps by sizeof(Record) and would
        // otherwise land inside a neighbouring record. Returning 0 keeps a rejected array out of
        // the totals.
        if (count != 0 && (events == nullptr || stride != sizeof(Record))) {
            session.Fail("gestures",
                         std::string(what) + " without an array or with a wrong stride");
            return 0;
        }
        for (uint32_t i = 0; i < count; ++i) {
            // The limit is asked again for each event with the current size. If three events
            // arrive and there is room for one, one is stored and 3 is still returned.
            if (session.KeepsMore(m_Events.size())) m_Events.push_back(decode(events[i]));
        }
        return count;
    }

    uint32_t ReadKeyPoses(SessionContext& session, uint32_t frame) {
        const uint32_t count = ReadEvents<KeyPoseGestureEvent>(
            session, m_KeyPoseSlot, session.Exports().GesturesGetKeyPoseGestureEventsPtr,
            "key-pose events", [frame](const KeyPoseGestureEvent& e) {
                // The empty braces at the end zero the touch-pad record, which a hand event does
                // not use.
                return GestureEvent{frame,      false,       e.state,
                                    e.id.first, e.id.second, static_cast<uint32_t>(e.hand),
                                    e.keyPose,  {}};
            });
        m_KeyPoseCount += count;
        return count;
    }

    uint32_t ReadTouchpad(SessionContext& session, uint32_t frame) {
        const uint32_t count = ReadEvents<TouchpadGestureEvent>(
            session, m_TouchpadSlot, session.Exports().GesturesGetTouchpadGestureEventsPtr,
            "touch-pad events", [frame](const TouchpadGestureEvent& e) {
                // The 0 fills keyPose, which has no meaning here. RecordOf copies the record out
                // of the plugin's array, so the stored event does not depend on that memory after
                // the read.
                return GestureEvent{frame,       true,           e.state, e.id.first,
                                    e.id.second, e.controllerId, 0,       RecordOf(e)};
            });
        m_TouchpadCount += count;
        return count;
    }

    uint32_t m_KeyPoseSlot, m_TouchpadSlot;
    bool m_Running = false;
    bool m_Configured = false;
    bool m_HandsEnabled = false, m_ControllersEnabled = false;
    // Both readers append here, in the order read, so the list runs by frame.
    std::vector<GestureEvent> m_Events;
    uint32_t m_KeyPoseCount = 0, m_TouchpadCount = 0;
};

}  // namespace

std::unique_ptr<Section> MakeGesturesSection(SessionContext& session) {
    return std::make_unique<GesturesSection>(session);
}
