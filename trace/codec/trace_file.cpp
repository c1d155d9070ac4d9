#include "veyratrace/trace_file.h"

#include <fstream>
#include <sstream>

namespace veyratrace {

namespace {

struct KnownKind {
    LineKind kind;
    const char* key;
};

// LineKey and ParseTrace both read this table, so a new kind needs a row here or its lines are
// refused.
constexpr KnownKind kKinds[] = {
    {LineKind::Frame, "frame"}, {LineKind::Platform, "p"}, {LineKind::Callback, "cb"},
    {LineKind::Host, "h"},      {LineKind::Call, "call"},  {LineKind::Return, "ret"},
};

}  // namespace

const char* LineKey(LineKind kind) {
    for (const KnownKind& known : kKinds) {
        if (known.kind == kind) return known.key;
    }
    return "?";
}

bool ParseTrace(const std::string& text, const std::string& source, TraceFile* out,
                std::string* error) {
    out->lines.clear();
    std::istringstream lines(text);
    std::string line;
    uint32_t number = 0, frame = 0;
    const auto fail = [&](const std::string& why) {
        *error = source + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        // Blank lines count too, so number stays the line's place in the text, which
        // veyratrace_replay_callback looks up.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        Json json = Json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object() || json.empty()) {
            return fail("not a JSON object on one line");
        }
        if (number == 1) {
            const auto version = json.find("veyra-trace");
            if (version == json.end() || !version->is_number_unsigned() ||
                version->get<uint64_t>() != kTraceVersion) {
                return fail("not a Veyra trace of version " + std::to_string(kTraceVersion));
            }
            out->header = std::move(json);
            continue;
        }
        TraceLine parsed;
        parsed.number = number;
        // The first member decides the kind, so Json must keep members in the order written;
        // sorted, {"p":..., "a":...} would begin with a and be refused.
        const std::string& key = json.begin().key();
        bool known = false;
        for (const KnownKind& kind : kKinds) {
            if (key == kind.key) {
                parsed.kind = kind.kind;
                known = true;
            }
        }
        if (!known) return fail("unknown line \"" + key + "\"");
        const Json& first = json.begin().value();
        if (parsed.kind == LineKind::Frame) {
            if (!first.is_number_unsigned() || first.get<uint64_t>() > UINT32_MAX) {
                return fail("a frame number must be a whole number");
            }
            // Holds for the lines that follow until the next frame line; lines before the first
            // one get frame 0.
            frame = static_cast<uint32_t>(first.get<uint64_t>());
        } else if (!first.is_string()) {
            return fail("\"" + key + "\" must name the call");
        } else {
            parsed.name = first.get<std::string>();
        }
        parsed.frame = frame;
        const auto thread = json.find("t");
        parsed.thread =
            thread != json.end() && thread->is_string() ? thread->get<std::string>() : "main";
        // Moved last, because key and first refer into json until here.
        parsed.json = std::move(json);
        out->lines.push_back(std::move(parsed));
    }
    if (number == 0) return fail("empty file");
    if (out->header.is_null()) return fail("no header line");
    return true;
}

bool ReadTraceFile(const std::string& path, TraceFile* out, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot read the trace " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseTrace(text.str(), path, out, error);
}

}  // namespace veyratrace
