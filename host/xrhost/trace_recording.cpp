/*
 * Opens and closes a recording, and defines the header that a replay later reads to set up the
 * same host. TraceHeader and ReadTraceHeader are counterparts that share the table of interface
 * names, so a change to a key or name has to be made for both and affects existing files. Start
 * opens the trace core's file before it switches the host stream on; after that the plug-in is
 * loaded through LoadTracedPlugin, and Finish stops the stream before the core completes the file.
 */
#include "trace_recording.h"

#include <filesystem>

#include "trace_host_boundary.h"
#include "trace_host_stream.h"
#include "veyrahost/library.h"
#include "veyratrace/api.h"
#include "veyratrace/json_writer.h"
#include "veyratrace/trace_file.h"

namespace {

namespace fs = std::filesystem;

struct HostInterfaceFlag {
    const char* name;
    bool veyrahost::HostConfig::*flag;
};

// The names are what the header holds, and the member pointers let the writer and the reader loop
// over the same table. A new interface needs only a row here to be both written and read.
constexpr HostInterfaceFlag kInterfaces[] = {
    {"graphics", &veyrahost::HostConfig::graphics}, {"trace", &veyrahost::HostConfig::trace},
    {"display", &veyrahost::HostConfig::display},   {"input", &veyrahost::HostConfig::input},
    {"meshing", &veyrahost::HostConfig::meshing},
};

// Beside xrhost in a tools package; beside its run folder in a build.
std::string PlatformFolder(const char* run) {
    // With xrhost in "build/xrhost", the first choice is "build/xrhost/run-record" and the second
    // "build/run-record", each with the vendor subfolder. Only the first is tested for existence;
    // the second is returned as it is, so a caller may get a folder that is not there.
    const fs::path executable = veyrahost::ExecutableDirectory();
    const fs::path packaged = (executable / run / kVendorSubfolder).lexically_normal();
    std::error_code ignored;
    if (fs::is_directory(packaged, ignored)) return packaged.string();
    return (executable / ".." / run / kVendorSubfolder).lexically_normal().string();
}

}  // namespace

std::string RecordingPlatformFolder() { return PlatformFolder("run-record"); }
std::string ReplayPlatformFolder() { return PlatformFolder("run-replay"); }

bool LoadTracedPlugin(veyrahost::HostSimulator& host, const std::string& path, std::string* error) {
    // Noted before the load, so that the host entries the plug-in calls while loading come after
    // it in the stream. The replay's Dispatch recognises this name, and there is no return line
    // for it.
    hoststream::Call("ZylkoPluginLoad", {}, "");
    return host.LoadPlugin(path, error, tracehost::TracedRegistry(host));
}

std::string TraceHeader(const TraceSetting& setting) {
    veyratrace::JsonWriter header;
    header.BeginObject();
    header.Key("veyra-trace");
    header.Unsigned(veyratrace::kTraceVersion);
    header.Key("scenario");
    header.String(setting.scenario);
    header.Key("frames");
    header.Unsigned(setting.frames);
    header.Key("interfaces");
    header.BeginArray();
    for (const HostInterfaceFlag& interface : kInterfaces) {
        if (setting.host.*interface.flag) header.String(interface.name);
    }
    header.EndArray();
    header.Key("renderer");
    header.Unsigned(setting.host.renderer);
    header.Key("libraries");
    header.BeginArray();
    for (const std::string& library : setting.libraries) header.String(library);
    header.EndArray();
    header.EndObject();
    return header.Take();
}

bool ReadTraceHeader(const veyratrace::Json& header, TraceSetting* setting, std::string* error) {
    const auto fail = [&](const std::string& what) {
        *error = "the trace's header " + what;
        return false;
    };
    const auto scenario = header.find("scenario");
    const auto frames = header.find("frames");
    const auto interfaces = header.find("interfaces");
    const auto renderer = header.find("renderer");
    const auto libraries = header.find("libraries");
    if (scenario == header.end() || !scenario->is_string()) return fail("names no scenario");
    // The range is tested before the cast below, which would otherwise turn 4294967296 into 0. A
    // negative or fractional number is refused too, since it is not parsed as unsigned.
    if (frames == header.end() || !frames->is_number_unsigned() ||
        frames->get<uint64_t>() > UINT32_MAX) {
        return fail("gives no frame count");
    }
    if (interfaces == header.end() || !interfaces->is_array()) return fail("lists no interfaces");
    if (renderer == header.end() || !renderer->is_number_unsigned() ||
        renderer->get<uint64_t>() > UINT32_MAX) {
        return fail("gives no renderer");
    }
    if (libraries == header.end() || !libraries->is_array()) return fail("lists no libraries");
    setting->scenario = scenario->get<std::string>();
    setting->frames = static_cast<uint32_t>(frames->get<uint64_t>());
    for (const HostInterfaceFlag& interface : kInterfaces) {
        // Cleared first, so that an interface the header does not list is off whatever HostConfig
        // starts with. A list of "display" and "input" leaves graphics, trace and meshing false; a
        // name not in the table is ignored.
        setting->host.*interface.flag = false;
        for (const auto& name : *interfaces) {
            if (name.is_string() && name.get<std::string>() == interface.name) {
                setting->host.*interface.flag = true;
            }
        }
    }
    setting->host.renderer = static_cast<uint32_t>(renderer->get<uint64_t>());
    setting->libraries.clear();
    for (const auto& library : *libraries) {
        // By now the other members are filled in, so after a false return the setting is not to be
        // used.
        if (!library.is_string()) return fail("lists a library that is not a name");
        setting->libraries.push_back(library.get<std::string>());
    }
    return true;
}

bool TraceRecording::Start(const std::string& path, const TraceSetting& setting,
                           const RunLocation& location, std::string* error) {
    char problems[1024];
    veyratrace_self_check(problems, sizeof problems);
    if (problems[0] != '\0') {
        *error = std::string("the trace core misdescribes platform calls: ") + problems;
        return false;
    }
    std::error_code ignored;
    // Made absolute at once, so that the path still names the same file in Finish's message if the
    // working directory changes during the run.
    m_Path = fs::absolute(path, ignored).lexically_normal().string();
    char message[1024];
    if (veyratrace_record_start(m_Path.c_str(), TraceHeader(setting).c_str(),
                                location.recordedDir.c_str(), message, sizeof message) != 0) {
        *error = message;
        return false;
    }
    hoststream::StartRecording();
    return true;
}

void TraceRecording::FrameStarted(uint32_t frame) { veyratrace_set_frame(frame); }

bool TraceRecording::Finish(std::string* error) {
    m_Bytes = veyratrace_bytes_written();
    m_Lines = veyratrace_lines_written();
    hoststream::Stop();
    // The list is fetched before the core is finished but reported only after the file is known to
    // be complete, so a failure to write takes precedence. A complete file with a non-empty list
    // still makes Finish return false.
    char missing[2048];
    veyratrace_missing_functions(missing, sizeof missing);
    char message[1024];
    const bool written = veyratrace_finish(message, sizeof message) == 0;
    if (!written) {
        *error = std::string(message) + " (" + m_Path + ")";
        return false;
    }
    if (missing[0] != '\0') {
        *error = std::string(
                     "the recorded device libraries lack functions the plug-in found in the "
                     "recording platform, so the recording shows what it would not meet "
                     "there: ") +
                 missing;
        return false;
    }
    return true;
}
