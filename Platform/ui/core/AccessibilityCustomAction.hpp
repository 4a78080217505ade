#pragma once
// An accessibility element's named action: its handler answers whether it succeeded.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct AccessibilityCustomAction {
    std::string name;
    std::function<bool()> handler;
};

// The element traits, as bits of Object::accessibilityTraits().
namespace AccessibilityTrait {
inline constexpr std::uint64_t None = 0;
inline constexpr std::uint64_t Button = 1 << 0;
inline constexpr std::uint64_t Link = 1 << 1;
inline constexpr std::uint64_t Header = 1 << 2;
inline constexpr std::uint64_t StaticText = 1 << 3;
inline constexpr std::uint64_t Image = 1 << 4;
inline constexpr std::uint64_t Adjustable = 1 << 5;
inline constexpr std::uint64_t Selected = 1 << 6;
inline constexpr std::uint64_t NotEnabled = 1 << 7;
inline constexpr std::uint64_t UpdatesFrequently = 1 << 8;
}  // namespace AccessibilityTrait

}  // namespace platform
