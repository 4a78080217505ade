/*
 * Reads hardware and system facts from the platform layer and turns them into text or numbers. The
 * static helpers convert plain arguments, while modelIdentifier, screenDimension and systemVersion
 * feed them the current device's values.
 */
#include "Trackline/model/Device.hpp"

#include <cmath>
#include <cstdlib>

#include "Platform/storage/Device.hpp"

namespace trackline {

std::string MOVOSDetails::machineText(std::string_view field) {
    std::string text;
    for (char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) continue;
        if (byte < 0x80) {
            text += c;
        } else {
            // Two-byte UTF-8: the top two bits go into the lead byte and the low six into the
            // next, so 0xE9 becomes 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::string MOVOSDetails::modelIdentifier() const {
    if (const char* simulated = std::getenv("SIMULATOR_MODEL_IDENTIFIER")) return simulated;
    // The whole field: its zero bytes need not all stand at its end.
    return machineText(platform::Device::current().machineField());
}

std::string MOVOSDetails::osVersionText(std::int64_t major, std::int64_t minor, std::int64_t patch) const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::string MOVOSDetails::screenDimension(double width, double height) {
    // Fractions are cut off, not rounded: 390.9 by 844 gives "390-844".
    auto whole = [](double points) { return std::to_string(static_cast<long long>(std::trunc(points))); };
    return whole(width) + "-" + whole(height);
}

std::string MOVOSDetails::screenDimension() const {
    const auto size = platform::Device::current().mainScreenSize();
    return screenDimension(size.width, size.height);
}

const MOVOSDetailsProtocol& Device::current() {
    static const MOVOSDetails details;
    return details;
}

// Stops at the first character that does not fit, keeping the parts read so far: "6.1.0-18-amd64"
// gives 6, 1, 0.
Device::SystemVersion Device::parseSystemVersion(std::string_view text) {
    std::int64_t parts[3] = {0, 0, 0};
    std::size_t i = 0;
    for (auto& part : parts) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') break;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && part < 100000000) part = part * 10 + (text[i++] - '0');
        // A part takes no more digits once it reaches 100000000, so it cannot overflow; a digit
        // left over here is not a dot and ends the parse.
        if (i >= text.size() || text[i] != '.') break;
        ++i;
    }
    return {parts[0], parts[1], parts[2]};
}

Device::SystemVersion Device::systemVersion() {
    return parseSystemVersion(platform::Device::current().systemVersion());
}

}  // namespace trackline
