// Helpers for the host side's lines: the books of the trace core, and the
// parts of a line built as JSON text.
//
// Threads: any; the books guard themselves, a builder is one thread's.
#pragma once

#include <cstdint>
#include <string>

#include "trace_host_records.h"
#include "veyratrace/json_writer.h"

namespace tracehost {

// The trace core's books, reached through its C interface.
veyratrace::Books& Books();

// The inputs of a call as a JSON array, built in order.
class Inputs {
public:
    Inputs() { m_Out.BeginArray(); }
    Inputs& Unsigned(uint64_t value) {
        m_Out.Unsigned(value);
        return *this;
    }
    Inputs& Signed(int64_t value) {
        m_Out.Signed(value);
        return *this;
    }
    Inputs& Float(float value) {
        m_Out.Float(value);
        return *this;
    }
    Inputs& Text(const char* text);
    Inputs& Null() {
        m_Out.Null();
        return *this;
    }
    // Whether a pointer is set ("set" or null).
    Inputs& Set(const void* pointer);
    Inputs& Raw(const std::string& json) {
        m_Out.Raw(json);
        return *this;
    }
    template <typename T>
    Inputs& Record(const T* record) {
        if (record == nullptr) return Null();
        veyratrace::EncodeRecord(veyratrace::LayoutOf<T>(), record, m_Out, Books());
        return *this;
    }
    std::string Done() {
        m_Out.EndArray();
        return m_Out.Take();
    }

private:
    veyratrace::JsonWriter m_Out;
};

// One record, or null, as JSON text.
template <typename T>
std::string RecordText(const T* record) {
    veyratrace::JsonWriter out;
    if (record == nullptr) {
        out.Null();
    } else {
        veyratrace::EncodeRecord(veyratrace::LayoutOf<T>(), record, out, Books());
    }
    return out.Take();
}

std::string NumberText(int64_t value);
// An object of one named value: {"name":value}.
std::string NamedText(const char* name, const std::string& json);

}  // namespace tracehost
