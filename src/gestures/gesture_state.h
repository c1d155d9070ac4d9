// The process-wide gesture state (core/process_objects.cpp).
#pragma once

class GestureState {
public:
    virtual ~GestureState() = default;
};

extern GestureState g_GestureState;
