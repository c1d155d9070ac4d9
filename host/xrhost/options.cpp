/*
 * Turns the command line into an XrHostOptions and holds the usage text that describes it.
 * ParseOptions walks the arguments once from left to right, writes each option into the caller's
 * struct and stops at the first bad one with a message in *error; conflicts between options are
 * looked for after the walk, when their order no longer matters. Numbers go through
 * ParseBoundedNumber and lists through SplitList, so limits and edge cases are treated alike.
 * After a failure the struct may be partly filled and is not meant to be used. Paths are stored as
 * typed, without a look at the file system.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

#include "session_limits.h"

// ParseOnly accepts exactly these spellings, in lower case. Its error message and the usage text
// repeat the names by hand, so a new subsystem has to be added in both places as well as here,
// along with the array's size.
const char* const kSubsystemNames[6] = {"perception", "input",   "gestures",
                                        "display",    "meshing", "imagetracking"};

// Put together at each call because the frame limit and the plug-in's file name are spliced in
// from their constants. The other defaults, such as renderer 17 or the xrhost-out folder, are
// plain text here and must be changed together with the values they describe, as must the exit
// codes at the end.
std::string UsageText() {
    return "usage: xrhost [options]\n"
           "\n"
           "Loads the Veyra plug-in as the engine does, drives it frame by frame over the\n"
           "simulated device as a scenario describes, prints what each subsystem did, and\n"
           "writes session.json, report.html, the room mesh and eye-layer images into an\n"
           "output folder.\n"
           "\n"
           "Session:\n"
           "  --scenario FILE      scenario file to run (default: the built-in one, the\n"
           "                       same as scenarios/default.json)\n"
           "  --frames N           run N frames instead of the scenario's length\n"
           "                       (1 to " +
           std::to_string(kMaxFrames) +
           ")\n"
           "  --only LIST          drive only these subsystems, comma-separated: perception,\n"
           "                       input, gestures, display, meshing, imagetracking (default:\n"
           "                       all). The input provider's frame update also runs for\n"
           "                       perception, gestures and imagetracking, whose poses and\n"
           "                       key poses come from its snapshots.\n"
           "  --capture LIST       frames whose two eye layers are written as PNG,\n"
           "                       comma-separated (default: the scenario's, else the last)\n"
           "\n"
           "Plug-in and device:\n"
           "  --plugin PATH        plug-in to load (default: " +
           std::string(veyrahost::kPluginFileName) +
           " next to xrhost)\n"
           "  --vendor-dir DIR     folder holding the device libraries (default:\n"
           "                       Assets/Plugins/Lumin/Editor/x64 next to xrhost)\n"
           "  --require-device     a missing vendor folder or library is an error, not a\n"
           "                       warning\n"
           "  --without INTERFACE  offer no graphics, trace, display, input or meshing\n"
           "                       interface to the plug-in (may be repeated); the display,\n"
           "                       input or meshing section is then not driven\n"
           "  --no-trace           the same as --without trace\n"
           "  --renderer ID        renderer id GetRenderer reports (default 17, OpenGL;\n"
           "                       0 to 4294967295)\n"
           "  --remote-configured  the simulated remote server counts as configured\n"
           "                       (default: not configured)\n"
           "\n"
           "Output:\n"
           "  --out DIR            output folder, created when missing (default: xrhost-out\n"
           "                       in the current directory)\n"
           "  --trace              print every trace line of the plug-in as it arrives\n"
           "                       (default: counted by level, errors and warnings listed)\n"
           "  --quiet              print the closing summary only\n"
           "  --no-progress        no progress line (default: one on runs longer than a\n"
           "                       second)\n"
           "\n"
           "Record and replay:\n"
           "  --record FILE        write every platform call the plug-in makes and every\n"
           "                       call between the host and the plug-in into FILE, one\n"
           "                       JSON object per line (docs/trace-format.md); the plug-in\n"
           "                       runs over the recording platform, which forwards to the\n"
           "                       vendor folder\n"
           "  --replay FILE        run the plug-in against the replay platform, which answers\n"
           "                       every platform call from the recording FILE, make the\n"
           "                       recorded host and scripting calls, and report the first\n"
           "                       divergence (the recording sets the scenario; --plugin\n"
           "                       and --vendor-dir, naming a replay platform's folder,\n"
           "                       still apply)\n"
           "  --version            print xrhost's version and the plug-in's version record,\n"
           "                       and exit\n"
           "  --help, -h           print this text and exit\n"
           "\n"
           "Exit codes:\n"
           "  0  clean session: every frame ran and nothing failed outside the faults the\n"
           "     scenario injects\n"
           "  1  the session had failures outside the fault schedule, or contract problems\n"
           "  2  bad command line or scenario file\n"
           "  3  the plug-in could not be loaded, or --require-device and no device\n"
           "  4  an output file could not be written\n"
           "  5  the replay diverged from the recording\n";
}

// Both bounds are inclusive, and *out is written only on success. The text may hold nothing but
// decimal digits, so signs, spaces, fractions and hexadecimal are refused, while leading zeros are
// allowed: "007" is 7. Messages begin with the caller's name for the value and end with the range,
// as in "--frames cannot be zero (1 to ...)".
bool ParseBoundedNumber(const std::string& text, uint64_t minimum, uint64_t maximum,
                        const std::string& what, uint64_t* out, std::string* error) {
    const auto range = [&] {
        return " (" + std::to_string(minimum) + " to " + std::to_string(maximum) + ")";
    };
    // Checked before the conversion because from_chars stops at the first character it cannot use
    // and would read "12x" as 12. A leading minus gets its own message: "-5" cannot be negative,
    // while "1.5" needs a whole number. An empty text is shown as a pair of quotes so that the
    // message does not end in nothing.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        const bool negative = !text.empty() && text[0] == '-';
        *error = what + (negative ? " cannot be negative: " : " needs a whole number: ") +
                 (text.empty() ? "\"\"" : text) + range();
        return false;
    }
    uint64_t value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On overflow from_chars leaves the value untouched, here at 0, so the status has to be tested
    // too: otherwise 18446744073709551616, one more than 64 bits hold, would be reported as zero.
    // Both cases read "too large" to the user.
    if (status == std::errc::result_out_of_range || value > maximum) {
        *error = what + " is too large: " + text + range();
        return false;
    }
    if (status != std::errc() || end != text.data() + text.size()) {
        *error = what + " needs a whole number: " + text + range();
        return false;
    }
    // Cannot be true when the minimum is 0, as for --renderer. With a minimum of 1 the only value
    // to arrive here is zero, which has its own wording.
    if (value < minimum) {
        *error = what + (value == 0 ? " cannot be zero" : " is too small: " + text) + range();
        return false;
    }
    *out = value;
    return true;
}

namespace {

// Switches off one interface of the host by name. The two arrays run in parallel, so an entry
// added to one needs its partner at the same place in the other. An unknown name returns false and
// changes nothing; naming an interface twice has no further effect.
bool Omit(const std::string& name, veyrahost::HostConfig* host) {
    bool* const flags[] = {&host->graphics, &host->trace, &host->display, &host->input,
                           &host->meshing};
    const char* const names[] = {"graphics", "trace", "display", "input", "meshing"};
    for (size_t i = 0; i < std::size(names); ++i) {
        if (name == names[i]) {
            *flags[i] = false;
            return true;
        }
    }
    return false;
}

// Keeps empty items and trims nothing, so the result has at least one item and mistakes reach the
// callers: "5," gives "5" and an empty item, which ParseCapture refuses as no number, and "input,
// display" gives " display", which ParseOnly refuses as unknown.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // For the last item comma is npos, and the length npos - start is at least as long as what
        // remains, so substr stops at the end of the text. After a trailing comma, start equals
        // the size, which substr still accepts and answers with an empty item.
        items.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

// Adds to the list instead of replacing it, so "--only input --only display" drives both. When an
// item is unknown, those before it have already been added.
bool ParseOnly(const std::string& text, std::vector<std::string>* out, std::string* error) {
    for (const std::string& item : SplitList(text)) {
        const bool known = std::any_of(std::begin(kSubsystemNames), std::end(kSubsystemNames),
                                       [&](const char* name) { return item == name; });
        if (!known) {
            *error = "--only: unknown subsystem \"" + item +
                     "\" (known: perception, input, gestures, display, meshing, imagetracking)";
            return false;
        }
        // Drops repeats and keeps the order of first mention: "input,display,input" leaves input
        // and display.
        if (std::find(out->begin(), out->end(), item) == out->end()) out->push_back(item);
    }
    return true;
}

// Checks each frame only against the general limit, as the session's length is not known until the
// scenario is loaded; CheckCapture in main.cpp compares with that later. Repeats and the typed
// order are kept.
bool ParseCapture(const std::string& text, std::vector<uint32_t>* out, std::string* error) {
    for (const std::string& item : SplitList(text)) {
        uint64_t frame = 0;
        if (!ParseBoundedNumber(item, 1, kMaxFrames, "--capture frame", &frame, error)) {
            return false;
        }
        out->push_back(static_cast<uint32_t>(frame));
    }
    return true;
}

}  // namespace

// Expects a struct with its defaults in place, since only the options given are written. A
// repeated option overrides its earlier value, except that --only and --without add up. --help
// does not end the walk, so a bad argument after it is still an error.
bool ParseOptions(int argc, char** argv, XrHostOptions* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        std::string value;
        // Takes the option's value, the next argument; false when there is none.
        const auto takeValue = [&] {
            // Works on the loop's own index: taking the value moves i forward, so the loop does
            // not read it again as an option. The value is taken as it stands, even if it begins
            // with dashes.
            if (i + 1 >= argc) {
                *error = option + " needs a value";
                return false;
            }
            value = argv[++i];
            // An empty path means "not given" to the code that reads the options, so an empty
            // value would quietly select the default; it is refused instead.
            if (value.empty()) {
                *error = option + " needs a value, not an empty one";
                return false;
            }
            return true;
        };
        uint64_t number = 0;
        if (option == "--help" || option == "-h") {
            options->help = true;
        } else if (option == "--version") {
            options->version = true;
        } else if (option == "--plugin") {
            if (!takeValue()) return false;
            options->pluginPath = value;
        } else if (option == "--vendor-dir") {
            if (!takeValue()) return false;
            options->vendorDir = value;
        } else if (option == "--scenario") {
            if (!takeValue()) return false;
            options->scenarioPath = value;
        } else if (option == "--out") {
            if (!takeValue()) return false;
            options->outDir = value;
        } else if (option == "--record") {
            if (!takeValue()) return false;
            options->recordPath = value;
        } else if (option == "--replay") {
            if (!takeValue()) return false;
            options->replayPath = value;
        } else if (option == "--frames") {
            if (!takeValue() || !ParseBoundedNumber(value, 1, kMaxFrames, option, &number, error)) {
                return false;
            }
            options->frames = static_cast<uint32_t>(number);
        } else if (option == "--renderer") {
            // The upper bound is what makes the cast below exact: 4294967296 is refused here,
            // where the cast alone would turn it into 0.
            if (!takeValue() || !ParseBoundedNumber(value, 0, UINT32_MAX, option, &number, error)) {
                return false;
            }
            options->host.renderer = static_cast<uint32_t>(number);
        } else if (option == "--only") {
            if (!takeValue() || !ParseOnly(value, &options->only, error)) return false;
        } else if (option == "--capture") {
            // Collected in a local list and stored only once the whole text has parsed. Storing it
            // replaces an earlier --capture, and its being set at all is what tells main that the
            // user chose the frames.
            std::vector<uint32_t> frames;
            if (!takeValue() || !ParseCapture(value, &frames, error)) return false;
            options->capture = std::move(frames);
        } else if (option == "--without") {
            if (!takeValue()) return false;
            if (!Omit(value, &options->host)) {
                *error = "--without: unknown interface \"" + value +
                         "\" (known: graphics, trace, display, input, meshing)";
                return false;
            }
        } else if (option == "--no-trace") {
            // Clears the same flag as "--without trace": the plug-in is offered no trace
            // interface. It is not the opposite of --trace, which only sets whether arriving lines
            // are printed.
            options->host.trace = false;
        } else if (option == "--require-device") {
            options->requireDevice = true;
        } else if (option == "--trace") {
            options->printTrace = true;
        } else if (option == "--quiet") {
            options->quiet = true;
        } else if (option == "--no-progress") {
            options->progress = false;
        } else if (option == "--remote-configured") {
            options->remoteConfigured = true;
        } else {
            *error = "unknown option " + option + " (xrhost --help lists them)";
            return false;
        }
    }
    // Done after the walk so that "--replay F --frames 9" and "--frames 9 --replay F" fail alike.
    if (!options->replayPath.empty()) {
        if (!options->recordPath.empty()) {
            *error = "--replay and --record exclude each other";
            return false;
        }
        // Frames and capture are tested for being set, not for their value, so even a number equal
        // to the recording's own is refused.
        if (!options->scenarioPath.empty() || options->frames || options->capture ||
            !options->only.empty()) {
            *error = "--replay takes the scenario, frames and subsystems from the recording";
            return false;
        }
    }
    return true;
}
