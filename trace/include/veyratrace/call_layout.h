// How a trace writes one call across a boundary and reads it back: each
// parameter's role (a value, or a pointer to what the callee reads or
// writes), the kind of what it holds, and the result. A call's line carries
// "a", the inputs, one entry per parameter in order; "r", the result; and
// "o", the outputs by parameter name. An output-only pointer shows as "&" in
// "a" (null when the caller passed none).
//
// A description is made from the function's type (MakeCallLayout), with the
// names of its parameters, and then adjusted where the type alone does not
// say enough (which pointer is an array, which bytes are an image).
//
// The encoders take the call's arguments as an array of their addresses
// (args[i] points at the i-th parameter as passed) and the result as the
// address of a variable of the result type.
//
// Threads: descriptions are immutable once made; the coders touch only
// their arguments and the Books.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "veyratrace/record_layout.h"

namespace veyratrace {

enum class Role : uint8_t {
    None,       // no result
    Value,      // passed by value (numbers, tokens, text, "set" for function pointers)
    In,         // points at `count` elements the callee reads
    Out,        // points at `count` elements the callee writes
    InOut,      // points at `count` elements read and rewritten
    Bytes,      // points at bytes the callee reads, kept whole
    BytesHash,  // the same, kept as their size and hash
    OutArray,   // points at a pointer the callee sets to an array (for a result: is one)
};

struct ParamLayout {
    std::string name;
    Role role = Role::Value;
    Kind kind = Kind::U32;  // the value, or each element pointed at
    RecordRef record = nullptr;
    uint32_t count = 1;  // elements pointed at (In, Out, InOut)
    // Bytes, BytesHash, OutArray: as many as the product of these parameters'
    // values (an output parameter's after the call), times `multiplier`.
    int8_t sizeFrom[2] = {-1, -1};
    uint32_t multiplier = 1;
    uint8_t width = 0;  // bytes of the parameter as passed

    bool IsPointer() const { return role != Role::Value && role != Role::None; }
};

// Which side of the plug-in a call's defaults follow: 64-bit values are
// vendor handles and untyped pointers do not count on the platform's; an
// untyped pointer is an object the plug-in hands out on the host's.
enum class Side : uint8_t { Platform, Plugin };

struct CallLayout {
    std::string name;
    std::vector<ParamLayout> params;
    ParamLayout result;
    bool outputsOnSuccess = false;  // outputs are written only when the result is 0
    bool misdescribed = false;      // an adjustment named a parameter it does not have

    ParamLayout& Param(const std::string& name);
};

// An image's pixels, four bytes each, as many as the parameters at `width`
// and `height` give: kept whole (Bytes) or compared by their hash (BytesHash).
void FourBytePixels(ParamLayout& pixels, Role role, int8_t width, int8_t height);

// One parameter's bytes as a replaying caller passes them.
struct Slot {
    alignas(8) uint8_t bytes[16];
};

// Writing.
void EncodeInputs(const CallLayout& layout, void* const* args, JsonWriter& out, Books& books);
bool HasOutputs(const CallLayout& layout);
bool OutputsCount(const CallLayout& layout, const void* result);
void EncodeOutputs(const CallLayout& layout, void* const* args, JsonWriter& out, Books& books);
void EncodeResult(const CallLayout& layout, const void* result, void* const* args, JsonWriter& out,
                  Books& books);

// Replaying the callee: recorded outputs into the pointers the caller passed,
// and the recorded result.
void DecodeOutputs(const CallLayout& layout, const Json& outputs, void* const* args, Books& books,
                   Arena& arena);
void DecodeResult(const CallLayout& layout, const Json& result, void* storage, Books& books,
                  Arena& arena);

// Replaying the caller: the arguments of a recorded call, with whatever they
// point at made in `arena`. Function pointers come out null.
void DecodeInputs(const CallLayout& layout, const Json& inputs, Slot* slots, Books& books,
                  Arena& arena);

// Parameter names from a parameter list as written ("(uint32_t a, float* b)").
std::vector<std::string> ParameterNames(const char* list);

// ---- Descriptions from function types -------------------------------------

template <typename F>
struct Signature;

template <typename R, typename... A>
struct Signature<R(A...)> {
    using Result = R;
    using Params = std::tuple<A...>;
    static constexpr size_t kCount = sizeof...(A);
};

template <typename R, typename... A>
struct Signature<R (*)(A...)> : Signature<R(A...)> {};

template <typename F, size_t I>
using ParamType = std::tuple_element_t<I, typename Signature<F>::Params>;

template <typename T>
ParamLayout DefaultParam(Side side) {
    ParamLayout layout;
    layout.width = sizeof(T);
    if constexpr (std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>> &&
                  !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
        using Pointee = std::remove_pointer_t<T>;
        using Element = std::remove_cv_t<Pointee>;
        const bool reads = std::is_const_v<Pointee>;
        if constexpr (std::is_void_v<Element>) {
            layout.kind = side == Side::Platform ? Kind::Function : Kind::Object;
        } else if constexpr (std::is_pointer_v<Element>) {
            layout.role = reads ? Role::In : Role::Out;
            layout.kind = side == Side::Platform ? Kind::Pointer : Kind::Object;
        } else {
            layout.role = reads ? Role::In : Role::Out;
            layout.kind = KindOf<Element>();
            layout.record = RecordOf<Element>();
            if (side == Side::Platform && std::is_same_v<Element, uint64_t>)
                layout.kind = Kind::Handle;
        }
    } else if constexpr (!std::is_void_v<T>) {
        layout.kind = KindOf<T>();
        layout.record = RecordOf<T>();
        if (side == Side::Platform && std::is_same_v<T, uint64_t>) layout.kind = Kind::Handle;
    }
    return layout;
}

template <typename F, size_t... I>
CallLayout MakeCallLayoutOf(std::string name, const std::vector<std::string>& names, Side side,
                            std::index_sequence<I...>) {
    using Result = typename Signature<F>::Result;
    CallLayout layout;
    layout.name = std::move(name);
    layout.params = {DefaultParam<ParamType<F, I>>(side)...};
    for (size_t i = 0; i < layout.params.size(); ++i) {
        layout.params[i].name =
            i < names.size() && !names[i].empty() ? names[i] : "arg" + std::to_string(i);
    }
    if constexpr (std::is_void_v<Result>) {
        layout.result.role = Role::None;
    } else {
        layout.result = DefaultParam<Result>(side);
        layout.result.role = Role::Value;
        layout.result.name = "r";
        if constexpr (std::is_pointer_v<Result> &&
                      !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<Result>>, char>) {
            layout.result.kind = side == Side::Platform ? Kind::Function : Kind::Object;
            layout.result.record = nullptr;
        }
    }
    return layout;
}

template <typename F>
CallLayout MakeCallLayout(std::string name, const std::vector<std::string>& names, Side side) {
    return MakeCallLayoutOf<F>(std::move(name), names, side,
                               std::make_index_sequence<Signature<F>::kCount>{});
}

// A parameter's value from its slot.
template <typename T>
T FromSlot(const Slot& slot) {
    static_assert(sizeof(T) <= sizeof(Slot::bytes), "a parameter wider than a slot");
    T value;
    std::memcpy(&value, slot.bytes, sizeof(T));
    return value;
}

// Calls `function` with the arguments in `slots`; the result, if any, into
// `result`.
template <typename R, typename... A, size_t... I>
void InvokeWith(R (*function)(A...), const Slot* slots, void* result, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        function(FromSlot<A>(slots[I])...);
    } else {
        const R value = function(FromSlot<A>(slots[I])...);
        std::memcpy(result, &value, sizeof value);
    }
}

