/*
 * Converts records in memory to JSON and back, from tables that give each field's name, kind,
 * offset and count. EncodeRecord calls EncodeElements, which calls EncodeScalar, which returns to
 * EncodeRecord for nested records; the Decode functions mirror this. Books turns handles and
 * addresses into tokens and back, and the arena owns strings and arrays made while decoding.
 * Decoding fills fields in table order and reads counts and texture sizes from the record being
 * filled, so those fields must come before the ones that use them.
 */
#include "veyratrace/record_layout.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace veyratrace {

namespace {

constexpr uint64_t kNoHandle = ~uint64_t{0};
// Bounds the reading of a Text whose terminator does not come sooner.
constexpr size_t kMaxText = 4096;
constexpr size_t kMaxDecodedBytes = size_t{64} << 20;

template <typename T>
T Load(const void* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void Store(void* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

// Signed kinds are sign-extended, so -1 in an I8 becomes 0xFFFFFFFFFFFFFFFF and ElementCount can
// still see the sign.
uint64_t LoadUnsigned(Kind kind, const void* at) {
    switch (kind) {
        case Kind::U8: return Load<uint8_t>(at);
        case Kind::U16: return Load<uint16_t>(at);
        case Kind::U32: return Load<uint32_t>(at);
        case Kind::I8: return static_cast<uint64_t>(Load<int8_t>(at));
        case Kind::I16: return static_cast<uint64_t>(Load<int16_t>(at));
        case Kind::I32: return static_cast<uint64_t>(Load<int32_t>(at));
        default: return Load<uint64_t>(at);
    }
}

const FieldLayout* FindField(const RecordLayout& layout, const char* name) {
    for (const FieldLayout& field : layout.fields) {
        if (std::strcmp(field.name, name) == 0) return &field;
    }
    return nullptr;
}

// How many elements a counted or pointed-at field holds in this record: at
// most the inline extent, or for a pointer what the count says (saturated).
uint64_t ElementCount(const RecordLayout& layout, const FieldLayout& field, const void* record) {
    // An extent of 0 marks a single value that is not an array.
    const uint64_t count = field.extent == 0 ? 1 : field.extent;
    if (field.countField == nullptr) return count;
    const FieldLayout* counter = FindField(layout, field.countField);
    // A counter that is missing or not an integer gives 0 elements, so no memory is read on a
    // guessed length.
    if (counter == nullptr || !IsInteger(counter->kind)) return 0;
    const auto* base = static_cast<const uint8_t*>(record);
    uint64_t units = LoadUnsigned(counter->kind, base + counter->offset);
    // Relies on the signed kinds standing together in Kind, from I8 to I64.
    const bool isSigned = counter->kind >= Kind::I8 && counter->kind <= Kind::I64;
    if (isSigned && static_cast<int64_t>(units) < 0) units = 0;
    // multiplier must not be 0, since it divides here. A counter of 5 with multiplier 3 wants 15
    // elements; an inline field of extent 8 still gets 8.
    const uint64_t wanted =
        units > UINT64_MAX / field.multiplier ? UINT64_MAX : units * field.multiplier;
    if (field.indirect) return wanted;
    return wanted < count ? wanted : count;
}

size_t ElementSize(Kind kind, RecordRef record) {
    return kind == Kind::Record ? record().size : KindSize(kind);
}

void EncodeScalar(Kind kind, RecordRef record, const void* at, JsonWriter& out, Books& books,
                  Flow flow) {
    switch (kind) {
        case Kind::U8:
        case Kind::U16:
        case Kind::U32:
        case Kind::U64: return out.Unsigned(LoadUnsigned(kind, at));
        case Kind::I8: return out.Signed(Load<int8_t>(at));
        case Kind::I16: return out.Signed(Load<int16_t>(at));
        case Kind::I32: return out.Signed(Load<int32_t>(at));
        case Kind::I64: return out.Signed(Load<int64_t>(at));
        case Kind::F32: return out.Float(Load<float>(at));
        // An all-ones handle means none, while 0 goes to books like other values. Textures below
        // differ: there 0 is the empty name and is written as a number.
        case Kind::Handle: {
            const auto handle = Load<uint64_t>(at);
            return handle == kNoHandle ? out.String("none")
                                       : out.String(books.Token(kind, handle, flow));
        }
        case Kind::Texture: {
            const auto name = Load<uint64_t>(at);
            return name == 0 ? out.Unsigned(0) : out.String(books.Token(kind, name, flow));
        }
        case Kind::Pointer:
        case Kind::Object: {
            const auto address = reinterpret_cast<uintptr_t>(Load<const void*>(at));
            return address == 0 ? out.Null() : out.String(books.Token(kind, address, flow));
        }
        case Kind::Function:
            // The address is not recorded, just whether there was one.
            return Load<const void*>(at) == nullptr ? out.Null() : out.String("set");
        case Kind::Text: {
            const char* text = Load<const char*>(at);
            if (text == nullptr) return out.Null();
            size_t length = 0;
            while (length < kMaxText && text[length] != '\0') ++length;
            return out.String(std::string_view(text, length));
        }
        case Kind::Record: return EncodeRecord(record(), at, out, books);
    }
}

// Numbers as the record holds them; out-of-range or malformed input gives 0.
uint64_t DecodeUnsigned(const Json& in) {
    if (in.is_number_unsigned()) return in.get<uint64_t>();
    // A negative number keeps its 64-bit pattern, so narrowing in DecodeScalar restores it: -3
    // stored as I8 is -3 again.
    if (in.is_number_integer()) return static_cast<uint64_t>(in.get<int64_t>());
    if (in.is_number_float()) {
        const double value = in.get<double>();
        // 1.8e19 lies below 2^64, about 1.845e19, so the cast stays in range; negatives and NaN
        // fail the test and give 0.
        return value >= 0 && value < 1.8e19 ? static_cast<uint64_t>(value) : 0;
    }
    return 0;
}

// Reads back the three strings that JsonWriter::Float writes for values JSON cannot hold; other
// text gives 0.
float DecodeFloat(const Json& in) {
    if (in.is_number()) return static_cast<float>(in.get<double>());
    if (in.is_string()) {
        const std::string& text = in.get_ref<const std::string&>();
        if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (text == "Infinity") return std::numeric_limits<float>::infinity();
        if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    return 0.0f;
}

// Input of the wrong type is not an error: numbers, handles and textures become 0, pointers and
// texts become null.
void DecodeScalar(Kind kind, RecordRef record, const Json& in, void* at, Books& books, Arena& arena,
                  const std::string& path, const TextureHint& hint) {
    switch (kind) {
        case Kind::U8: return Store(at, static_cast<uint8_t>(DecodeUnsigned(in)));
        case Kind::U16: return Store(at, static_cast<uint16_t>(DecodeUnsigned(in)));
        case Kind::U32: return Store(at, static_cast<uint32_t>(DecodeUnsigned(in)));
        case Kind::U64: return Store(at, DecodeUnsigned(in));
        case Kind::I8: return Store(at, static_cast<int8_t>(DecodeUnsigned(in)));
        case Kind::I16: return Store(at, static_cast<int16_t>(DecodeUnsigned(in)));
        case Kind::I32: return Store(at, static_cast<int32_t>(DecodeUnsigned(in)));
        case Kind::I64: return Store(at, static_cast<int64_t>(DecodeUnsigned(in)));
        case Kind::F32: return Store(at, DecodeFloat(in));
        case Kind::Handle: {
            if (in.is_string() && in.get_ref<const std::string&>() == "none") {
                return Store(at, kNoHandle);
            }
            return Store(at, in.is_string()
                                 ? books.Value(kind, in.get_ref<const std::string&>(), hint)
                                 : uint64_t{0});
        }
        case Kind::Texture:
            return Store(at, in.is_string()
                                 ? books.Value(kind, in.get_ref<const std::string&>(), hint)
                                 : uint64_t{0});
        case Kind::Pointer:
        case Kind::Object: {
            const uint64_t address =
                in.is_string() ? books.Value(kind, in.get_ref<const std::string&>(), hint) : 0;
            return Store(at, reinterpret_cast<const void*>(static_cast<uintptr_t>(address)));
        }
        case Kind::Function: return;  // a function cannot be read back; the bytes stay
        case Kind::Text:
            // The record keeps just a pointer, so the characters are copied into the arena, which
            // must outlive the use of the record.
            return Store(at, in.is_string() ? arena.Copy(in.get_ref<const std::string&>())
                                            : static_cast<const char*>(nullptr));
        case Kind::Record: return DecodeRecord(record(), in, at, books, arena, path);
    }
}

}  // namespace

// A record has no fixed size and gives 0; ElementSize asks its layout instead.
size_t KindSize(Kind kind) {
    switch (kind) {
        case Kind::U8:
        case Kind::I8: return 1;
        case Kind::U16:
        case Kind::I16: return 2;
        case Kind::U32:
        case Kind::I32:
        case Kind::F32: return 4;
        case Kind::U64:
        case Kind::I64:
        case Kind::Handle:
        case Kind::Texture: return 8;
        case Kind::Pointer:
        case Kind::Object:
        case Kind::Function:
        case Kind::Text: return sizeof(void*);
        case Kind::Record: return 0;
    }
    return 0;
}

// Relies on the integer kinds coming first in Kind and ending with I64.
bool IsInteger(Kind kind) { return kind <= Kind::I64; }

// Like As, Limit and Of, returns a changed copy and leaves the original alone, so calls can be
// chained.
FieldLayout FieldLayout::CountedBy(const char* field, uint32_t times) const {
    FieldLayout counted = *this;
    counted.countField = field;
    counted.multiplier = times;
    return counted;
}

FieldLayout FieldLayout::As(Kind other) const {
    FieldLayout changed = *this;
    changed.kind = other;
    return changed;
}

// Lowers the extent but does not raise it: 16 limited to 4 becomes 4, limited to 32 stays 16, and
// a single value (0) stays single.
FieldLayout FieldLayout::Limit(uint32_t elements) const {
    FieldLayout limited = *this;
    if (elements < limited.extent) limited.extent = elements;
    return limited;
}

FieldLayout FieldLayout::Of(RecordRef other) const {
    FieldLayout changed = *this;
    changed.kind = Kind::Record;
    changed.record = other;
    return changed;
}

// A bare value is written just for a non-array with count 1; a single value whose counter is 0
// becomes [].
void EncodeElements(Kind kind, RecordRef record, const void* first, size_t count, bool array,
                    JsonWriter& out, Books& books, Flow flow) {
    if (!array && count == 1) return EncodeScalar(kind, record, first, out, books, flow);
    const size_t size = ElementSize(kind, record);
    out.BeginArray();
    for (size_t i = 0; i < count; ++i) {
        EncodeScalar(kind, record, static_cast<const uint8_t*>(first) + i * size, out, books, flow);
    }
    out.EndArray();
}

// A compact layout is written as an array by position, so reordering its fields changes the
// format; otherwise fields are keyed by name.
void EncodeRecord(const RecordLayout& layout, const void* record, JsonWriter& out, Books& books) {
    const auto* base = static_cast<const uint8_t*>(record);
    if (layout.compact) {
        out.BeginArray();
    } else {
        out.BeginObject();
    }
    for (const FieldLayout& field : layout.fields) {
        if (!layout.compact) out.Key(field.name);
        const uint64_t wanted = ElementCount(layout, field, record);
        // The count of a pointed-at field comes from the record with no extent to bound it, so it
        // is capped here.
        const size_t count = static_cast<size_t>(wanted < kMaxElements ? wanted : kMaxElements);
        if (field.indirect) {
            const void* elements = Load<const void*>(base + field.offset);
            if (elements == nullptr) {
                out.Null();
            } else {
                EncodeElements(field.kind, field.record, elements, count, true, out, books,
                               Flow::In);
            }
        } else {
            EncodeElements(field.kind, field.record, base + field.offset, count, field.extent != 0,
                           out, books, Flow::In);
        }
    }
    if (layout.compact) {
        out.EndArray();
    } else {
        out.EndObject();
    }
}

// Extra input elements are dropped, and elements the input lacks keep the bytes they had.
void DecodeElements(Kind kind, RecordRef record, const Json& in, void* first, size_t count,
                    bool array, Books& books, Arena& arena, const std::string& path,
                    const TextureHint& hint) {
    const size_t size = ElementSize(kind, record);
    auto* base = static_cast<uint8_t*>(first);
    // A compact record is itself a JSON array, so an array as input does not prove there are
    // several elements; with the flag off, the whole input goes to one element.
    if (!array || !in.is_array()) {
        if (count >= 1) DecodeScalar(kind, record, in, base, books, arena, path, hint);
        return;
    }
    for (size_t i = 0; i < count && i < in.size(); ++i) {
        DecodeScalar(kind, record, in[i], base + i * size, books, arena,
                     path + "[" + std::to_string(i) + "]", hint);
    }
}

// Input of the wrong shape, or a missing field, leaves the bytes as they were. In fresh arena
// memory that means zero.
void DecodeRecord(const RecordLayout& layout, const Json& in, void* record, Books& books,
                  Arena& arena, const std::string& path) {
    if (layout.compact ? !in.is_array() : !in.is_object()) return;
    auto* base = static_cast<uint8_t*>(record);
    for (size_t index = 0; index < layout.fields.size(); ++index) {
        const FieldLayout& field = layout.fields[index];
        const Json* found = nullptr;
        if (layout.compact) {
            if (index < in.size()) found = &in[index];
        } else {
            const auto named = in.find(field.name);
            if (named != in.end()) found = &*named;
        }
        if (found == nullptr) continue;
        const std::string fieldPath = path.empty() ? field.name : path + "." + field.name;
        TextureHint hint;
        if (field.kind == Kind::Texture) {
            // The size of the record around the name; depth by the name of its place.
            for (const char* dimension : {"width", "height"}) {
                // A sibling that is missing or not U32 leaves that dimension of the hint at its
                // default.
                const FieldLayout* sibling = FindField(layout, dimension);
                if (sibling == nullptr || sibling->kind != Kind::U32) continue;
                const auto value = Load<uint32_t>(base + sibling->offset);
                (dimension[0] == 'w' ? hint.width : hint.height) = value;
            }
            // The whole path is searched, so an enclosing name counts as well: depthTarget.texture
            // gives true.
            hint.depth = fieldPath.find("depth") != std::string::npos;
        }
        if (field.indirect) {
            const Json& elements = *found;
            if (!elements.is_array()) {
                Store(base + field.offset, static_cast<const void*>(nullptr));
                continue;
            }
            // More than a replay makes room for is no array: a pointer to
            // fewer elements than the count says would be read past.
            const uint64_t count = ElementCount(layout, field, record);
            const size_t size = ElementSize(field.kind, field.record);
            // The count is tested first, so the product is formed from a bounded number.
            if (count > kMaxElements || count * size > kMaxDecodedBytes) {
                Store(base + field.offset, static_cast<const void*>(nullptr));
                continue;
            }
            // Room is made for the count in the record, not the length of the input: with a count
            // of 3 and 2 elements given, the third stays zero.
            void* storage = arena.Allocate(static_cast<size_t>(count) * size);
            DecodeElements(field.kind, field.record, elements, storage, static_cast<size_t>(count),
                           true, books, arena, fieldPath, hint);
            Store(base + field.offset, static_cast<const void*>(storage));
        } else {
            // ElementCount caps an inline field at its extent, so a decoded counter of 9 for a
            // field of 4 fills 4 and does not run into the next field.
            const size_t count = static_cast<size_t>(ElementCount(layout, field, record));
            DecodeElements(field.kind, field.record, *found, base + field.offset, count,
                           field.extent != 0, books, arena, fieldPath, hint);
        }
    }
}

}  // namespace veyratrace
