/*
 * Sends the record encoder's token lookups, in both directions, to the trace core's C functions,
 * and builds the small JSON pieces from which the wrappers put a line together.
 */
#include "trace_encoding.h"

#include "veyratrace/api.h"

namespace tracehost {

namespace {

class CoreBooksClient : public veyratrace::Books {
public:
    std::string Token(veyratrace::Kind kind, uint64_t value, veyratrace::Flow flow) override {
        char token[32];
        veyratrace_token(static_cast<uint32_t>(kind), value, flow == veyratrace::Flow::Out ? 1 : 0,
                         token, sizeof token);
        return token;
    }
    uint64_t Value(veyratrace::Kind kind, std::string_view token,
                   const veyratrace::TextureHint& hint) override {
        // A string_view need not end in a zero byte, but the C function takes no length, hence the
        // copy.
        const std::string text(token);
        return veyratrace_token_value(static_cast<uint32_t>(kind), text.c_str(), hint.width,
                                      hint.height, hint.depth ? 1 : 0);
    }
};

}  // namespace

veyratrace::Books& Books() {
    static CoreBooksClient books;
    return books;
}

Inputs& Inputs::Text(const char* text) {
    if (text == nullptr) return Null();
    m_Out.String(text);
    return *this;
}

Inputs& Inputs::Set(const void* pointer) {
    if (pointer == nullptr) return Null();
    m_Out.String("set");
    return *this;
}

std::string NumberText(int64_t value) { return std::to_string(value); }

// The text goes in unescaped, so it must already be JSON: "id" with "7" gives {"id":7}.
std::string NamedText(const char* name, const std::string& json) {
    veyratrace::JsonWriter out;
    out.BeginObject();
    out.Key(name);
    out.Raw(json);
    out.EndObject();
    return out.Take();
}

}  // namespace tracehost
