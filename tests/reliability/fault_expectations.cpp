// One row per platform function the plug-in calls: what its failure may
// change, whether the failure is logged, and whether the subsystem works
// again once the function does, as the subsystems' failure handling
// describes them. A handle fault behaves as the result fault unless its row
// says otherwise: the "no handle" value is taken for a failed creation, a
// handle never issued for a working one whose later calls fail.
#include "fault_expectations.h"

#include <map>
#include <utility>

#include "simdevice/fault_control.h"

namespace {

using Set = std::set<std::string>;

struct Row {
    Row(FaultExpectation onResult) : result(std::move(onResult)) {}
    Row(FaultExpectation onResult, FaultExpectation onNeverIssued)
        : result(std::move(onResult)), neverIssuedDiffers(true),
          neverIssued(std::move(onNeverIssued)) {}
    FaultExpectation result;
    bool neverIssuedDiffers = false;
    FaultExpectation neverIssued;
};

FaultExpectation Recovers(Set affects, bool logs = true) { return {affects, logs, true, ""}; }
FaultExpectation Stays(Set affects, bool logs, std::string why) {
    return {affects, logs, false, why};
}
// Teardown calls whose results nothing examines.
FaultExpectation Unexamined() { return {{}, false, true, ""}; }

const Set kPoses = {"input", "perception", "imagetracking"};

const std::map<std::string, Row>& Table() {
    static const std::map<std::string, Row> table = {
        // Perception: a failed startup leaves the input provider's stack
        // empty, and that provider takes the snapshots every pose look-up
        // reads; a later acquisition starts perception again, which the
        // provider makes only when it starts again.
        {"MLPerceptionStartup",
         {Stays(kPoses, true,
                "the input provider keeps the empty perception stack until it starts again")}},
        {"MLPerceptionInitSettings",
         {Stays(kPoses, true, "as a failed startup: the settings come first")}},
        {"MLPerceptionGetSnapshot", {Recovers(kPoses)}},
        {"MLPerceptionReleaseSnapshot",
         {Stays({}, false,
                "the result of a release is not examined; the device keeps what it refused to "
                "release")}},
        {"MLPerceptionShutdown", {Unexamined()}},
        {"MLSnapshotGetTransform", {Recovers(kPoses)}},
        // Head tracking: the source the input provider acquires at its start;
        // a failed creation (static data included) is an empty reference
        // until the next acquisition.
        {"MLHeadTrackingCreate",
         {Stays({"input"}, true,
                "the input provider holds the empty head source until it starts again")}},
        {"MLHeadTrackingGetStaticData",
         {Stays({"input"}, true, "part of the head source's creation")}},
        {"MLHeadTrackingGetState", {Recovers({}, false)}},
        {"MLHeadTrackingGetMapEvents", {Recovers({}, false)}},
        {"MLHeadTrackingDestroy", {Unexamined()}},
        // Eye and hand tracking sources log nothing; an empty source stays
        // empty until it is acquired again.
        {"MLEyeTrackingCreate",
         {Stays({"input"}, false, "the eye source is created when the tracker is switched on")}},
        {"MLEyeTrackingGetStaticData",
         {Stays({"input"}, false, "part of the eye source's creation")}},
        {"MLEyeTrackingGetState", {Recovers({"input"})}},
        {"MLEyeTrackingDestroy", {Unexamined()}},
        {"MLHandTrackingCreate",
         {Stays({"input", "gestures"}, false,
                "the hand source is created when the input provider starts")}},
        {"MLHandTrackingSetConfiguration",
         {Stays({"input", "gestures"}, false, "part of the hand source's creation")}},
        {"MLHandTrackingGetDataEx", {Recovers({"input", "gestures"})}},
        {"MLHandTrackingGetStaticData", {Recovers({"input", "gestures"})}},
        {"MLHandTrackingDestroy", {Unexamined()}},
        // The controller tracker: switched on once, reporting false when
        // its creation fails; with a handle never issued every state query
        // fails and the input provider logs it.
        {"MLControllerCreateEx",
         {Stays({"input"}, false,
                "the tracker is switched on once; a failed creation is not retried"),
          Stays({"input"}, true, "the tracker holds the handle it was given")}},
        {"MLControllerGetState", {Recovers({"input"})}},
        {"MLControllerDestroy", {Unexamined()}},
        // The controller source is created when the input provider starts.
        {"MLInputCreate",
         {Stays({"input", "gestures"}, true,
                "the controller source is created when the input provider starts")}},
        {"MLInputSetControllerCallbacks",
         {Stays({"input", "gestures"}, true, "part of the controller source's creation")}},
        {"MLInputGetControllerState", {Recovers({"input"})}},
        {"MLInputDestroy", {Unexamined()}},
        // Image tracking logs every vendor failure and stays usable; the
        // tracker and the images are made when the scripting layer asks.
        {"MLImageTrackerCreate",
         {Stays({"imagetracking"}, true,
                "the native tracker is created when the scripting layer asks, once here")}},
        {"MLImageTrackerInitSettings",
         {Stays({"imagetracking"}, true, "part of the native tracker's creation")}},
        {"MLImageTrackerAddTargetFromArray",
         {Stays({"imagetracking"}, true,
                "a refused addition stores nothing; the scripting layer adds the image again")}},
        {"MLImageTrackerGetTargetResult", {Recovers({"imagetracking"})}},
        {"MLImageTrackerGetTargetStaticData", {Recovers({"imagetracking"})}},
        {"MLImageTrackerUpdateTargetSettings", {Recovers({"imagetracking"})}},
        {"MLImageTrackerUpdateSettings",
         {Stays({"imagetracking"}, true,
                "a failed settings update in SetDatabase leaves the tracker disabled until the "
                "settings change again")}},
        {"MLImageTrackerDestroy", {Recovers({})}},
        // Meshing writes no log lines. A failed client creation is tried
        // again by a later Start or settings change; a failed mesh request
        // or result drops its batch, whose blocks come again only when a
        // mesh-info result reports them new or changed.
        {"MLMeshingCreateClient",
         {Stays({"meshing"}, false, "tried again only by a later Start or a settings change")}},
        {"MLMeshingRequestMeshInfo",
         {Recovers({"meshing"}, false), Stays({"meshing"}, false,
                                              "a mesh-info request whose result never becomes Ok "
                                              "is polled on, and nothing else is sent")}},
        {"MLMeshingGetMeshInfoResult", {Recovers({"meshing"}, false)}},
        {"MLMeshingRequestMesh",
         {Stays({"meshing"}, false,
                "a dropped batch's blocks come again only when reported new or changed")}},
        {"MLMeshingGetMeshResult",
         {Stays({"meshing"}, false,
                "a dropped batch's blocks come again only when reported new or changed")}},
        {"MLMeshingInitSettings", {Unexamined()}},
        {"MLMeshingFreeResource", {Unexamined()}},
        {"MLMeshingDestroyClient",
         {Stays({}, false,
                "the result of a destruction is not examined; the device keeps the client it "
                "refused to destroy")}},
        // Display: a failed start leaves the provider without a client until
        // the graphics thread starts it again; a refused frame is no error
        // for the host and the next frame tries again.
        {"MLGraphicsCreateClientGL",
         {Stays({"display"}, true, "the client is made when the graphics thread starts")}},
        {"MLGraphicsGetRenderTargets",
         {Stays({"display"}, true, "a failed start releases the client until the next start")}},
        {"MLGraphicsGetClipExtentsEx",
         {Stays({"display"}, true, "a failed start releases the client until the next start")}},
        {"MLGraphicsSetFrameTimingHint", {Recovers({"display"})}},
        {"MLGraphicsBeginFrameEx", {Recovers({"display"}, false)}},
        {"MLGraphicsEndFrame", {Recovers({"display"}, false)}},
        {"MLGraphicsSignalSyncObjectGL", {Recovers({"display"}, false)}},
        {"MLGraphicsDestroyClient", {Unexamined()}},
        {"MLRemoteIsServerConfigured", {Recovers({}, false)}},
    };
    return table;
}

}  // namespace

FaultExpectation ExpectationFor(const std::string& function, uint32_t handleFault) {
    const auto found = Table().find(function);
    if (found == Table().end()) return {};
    const Row& row = found->second;
    return handleFault == SIM_HANDLE_FAULT_NEVER_ISSUED && row.neverIssuedDiffers ? row.neverIssued
                                                                                  : row.result;
}

bool HasExpectation(const std::string& function) { return Table().count(function) != 0; }
