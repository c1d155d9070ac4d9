// xrhost: loads the plug-in as the engine does, over the simulated device,
// and reports what it registered and which vendor functions it reached.
#include <cstdio>
#include <filesystem>

#include "demo_display.h"
#include "demo_gestures.h"
#include "demo_image_tracking.h"
#include "demo_input.h"
#include "demo_meshing.h"
#include "demo_perception.h"
#include "options.h"
#include "output_folder.h"
#include "run_location.h"
#include "simdevice/control.h"
#include "vendor_report.h"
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

void PrintVendorFolder(const RunLocation& location) {
    std::printf("vendor libraries in %s:\n", location.vendorDir.c_str());
    for (const DeviceLibrary& library : location.libraries) {
        std::printf("  %-22s %s\n", library.name.c_str(), library.present ? "present" : "missing");
    }
}

void PrintRemote(const veyrahost::HostSimulator& host) {
    using RemoteInitialize = uint8_t (*)();
    auto remoteInitialize =
        reinterpret_cast<RemoteInitialize>(host.FindExport("Veyra_RemoteInitialize"));
    if (remoteInitialize == nullptr) {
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
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "xrhost: %s\n", error.c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::printf("%s", UsageText().c_str());
        return kExitClean;
    }
    if (options.version) {
        std::printf("xrhost\n");
        return kExitClean;
    }

    OutputFolder output;
    if (!output.Create(options.outDir, &error)) {
        std::fprintf(stderr, "xrhost: %s\n", error.c_str());
        return kExitWriteFailed;
    }
    std::error_code ignored;
    const std::string startDirectory = std::filesystem::current_path(ignored).string();
    RunLocation location;
    if (!PrepareRunLocation(options.pluginPath, options.vendorDir, {}, &location, &error)) {
        std::fprintf(stderr, "xrhost: %s\n", error.c_str());
        CleanUpRunLocation(location, startDirectory);
        return kExitNoPlugin;
    }
    if (!location.vendorFolderFound || location.LibrariesOffered() < 4) {
        const char* kind = options.requireDevice ? "error" : "warning";
        if (!location.vendorFolderFound) {
            std::fprintf(
                stderr, "xrhost: %s: no vendor folder at %s; the plug-in runs without the device\n",
                kind, location.vendorDir.c_str());
        } else {
            std::fprintf(stderr, "xrhost: %s: %zu of 4 device libraries in %s\n", kind,
                         location.LibrariesOffered(), location.vendorDir.c_str());
        }
        if (options.requireDevice) {
            CleanUpRunLocation(location, startDirectory);
            return kExitNoPlugin;
        }
    }

    sim_reset();
    sim_set_remote_configured(options.remoteConfigured ? 1 : 0);

    veyrahost::HostSimulator host(options.host);
    if (options.printTrace) host.SetTraceListener(PrintTraceLine);

    std::printf("loading %s\n", location.pluginPath.c_str());
    if (!host.LoadPlugin(location.pluginPath, &error)) {
        std::fprintf(stderr, "xrhost: %s\n", error.c_str());
        CleanUpRunLocation(location, startDirectory);
        return kExitNoPlugin;
    }
    const uint32_t frames = options.frames.value_or(0);
    PrintRegistrations(host);
    PrintVendorFolder(location);
    PrintRemote(host);
    RunPerceptionDemo(host, frames != 0 ? frames : 240);
    RunMeshingDemo(host, output);
    RunDisplayDemo(host, frames != 0 ? frames : 150, output);
    RunInputDemo(host);
    RunGesturesDemo(host);
    RunImageTrackingDemo(host, frames != 0 ? frames : 150);
    PrintApiTables();
    CleanUpRunLocation(location, startDirectory);
    std::printf("files written:\n");
    for (const std::string& file : output.Written()) std::printf("  %s\n", file.c_str());
    for (const std::string& failure : output.Failures()) {
        std::fprintf(stderr, "xrhost: %s\n", failure.c_str());
    }
    return output.Failures().empty() ? kExitClean : kExitWriteFailed;
}
