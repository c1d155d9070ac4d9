/*
 * Walks a schema and a JSON value side by side and stops at the first mismatch, reported as a
 * place, the schema's demand in words and a shortened copy of the value. CheckAgainstSchema starts
 * a Checker at the top; Check tests the value itself and hands arrays and objects to CheckArray
 * and CheckObject, which call Check again for the children with a longer path. Check and Describe
 * both resolve references before they read a keyword. The schema is taken to be well formed:
 * reading a keyword of an unexpected type can throw from the JSON library.
 */
#include "json_schema.h"

#include <cmath>
#include <regex>

using nlohmann::json;

std::string ShortJson(const json& value) {
    std::string text = value.dump();
    // 45 bytes and three dots keep the cut text at the limit of 48.
    if (text.size() > 48) text = text.substr(0, 45) + "...";
    return text;
}

namespace {

std::string Number(double value) {
    // Whole values print without a decimal point, 10.0 as "10". The bound keeps the cast within
    // the range of long long.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    // std::to_string writes six decimals, so 0.25 arrives as "0.250000" and leaves as "0.25".
    std::string text = std::to_string(value);
    while (text.back() == '0') text.pop_back();
    return text;
}

bool IsInteger(const json& value) {
    if (value.is_number_integer()) return true;
    // A float without a fraction counts as an integer, so 3.0 passes and 3.5 does not. Infinity
    // equals its own floor, hence the test for finite values.
    return value.is_number_float() && std::isfinite(value.get<double>()) &&
           value.get<double>() == std::floor(value.get<double>());
}

bool HasType(const json& value, const std::string& type) {
    if (type == "object") return value.is_object();
    if (type == "array") return value.is_array();
    if (type == "string") return value.is_string();
    if (type == "boolean") return value.is_boolean();
    if (type == "integer") return IsInteger(value);
    if (type == "number") return value.is_number();
    if (type == "null") return value.is_null();
    // An unknown type name matches no value, so a misspelled type in the schema shows up as a
    // failed check.
    return false;
}

class Checker {
public:
    explicit Checker(const json& root) : m_Root(root) {}

    // Writes *problem on failure and leaves it alone on success. The tests run from general to
    // specific: type and enum come before bounds and lengths, and children come last, so the
    // reported problem is the outermost one.
    bool Check(const json& schema, const json& value, const std::string& path,
               SchemaProblem* problem) const {
        // The const operator[] of the JSON library must not be given a missing key, which is why a
        // contains test comes before a keyword is read.
        const json& s = Resolve(schema);
        const auto fail = [&](const std::string& where, const std::string& expected,
                              const json& got) {
            *problem = {where, expected, ShortJson(got)};
            return false;
        };
        // An anyOf decides the result alone; keywords beside it are not read.
        if (s.contains("anyOf")) {
            for (const json& option : s["anyOf"]) {
                // The problems of the single options are dropped, because none of them says which
                // option was meant. The failure names all the alternatives at this path instead.
                SchemaProblem ignored;
                if (Check(option, value, path, &ignored)) return true;
            }
            return fail(path, Describe(s), value);
        }
        if (s.contains("type") && !TypeMatches(s["type"], value)) {
            return fail(path, Describe(s), value);
        }
        if (s.contains("enum")) {
            bool found = false;
            for (const json& allowed : s["enum"]) found = found || allowed == value;
            if (!found) return fail(path, Describe(s), value);
        }
        // Bounds apply to any number, whatever the type keyword says. An exclusiveMinimum of 0
        // rejects 0 and accepts 0.001.
        if (value.is_number()) {
            const double number = value.get<double>();
            const bool low =
                (s.contains("minimum") && number < s["minimum"].get<double>()) ||
                (s.contains("exclusiveMinimum") && number <= s["exclusiveMinimum"].get<double>());
            const bool high = s.contains("maximum") && number > s["maximum"].get<double>();
            // NaN compares false with both bounds, so it needs the test for finite values to be
            // rejected.
            if (low || high || !std::isfinite(number)) return fail(path, Describe(s), value);
        }
        if (value.is_string()) {
            const std::string& text = value.get_ref<const std::string&>();
            if ((s.contains("minLength") && text.size() < s["minLength"].get<size_t>()) ||
                (s.contains("maxLength") && text.size() > s["maxLength"].get<size_t>())) {
                return fail(path, Describe(s), value);
            }
            // The search is not anchored: the pattern "ab" accepts "cab" unless it uses ^ and $.
            // An invalid pattern makes std::regex throw.
            if (s.contains("pattern") &&
                !std::regex_search(text, std::regex(s["pattern"].get<std::string>()))) {
                return fail(path, Describe(s), value);
            }
        }
        if (value.is_array()) return CheckArray(s, value, path, problem);
        if (value.is_object()) return CheckObject(s, value, path, problem);
        return true;
    }

