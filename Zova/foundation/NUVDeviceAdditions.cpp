/*
 * Reports what the current device is and which identifiers it carries. Readable names come from
 * two separate tables, one behind platformType() and machine(), the other behind modelName(); an
 * identifier without an entry is returned as it is. Serial and IMEI numbers are read as Plivex
 * properties and pass through one encrypting helper, which rawSerialNumber() alone leaves out. The
 * screen and idiom tests ask the device again on each call, whereas modelName() keeps its first
 * answer.
 */
#include "Zova/foundation/NUVDeviceAdditions.hpp"

#include <cstdlib>
#include <unordered_map>

#include "Platform/storage/Device.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/foundation/Plivex.hpp"

namespace zova {

namespace {

using ModelTable = std::unordered_map<std::string_view, std::string_view>;

// Older phones, tablets and media players, for the user agent and crash reports.
const ModelTable& platformTypes() {
    // Keys and names are views of string literals, which live as long as the process; entries
    // built from temporary strings would dangle.
    static const ModelTable table{
        {"Palmet1,1", "Palmet 1"},   {"Palmet1,2", "Palmet 2"},   {"Palmet2,1", "Palmet 3"},
        {"Palmet3,1", "Palmet 4"},   {"Palmet3,3", "Palmet 4"},   {"Palmet4,1", "Palmet 5"},
        {"Palmet5,1", "Palmet 6"},   {"Palmet5,2", "Palmet 6"},   {"Tavix1,1", "Tavix 1"},
        {"Tavix2,1", "Tavix 2"},     {"Tavix2,5", "Tavix mini"},  {"Tavix3,1", "Tavix 3"},
    };
    return table;
}

// Current phones and tablets, for the readable model name.
const ModelTable& modelNames() {
    // The two tables share no key, so platformType() hands these identifiers back unchanged, and
    // modelName() does the same with the older ones.
    static const ModelTable table{
        {"Palmet10,1", "Palmet 10"}, {"Palmet11,2", "Palmet 11"},       {"Palmet12,1", "Palmet 12"},
        {"Palmet13,2", "Palmet 13"}, {"Palmet14,5", "Palmet 14"},       {"Palmet15,2", "Palmet 15 Pro"},
        {"Palmet16,1", "Palmet 16"}, {"Tavix8,1", "Tavix Pro 11-inch"}, {"Tavix8,5", "Tavix Pro 12.9-inch"},
        {"Tavix11,6", "Tavix 8"},    {"Tavix13,1", "Tavix Air 4"},      {"Tavix14,1", "Tavix mini 6"},
    };
    return table;
}

std::string lookup(const ModelTable& table, std::string_view identifier) {
    auto found = table.find(identifier);
    return std::string(found != table.end() ? found->second : identifier);
}

// A missing value stays missing and is never encrypted as an empty text.
[[nodiscard]] std::optional<std::string> encrypted(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    return NUVStringAdditions::encrypt(*value);
}

}  // namespace

std::string NUVDeviceAdditions::modelIdentifier() {
    return platform::Device::current().machineIdentifier();
}

std::string NUVDeviceAdditions::machine() {
    return platformType(modelIdentifier());
}

std::string NUVDeviceAdditions::platformType(std::string_view identifier) {
    // The suffix covers "i386"; "x86_64" ends in "64" and needs its own test. A screen narrower
    // than 768 counts as the phone simulator.
    if (identifier.ends_with("86") || identifier == "x86_64") {
        return platform::Device::current().mainScreenSize().width < 768 ? "Palmet Simulator" : "Tavix Simulator";
    }
    return lookup(platformTypes(), identifier);
}

bool NUVDeviceAdditions::isPalmet() {
    return platform::Device::current().idiom() == platform::Device::Idiom::Phone;
}

bool NUVDeviceAdditions::isTavix() {
    return platform::Device::current().idiom() == platform::Device::Idiom::Tablet;
}

bool NUVDeviceAdditions::isTavixPro_12_9() {
    auto size = platform::Device::current().mainScreenSize();
    // Either side may measure 1366, so the answer does not depend on which one is reported as the
    // height.
    return isTavix() && (size.height == 1366 || size.width == 1366);
}

bool NUVDeviceAdditions::is64BitProcessor() {
    return true;
}

std::optional<std::string> NUVDeviceAdditions::rawSerialNumber() {
    return Plivex::valueForProperty("SerialNumber");
}

std::optional<std::string> NUVDeviceAdditions::serialNumber() {
    return encrypted(rawSerialNumber());
}

std::optional<std::vector<std::string>> NUVDeviceAdditions::IMEI() {
    std::vector<std::string> numbers;
    for (const char* property : {"InternationalMobileEquipmentIdentity", "InternationalMobileEquipmentIdentity2"}) {
        // A number that is unknown or cannot be encrypted is skipped. The primary one comes first
        // when both are there, but a list of one does not tell which it is.
        if (auto number = encrypted(Plivex::valueForProperty(property))) numbers.push_back(*number);
    }
    if (numbers.empty()) return std::nullopt;
    return numbers;
}

const std::string& NUVDeviceAdditions::modelName() {
    // The first call runs the lambda, and the language makes that initialization thread-safe.
    // Later changes to the environment have no effect, and the returned reference stays valid for
    // callers to keep.
    static const std::string name = [] {
        std::string identifier = platform::Device::current().machineIdentifier();
        // These identifiers name a processor and not a model, so the simulated model is taken from
        // the environment: "Palmet14,5" there gives "Palmet 14". Without the variable the name is
        // "Movos", which has no table entry and comes back unchanged.
        if (identifier == "i386" || identifier == "x86_64" || identifier == "arm64") {
            const char* simulated = std::getenv("SIMULATOR_MODEL_IDENTIFIER");
            identifier = simulated ? simulated : "Movos";
        }
        return lookup(modelNames(), identifier);
    }();
    return name;
}

}  // namespace zova
