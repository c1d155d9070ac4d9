// The render parameter exports, which the display code also calls itself: its
// only access to the parameter table.
//
// Threads: any (see render_parameter_store.h).
#pragma once

#include <cstdint>

extern "C" {
void Veyra_RenderingSetParameter(const char* name, float value);
uint8_t Veyra_RenderingTryGetParameter(const char* name, float* out);
int32_t Veyra_RenderingGetDepthPrecision();
void Veyra_RenderingSetDepthPrecision(int32_t value);
int32_t Veyra_RenderingGetFrameTimingHint();
void Veyra_RenderingSetFrameTimingHint(int32_t value);
}
