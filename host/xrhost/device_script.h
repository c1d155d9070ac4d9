// The scenario's device side: what the simulated device does, set through
// the simulator's control API. At set-up it lays down what the device keeps
// on its own clock (the head path, the room and the scan, the eye targets'
// size); in each frame it moves what the scenario keys by frame
// (controllers, buttons, touch-pad gestures, hands, eyes) and switches the
// fault schedule's functions on and off. Image targets exist only once the
// plug-in has added them; the image tracking section scripts them.
//
// Threads: the main thread.
#pragma once

#include <cstdint>

class SessionContext;

class DeviceScript {
public:
    explicit DeviceScript(SessionContext& session) : m_Session(session) {}

    void Start();
    void Frame(uint32_t frame);
    // Faults still set are cleared.
    void Finish();

private:
    void Faults(uint32_t frame);
    bool Controllers(uint32_t frame);
    void Hands(uint32_t frame);
    void Eyes(uint32_t frame);

    SessionContext& m_Session;
    uint32_t m_GestureSequence = 0;
};

// The device's transform (vendor order: rotation x, y, z, w, then position)
// for a position, yaw and pitch in degrees.
void DeviceTransform(const float position[3], float yawDegrees, float pitchDegrees, float out[7]);
