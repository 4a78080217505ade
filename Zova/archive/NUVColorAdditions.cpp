/*
 * Supplies the app's shared colours and builds colours from numbers or text. Shared colours are
 * function statics, built from a resource name, from components or from a hex number. Text is
 * reduced to a number first, so both hex entries meet in one conversion that keeps 24 bits.
 */
#include "Zova/archive/NUVColorAdditions.hpp"

#include <string>

#include "Platform/runtime/Log.hpp"

namespace zova {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The -1 marks a character that is no hex digit; the parser uses it to reject or to stop.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

platform::Color NUVColorAdditions::namedColor(std::string_view name) {
    if (auto color = platform::Color::named(name)) return *color;
    platform::Log::error("ui", "the app's resources have no colour named \"" + std::string(name) + "\"");
    return platform::Color::clear();
}

// Function statics: made once, under the language's once-only guard.
const platform::Color& NUVColorAdditions::globalTintColor() {
    static const platform::Color color = namedColor("GlobalTint");
    return color;
}

const platform::Color& NUVColorAdditions::globalTintColorWithReducedAlpha() {
    static const platform::Color color = namedColor("GlobalTint-ReducedAlpha");
    return color;
}

const platform::Color& NUVColorAdditions::cellLineColor() {
    static const platform::Color color(188.0 / 255, 186.0 / 255, 193.0 / 255, 1);
    return color;
}

const platform::Color& NUVColorAdditions::viewBackgroundColor() {
    static const platform::Color color = platform::Color::white();
    return color;
}

const platform::Color& NUVColorAdditions::contentUnavailableBackgroundColor() {
    static const platform::Color color(143.0 / 255, 148.0 / 255, 153.0 / 255, 1);
    return color;
}

const platform::Color& NUVColorAdditions::viewLightBackgroundColor() {
    static const platform::Color color = colorFromHex(0xEFEFF4);
    return color;
}

platform::Color NUVColorAdditions::colorFromHex(std::uint64_t hex) {
    // Masking before the cast drops higher bits: 0xFF112233 becomes 0x112233.
    return platform::Color::fromHex(static_cast<unsigned>(hex & 0xFFFFFF));
}

std::optional<platform::Color> NUVColorAdditions::colorFromHexString(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    // At most one prefix goes: "#0x123" leaves "0x123", whose five characters are then refused.
    if (text.starts_with('#')) text.remove_prefix(1);
    else if (text.starts_with("0x")) text.remove_prefix(2);
    if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;
    std::string digits;
    // Short forms double each digit: "1af" becomes "11aaff", and "f1af" becomes "ff11aaff", whose
    // leading "ff" is later masked off.
    for (char c : text) digits.append(text.size() <= 4 ? 2 : 1, c);
    // Read as far as the hex digits go; only the low 24 bits are kept, so no overflow matters.
    if (hexDigit(digits.front()) < 0) return std::nullopt;
    std::uint64_t number = 0;
    for (char c : digits) {
        int digit = hexDigit(c);
        // A bad character after the first ends the reading but keeps what was read: "12zz45" gives
        // 0x000012.
        if (digit < 0) break;
        number = (number << 4) | static_cast<std::uint64_t>(digit);
    }
    return colorFromHex(number);
}

}  // namespace zova
