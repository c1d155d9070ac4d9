// What a type looks like to the calling convention and to the memory it
// occupies, as a short text: size and kind of a value (integer or enum,
// floating point, record), pointers with what they point to, arrays with
// their length, function types with their result and parameters. Two
// definitions of one boundary (the plug-in's and the host's or simulator's)
// must give equal texts for every field and every function; constness is not
// part of the text, the calling convention does not see it.
//
// Threads: any.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

template <typename T>
std::string AbiShape();

namespace abi_shape_detail {

template <typename F>
struct Function;

template <typename R, typename... A>
struct Function<R(A...)> {
    static std::string Shape() {
        std::string shape = AbiShape<R>() + "(";
        ((shape += AbiShape<A>() + ","), ...);
        return shape + ")";
    }
};

template <typename R, typename... A>
struct Function<R(A..., ...)> {
    static std::string Shape() {
        std::string shape = AbiShape<R>() + "(";
        ((shape += AbiShape<A>() + ","), ...);
        return shape + "...)";
    }
};

}  // namespace abi_shape_detail

template <typename T>
std::string AbiShape() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_void_v<U>) {
        return "void";
    } else if constexpr (std::is_function_v<U>) {
        return abi_shape_detail::Function<U>::Shape();
    } else if constexpr (std::is_array_v<U>) {
        return std::to_string(std::extent_v<U>) + "x" + AbiShape<std::remove_extent_t<U>>();
    } else if constexpr (std::is_pointer_v<U>) {
        return "*" + AbiShape<std::remove_pointer_t<U>>();
    } else if constexpr (std::is_floating_point_v<U>) {
        return "f" + std::to_string(sizeof(U));
    } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
        return "i" + std::to_string(sizeof(U));
    } else {
        return "record" + std::to_string(sizeof(U));
    }
}

// One vendor function as a list declares it.
struct VendorFunctionShape {
    std::string family;
    std::string library;
    std::string name;
    std::string shape;
};
