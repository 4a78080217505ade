/*
 * Holds the description of the device as one process-wide state that setters can override and
 * reset rebuilds from the system. A single mutex guards it, and getters return copies, so two
 * successive calls may see different states if a setter runs between them. The vendor and
 * advertising identifiers work differently: unless overridden, they are read from files in the
 * app's container at each call and created there when needed.
 */
#include "Platform/storage/Device.hpp"

#include <sys/utsname.h>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/StorageLog.hpp"

namespace platform {

namespace {

// The identifier kept in the file, made and stored on first use; nothing when it cannot be
// stored, so that a caller never sees an identifier that changes on the next call.
std::optional<std::string> storedIdentifier(const std::string& path) {
    // A file that cannot be read leads straight to a new identifier. One that is read but does not
    // parse is logged first and then overwritten.
    if (auto bytes = readFile(path)) {
        std::string text(bytes->begin(), bytes->end());
        // Returns the parsed value written out again rather than the file's own text, so the
        // caller gets the UUID class's standard form.
        if (auto uuid = UUID::parse(text)) return uuid->uuidString();
        storage::logProblem("identifier at " + path + " is damaged; making a new one");
    }
    std::string made = UUID().uuidString();
    Error error;
    if (!writeFileAtomically(path, Data(made.begin(), made.end()), &error)) {
        storage::logProblem("identifier not stored at " + path + ": " + error.localizedDescription());
        return std::nullopt;
    }
    return made;
}

}  // namespace

Device::Device() : state_(defaults()) {}

Device& Device::current() {
    // A function-local static, so the first call builds it, and the language makes that safe when
    // threads race.
    static Device device;
    return device;
}

Device::State Device::defaults() {
    State state;
    utsname names{};
    // If uname fails, these three fields keep the initial values State gives them.
    if (::uname(&names) == 0) {
        state.systemVersion = names.release;
        state.machineIdentifier = names.machine;
        // Takes the whole fixed-size array, including the zero bytes after the name, whereas
        // machineIdentifier stops at the first zero.
        state.machineField.assign(names.machine, sizeof names.machine);
    }
    return state;
}

Device::Idiom Device::idiom() const {
    std::lock_guard lock(mutex_);
    return state_.idiom;
}

Device::ScreenSize Device::mainScreenSize() const {
    std::lock_guard lock(mutex_);
    return state_.screenSize;
}

double Device::mainScreenScale() const {
    std::lock_guard lock(mutex_);
    return state_.scale;
}

Device::Orientation Device::orientation() const {
    std::lock_guard lock(mutex_);
    return state_.orientation;
}

Device::LayoutDirection Device::layoutDirection() const {
    std::lock_guard lock(mutex_);
    return state_.layoutDirection;
}

std::string Device::systemName() const {
    std::lock_guard lock(mutex_);
    return state_.systemName;
}

std::string Device::systemVersion() const {
    std::lock_guard lock(mutex_);
    return state_.systemVersion;
}

std::string Device::model() const {
    std::lock_guard lock(mutex_);
    // An explicit model wins even when the idiom changes later; without one the name follows the
    // current idiom.
    if (state_.model) return *state_.model;
    return state_.idiom == Idiom::Tablet ? "Tablet" : "Phone";
}

std::string Device::machineIdentifier() const {
    std::lock_guard lock(mutex_);
    return state_.machineIdentifier;
}

std::string Device::machineField() const {
    std::lock_guard lock(mutex_);
    return state_.machineField;
}

std::optional<std::string> Device::vendorIdentifier() const {
    std::lock_guard lock(mutex_);
    if (state_.vendorIdentifier) return *state_.vendorIdentifier;
    // The lock stays held while the file is read or made, so two threads on first use cannot each
    // store a different identifier. Nothing is cached in state_, so after AppContainer::setRoot
    // the next call uses the new container's file.
    return storedIdentifier(AppContainer::applicationSupportPath() + "/" + VendorIdentifierFileName);
}

std::optional<std::string> Device::advertisingIdentifier() const {
    std::lock_guard lock(mutex_);
    if (state_.advertisingIdentifier) return *state_.advertisingIdentifier;
    // Kept in the secure folder, which a re-install leaves in place, while the vendor identifier's
    // folder is removed by one.
    return storedIdentifier(AppContainer::secureStorePath() + "/" + AdvertisingIdentifierFileName);
}

void Device::setIdiom(Idiom idiom) {
    std::lock_guard lock(mutex_);
    state_.idiom = idiom;
}

void Device::setMainScreenSize(ScreenSize size) {
    std::lock_guard lock(mutex_);
    state_.screenSize = size;
}

void Device::setMainScreenScale(double scale) {
    std::lock_guard lock(mutex_);
    state_.scale = scale;
}

void Device::setOrientation(Orientation orientation) {
    std::lock_guard lock(mutex_);
    state_.orientation = orientation;
}

void Device::setLayoutDirection(LayoutDirection direction) {
    std::lock_guard lock(mutex_);
    state_.layoutDirection = direction;
}

void Device::setSystemName(std::string name) {
    std::lock_guard lock(mutex_);
    state_.systemName = std::move(name);
}

void Device::setSystemVersion(std::string version) {
    std::lock_guard lock(mutex_);
    state_.systemVersion = std::move(version);
}

void Device::setModel(std::string model) {
    std::lock_guard lock(mutex_);
    // An empty string is still an override and is returned as the model; reset() brings back the
    // name derived from the idiom.
    state_.model = std::move(model);
}

void Device::setMachineIdentifier(std::string identifier) {
    std::lock_guard lock(mutex_);
    state_.machineIdentifier = std::move(identifier);
}

void Device::setMachineField(std::string field) {
    std::lock_guard lock(mutex_);
    // Independent of machineIdentifier: setting one leaves the other as it was, so a caller that
    // needs them to agree must set both.
    state_.machineField = std::move(field);
}

void Device::setVendorIdentifier(std::optional<std::string> identifier) {
    std::lock_guard lock(mutex_);
    // Passing nullopt removes the override, and the getter goes back to the stored file, which
    // this setter leaves untouched.
    state_.vendorIdentifier = std::move(identifier);
}

void Device::setAdvertisingIdentifier(std::optional<std::string> identifier) {
    std::lock_guard lock(mutex_);
    state_.advertisingIdentifier = std::move(identifier);
}

void Device::reset() {
    // Built before locking, so the system query does not hold up readers. The identifier files are
    // not deleted, so stored identifiers survive a reset.
    State fresh = defaults();
    std::lock_guard lock(mutex_);
    state_ = std::move(fresh);
}

}  // namespace platform
