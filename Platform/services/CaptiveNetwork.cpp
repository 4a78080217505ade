/*
 * Reports a Wi-Fi name taken from an in-process override or, failing that, from the environment.
 * Both queries go through knownName, so the interface list is empty exactly when no name is known
 * at that moment.
 */
#include "Platform/services/CaptiveNetwork.hpp"

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

struct NetworkState {
    std::mutex mutex;
    // Kept apart from the name, so an override holding no name means no Wi-Fi and does not fall
    // back to the setting.
    bool overridden = false;
    std::optional<std::string> name;
};

NetworkState& networkState() {
    static NetworkState state;
    return state;
}

std::optional<std::string> knownName() {
    auto& state = networkState();
    {
        std::lock_guard lock(state.mutex);
        if (state.overridden) return state.name;
    }
    const char* setting = std::getenv(CaptiveNetwork::WiFiNameSetting);
    if (!setting || !*setting) return std::nullopt;
    return std::string(setting);
}

}  // namespace

std::vector<std::string> CaptiveNetwork::supportedInterfaces() {
    if (!knownName()) return {};
    return {InterfaceName};
}

std::optional<std::string> CaptiveNetwork::currentNetworkName(const std::string& interfaceName) {
    // An unknown interface gets no name, even when a network is known.
    if (interfaceName != InterfaceName) return std::nullopt;
    return knownName();
}

void CaptiveNetwork::setCurrentNetworkName(std::optional<std::string> name) {
    auto& state = networkState();
    std::lock_guard lock(state.mutex);
    state.overridden = true;
    state.name = std::move(name);
}

void CaptiveNetwork::reset() {
    auto& state = networkState();
    std::lock_guard lock(state.mutex);
    state.overridden = false;
    state.name.reset();
}

}  // namespace platform