template <typename R, typename... A>
void Invoke(R (*function)(A...), const Slot* slots, void* result) {
    InvokeWith(function, slots, result, std::index_sequence_for<A...>{});
}

}  // namespace veyratrace

// Counting and naming a parameter list in a macro: VT_PARAM_COUNT(a, b) is 2,
// VT_PARAM_COUNT() is 0; VT_TYPED_PARAMS(F, N) declares a0..aN-1 with the
// types of function type F, VT_PARAM_NAMES(N) lists them. Up to eight.
#define VT_PARAM_NTH(_1, _2, _3, _4, _5, _6, _7, _8, N, ...) N
#define VT_PARAM_COUNT(...) VT_PARAM_NTH(__VA_ARGS__ __VA_OPT__(, ) 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define VT_TYPED_PARAMS(F, N) VT_TYPED_PARAMS_EXPAND(F, N)
#define VT_TYPED_PARAMS_EXPAND(F, N) VT_TYPED_PARAMS_##N(F)
#define VT_P(F, I) ::veyratrace::ParamType<F, I> a##I
#define VT_TYPED_PARAMS_0(F)
#define VT_TYPED_PARAMS_1(F) VT_P(F, 0)
#define VT_TYPED_PARAMS_2(F) VT_TYPED_PARAMS_1(F), VT_P(F, 1)
#define VT_TYPED_PARAMS_3(F) VT_TYPED_PARAMS_2(F), VT_P(F, 2)
#define VT_TYPED_PARAMS_4(F) VT_TYPED_PARAMS_3(F), VT_P(F, 3)
#define VT_TYPED_PARAMS_5(F) VT_TYPED_PARAMS_4(F), VT_P(F, 4)
#define VT_TYPED_PARAMS_6(F) VT_TYPED_PARAMS_5(F), VT_P(F, 5)
#define VT_TYPED_PARAMS_7(F) VT_TYPED_PARAMS_6(F), VT_P(F, 6)
#define VT_TYPED_PARAMS_8(F) VT_TYPED_PARAMS_7(F), VT_P(F, 7)
#define VT_PARAM_NAMES(N) VT_PARAM_NAMES_EXPAND(N)
#define VT_PARAM_NAMES_EXPAND(N) VT_PARAM_NAMES_##N
#define VT_PARAM_NAMES_0
#define VT_PARAM_NAMES_1 a0
#define VT_PARAM_NAMES_2 VT_PARAM_NAMES_1, a1
#define VT_PARAM_NAMES_3 VT_PARAM_NAMES_2, a2
#define VT_PARAM_NAMES_4 VT_PARAM_NAMES_3, a3
#define VT_PARAM_NAMES_5 VT_PARAM_NAMES_4, a4
#define VT_PARAM_NAMES_6 VT_PARAM_NAMES_5, a5
#define VT_PARAM_NAMES_7 VT_PARAM_NAMES_6, a6
#define VT_PARAM_NAMES_8 VT_PARAM_NAMES_7, a7
