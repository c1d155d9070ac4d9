/*
 * Converts the arguments and result of a call to JSON and back, following a CallLayout. Each
 * args[i] points at the storage of argument i, so for pointer parameters that storage holds one
 * more pointer to follow. EncodeInputs, EncodeOutputs and EncodeResult write; DecodeInputs
 * rebuilds the arguments in slots, and DecodeOutputs and DecodeResult put recorded values into the
 * caller's memory. Byte blocks take their sizes from other parameters through SizeOf, and memory
 * made while decoding belongs to the arena.
 */
#include "veyratrace/call_layout.h"

#include <cctype>

#include "veyratrace/bytes.h"

namespace veyratrace {

namespace {

constexpr size_t kMaxBytes = size_t{64} << 20;

const void* PointerArg(void* const* args, size_t i) {
    const void* pointer;
    std::memcpy(&pointer, args[i], sizeof pointer);
    return pointer;
}

// KindSize answers 0 for a record, so its size comes from its own layout.
size_t ElementSize(const ParamLayout& param) {
    return param.kind == Kind::Record ? param.record().size : KindSize(param.kind);
}

// A negative I8, I16 or I32 reads as 0, so an I32 of -1 means an empty block and not 4294967295
// bytes.
uint64_t IntegerAt(Kind kind, const void* at) {
    switch (kind) {
        case Kind::U8: return *static_cast<const uint8_t*>(at);
        case Kind::I8:
            return *static_cast<const int8_t*>(at) < 0 ? 0 : *static_cast<const uint8_t*>(at);
        case Kind::U16:
        case Kind::I16: {
            int16_t v;
            std::memcpy(&v, at, 2);
            return kind == Kind::I16 && v < 0 ? 0 : static_cast<uint16_t>(v);
        }
        case Kind::U32:
        case Kind::I32: {
            int32_t v;
            std::memcpy(&v, at, 4);
            return kind == Kind::I32 && v < 0 ? 0 : static_cast<uint32_t>(v);
        }
        default: {
            uint64_t v;
            std::memcpy(&v, at, 8);
            return v;
        }
    }
}

// The value of parameter `i` for a size: a value as passed, or what an
// output parameter points at.
uint64_t SizeValue(const CallLayout& layout, void* const* args, int i) {
    // 1 is the neutral factor, so an index outside the list leaves the product as it was.
    if (i < 0 || static_cast<size_t>(i) >= layout.params.size()) return 1;
    const ParamLayout& param = layout.params[static_cast<size_t>(i)];
    if (!IsInteger(param.kind)) return 0;
    if (param.role == Role::Value) return IntegerAt(param.kind, args[i]);
    const void* pointee = PointerArg(args, static_cast<size_t>(i));
    return pointee == nullptr ? 0 : IntegerAt(param.kind, pointee);
}

// How many elements (or bytes) a sized parameter holds, bounded.
size_t SizeOf(const CallLayout& layout, const ParamLayout& param, void* const* args, size_t limit) {
    uint64_t size = param.multiplier;
    for (int from : param.sizeFrom) {
        if (from < 0) continue;
        const uint64_t factor = SizeValue(layout, args, from);
        // Dividing the limit first avoids overflow. With multiplier 4 and factors 65536 and 65536
        // under 64 MiB, the first gives 262144; then 262144 > 1024 returns the limit.
        if (factor != 0 && size > limit / factor) return limit;
        size *= factor;
    }
    return size > limit ? limit : static_cast<size_t>(size);
}

void EncodeBlock(const ParamLayout& param, const void* bytes, size_t size, JsonWriter& out) {
    // Bytes keeps the content; otherwise size and hash are kept, from which the content cannot be
    // rebuilt.
    if (param.role == Role::Bytes) return out.String(EncodeBytes(bytes, size));
    out.BeginObject();
    out.Key("size");
    out.Unsigned(size);
    out.Key("fnv");
    out.String(HashBytes(bytes, size));
    out.EndObject();
}

}  // namespace

// An unknown name marks the layout as misdescribed and yields a throwaway object, so callers can
// set fields on the result without a null check. It is reset on each miss so settings from an
// earlier one do not carry over.
ParamLayout& CallLayout::Param(const std::string& wanted) {
    for (ParamLayout& param : params) {
        if (param.name == wanted) return param;
    }
    misdescribed = true;
    static ParamLayout ignored;
    ignored = ParamLayout{};
    return ignored;
}

// width and height are parameter indexes, not pixel counts. If those parameters hold 16 and 8,
// SizeOf gives 4 * 16 * 8 = 512 bytes.
void FourBytePixels(ParamLayout& pixels, Role role, int8_t width, int8_t height) {
    pixels.role = role;
    pixels.kind = Kind::U8;
    pixels.sizeFrom[0] = width;
    pixels.sizeFrom[1] = height;
    pixels.multiplier = 4;
}

// Writes one array element per parameter, null pointers included, because DecodeInputs finds each
// input by its position.
void EncodeInputs(const CallLayout& layout, void* const* args, JsonWriter& out, Books& books) {
    out.BeginArray();
    for (size_t i = 0; i < layout.params.size(); ++i) {
        const ParamLayout& param = layout.params[i];
        if (param.role == Role::Value) {
            EncodeElements(param.kind, param.record, args[i], 1, false, out, books, Flow::In);
            continue;
        }
        const void* pointer = PointerArg(args, i);
        if (pointer == nullptr) {
            out.Null();
            continue;
        }
        switch (param.role) {
            case Role::In:
            case Role::InOut:
                // A count of 1 is written bare, other counts as an array; DecodeInputs tests the
                // same condition.
                EncodeElements(param.kind, param.record, pointer, param.count, param.count != 1,
                               out, books, Flow::In);
                break;
            case Role::Bytes:
            case Role::BytesHash:
                EncodeBlock(param, pointer, SizeOf(layout, param, args, kMaxBytes), out);
                break;
            // Output memory is not read here; the mark just says the pointer was not null, which
            // makes DecodeInputs allocate room.
            default: out.String("&"); break;
        }
    }
    out.EndArray();
}

// Has to name the same roles as EncodeOutputs and DecodeOutputs; the result is not counted.
bool HasOutputs(const CallLayout& layout) {
    for (const ParamLayout& param : layout.params) {
        if (param.role == Role::Out || param.role == Role::InOut || param.role == Role::OutArray) {
            return true;
        }
    }
    return false;
}

// With outputsOnSuccess, the first four bytes of the result are a status code, and 0 lets the
// outputs count. A result that is not null must then have 4 readable bytes.
bool OutputsCount(const CallLayout& layout, const void* result) {
    if (!layout.outputsOnSuccess || result == nullptr) return true;
    uint32_t code;
    std::memcpy(&code, result, sizeof code);
    return code == 0;
}

void EncodeOutputs(const CallLayout& layout, void* const* args, JsonWriter& out, Books& books) {
    out.BeginObject();
    for (size_t i = 0; i < layout.params.size(); ++i) {
        const ParamLayout& param = layout.params[i];
        if (param.role != Role::Out && param.role != Role::InOut && param.role != Role::OutArray) {
            continue;
        }
        const void* pointer = PointerArg(args, i);
        // A null pointer leaves its key out, and DecodeOutputs skips a missing key.
        if (pointer == nullptr) continue;
        out.Key(param.name);
        if (param.role != Role::OutArray) {
            EncodeElements(param.kind, param.record, pointer, param.count, param.count != 1, out,
                           books, Flow::Out);
            continue;
        }
        // An OutArray argument points at a pointer, so a second load reaches the elements.
        const void* elements;
        std::memcpy(&elements, pointer, sizeof elements);
        if (elements == nullptr) {
            out.Null();
        } else {
            // The length may itself be an output: SizeValue reads through the pointer of a
            // parameter that is not a plain value.
            EncodeElements(param.kind, param.record, elements,
                           SizeOf(layout, param, args, kMaxElements), true, out, books, Flow::Out);
        }
    }
    out.EndObject();
}

void EncodeResult(const CallLayout& layout, const void* result, void* const* args, JsonWriter& out,
                  Books& books) {
    const ParamLayout& param = layout.result;
    if (param.role != Role::OutArray) {
        return EncodeElements(param.kind, param.record, result, 1, false, out, books, Flow::Out);
    }
    // The result storage holds the array pointer itself, so one load is enough here.
    const void* elements;
    std::memcpy(&elements, result, sizeof elements);
    if (elements == nullptr) return out.Null();
    EncodeElements(param.kind, param.record, elements, SizeOf(layout, param, args, kMaxElements),
                   true, out, books, Flow::Out);
}

void DecodeOutputs(const CallLayout& layout, const Json& outputs, void* const* args, Books& books,
                   Arena& arena) {
    if (!outputs.is_object()) return;
    for (size_t i = 0; i < layout.params.size(); ++i) {
        const ParamLayout& param = layout.params[i];
        if (param.role != Role::Out && param.role != Role::InOut && param.role != Role::OutArray) {
            continue;
        }
        const auto found = outputs.find(param.name);
        void* pointer = const_cast<void*>(PointerArg(args, i));
        if (found == outputs.end() || pointer == nullptr) continue;
        if (param.role != Role::OutArray) {
            DecodeElements(param.kind, param.record, *found, pointer, param.count, param.count != 1,
                           books, arena, param.name);
            continue;
        }
        void* elements = nullptr;
        if (found->is_array()) {
            // The recorded array sets the length here, capped at kMaxElements, so storage and
            // decoding use the same count.
            const size_t count = found->size() < kMaxElements ? found->size() : kMaxElements;
            elements = arena.Allocate(count * ElementSize(param));
            DecodeElements(param.kind, param.record, *found, elements, count, true, books, arena,
                           param.name);
        }
        // A recorded value that is not an array leaves elements null, and that null is stored too.
        std::memcpy(pointer, &elements, sizeof elements);
    }
}

void DecodeResult(const CallLayout& layout, const Json& result, void* storage, Books& books,
                  Arena& arena) {
    if (layout.result.role == Role::None) return;
    DecodeElements(layout.result.kind, layout.result.record, result, storage, 1, false, books,
                   arena, "r");
}

// slots needs one entry per parameter. They start as zero, so a missing or null input arrives as 0
// or a null pointer.
void DecodeInputs(const CallLayout& layout, const Json& inputs, Slot* slots, Books& books,
                  Arena& arena) {
    std::vector<void*> args(layout.params.size());
    for (size_t i = 0; i < layout.params.size(); ++i) {
        std::memset(slots[i].bytes, 0, sizeof slots[i].bytes);
        args[i] = slots[i].bytes;
    }
    const auto input = [&](size_t i) -> const Json& {
        // The lambda returns a reference, so the null it falls back to must outlive the call.
        static const Json none;
        return inputs.is_array() && i < inputs.size() ? inputs[i] : none;
    };
    // Values first: the sizes of byte blocks come from them.
    for (size_t i = 0; i < layout.params.size(); ++i) {
        const ParamLayout& param = layout.params[i];
        if (param.role == Role::Value) {
            DecodeElements(param.kind, param.record, input(i), slots[i].bytes, 1, false, books,
                           arena, param.name);
        }
    }
    // SizeOf sees the slots as filled so far, so an integer passed by pointer must come before the
    // block it sizes.
    for (size_t i = 0; i < layout.params.size(); ++i) {
        const ParamLayout& param = layout.params[i];
        const Json& value = input(i);
        if (param.role == Role::Value || value.is_null()) continue;
        void* pointer = nullptr;
        switch (param.role) {
            case Role::In:
            case Role::InOut:
                pointer = arena.Allocate(param.count * ElementSize(param));
                DecodeElements(param.kind, param.record, value, pointer, param.count,
                               param.count != 1, books, arena, param.name);
                break;
            case Role::Out: pointer = arena.Allocate(param.count * ElementSize(param)); break;
            case Role::OutArray: pointer = arena.Allocate(sizeof(void*)); break;
            case Role::Bytes: {
                std::vector<uint8_t> bytes;
                const size_t size = SizeOf(layout, param, args.data(), kMaxBytes);
                if (value.is_string())
                    DecodeBytes(value.get_ref<const std::string&>(), &bytes, size);
                pointer = arena.Allocate(size);
                // The block has the size the parameters ask for, whatever the text held: with size
                // 16 and 12 decoded bytes, the last 4 stay zero.
                std::memcpy(pointer, bytes.data(), bytes.size() < size ? bytes.size() : size);
                break;
            }
            case Role::BytesHash:
                // Just a hash was recorded, so the block has the computed size but zero content.
                pointer = arena.Allocate(SizeOf(layout, param, args.data(), kMaxBytes));
                break;
            default: break;
        }
        std::memcpy(slots[i].bytes, &pointer, sizeof pointer);
    }
}

// Splits a list such as "(uint32_t width, const void*)" into one entry per parameter, here "width"
// and an empty string that keeps later names in position. "(void)" gives no entries. list must not
// be null.
std::vector<std::string> ParameterNames(const char* list) {
    std::vector<std::string> names;
    std::string text = list;
    if (!text.empty() && text.front() == '(') text.erase(0, 1);
    if (!text.empty() && text.back() == ')') text.pop_back();
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::string part = text.substr(start, comma - start);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back())))
            part.pop_back();
        size_t begin = part.size();
        while (begin > 0 && (std::isalnum(static_cast<unsigned char>(part[begin - 1])) ||
                             part[begin - 1] == '_')) {
            --begin;
        }
        std::string name = part.substr(begin);
        // A part that is only a type ("void", "uint32_t") names nothing.
        const bool typeOnly = begin == 0 || name.empty();
        if (!part.empty() && !(part == "void")) names.push_back(typeOnly ? std::string() : name);
        start = comma + 1;
    }
    return names;
}

}  // namespace veyratrace
