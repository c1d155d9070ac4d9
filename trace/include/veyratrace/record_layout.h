// How a trace writes a boundary record and reads it back: the record's
// fields, each with its name, offset and kind, as a JSON object keyed by the
// field names in declaration order. Fields a record keeps for the other
// side's own use (unread, unwritten, padding) are left out of its list, so a
// trace holds only what crosses the boundary. Tokens for handles, texture
// names and addresses come from the Books.
//
// A record is described once, beside nothing but its own declaration:
//
//     VT_DECLARE_RECORD(simdevice::vendor::FrameUid)          // in a header
//     VT_DEFINE_RECORD(simdevice::vendor::FrameUid,           // in one file
//                      VT_FIELD(first), VT_FIELD(second))
//
// Threads: the descriptions are immutable once built (on first use, which
// C++ makes thread-safe); encoding and decoding touch only their arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "veyratrace/arena.h"
#include "veyratrace/books.h"
#include "veyratrace/json_writer.h"

namespace veyratrace {

using Json = nlohmann::ordered_json;

enum class Kind : uint8_t {
    U8,
    U16,
    U32,
    U64,
    I8,
    I16,
    I32,
    I64,
    F32,
    Handle,    // a vendor handle: token "h", all bits set "none"
    Texture,   // a GL texture name: token "g", 0 for none
    Pointer,   // an address the platform hands out: token "p", null
    Object,    // an address the plug-in hands out: token "o", null
    Function,  // a function pointer: "set" or null
    Text,      // a C string, or null
    Record,
};

// Bytes of one element of a kind; records have their own size.
size_t KindSize(Kind kind);
bool IsInteger(Kind kind);

struct RecordLayout;
using RecordRef = const RecordLayout& (*)();

struct FieldLayout {
    const char* name;
    uint32_t offset;
    Kind kind;                         // of each element
    uint32_t extent = 0;               // elements held inline; 0: a single value
    RecordRef record = nullptr;        // for Kind::Record
    const char* countField = nullptr;  // a sibling integer field: how many elements count
    uint32_t multiplier = 1;           // elements per unit of the count
    bool indirect = false;             // the field points at the elements

    // An inline array of which only as many elements as `field` (times
    // `times`) says are meaningful.
    FieldLayout CountedBy(const char* field, uint32_t times = 1) const;
    // The field holds a value of another kind of the same size (a 64-bit
    // handle, a texture name).
    FieldLayout As(Kind other) const;
    // Only the first `elements` of an inline array are meaningful.
    FieldLayout Limit(uint32_t elements) const;
    // The elements, when the field is a pointer, are of this description.
    FieldLayout Of(RecordRef other) const;
};

struct RecordLayout {
    const char* name;
    uint32_t size;
    std::vector<FieldLayout> fields;
    // Written as an array of the field values in order, for a small id
    // ("[1129599564,3]") that would otherwise repeat its two keys.
    bool compact = false;
};

// Writes one record as an object.
void EncodeRecord(const RecordLayout& layout, const void* record, JsonWriter& out, Books& books);
// Writes `count` elements starting at `first`: a single value when `array`
// is false and count is 1, else an array.
void EncodeElements(Kind kind, RecordRef record, const void* first, size_t count, bool array,
                    JsonWriter& out, Books& books, Flow flow);

// Fills `record` from an object; fields the object lacks keep their bytes.
// Arrays a field points at are made in `arena`, at most `kMaxElements`.
void DecodeRecord(const RecordLayout& layout, const Json& in, void* record, Books& books,
                  Arena& arena, const std::string& path);
// `array` as for EncodeElements: a single value is read from the value
// itself, else `count` elements from an array.
void DecodeElements(Kind kind, RecordRef record, const Json& in, void* first, size_t count,
                    bool array, Books& books, Arena& arena, const std::string& path,
                    const TextureHint& hint = {});

inline constexpr size_t kMaxElements = size_t{1} << 22;

// ---- Describing records ---------------------------------------------------

template <typename T>
inline constexpr bool kHasLayout = false;

template <typename T>
const RecordLayout& LayoutOf();

template <typename T>
constexpr Kind KindOf() {
    if constexpr (std::is_enum_v<T>) {
        return KindOf<std::underlying_type_t<T>>();
    } else if constexpr (std::is_same_v<T, float>) {
        return Kind::F32;
    } else if constexpr (std::is_same_v<T, bool>) {
        return Kind::U8;
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return sizeof(T) == 1   ? Kind::I8
               : sizeof(T) == 2 ? Kind::I16
               : sizeof(T) == 4 ? Kind::I32
                                : Kind::I64;
    } else if constexpr (std::is_integral_v<T>) {
        return sizeof(T) == 1   ? Kind::U8
               : sizeof(T) == 2 ? Kind::U16
               : sizeof(T) == 4 ? Kind::U32
                                : Kind::U64;
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return Kind::Text;
    } else if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>) {
        return Kind::Function;
    } else if constexpr (std::is_pointer_v<T>) {
        return Kind::Pointer;
    } else {
        static_assert(kHasLayout<T>, "a record field of an undescribed record");
        return Kind::Record;
    }
}

