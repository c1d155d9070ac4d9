// Whether two function types agree across the boundary, as a caller that
// declares a function with its own records relies on: the same number of
// parameters, and the result and each parameter alike in the calling
// convention. Integers and enums alike when of one size, floating point
// likewise, pointers when what they point to is alike (void only with void),
// records when of one size and alignment (a record one side only declares is
// alike any record); constness does not count. The records' fields are what
// the tests check through them.
//
// Threads: compile time only.
#pragma once

#include <tuple>
#include <type_traits>

namespace veyrahost {

namespace detail {

template <typename A, typename B>
struct Alike;

template <typename A, typename B>
inline constexpr bool kAlike = Alike<std::remove_cv_t<A>, std::remove_cv_t<B>>::value;

template <typename A>
inline constexpr bool kIntegerLike = std::is_integral_v<A> || std::is_enum_v<A>;

template <typename A, typename = void>
struct Complete : std::false_type {};
template <typename A>
struct Complete<A, std::void_t<decltype(sizeof(A))>> : std::true_type {};

template <typename A, typename B>
struct Alike {
    static constexpr bool Compare() {
        if constexpr (std::is_void_v<A> || std::is_void_v<B>) {
            return std::is_void_v<A> && std::is_void_v<B>;
        } else if constexpr (std::is_pointer_v<A> || std::is_pointer_v<B>) {
            if constexpr (std::is_pointer_v<A> && std::is_pointer_v<B>) {
                return kAlike<std::remove_pointer_t<A>, std::remove_pointer_t<B>>;
            } else {
                return false;
            }
        } else if constexpr (std::is_floating_point_v<A> || std::is_floating_point_v<B>) {
            return std::is_floating_point_v<A> && std::is_floating_point_v<B> &&
                   sizeof(A) == sizeof(B);
        } else if constexpr (kIntegerLike<A> || kIntegerLike<B>) {
            return kIntegerLike<A> && kIntegerLike<B> && sizeof(A) == sizeof(B);
        } else if constexpr (std::is_class_v<A> && std::is_class_v<B>) {
            if constexpr (Complete<A>::value && Complete<B>::value) {
                return sizeof(A) == sizeof(B) && alignof(A) == alignof(B);
            } else {
                return true;
            }
        } else {
            return false;
        }
    }
    static constexpr bool value = Compare();
};

template <typename ParametersA, typename ParametersB>
struct AlikeParameters : std::false_type {};

template <typename... A, typename... B>
struct AlikeParameters<std::tuple<A...>, std::tuple<B...>> {
    static constexpr bool Compare() {
        if constexpr (sizeof...(A) != sizeof...(B)) {
            return false;
        } else {
            return (kAlike<A, B> && ...);
        }
    }
    static constexpr bool value = Compare();
};

template <typename RA, typename... A, typename RB, typename... B>
struct Alike<RA(A...), RB(B...)> {
    static constexpr bool value =
        kAlike<RA, RB> && AlikeParameters<std::tuple<A...>, std::tuple<B...>>::value;
};

}  // namespace detail

template <typename A, typename B>
inline constexpr bool kAlikeAcrossBoundary = detail::kAlike<A, B>;

}  // namespace veyrahost
