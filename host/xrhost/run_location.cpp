/*
 * Chooses the folder the plug-in runs in and makes it the working directory. `PrepareRunLocation`
 * resolves the paths, notes which device libraries are offered, then either uses the existing
 * folder above the vendor folder or stages a temporary one with copies. What it records in
 * `RunLocation` is what `CleanUpRunLocation` later needs to undo the change.
 */
#include "run_location.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "veyrahost/library.h"

namespace fs = std::filesystem;

namespace {

std::string Absolute(const std::string& path) {
    std::error_code ignored;
    const fs::path absolute = fs::absolute(path, ignored);
    // If the path cannot be made absolute, it is normalized as given rather than reported.
    return (ignored ? fs::path(path) : absolute).lexically_normal().string();
}

// The run folder above `vendorDir` when it ends in the plug-in's relative
// vendor path, else empty.
std::string RootAbove(const std::string& vendorDir) {
    fs::path folder = fs::path(vendorDir);
    // A trailing separator leaves an empty last component, which would shift the comparison by
    // one.
    if (!folder.has_filename()) folder = folder.parent_path();
    fs::path expected = fs::path(kVendorSubfolder);
    std::vector<std::string> tail, want;
    for (const auto& part : expected) want.push_back(part.string());
    fs::path walk = folder;
    // Takes as many components off the end as the expected path has:
    // "/opt/run/Assets/Plugins/Lumin/Editor/x64" leaves "/opt/run". A path that is too short
    // yields empty names and so does not match.
    for (size_t i = 0; i < want.size(); ++i) {
        tail.insert(tail.begin(), walk.filename().string());
        walk = walk.parent_path();
    }
    return tail == want ? walk.string() : std::string();
}

// Only makes up a name; the folder is created by the caller. The serial keeps two calls in one
// process apart even when the clock reads the same.
std::string NewStagingFolder() {
    static std::atomic<uint32_t> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::error_code ignored;
    return (fs::temp_directory_path(ignored) /
            ("xrhost-run-" + std::to_string(stamp) + "-" + std::to_string(++serial)))
        .string();
}

}  // namespace

size_t RunLocation::LibrariesOffered() const {
    return static_cast<size_t>(std::count_if(
        libraries.begin(), libraries.end(),
        [](const DeviceLibrary& library) { return library.present && !library.leftOut; }));
}

// `location` should be freshly constructed, since libraries are appended to it. After a false
// return it may already name a staged folder, which `CleanUpRunLocation` can still remove.
bool PrepareRunLocation(const std::string& pluginOption, const std::string& vendorOption,
                        const std::vector<std::string>& leftOut, RunLocation* location,
                        std::string* error, const std::string& standIn) {
    const std::string executableDir = veyrahost::ExecutableDirectory();
    location->pluginPath =
        pluginOption.empty() ? Absolute(veyrahost::DefaultPluginPath()) : Absolute(pluginOption);
    location->vendorDir = vendorOption.empty()
                              ? Absolute((fs::path(executableDir) / kVendorSubfolder).string())
                              : Absolute(vendorOption);
    std::error_code failure;
    location->vendorFolderFound = fs::is_directory(location->vendorDir, failure);
    bool allOffered = location->vendorFolderFound;
    for (const char* name : kDeviceLibraries) {
        DeviceLibrary library;
        library.name = name;
        library.file =
            (fs::path(location->vendorDir) / (name + std::string(veyrahost::kLibrarySuffix)))
                .string();
        library.present = fs::is_regular_file(library.file, failure);
        // `leftOut` holds bare names such as "ml_input", without the library suffix.
        library.leftOut = std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end();
        allOffered = allOffered && library.present && !library.leftOut;
        location->libraries.push_back(library);
    }

    location->platformDir = standIn.empty() ? location->vendorDir : Absolute(standIn);
    const std::string root = RootAbove(location->platformDir);
    if (allOffered && !root.empty() && standIn.empty()) {
        location->runFolder = root;
    } else {
        // A run folder of our own, holding copies of what the plug-in is
        // offered (nothing when the vendor folder is missing).
        location->stagedFolder = NewStagingFolder();
        location->runFolder = location->stagedFolder;
        const fs::path vendor = fs::path(location->stagedFolder) / kVendorSubfolder;
        fs::create_directories(vendor, failure);
        if (failure) {
            *error = "cannot make the run folder " + vendor.string() + ": " + failure.message();
            return false;
        }
        for (const DeviceLibrary& library : location->libraries) {
            if (!library.present || library.leftOut) continue;
            const fs::path name = fs::path(library.file).filename();
            const fs::path source = fs::path(location->platformDir) / name;
            fs::copy_file(source, vendor / name, fs::copy_options::overwrite_existing, failure);
            if (failure) {
                *error = "cannot copy " + source.string() + ": " + failure.message();
                return false;
            }
        }
        if (!standIn.empty()) {
            const fs::path recorded = fs::path(location->stagedFolder) / "recorded";
            location->recordedDir = recorded.string();
            fs::create_directories(recorded, failure);
            for (const DeviceLibrary& library : location->libraries) {
                // Once a copy has failed the rest are skipped, because a later success would clear
                // `failure` and hide the error.
                if (failure || !library.present || library.leftOut) continue;
                const fs::path name = fs::path(library.file).filename();
                fs::copy_file(library.file, recorded / (kRecordedLibraryPrefix + name.string()),
                              fs::copy_options::overwrite_existing, failure);
            }
            if (failure) {
                *error = "cannot copy the libraries to record into " + recorded.string() + ": " +
                         failure.message();
                return false;
            }
        }
    }
    // Comes last, since a relative path resolved after this would be taken from the run folder.
    fs::current_path(location->runFolder, failure);
    if (failure) {
        *error = "cannot change into " + location->runFolder + ": " + failure.message();
        return false;
    }
    return true;
}

void CleanUpRunLocation(const RunLocation& location, const std::string& directory) {
    std::error_code ignored;
    // Leaves the folder before deleting it, as Windows does not remove a process's current
    // directory. `directory` should be absolute, or it would be resolved against the run folder.
    fs::current_path(directory, ignored);
    // `stagedFolder` is empty when an existing folder was used in place, so the user's own folder
    // is not removed.
    if (!location.stagedFolder.empty()) fs::remove_all(location.stagedFolder, ignored);
}