    // What a schema asks for, in words.
    std::string Describe(const json& schema) const {
        // Builds the phrase from left to right: type, then bounds, lengths and pattern. An integer
        // with minimum 1 and maximum 10 becomes "a whole number from 1 to 10"; a number with
        // exclusiveMinimum 0 and maximum 5 becomes "a number above 0 up to 5".
        const json& s = Resolve(schema);
        if (s.contains("anyOf")) {
            std::string text = "either ";
            for (size_t i = 0; i < s["anyOf"].size(); ++i) {
                text += (i == 0 ? "" : " or ") + Describe(s["anyOf"][i]);
            }
            return text;
        }
        if (s.contains("enum")) {
            std::string text = s["enum"].size() == 1 ? "" : "one of ";
            for (size_t i = 0; i < s["enum"].size(); ++i) {
                text += (i == 0 ? "" : ", ") + s["enum"][i].dump();
            }
            return text;
        }
        // A type given as a list leaves this empty and is worded as "a value".
        const std::string type = s.contains("type") && s["type"].is_string()
                                     ? s["type"].get<std::string>()
                                     : std::string();
        std::string text = type == "integer"   ? "a whole number"
                           : type == "number"  ? "a number"
                           : type == "string"  ? "a string"
                           : type == "boolean" ? "true or false"
                           : type == "object"  ? "an object"
                           : type == "array"   ? "an array"
                                               : "a value";
        if (type == "array") {
            // With minItems and maxItems both 3 and number items, the text becomes "an array of 3
            // items, each a number".
            const bool exact =
                s.contains("minItems") && s.contains("maxItems") && s["minItems"] == s["maxItems"];
            if (exact) {
                text = "an array of " + s["minItems"].dump();
            } else if (s.contains("minItems") && s["minItems"].get<int>() > 0) {
                text += " of at least " + s["minItems"].dump();
            } else if (s.contains("maxItems")) {
                text += " of at most " + s["maxItems"].dump();
            }
            if (s.contains("items")) {
                const std::string item = Describe(s["items"]);
                text += exact || s.contains("minItems") || s.contains("maxItems")
                            ? " items, each "
                            : " of items, each ";
                text += item;
            }
        }
        const bool hasMin = s.contains("minimum") || s.contains("exclusiveMinimum");
        if (hasMin && s.contains("maximum")) {
            text += s.contains("minimum") ? " from " + Number(s["minimum"].get<double>())
                                          : " above " + Number(s["exclusiveMinimum"].get<double>());
            text +=
                (s.contains("minimum") ? " to " : " up to ") + Number(s["maximum"].get<double>());
        } else if (s.contains("minimum")) {
            text += " of at least " + Number(s["minimum"].get<double>());
        } else if (s.contains("exclusiveMinimum")) {
            text += " above " + Number(s["exclusiveMinimum"].get<double>());
        } else if (s.contains("maximum")) {
            text += " of at most " + Number(s["maximum"].get<double>());
        }
        if (s.contains("minLength") && s.contains("maxLength")) {
            text += " of " + s["minLength"].dump() + " to " + s["maxLength"].dump() + " characters";
        } else if (s.contains("minLength")) {
            text += " that is not empty";
        }
        if (s.contains("pattern")) text += " matching " + s["pattern"].get<std::string>();
        return text;
    }

private:
    // Follows "#/$defs/size" by dropping the "#" and looking up "/$defs/size" from the top of the
    // schema; at() throws if nothing is there. The target replaces the schema that holds the
    // reference, so keywords beside "$ref" are not read. Chains are followed to their end and must
    // not lead back to themselves.
    const json& Resolve(const json& schema) const {
        if (!schema.contains("$ref")) return schema;
        const std::string reference = schema["$ref"].get<std::string>();
        return Resolve(m_Root.at(json::json_pointer(reference.substr(1))));
    }