template <typename T>
constexpr RecordRef RecordOf() {
    if constexpr (std::is_class_v<T>) {
        return &LayoutOf<T>;
    } else {
        return nullptr;
    }
}

// A member of type M (a value or an inline array, of any rank).
template <typename M>
FieldLayout MakeField(const char* name, size_t offset) {
    using Element = std::remove_cv_t<std::remove_all_extents_t<M>>;
    FieldLayout field{name, static_cast<uint32_t>(offset), KindOf<Element>()};
    if constexpr (std::is_array_v<M>) field.extent = sizeof(M) / sizeof(Element);
    field.record = RecordOf<Element>();
    return field;
}

// A pointer member M to elements, as many as `countField` (times `times`).
template <typename M>
FieldLayout MakePointsAt(const char* name, size_t offset, const char* countField, uint32_t times) {
    static_assert(std::is_pointer_v<M>, "a field pointing at elements must be a pointer");
    using Element = std::remove_cv_t<std::remove_pointer_t<M>>;
    FieldLayout field{name, static_cast<uint32_t>(offset), KindOf<Element>()};
    field.record = RecordOf<Element>();
    field.countField = countField;
    field.multiplier = times;
    field.indirect = true;
    return field;
}

}  // namespace veyratrace

#define VT_DECLARE_RECORD(Type)                    \
    namespace veyratrace {                         \
    template <>                                    \
    inline constexpr bool kHasLayout<Type> = true; \
    template <>                                    \
    const RecordLayout& LayoutOf<Type>();          \
    }

#define VT_DEFINE_RECORD(Type, ...)                                              \
    namespace veyratrace {                                                       \
    template <>                                                                  \
    const RecordLayout& LayoutOf<Type>() {                                       \
        using Self [[maybe_unused]] = Type;                                      \
        static const RecordLayout layout{#Type, sizeof(Type),                    \
                                         std::vector<FieldLayout>{__VA_ARGS__}}; \
        return layout;                                                           \
    }                                                                            \
    }

// A record written as an array of its values (RecordLayout::compact).
#define VT_DEFINE_COMPACT_RECORD(Type, ...)                                            \
    namespace veyratrace {                                                             \
    template <>                                                                        \
    const RecordLayout& LayoutOf<Type>() {                                             \
        using Self [[maybe_unused]] = Type;                                            \
        static const RecordLayout layout{#Type, sizeof(Type),                          \
                                         std::vector<FieldLayout>{__VA_ARGS__}, true}; \
        return layout;                                                                 \
    }                                                                                  \
    }

// Inside VT_DEFINE_RECORD.
#define VT_FIELD(member) \
    ::veyratrace::MakeField<decltype(Self::member)>(#member, offsetof(Self, member))
#define VT_POINTS_AT(member, countField, times)                                         \
    ::veyratrace::MakePointsAt<decltype(Self::member)>(#member, offsetof(Self, member), \
                                                       countField, times)
