#include "options.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

const char* const kXrHostUsage =
    "usage: xrhost [options]\n"
    "  --plugin PATH        plug-in to load (default: the one next to xrhost)\n"
    "  --frames N           frames to drive (perception rows; display frames per mode)\n"
    "  --without INTERFACE  offer no graphics|trace|display|input|meshing interface\n"
    "  --no-trace           same as --without trace\n"
    "  --quiet              do not print trace lines\n"
    "  --renderer ID        renderer id GetRenderer reports (default 17, OpenGL)\n"
    "  --remote-configured  the simulated remote server counts as configured\n"
    "  --mesh-ply PATH      where to write the room mesh (default room_mesh.ply)\n"
    "  --display-png PREFIX the display's last frame layers as PREFIX0.png, PREFIX1.png\n"
    "                       (default display_layer)\n"
    "  --version            print xrhost's version and the plug-in's version record\n";

namespace {

bool Omit(const char* name, veyrahost::HostConfig* host) {
    bool* const flags[] = {&host->graphics, &host->trace, &host->display, &host->input,
                           &host->meshing};
    const char* const names[] = {"graphics", "trace", "display", "input", "meshing"};
    for (size_t i = 0; i < std::size(names); ++i) {
        if (std::strcmp(name, names[i]) == 0) {
            *flags[i] = false;
            return true;
        }
    }
    return false;
}

bool ParseNumber(const char* text, uint32_t* out) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0') return false;
    *out = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, XrHostOptions* options, bool* help, std::string* error) {
    *help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        const auto needsValue = [&] {
            if (value == nullptr) *error = option + " needs a value";
            return value != nullptr;
        };
        if (option == "--help" || option == "-h") {
            *help = true;
        } else if (option == "--plugin") {
            if (!needsValue()) return false;
            options->pluginPath = value;
            ++i;
        } else if (option == "--frames" || option == "--renderer") {
            if (!needsValue()) return false;
            uint32_t* target = option == "--frames" ? &options->frames : &options->host.renderer;
            if (!ParseNumber(value, target)) {
                *error = option + " needs a number";
                return false;
            }
            ++i;
        } else if (option == "--without") {
            if (!needsValue()) return false;
            if (!Omit(value, &options->host)) {
                *error = std::string("unknown interface ") + value;
                return false;
            }
            ++i;
        } else if (option == "--display-png") {
            if (!needsValue()) return false;
            options->displayPng = value;
            ++i;
        } else if (option == "--mesh-ply") {
            if (!needsValue()) return false;
            options->meshPly = value;
            ++i;
        } else if (option == "--no-trace") {
            options->host.trace = false;
        } else if (option == "--quiet") {
            options->printTrace = false;
        } else if (option == "--version") {
            options->printVersion = true;
        } else if (option == "--remote-configured") {
            options->remoteConfigured = true;
        } else {
            *error = "unknown option " + option;
            return false;
        }
    }
    return true;
}
