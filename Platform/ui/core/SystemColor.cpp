/*
 * Builds the system colours from light and dark hex values, and looks up further colours by name
 * in a table read from NamedColors.json. The table is loaded at the first lookup and kept for the
 * process. A file that cannot be read leaves it empty and a malformed entry is logged and left
 * out, so a lookup then gives nothing instead of failing.
 */
#include "Platform/ui/core/SystemColor.hpp"

#include <map>
#include <mutex>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/Bundle.hpp"

namespace platform {

namespace {

// The hex values carry no alpha, so it comes separately for each appearance and defaults to
// opaque.
Color pair(unsigned light, unsigned dark, double lightAlpha = 1, double darkAlpha = 1) {
    return Color::dynamic(Color::fromHex(light, lightAlpha), Color::fromHex(dark, darkAlpha));
}

}  // namespace

namespace SystemColor {

Color label() { return pair(0x000000, 0xFFFFFF); }
Color secondaryLabel() { return pair(0x3A3A40, 0xE8E8F0, 0.62, 0.62); }
Color tertiaryLabel() { return pair(0x3A3A40, 0xE8E8F0, 0.32, 0.32); }
Color systemBackground() { return pair(0xFFFFFF, 0x000000); }
Color secondarySystemBackground() { return pair(0xF1F1F5, 0x1B1B1D); }
Color systemGroupedBackground() { return pair(0xF1F1F5, 0x000000); }
Color secondarySystemGroupedBackground() { return pair(0xFFFFFF, 0x1B1B1D); }
Color systemGray() { return pair(0x8C8C92, 0x8C8C92); }
Color systemGray2() { return pair(0xADADB3, 0x626268); }
Color systemGray3() { return pair(0xC5C5CA, 0x47474B); }
Color systemGray4() { return pair(0xD4D4D8, 0x3A3A3D); }
Color systemGray5() { return pair(0xE3E3E7, 0x2B2B2E); }
Color systemGray6() { return pair(0xF1F1F5, 0x1B1B1D); }
Color systemFill() { return pair(0x7A7A80, 0x7A7A80, 0.2, 0.36); }
Color separator() { return pair(0x3A3A40, 0x545458, 0.29, 0.6); }
Color opaqueSeparator() { return pair(0xC6C6C8, 0x323235); }
Color systemRed() { return pair(0xF2382F, 0xFF4A40); }
Color systemOrange() { return pair(0xF79200, 0xFF9C0A); }
Color systemYellow() { return pair(0xF5C400, 0xFFD20A); }
Color systemGreen() { return pair(0x30C257, 0x36CF5E); }
Color systemBlue() { return pair(0x0A78F5, 0x1C8CFF); }
Color systemPurple() { return pair(0xA94FD9, 0xB95CE8); }
Color systemPink() { return pair(0xF52C55, 0xFF3B62); }
Color systemCyan() { return pair(0x32ADE6, 0x64D2FF); }
Color systemIndigo() { return pair(0x5552D6, 0x5E5CE6); }
Color tint() { return systemBlue(); }

}  // namespace SystemColor

namespace {

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> parseHex(const Value& value) {
    auto text = value.textValue();
    // The size test comes first so that an empty string is not indexed. Accepted are '#' and six
    // or eight digits; a short form such as "#FFF" is refused.
    if (!text || text->size() < 7 || (*text)[0] != '#' || (text->size() != 7 && text->size() != 9)) return std::nullopt;
    unsigned number = 0;
    for (std::size_t i = 1; i < text->size(); ++i) {
        char c = (*text)[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        // Eight digits reach at most 0xFFFFFFFF, which still fits a 32-bit unsigned.
        number = number * 16 + unsigned(digit);
    }
    if (text->size() == 7) return Color::fromHex(number);
    // "#11223380" gives 0x11223380: the shift leaves the colour 0x112233, and the low byte 0x80
    // gives the alpha 128 / 255, about 0.5.
    return Color::fromHex(number >> 8, double(number & 0xFF) / 255);
}

// One value for both appearances, or {"light": ..., "dark": ...}.
std::optional<Color> parseNamed(const Value& value) {
    if (auto plain = parseHex(value)) return plain;
    auto* light = value.find("light");
    auto* dark = value.find("dark");
    // Both appearances are required; one alone does not stand in for the other.
    if (!light || !dark) return std::nullopt;
    auto l = parseHex(*light), d = parseHex(*dark);
    if (!l || !d) return std::nullopt;
    return Color::dynamic(*l, *d);
}

const std::map<std::string, Color, std::less<>>& namedColors() {
    // A function-local static is initialised once even when threads race for it. The map is not
    // deleted, so references to it stay valid during process exit.
    static const auto* table = [] {
        auto* colors = new std::map<std::string, Color, std::less<>>();
        auto path = Bundle::main()->pathForResource("NamedColors", "json");
        // The default main path is tried only when the main bundle has no such resource.
        if (!path) path = Bundle::forPath(Bundle::defaultMainPath())->pathForResource("NamedColors", "json");
        auto bytes = path ? readFile(*path) : std::nullopt;
        auto parsed = bytes ? JSON::parse(*bytes) : std::nullopt;
        // A missing file, a failed read, a failed parse and a root that is not a dictionary all
        // end here. The empty table is kept, so the file is not tried again.
        if (!parsed || !parsed->dictionary()) {
            Log::error("ui", "the named colours (NamedColors.json) cannot be read");
            return colors;
        }
        for (auto& [name, value] : *parsed->dictionary()) {
            if (auto color = parseNamed(value)) colors->emplace(name, *color);
            else Log::error("ui", "the named colour \"" + name + "\" is not a colour");
        }
        return colors;
    }();
    return *table;
}

}  // namespace

std::optional<Color> Color::named(std::string_view name) {
    auto& table = namedColors();
    // std::less<> lets find compare the string_view directly, without building a std::string.
    auto it = table.find(name);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

}  // namespace platform
