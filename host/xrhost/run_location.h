// Where the plug-in runs from. The plug-in loads the device libraries from
// Assets/Plugins/Lumin/Editor/x64 below the process's current directory, so
// xrhost changes into a run folder whose vendor folder is the one asked for:
// the folder above the vendor folder when that is laid out as the plug-in
// expects, otherwise a temporary folder with copies of the libraries (also
// used when the scenario leaves libraries out, and, empty, when there is no
// vendor folder at all). Every user path is made absolute before the change.
//
// Threads: the main thread only.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kVendorSubfolder = "Assets/Plugins/Lumin/Editor/x64";
inline constexpr const char* kDeviceLibraries[4] = {"ml_perception_client", "ml_input",
                                                    "ml_graphics", "ml_remote"};

struct DeviceLibrary {
    std::string name;  // "ml_input"
    std::string file;  // absolute path in the vendor folder asked for
    bool present = false;
    bool leftOut = false;  // by the scenario
};

struct RunLocation {
    std::string pluginPath;  // absolute
    std::string vendorDir;   // absolute: where the libraries are taken from
    // Where the libraries the plug-in loads come from: the vendor folder, or
    // the folder of a trace platform standing in for it.
    std::string platformDir;
    // With a stand-in: copies of the vendor folder's libraries offered, named
    // "recorded_<name>", for the recording platform to forward to. Their
    // names are their own because the Windows loader hands back a loaded
    // library of the same name to a load by name.
    std::string recordedDir;
    bool vendorFolderFound = false;
    std::vector<DeviceLibrary> libraries;
    std::string runFolder;     // the working directory while the plug-in runs
    std::string stagedFolder;  // temporary folder to remove at the end, or empty

    // Libraries present and not left out.
    size_t LibrariesOffered() const;
};

inline constexpr const char* kRecordedLibraryPrefix = "recorded_";

// Resolves the plug-in and the vendor folder (defaults next to the
// executable), stages a run folder when needed and changes into it. With a
// `standIn` folder, the plug-in is offered that folder's libraries in place
// of the vendor folder's, for the libraries the vendor folder has and the
// scenario does not leave out, and the run folder holds the vendor folder's
// in `recordedDir`. False with a message when a folder cannot be made or
// entered.
bool PrepareRunLocation(const std::string& pluginOption, const std::string& vendorOption,
                        const std::vector<std::string>& leftOut, RunLocation* location,
                        std::string* error, const std::string& standIn = {});

// Removes the staged folder, if any, after changing back to `directory`.
void CleanUpRunLocation(const RunLocation& location, const std::string& directory);
