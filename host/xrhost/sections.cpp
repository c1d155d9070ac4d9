/*
 * Builds the session's list of sections, whose order is the order Run starts and drives them in,
 * and the reverse of how it finishes them.
 */
#include "sections.h"

std::vector<std::unique_ptr<Section>> MakeSections(SessionContext& session) {
    std::vector<std::unique_ptr<Section>> sections;
    const bool needsInput = session.Selected("input") || session.Selected("perception") ||
                            session.Selected("gestures") || session.Selected("imagetracking");
    // With only perception selected, input is still made, with false as its reported argument, and
    // ahead of the sections that need its snapshots.
    if (needsInput) sections.push_back(MakeInputSection(session, session.Selected("input")));
    if (session.Selected("gestures")) sections.push_back(MakeGesturesSection(session));
    if (session.Selected("display")) sections.push_back(MakeDisplaySection(session));
    if (session.Selected("perception")) sections.push_back(MakePerceptionSection(session));
    if (session.Selected("meshing")) sections.push_back(MakeMeshingSection(session));
    if (session.Selected("imagetracking")) sections.push_back(MakeImageTrackingSection(session));
    return sections;
}
