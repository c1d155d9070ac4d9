// xrhost: loads the plug-in as the engine does, over the simulated device,
// and reports what it registered and which vendor functions it reached.
#include <cstdio>

#include "demo_display.h"
#include "demo_gestures.h"
#include "demo_image_tracking.h"
#include "demo_input.h"
#include "demo_meshing.h"
#include "demo_perception.h"
#include "options.h"
#include "perception/perception_exports.h"
#include "plugin_export.h"
#include "simdevice/control.h"
#include "vendor_report.h"
#include "version.h"
#include "veyrahost/host_simulator.h"

namespace {

void PrintTraceLine(const veyrahost::TraceLine& line) {
    const bool endsLine = !line.text.empty() && line.text.back() == '\n';
    std::printf("  trace %d: %s%s", line.level, line.text.c_str(), endsLine ? "" : "\n");
    std::fflush(stdout);
}

void PrintRegistrations(const veyrahost::HostSimulator& host) {
    const auto registrations = host.LifecycleRegistrations();
    std::printf("providers registered: %zu\n", registrations.size());
    for (const auto& registration : registrations) {
        std::printf("  %s / %s (through %s)\n", registration.plugin.c_str(),
                    registration.id.c_str(), veyrahost::InterfaceName(registration.via));
    }
}

void PrintVendorFolder() {
    std::printf("vendor libraries:\n");
    for (const VendorLibraryFile& library : VendorLibraryFiles()) {
        std::printf("  %-50s %s\n", library.file.c_str(), library.present ? "present" : "missing");
    }
}

void PrintRemote(const veyrahost::HostSimulator& host) {
    decltype(&Veyra_RemoteInitialize) remoteInitialize = nullptr;
    if (!FIND_PLUGIN_EXPORT(host, Veyra_RemoteInitialize, &remoteInitialize)) {
        std::printf("Veyra_RemoteInitialize: not exported\n");
        return;
    }
    std::printf("Veyra_RemoteInitialize: %u\n", remoteInitialize());
}

void PrintApiTables() {
    std::printf("vendor functions reached, per API table:\n");
    for (const ApiTableCalls& table : ApiTableCallCounts()) {
        std::printf("  %-16s %-22s %2u of %2u functions, %llu calls\n", table.table, table.library,
                    table.functionsCalled, table.functions,
                    static_cast<unsigned long long>(table.calls));
    }
}

}  // namespace

int main(int argc, char** argv) {
    XrHostOptions options;
    bool help = false;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &help, &error)) {
        std::fprintf(stderr, "xrhost: %s\n%s", error.c_str(), kXrHostUsage);
        return 2;
    }
    if (help) {
        std::printf("%s", kXrHostUsage);
        return 0;
    }
    if (options.pluginPath.empty()) options.pluginPath = veyrahost::DefaultPluginPath();
    if (options.printVersion) return PrintVersion(options.pluginPath);

    sim_reset();
    sim_set_remote_configured(options.remoteConfigured ? 1 : 0);

    veyrahost::HostSimulator host(options.host);
    if (options.printTrace) host.SetTraceListener(PrintTraceLine);

    std::printf("loading %s\n", options.pluginPath.c_str());
    if (!host.LoadPlugin(options.pluginPath, &error)) {
        std::fprintf(stderr, "xrhost: %s\n", error.c_str());
        return 1;
    }
    PrintRegistrations(host);
    PrintVendorFolder();
    PrintRemote(host);
    RunPerceptionDemo(host, options.frames != 0 ? options.frames : 240);
    RunMeshingDemo(host, options.meshPly);
    RunDisplayDemo(host, options.frames != 0 ? options.frames : 150, options.displayPng);
    RunInputDemo(host);
    RunGesturesDemo(host);
    RunImageTrackingDemo(host, options.frames != 0 ? options.frames : 150);
    PrintApiTables();
    return 0;
}
