// A trace line as it is written: compact JSON, keys in the order given,
// 32-bit floats in the shortest form that reads back to the same float
// (negative zero as -0.0, non-finite ones as the strings "NaN", "Infinity",
// "-Infinity"), bytes
// outside printable ASCII escaped, so that every line is valid UTF-8.
//
// Threads: one writer per thread; it holds no shared state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veyratrace {

class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The next value's key inside an object.
    void Key(std::string_view key);

    void Null();
    void Bool(bool value);
    void Unsigned(uint64_t value);
    void Signed(int64_t value);
    void Float(float value);
    void String(std::string_view text);
    // A value already encoded as JSON.
    void Raw(std::string_view json);

    const std::string& Text() const { return m_Text; }
    std::string Take();
    void Clear();

private:
    void Separate();

    std::string m_Text;
    bool m_First = true;      // the next value opens its container
    bool m_AfterKey = false;  // the next value follows its key
};

}  // namespace veyratrace
