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
    bool vendorFolderFound = false;
    std::vector<DeviceLibrary> libraries;
    std::string runFolder;     // the working directory while the plug-in runs
    std::string stagedFolder;  // temporary folder to remove at the end, or empty

    // Libraries present and not left out.
    size_t LibrariesOffered() const;
};

// Resolves the plug-in and the vendor folder (defaults next to the
// executable), stages a run folder when needed and changes into it. False
// with a message when a folder cannot be made or entered.
bool PrepareRunLocation(const std::string& pluginOption, const std::string& vendorOption,
                        const std::vector<std::string>& leftOut, RunLocation* location,
                        std::string* error);

// Removes the staged folder, if any, after changing back to `directory`.
void CleanUpRunLocation(const RunLocation& location, const std::string& directory);
