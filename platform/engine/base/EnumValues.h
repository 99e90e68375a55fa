#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// Which numbers an enumeration names, found by the compiler: scene data that sets an enumeration field to a
// number outside it is refused. An enumeration with operator| is a set of flags, and any combination of its
// named bits is a value of it. Named values are looked for in [enumScanFirst, enumScanLast] (flags: every bit).
inline constexpr int enumScanFirst = -64;
inline constexpr int enumScanLast = 255;

namespace enum_detail {

// GCC and Clang spell a named value "V = ns::E::Name" in the function's signature, any other one as a cast,
// "V = (ns::E)5" (the namespace may hold parentheses of its own: "(anonymous namespace)").
template <auto V>
constexpr bool named() {
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::size_t at = signature.find("V = ");
    static_assert(at != std::string_view::npos, "this compiler spells template arguments differently");
    const std::string_view value = signature.substr(at + 4, signature.find_first_of(";]", at) - at - 4);
    const std::size_t close = value.rfind(')');
    if (close == std::string_view::npos || close + 1 == value.size()) return true;
    return value.substr(close + 1).find_first_not_of("-0123456789") != std::string_view::npos;
}

template <typename E, int... I>
constexpr std::array<bool, sizeof...(I)> namedInRange(std::integer_sequence<int, I...>) {
    return {named<static_cast<E>(I + enumScanFirst)>()...};
}

template <typename E, std::size_t... B>
constexpr unsigned long long namedBits(std::index_sequence<B...>) {
    using U = std::make_unsigned_t<std::underlying_type_t<E>>;
    return ((named<static_cast<E>(static_cast<U>(U{1} << B))>() ? (1ull << B) : 0ull) | ...);
}

} // namespace enum_detail

template <typename E>
concept FlagEnum = std::is_enum_v<E> && requires(E a) {
    { a | a } -> std::same_as<E>;
};

template <typename E>
struct EnumValues {
    static_assert(requires { E{0}; }, "an enumeration field needs a fixed underlying type (enum class, or enum E : int)");
    using Underlying = std::underlying_type_t<E>;

    static constexpr auto inRange =
        enum_detail::namedInRange<E>(std::make_integer_sequence<int, enumScanLast - enumScanFirst + 1>{});

    // The bits a flag set may hold: every named bit, and the bits of every named value in the scanned range.
    static constexpr unsigned long long flagMask() {
        unsigned long long mask = enum_detail::namedBits<E>(std::make_index_sequence<8 * sizeof(Underlying)>{});
        for (int i = 0; i < static_cast<int>(inRange.size()); ++i)
            if (inRange[i] && i + enumScanFirst >= 0 && representable(i + enumScanFirst))
                mask |= static_cast<unsigned long long>(i + enumScanFirst);
        return mask;
    }

    static constexpr bool representable(long long n) { return static_cast<long long>(static_cast<Underlying>(n)) == n; }

    static bool holds(long long n) {
        if (!representable(n)) return false;
        if constexpr (FlagEnum<E>) {
            return n >= 0 && (static_cast<unsigned long long>(n) & ~flagMask()) == 0;
        } else {
            return n >= enumScanFirst && n <= enumScanLast && inRange[static_cast<std::size_t>(n - enumScanFirst)];
        }
    }

    // Why a number that the enumeration does not hold is refused.
    static std::string refusal() {
        if constexpr (FlagEnum<E>) return "not a combination of the enumeration's flags (" + list() + ")";
        else return "not a value of the enumeration (" + list() + ")";
    }

    // "0, 1, 2" (flags: the named bits, "1, 2, 4").
    static std::string list() {
        std::string out;
        auto add = [&](long long v) { out += (out.empty() ? "" : ", ") + std::to_string(v); };
        if constexpr (FlagEnum<E>) {
            for (std::size_t b = 0; b < 64; ++b)
                if (flagMask() & (1ull << b)) add(static_cast<long long>(1ull << b));
        } else {
            for (int i = 0; i < static_cast<int>(inRange.size()); ++i)
                if (inRange[i] && representable(i + enumScanFirst)) add(i + enumScanFirst);
        }
        return out;
    }
};

} // namespace engine
