/*
 * Builds compact JSON by appending to one string. Separate places the commas from two flags,
 * m_First and m_AfterKey, so values and containers go through it before they are written. Nesting
 * is not checked: the caller pairs begins with ends and puts a Key before each value in an object.
 */
#include "veyratrace/json_writer.h"

#include <charconv>
#include <cmath>

namespace veyratrace {

// In {"a":1,"b":2}, "a" is first and 1 follows a key, so neither gets a comma; "b" does.
void JsonWriter::Separate() {
    if (m_AfterKey) {
        m_AfterKey = false;
        return;
    }
    if (!m_First) m_Text += ',';
    m_First = false;
}

void JsonWriter::BeginObject() {
    Separate();
    m_Text += '{';
    m_First = true;
}

void JsonWriter::EndObject() {
    m_Text += '}';
    // The closed object is now an element of its parent, so the next sibling needs a comma.
    m_First = false;
}

void JsonWriter::BeginArray() {
    Separate();
    m_Text += '[';
    m_First = true;
}

void JsonWriter::EndArray() {
    m_Text += ']';
    m_First = false;
}

void JsonWriter::Key(std::string_view key) {
    String(key);
    m_Text += ':';
    m_AfterKey = true;
}

void JsonWriter::Null() {
    Separate();
    m_Text += "null";
}

void JsonWriter::Bool(bool value) {
    Separate();
    m_Text += value ? "true" : "false";
}

void JsonWriter::Unsigned(uint64_t value) {
    Separate();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_Text.append(digits, end);
}

void JsonWriter::Signed(int64_t value) {
    Separate();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_Text.append(digits, end);
}

void JsonWriter::Float(float value) {
    // JSON has no such numbers; DecodeFloat turns these strings back.
    if (std::isnan(value)) return String("NaN");
    if (std::isinf(value)) return String(value > 0 ? "Infinity" : "-Infinity");
    Separate();
    // "-0" would read back as the integer 0.
    if (value == 0 && std::signbit(value)) {
        m_Text += "-0.0";
        return;
    }
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_Text.append(digits, end);
}

void JsonWriter::String(std::string_view text) {
    Separate();
    static constexpr char kHex[] = "0123456789abcdef";
    m_Text += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            m_Text += '\\';
            m_Text += c;
        } else if (c == '\n') {
            m_Text += "\\n";
        } else if (byte < 0x20 || byte >= 0x7F) {
            m_Text += "\\u00";
            m_Text += kHex[byte >> 4];
            m_Text += kHex[byte & 15];
        } else {
            m_Text += c;
        }
    }
    m_Text += '"';
}

// json must be one complete value, since it goes in unescaped.
void JsonWriter::Raw(std::string_view json) {
    Separate();
    m_Text += json;
}

std::string JsonWriter::Take() {
    std::string text = std::move(m_Text);
    // A moved-from string has unspecified content, and the flags must restart too.
    Clear();
    return text;
}

void JsonWriter::Clear() {
    m_Text.clear();
    m_First = true;
    m_AfterKey = false;
}

}  // namespace veyratrace
