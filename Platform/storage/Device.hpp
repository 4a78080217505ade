#pragma once
// Facts about the device and its screen. Linux has neither a phone nor its screen, so these are
// fixed defaults (a portrait phone, 375 x 812 points at scale 3) that tests change and reset.
// Safe to use from any thread.
//
// The vendor identifier is created once and kept in "<application support>/VendorIdentifier", so
// a re-install (which removes Library) gives a new one. The advertising identifier is kept in
// "<container>/secure/AdvertisingIdentifier", beside the secure store, and outlives a re-install.

#include <mutex>
#include <optional>
#include <string>

namespace platform {

class Device {
public:
    enum class Idiom { Phone, Tablet };
    enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };
    enum class LayoutDirection { LeftToRight, RightToLeft };

    // The screen's size in points as the device is held upright.
    struct ScreenSize {
        double width = 0;
        double height = 0;
        bool operator==(const ScreenSize&) const = default;
    };

    static constexpr const char* VendorIdentifierFileName = "VendorIdentifier";
    static constexpr const char* AdvertisingIdentifierFileName = "AdvertisingIdentifier";

    static Device& current();

    Idiom idiom() const;
    ScreenSize mainScreenSize() const;
    double mainScreenScale() const;
    Orientation orientation() const;
    LayoutDirection layoutDirection() const;
    // "Linux" and the kernel release.
    std::string systemName() const;
    std::string systemVersion() const;
    // "Phone" or "Tablet", after the idiom.
    std::string model() const;
    // The hardware identifier: the machine name the kernel reports (e.g. "x86_64").
    std::string machineIdentifier() const;
    // The kernel's whole machine field as it fills it, zero bytes and all (65 bytes here), for
    // readers that walk every byte of it.
    std::string machineField() const;
    // Upper-case UUID text, stable per installation; nothing when withheld or not storable.
    [[nodiscard]] std::optional<std::string> vendorIdentifier() const;
    std::optional<std::string> advertisingIdentifier() const;

    void setIdiom(Idiom idiom);
    void setMainScreenSize(ScreenSize size);
    void setMainScreenScale(double scale);
    void setOrientation(Orientation orientation);
    void setLayoutDirection(LayoutDirection direction);
    void setSystemName(std::string name);
    void setSystemVersion(std::string version);
    void setModel(std::string model);
    void setMachineIdentifier(std::string identifier);
    // The raw field alone; machineIdentifier() keeps its own value.
    void setMachineField(std::string field);
    // Replaces the stored identifier for this process; nothing stands for a withheld one.
    void setVendorIdentifier(std::optional<std::string> identifier);
    void setAdvertisingIdentifier(std::optional<std::string> identifier);
    // Back to the defaults and the stored identifiers.
    void reset();

private:
    Device();

    struct State {
        Idiom idiom = Idiom::Phone;
        ScreenSize screenSize{375, 812};
        double scale = 3;
        Orientation orientation = Orientation::Portrait;
        LayoutDirection layoutDirection = LayoutDirection::LeftToRight;
        std::string systemName = "Linux";
        std::string systemVersion;
        std::optional<std::string> model;  // after the idiom unless set
        std::string machineIdentifier;
        std::string machineField;
        // Set: this process's identifier instead of the stored one (nothing: withheld).
        std::optional<std::optional<std::string>> vendorIdentifier;
        std::optional<std::optional<std::string>> advertisingIdentifier;
    };
    static State defaults();

    mutable std::mutex mutex_;
    State state_;
};

}  // namespace platform
