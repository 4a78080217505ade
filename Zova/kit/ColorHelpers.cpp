/*
 * Turns colours into integer components, blends them, reads them from hexadecimal text and keeps
 * the shared burst palette. Blending uses the component conversion as a validity check and then
 * works on each appearance's resolved values. The palette is parsed by the same hexadecimal reader
 * on first use, and after that it is read and replaced under one lock, so those two calls may come
 * from different threads.
 */
#include "Zova/kit/ColorHelpers.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>

namespace zova {

std::optional<std::array<int, 4>> ColorHelpers::rgbaComponents(const platform::Color& colour) {
    std::array<double, 4> components{colour.r, colour.g, colour.b, colour.a};
    std::array<int, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        // Checked before the cast, because converting an infinite or not-a-number double to int is
        // undefined.
        if (!std::isfinite(components[i])) return std::nullopt;
        out[i] = int(std::trunc(components[i] * 255));
    }
    return out;
}

platform::Color ColorHelpers::interpolate(const platform::Color& start, const platform::Color& other, double fraction) {
    // A fraction that is not a number fails both comparisons and ends as 0, so it gives back the
    // start colour.
    double t = std::max(0.0, std::min(fraction, 1.0));
    if (t == 0) return start;
    if (t == 1) return other;
    // The components are discarded here; the calls only test that both colours are finite. If
    // either is not, start is returned, even when start is the bad one.
    if (!rgbaComponents(start) || !rgbaComponents(other)) return start;
    platform::Color light = start.resolved(platform::UserInterfaceStyle::Light)
                                .interpolated(other.resolved(platform::UserInterfaceStyle::Light), t);
    // Two fixed colours need one blend. If either one is dynamic, the dark blend is made as well
    // and the result is dynamic.
    if (!start.isDynamic() && !other.isDynamic()) return light;
    platform::Color dark = start.resolved(platform::UserInterfaceStyle::Dark)
                               .interpolated(other.resolved(platform::UserInterfaceStyle::Dark), t);
    return platform::Color::dynamic(light, dark);
}

namespace {

struct SparkPalette {
    SparkPalette() {
        struct Row {
            const char* text;
            platform::Color fallback;
        };
        const Row rows[] = {{"#CB4643", platform::Color::red()},    {"#E18237", platform::Color::orange()},
                            {"#E8B247", platform::Color::yellow()}, {"#72B252", platform::Color::green()},
                            {"#4397D5", platform::Color::blue()},   {"#894090", platform::Color::purple()}};
        // The fallback is taken only when the text does not parse.
        for (const auto& row : rows) colours.push_back(ColorHelpers::sparkHexColor(row.text, 1.0).value_or(row.fallback));
    }
    std::mutex lock;
    std::vector<platform::Color> colours;
};

// Built once, also when first asked for off the main thread.
SparkPalette& sparkPalette() {
    // Initialisation of a local static is thread-safe, so the palette's lock is needed only for
    // later access to the list.
    static SparkPalette palette;
    return palette;
}

}  // namespace

std::optional<platform::Color> ColorHelpers::sparkHexColor(std::string_view text, double alpha) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // Only one "#" is dropped, and the length is checked after that, so "#CB4643" and "CB4643"
    // both pass as six characters.
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::uint64_t value = 0;
    // Reading stops at the first character that is not a digit, keeping what was read.
    for (char c : text) {
        int upper = std::toupper(static_cast<unsigned char>(c));
        int digit = (upper >= '0' && upper <= '9') ? upper - '0' : (upper >= 'A' && upper <= 'F') ? upper - 'A' + 10 : -1;
        // What was read is not shifted up: "12G456" stops at 0x12, which gives red 0, green 0 and
        // blue 18/255.
        if (digit < 0) break;
        value = value * 16 + std::uint64_t(digit);
    }
    // For E18237 the shifts give red 225, green 130 and blue 55, each divided by 255.
    return platform::Color{double((value >> 16) & 0xFF) / 255.0, double((value >> 8) & 0xFF) / 255.0,
                           double(value & 0xFF) / 255.0, alpha};
}

std::vector<platform::Color> ColorHelpers::sparkColors() {
    auto& palette = sparkPalette();
    std::lock_guard guard(palette.lock);
    // The copy is made while the guard is held, so a later replacement does not touch the caller's
    // list.
    return palette.colours;
}

void ColorHelpers::setSparkColors(std::vector<platform::Color> colours) {
    auto& palette = sparkPalette();
    std::lock_guard guard(palette.lock);
    palette.colours = std::move(colours);
}

}  // namespace zova
