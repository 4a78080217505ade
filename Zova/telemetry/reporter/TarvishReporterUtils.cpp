#include "Zova/telemetry/reporter/TarvishReporterUtils.hpp"

#include <filesystem>

#include "Platform/net/URLError.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"

namespace zova {

bool TarvishReporterUtils::disableSwizzle() {
    static const bool disabled = [] {
        const platform::Value* value = platform::Bundle::main()->infoDictionary().find(DisableSwizzleKey);
        return value && value->boolValue().value_or(false);
    }();
    return disabled;
}

std::optional<platform::Error> TarvishReporterUtils::errorWithMessage(std::string_view message, std::int64_t code) {
    if (message.empty()) return std::nullopt;
    return platform::makeError(ErrorDomain, code, std::string(message));
}

void TarvishReporterUtils::runOnMainQueue(std::function<void()> work) {
    if (platform::isMainThread()) {
        work();
        return;
    }
    platform::DispatchQueue::main()->async(std::move(work));
}

bool TarvishReporterUtils::isNetworkFailureError(const platform::Error& error) {
    if (error.domain != platform::URLError::Domain) return false;
    switch (error.code) {
        case platform::URLError::NotConnectedToInternet:
        case platform::URLError::NetworkConnectionLost:
        case platform::URLError::CannotConnectToHost:
        case platform::URLError::CannotFindHost:
        case platform::URLError::TimedOut:
            return true;
        default:
            return false;
    }
}

std::string TarvishReporterUtils::mainBundleName() {
    return std::filesystem::path(platform::Bundle::main()->bundlePath()).stem().string();
}

std::string TarvishReporterUtils::applicationSupportPath() {
    const std::string path = platform::AppContainer::applicationSupportPath() + "/" + mainBundleName();
    const auto& files = platform::FileManager::defaultManager();
    if (!files.isDirectory(path)) (void)files.createDirectory(path, true);
    return path;
}

std::string TarvishReporterUtils::applicationSupportTelemetryPath() {
    const std::string path = applicationSupportPath() + "/" + TelemetryFolderName;
    (void)platform::FileManager::defaultManager().createDirectory(path, true);
    return path;
}

}  // namespace zova
