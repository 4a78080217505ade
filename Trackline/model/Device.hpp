#pragma once
// Facts about the device that every upload carries and every printed event shows: the hardware
// model identifier, the system version and the main screen's size.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace trackline {

class DeviceDetailsProtocol {
public:
    virtual ~DeviceDetailsProtocol() = default;
    virtual std::string modelIdentifier() const = 0;
    virtual std::string osVersionText(std::int64_t major, std::int64_t minor, std::int64_t patch) const = 0;
    virtual std::string screenDimension() const = 0;
};

class MOVOSDetailsProtocol : public DeviceDetailsProtocol {};

// Computes every fact afresh from the platform; keeps no state.
class MOVOSDetails final : public MOVOSDetailsProtocol {
public:
    // The kernel's whole machine field as machineText reads it, or the value of
    // "SIMULATOR_MODEL_IDENTIFIER" when that is set (even to empty text).
    std::string modelIdentifier() const override;
    // "16.4.1"; always three parts.
    std::string osVersionText(std::int64_t major, std::int64_t minor, std::int64_t patch) const override;
    // Width "-" height of the main screen in whole points.
    std::string screenDimension() const override;

    // The machine field as text: zero bytes are skipped wherever they stand, and each other byte is
    // the character of that code (bytes above 127 as Latin-1), so the text is always UTF-8.
    static std::string machineText(std::string_view field);
    static std::string screenDimension(double width, double height);
};

class Device {
public:
    // Made once, on first use, for the life of the process.
    static const MOVOSDetailsProtocol& current();

    struct SystemVersion {
        std::int64_t major = 0, minor = 0, patch = 0;
    };
    // The platform's system version text ("6.1.0-18-amd64", "17.0") as three numbers; missing or
    // non-numeric parts are 0.
    static SystemVersion systemVersion();
    static SystemVersion parseSystemVersion(std::string_view text);
};

}  // namespace trackline