    static bool TypeMatches(const json& type, const json& value) {
        if (type.is_string()) return HasType(value, type.get<std::string>());
        for (const json& one : type) {
            if (HasType(value, one.get<std::string>())) return true;
        }
        return false;
    }

    bool CheckArray(const json& s, const json& value, const std::string& path,
                    SchemaProblem* problem) const {
        if ((s.contains("minItems") && value.size() < s["minItems"].get<size_t>()) ||
            (s.contains("maxItems") && value.size() > s["maxItems"].get<size_t>())) {
            *problem = {path, Describe(s), ShortJson(value)};
            return false;
        }
        if (!s.contains("items")) return true;
        for (size_t i = 0; i < value.size(); ++i) {
            if (!Check(s["items"], value[i], path + "/" + std::to_string(i), problem)) return false;
        }
        return true;
    }

    bool CheckObject(const json& s, const json& value, const std::string& path,
                     SchemaProblem* problem) const {
        // A named object rather than a temporary, since the reference below may bind to it.
        const json empty = json::object();
        const json& properties = s.contains("properties") ? s["properties"] : empty;
        // Just the literal false closes an object; with any other setting, unlisted keys are
        // accepted unchecked.
        const bool closed =
            s.contains("additionalProperties") && s["additionalProperties"] == false;
        // Unknown keys are looked for before missing ones, so a misspelled required key is
        // reported under the name that was written, next to the known names.
        for (const auto& [key, member] : value.items()) {
            if (!closed || properties.contains(key)) continue;
            std::string allowed;
            for (const auto& [name, ignored] : properties.items()) {
                allowed += (allowed.empty() ? "" : ", ") + name;
            }
            *problem = {path + "/" + Escape(key),
                        "no key \"" + key + "\" here (known: " + allowed + ")", ShortJson(member)};
            return false;
        }
        if (s.contains("required")) {
            for (const json& name : s["required"]) {
                if (value.contains(name.get<std::string>())) continue;
                *problem = {path, "an object with the key " + name.dump(), ShortJson(value)};
                return false;
            }
        }
        // With {"a": ["b"]}, a document that has "a" must have "b" too; without "a" nothing is
        // asked.
        if (s.contains("dependentRequired")) {
            for (const auto& [key, needed] : s["dependentRequired"].items()) {
                if (!value.contains(key)) continue;
                for (const json& name : needed) {
                    if (value.contains(name.get<std::string>())) continue;
                    *problem = {path, "the key " + name.dump() + " beside \"" + key + "\"",
                                ShortJson(value)};
                    return false;
                }
            }
        }
        for (const auto& [key, member] : value.items()) {
            if (!properties.contains(key)) continue;
            if (!Check(properties[key], member, path + "/" + Escape(key), problem)) return false;
        }
        return true;
    }

    // A key as a JSON pointer token.
    static std::string Escape(const std::string& key) {
        std::string token;
        for (char c : key) {
            // Going character by character keeps an inserted "~" from being escaped again: "a/b~c"
            // becomes "a~1b~0c".
            if (c == '~') {
                token += "~0";
            } else if (c == '/') {
                token += "~1";
            } else {
                token += c;
            }
        }
        return token;
    }

    // The whole schema, because references are resolved from its top. Held by reference, so it has
    // to outlive the checker.
    const json& m_Root;
};

}  // namespace

bool CheckAgainstSchema(const json& schema, const json& document, SchemaProblem* problem) {
    return Checker(schema).Check(schema, document, "", problem);
}
