/*
 * Collects the facts about the device that accompany telemetry and fills gaps in them from remote
 * configuration. Construction takes a snapshot of platform sources and resolves the OS version and
 * model against known lists, leaving "unknown" where nothing matches. updateWithRemoteConfig later
 * retries only those unknown facts and stores what it learned in the user defaults, where the next
 * construction finds it. The facts that can change after construction are guarded by mutex_.
 */
#include "Zova/telemetry/reporter/TarvishReporterDevice.hpp"

#include <algorithm>

#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Zova/telemetry/reporter/TarvishReporterRemoteConfig.hpp"

namespace zova {

namespace {

const std::vector<std::string>& builtInMajorOSVersions() {
    static const std::vector<std::string> majors = {"6", "7", "8", "9", "10", "11", "12"};
    return majors;
}

// Elements that are not text are skipped, and a value that is not an array gives an empty list, so
// malformed remote data cannot fail here.
std::vector<std::string> textList(const platform::Value& value) {
    std::vector<std::string> list;
    if (const platform::Array* array = value.array()) {
        for (const platform::Value& element : *array) {
            if (const std::string* text = element.text()) list.push_back(*text);
        }
    }
    return list;
}

// The built-in majors, then the remote ones last stored, without repeats.
std::vector<std::string> knownMajorOSVersions() {
    std::vector<std::string> majors = builtInMajorOSVersions();
    auto stored = platform::UserDefaults::standard().object(TarvishReporterDevice::KnownOSVersionsRemoteKey);
    if (stored && stored->isArray()) {
        // Stored "12" and "13" add only "13", after the built-in entries.
        for (std::string& major : textList(*stored)) {
            if (std::find(majors.begin(), majors.end(), major) == majors.end()) majors.push_back(std::move(major));
        }
    }
    return majors;
}

// A text shorter than the prefix compares unequal, so no length check is needed; an empty prefix
// matches everything.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string lowered(std::string text) {
    // std::tolower is undefined for negative values, which a plain char may hold, hence the cast
    // to unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// What the platform cannot supply, such as the model table or a running application, leaves the
// member at its default, and the constructor copes with those.
TarvishReporterDevice::Sources TarvishReporterDevice::Sources::fromPlatform() {
    const platform::Device& device = platform::Device::current();
    Sources sources;
    sources.vendorIdentifier = device.vendorIdentifier();
    sources.hardware = device.model();
    sources.systemVersion = device.systemVersion();
    sources.machineIdentifier = device.machineIdentifier();
    if (const platform::Value* table = platform::Bundle::main()->infoDictionary().find(ModelTableInfoKey)) {
        if (const platform::Dictionary* dictionary = table->dictionary()) sources.modelTable = *dictionary;
    }
    if (auto application = platform::Application::shared()) sources.orientation = application->interfaceOrientation();
    sources.accessibility = platform::Accessibility::shared().settings();
    // No cellular provider on this platform: the carrier facts stay empty.
    return sources;
}

// Built at the first call, so the orientation is the one at that moment; afterwards it changes
// only through setCurrentOrientation.
TarvishReporterDevice& TarvishReporterDevice::currentDevice() {
    static TarvishReporterDevice device(Sources::fromPlatform());
    return device;
}

TarvishReporterDevice::TarvishReporterDevice(const Sources& sources)
    : hardware_(sources.hardware), systemVersion_(sources.systemVersion), machineIdentifier_(sources.machineIdentifier) {
    auto& defaults = platform::UserDefaults::standard();
    (void)defaults.remove(OlderOSVersionKey);
    // The stored remote majors count here as well, so a version learned in an earlier run is
    // recognised at once.
    osVersion_ = osVersionLookup(systemVersion_, knownMajorOSVersions());
    if (auto found = modelLookup(machineIdentifier_, sources.modelTable)) {
        model_ = *found;
    } else {
        // Second choice after the app's own table: the name updateWithRemoteConfig saved in an
        // earlier run. If neither exists, "unknown" leaves the model open for the next remote
        // update.
        auto stored = defaults.object(DeviceModelNameKey);
        model_ = stored && stored->text() ? *stored->text() : "unknown";
    }
    deviceID_ = sources.vendorIdentifier.value_or("");
    numberOfScreens_ = sources.numberOfScreens;
    currentOrientation_ = orientationText(sources.orientation);
    carrierName_ = sources.carrierName.value_or("");
    carrierCountryCode_ = sources.carrierCountryCode.value_or("");
    radioTech_ = sources.radioTech.value_or("");

    // A key is present only when its value is, so readers see a missing entry instead of an empty
    // text.
    if (!carrierName_.empty()) carrierInfo_.set("name", carrierName_);
    if (!carrierCountryCode_.empty()) carrierInfo_.set("isoCountryCode", carrierCountryCode_);
    const platform::AccessibilitySettings& a = sources.accessibility;
    accessibilityInfo_ = platform::Dictionary{
        {"sonarel", a.screenReaderRunning},      {"switchControl", a.switchControlRunning},
        {"speakSelection", a.speakSelection},    {"speakingScreen", a.speakScreen},
        {"reducedTransparency", a.reduceTransparency}, {"reducedMotion", a.reduceMotion},
        {"monoAudio", a.monoAudio},              {"grayScale", a.grayscale},
        {"invertedColors", a.invertColors},      {"guidedAccess", a.guidedAccess},
        {"darkSystemColors", a.darkerSystemColors}, {"closedCaptioning", a.closedCaptioning},
        {"boldText", a.boldText},
    };
    // Has to follow the assignments above, because the dictionary receives copies of the fields.
    rebuildDeviceInfo();
}

// Takes no lock itself: updateWithRemoteConfig calls it with mutex_ already held, and the
// constructor calls it before the object is shared. Call it after changing the model or OS
// version, or deviceInfo keeps the old values.
void TarvishReporterDevice::rebuildDeviceInfo() {
    deviceInfo_ = platform::Dictionary{
        {"hardware", hardware_}, {"model", model_}, {"osVersion", osVersion_},
        {"numberOfScreens", numberOfScreens_}, {"osType", "Movos"},
    };
}

// Read without the lock, as this value is set in the constructor and not written by the update or
// the setter.
std::string TarvishReporterDevice::deviceID() const { return deviceID_; }
std::string TarvishReporterDevice::hardware() const { return hardware_; }

std::string TarvishReporterDevice::model() const {
    std::lock_guard lock(mutex_);
    return model_;
}

std::string TarvishReporterDevice::osVersion() const {
    std::lock_guard lock(mutex_);
    return osVersion_;
}

platform::Dictionary TarvishReporterDevice::deviceInfo() const {
    std::lock_guard lock(mutex_);
    return deviceInfo_;
}

platform::Dictionary TarvishReporterDevice::carrierInfo() const { return carrierInfo_; }
platform::Dictionary TarvishReporterDevice::accessibilityInfo() const { return accessibilityInfo_; }

std::string TarvishReporterDevice::currentOrientation() const {
    std::lock_guard lock(mutex_);
    return currentOrientation_;
}

void TarvishReporterDevice::setCurrentOrientation(std::string value) {
    std::lock_guard lock(mutex_);
    currentOrientation_ = std::move(value);
}

// Returns whether a device fact changed, not whether the remote lists were stored: new majors are
// saved even when the version was already known.
bool TarvishReporterDevice::updateWithRemoteConfig(const TarvishReporterRemoteConfig& remote) {
    std::lock_guard lock(mutex_);
    bool changed = false;
    if (remote.majorOSVersions()) {
        std::vector<std::string> majors = textList(*remote.majorOSVersions());
        // An empty or malformed remote list must not overwrite a useful stored one.
        if (!majors.empty()) {
            (void)platform::UserDefaults::standard().set(KnownOSVersionsRemoteKey, *remote.majorOSVersions());
            // A version already recognised is left alone. For example, "13.1" matches none of the
            // built-in majors and is "unknown"; a remote list containing "13" then turns it into
            // "13.1".
            if (osVersion_ == "unknown") {
                osVersion_ = osVersionLookup(systemVersion_, majors);
                changed = true;
            }
        }
    }
    if (model_ == "unknown" && remote.knownHardware()) {
        if (const platform::Dictionary* table = remote.knownHardware()->dictionary(); table && !table->empty()) {
            if (auto found = modelLookup(machineIdentifier_, *table)) {
                // Also stored, so the next start has the name before any remote configuration
                // arrives.
                model_ = *found;
                (void)platform::UserDefaults::standard().set(DeviceModelNameKey, model_);
                changed = true;
            }
        }
    }
    if (changed) rebuildDeviceInfo();
    return changed;
}

// Returns whether a WiFi name is known and, if text is not null, writes the label. With "CorpNet"
// as the corporate name, "corpnet" is labelled "corpnet", "home" becomes "Unknown WiFi", and no
// name gives "Cellular" and false. Other networks' names are thus not passed on.
bool TarvishReporterDevice::networkText(const std::optional<std::string>& wifiName,
                                        const std::vector<std::string>& corporateNames, std::string* text) {
    std::string result = "Cellular";
    const bool known = wifiName && !wifiName->empty();
    if (known) {
        const std::string lower = lowered(*wifiName);
        const bool corporate = std::any_of(corporateNames.begin(), corporateNames.end(),
                                           [&](const std::string& name) { return lowered(name) == lower; });
        result = corporate ? *wifiName : "Unknown WiFi";
    }
    if (text) *text = std::move(result);
    return known;
}

std::string TarvishReporterDevice::orientationText(platform::InterfaceOrientation orientation) {
    if (platform::isPortrait(orientation)) return "Portrait";
    if (platform::isLandscape(orientation)) return "Landscape";
    return "Unknown Orientation " + std::to_string(static_cast<int>(orientation));
}

// Compares text, not numbers, and returns the full version instead of the matching major: "10.3.1"
// with "10" in the list gives "10.3.1".
std::string TarvishReporterDevice::osVersionLookup(const std::string& systemVersion, const std::vector<std::string>& majors) {
    for (const std::string& major : majors) {
        if (startsWith(systemVersion, major)) return systemVersion;
    }
    return "unknown";
}

// Tries an exact key, then a key that is a prefix of the identifier, then the simulator names, so
// a table entry wins over the simulator fallback.
std::optional<std::string> TarvishReporterDevice::modelLookup(const std::string& identifier, const platform::Dictionary& table) {
    if (identifier.empty()) return std::nullopt;
    if (const platform::Value* exact = table.find(identifier); exact && exact->text()) return *exact->text();
    // The first matching key in the table's own order wins, not the longest. Entries whose value
    // is not text are passed over, including an exact key that failed above.
    for (const auto& [key, value] : table) {
        if (startsWith(identifier, key) && value.text()) return *value.text();
    }
    // The suffix covers names such as "i386"; "x86_64" ends in "64" and so needs its own
    // comparison.
    const bool endsWith86 = identifier.size() >= 2 && identifier.compare(identifier.size() - 2, 2, "86") == 0;
    if (endsWith86 || identifier == "x86_64") return std::string("Movos Simulator");
    return std::nullopt;
}

}  // namespace zova
