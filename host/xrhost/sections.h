// The sections xrhost drives, one per subsystem, in the order a frame runs
// them: input (the engine updates input first; its update takes the frame's
// snapshot), gestures, display, perception, meshing, image tracking.
//
// Threads: the main thread.
#pragma once

#include <memory>
#include <vector>

#include "session.h"

// The sections the command line selects; input also runs, unreported, for
// the sections that need its snapshots (perception, gestures, image
// tracking).
std::vector<std::unique_ptr<Section>> MakeSections(SessionContext& session);

std::unique_ptr<Section> MakeInputSection(SessionContext& session, bool reported);
std::unique_ptr<Section> MakeGesturesSection(SessionContext& session);
std::unique_ptr<Section> MakeDisplaySection(SessionContext& session);
std::unique_ptr<Section> MakePerceptionSection(SessionContext& session);
std::unique_ptr<Section> MakeMeshingSection(SessionContext& session);
std::unique_ptr<Section> MakeImageTrackingSection(SessionContext& session);
