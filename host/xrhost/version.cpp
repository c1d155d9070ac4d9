/*
 * Prints the host's version and then the plug-in's version fields, sending the reason for a failed
 * read to stderr.
 */
#include "version.h"

#include <cstdio>
#include <vector>

#include "veyra_version.h"
#include "veyrahost/plugin_version.h"

int PrintVersion(const std::string& pluginPath) {
    std::printf("xrhost %s\n", VEYRA_VERSION);
    std::vector<veyrahost::VersionField> fields;
    std::string error;
    if (!veyrahost::ReadPluginVersion(pluginPath, &fields, &error)) {
        std::printf("plug-in %s: no version record\n", pluginPath.c_str());
        // Flushed before stderr is written, so the two messages keep their order when both streams
        // share one destination.
        std::fflush(stdout);
        std::fprintf(stderr, "xrhost: %s\n", error.c_str());
        return 1;
    }
    std::printf("plug-in %s:\n", pluginPath.c_str());
    for (const veyrahost::VersionField& field : fields) {
        std::printf("  %-18s %s\n", field.name.c_str(), field.value.c_str());
    }
    return 0;
}
