/*
 * Compares two JSON values and reports the first place where they differ, as a path with both
 * sides shortened. FindDifference walks arrays by index and objects by key, and the first Report
 * ends the walk because its true return passes up through each level. DivergenceText writes a
 * DivergenceReport as a single JSON object.
 */
#include "veyratrace/difference.h"

#include "veyratrace/json_writer.h"

namespace veyratrace {

namespace {

// Signed and unsigned storage of the same number match, so 5 equals 5 either way. Signs are
// compared first because -1 and 18446744073709551615 share the same 64 bits.
bool SameNumber(const Json& a, const Json& b) {
    if (a.is_number_float() || b.is_number_float()) return a.get<double>() == b.get<double>();
    const bool aNegative = a.is_number_integer() && !a.is_number_unsigned() && a.get<int64_t>() < 0;
    const bool bNegative = b.is_number_integer() && !b.is_number_unsigned() && b.get<int64_t>() < 0;
    if (aNegative != bNegative) return false;
    return aNegative ? a.get<int64_t>() == b.get<int64_t>()
                     : a.get<uint64_t>() == b.get<uint64_t>();
}

// Returns true so that callers can return it directly; a null side means the value is absent
// there.
bool Report(const Json* expected, const Json* got, const std::string& path, Difference* out) {
    out->path = path;
    out->expected = ShortText(expected);
    out->got = ShortText(got);
    return true;
}

std::string Child(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

}  // namespace

std::string ShortText(const Json* value) {
    if (value == nullptr) return "<absent>";
    // The replace handler keeps dump from throwing on invalid UTF-8.
    std::string text = value->dump(-1, ' ', false, Json::error_handler_t::replace);
    constexpr size_t kShown = 160;
    if (text.size() > kShown) text = text.substr(0, kShown) + "...";
    return text;
}

bool FindDifference(const Json& expected, const Json& got, const std::string& path,
                    Difference* out) {
    if (expected.is_number() && got.is_number()) {
        return SameNumber(expected, got) ? false : Report(&expected, &got, path, out);
    }
    // Numbers were handled above because equal ones may be stored as different number types.
    if (expected.type() != got.type()) return Report(&expected, &got, path, out);
    if (expected.is_array()) {
        // Runs to the longer length: expected [1,2] against got [1,2,3] reports path [2] with the
        // expected side absent.
        for (size_t i = 0; i < expected.size() || i < got.size(); ++i) {
            const std::string at = path + "[" + std::to_string(i) + "]";
            if (i >= got.size()) return Report(&expected[i], nullptr, at, out);
            if (i >= expected.size()) return Report(nullptr, &got[i], at, out);
            if (FindDifference(expected[i], got[i], at, out)) return true;
        }
        return false;
    }
    if (expected.is_object()) {
        for (auto item = expected.begin(); item != expected.end(); ++item) {
            const auto found = got.find(item.key());
            if (found == got.end())
                return Report(&item.value(), nullptr, Child(path, item.key()), out);
            if (FindDifference(item.value(), *found, Child(path, item.key()), out)) return true;
        }
        // Shared keys were compared above, so this pass looks just for keys that got adds.
        for (auto item = got.begin(); item != got.end(); ++item) {
            if (!expected.contains(item.key())) {
                return Report(nullptr, &item.value(), Child(path, item.key()), out);
            }
        }
        return false;
    }
    return expected == got ? false : Report(&expected, &got, path, out);
}

std::string DivergenceText(const DivergenceReport& report) {
    JsonWriter out;
    const auto text = [&out](const char* key, const std::string& value) {
        out.Key(key);
        out.String(value);
    };
    out.BeginObject();
    out.Key("frame");
    out.Unsigned(report.frame);
    text("stream", report.stream);
    text("call", report.call);
    text("thread", report.thread);
    out.Key("line");
    out.Unsigned(report.line);
    text("field", report.field);
    text("expected", report.expected);
    text("got", report.got);
    text("what", report.what);
    out.EndObject();
    return out.Take();
}

}  // namespace veyratrace
