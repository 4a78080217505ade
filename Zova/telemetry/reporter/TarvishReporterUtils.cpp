/*
 * Reads app settings and paths, moves work to the main thread, sorts errors, and turns interface
 * elements into telemetry text. The state kept here is one cached flag and one hook, both
 * function-local statics. The folder helpers build on each other: the bundle's name gives the app
 * folder, which holds the telemetry folder. An element's identifier is sought from the most
 * explicit source to the most general, an empty answer passing on to the next. Its value is sought
 * in a similar way, from an attached label to the control's current state.
 */
#include "Zova/telemetry/reporter/TarvishReporterUtils.hpp"

#include <cstdio>
#include <filesystem>

#include "Platform/net/URLError.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/controls/Slider.hpp"
#include "Platform/ui/controls/Stepper.hpp"
#include "Platform/ui/controls/Toggle.hpp"

namespace zova {

bool TarvishReporterUtils::disableSwizzle() {
    // The initialiser runs on the first call and is thread-safe, so a later change to the
    // information dictionary has no effect. A missing key or a value that is no boolean counts as
    // false.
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
    // The queued work outlives this call, so whatever it captures must still be valid when the
    // main queue reaches it.
    platform::DispatchQueue::main()->async(std::move(work));
}

bool TarvishReporterUtils::isNetworkFailureError(const platform::Error& error) {
    // Codes have a meaning only within their domain, so the same number from another domain must
    // not reach the switch.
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
    // The stem drops only the last extension: a bundle path ending in "Demo.app" gives "Demo", and
    // one ending in "Demo.beta.app" gives "Demo.beta".
    return std::filesystem::path(platform::Bundle::main()->bundlePath()).stem().string();
}

std::string TarvishReporterUtils::applicationSupportPath() {
    const std::string path = platform::AppContainer::applicationSupportPath() + "/" + mainBundleName();
    const auto& files = platform::FileManager::defaultManager();
    // The result is dropped and the path is returned even when creation failed, so a failure shows
    // up when the caller first uses the folder.
    if (!files.isDirectory(path)) (void)files.createDirectory(path, true);
    return path;
}

std::string TarvishReporterUtils::applicationSupportTelemetryPath() {
    const std::string path = applicationSupportPath() + "/" + TelemetryFolderName;
    (void)platform::FileManager::defaultManager().createDirectory(path, true);
    return path;
}

namespace {

// What a URL path may hold: letters, digits and "-._~!$&'()*+,;=:@/".
bool allowedInURLPath(unsigned char c) {
    // std::isalnum follows the C locale and may accept bytes above 0x7F; the second test keeps the
    // letters to ASCII.
    if (std::isalnum(c) && c < 0x80) return true;
    static constexpr std::string_view Others = "-._~!$&'()*+,;=:@/";
    return Others.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string withoutColons(std::string text) {
    std::erase(text, ':');
    return text;
}

std::string twoDecimals(double value) {
    char text[64];
    // Zero-padded and rounded: 0.5 becomes "0.50" and 3.14159 becomes "3.14".
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::optional<std::string> derivedTeleMetricsID(platform::Object& element) {
    if (auto* control = dynamic_cast<platform::Control*>(&element)) {
        std::shared_ptr<platform::Object> target;
        // Entries may be null, so the first one that holds an object is taken.
        for (auto& candidate : control->allTargets()) {
            if (candidate) {
                target = candidate;
                break;
            }
        }
        if (target) {
            auto explicitName = target->attached<std::string>(TarvishReporterUtils::TeleMetricsIDKey);
            const std::string targetName =
                explicitName && !explicitName->empty() ? *explicitName : std::string(target->className());
            auto actions = control->actionsForTarget(target.get(), 0);
            const std::string action = actions.empty() ? std::string() : withoutColons(actions.front());
            // With an element class "Button", a target class "LoginScreen" and the first action
            // "submit:", the result is "Button_LoginScreen_submit". Without an action the name
            // would not tell controls of one target apart, so the title is tried instead.
            if (!action.empty()) return std::string(element.className()) + "_" + targetName + "_" + action;
        }
        if (auto* button = dynamic_cast<platform::Button*>(&element)) {
            if (auto title = button->titleLabel()->text(); title && !title->empty()) return title;
        }
        // A control ends here with no identifier, so the screen test below is for other elements
        // only.
        return std::nullopt;
    }
    if (element.isKindOf("Screen")) return std::string(element.className());
    return std::nullopt;
}

}  // namespace

std::string TarvishReporterUtils::teleMetricsIDFor(platform::Object& element) {
    if (auto explicitID = element.attached<std::string>(TeleMetricsIDKey); explicitID && !explicitID->empty())
        return *explicitID;
    if (auto identifier = element.accessibilityIdentifier()) {
        std::string kept;
        for (char c : *identifier) {
            // The filter works byte by byte, so every byte of a non-ASCII UTF-8 character goes:
            // "Save file" becomes "Savefile", and an identifier with nothing left falls through to
            // the derived one.
            if (allowedInURLPath(static_cast<unsigned char>(c))) kept.push_back(c);
        }
        if (!kept.empty()) return kept;
    }
    if (auto derived = derivedTeleMetricsID(element); derived && !derived->empty()) return *derived;
    return "Unknown_" + std::string(element.className());
}

std::optional<std::string> TarvishReporterUtils::telemetricsValueFor(platform::Object& element) {
    if (auto label = element.attached<std::shared_ptr<platform::Label>>(TeleMetricsValueKey); label && *label) {
        if (auto text = (*label)->text(); text && !text->empty()) return text;
    }
    if (auto* picker = dynamic_cast<platform::SegmentPicker*>(&element)) {
        const int selected = picker->selectedSegmentIndex();
        // A negative index means there is no segment to name, and it is tested before the cast to
        // an unsigned type. An index past the end also gives none.
        if (selected < 0 || static_cast<std::size_t>(selected) >= picker->numberOfSegments()) return std::nullopt;
        return picker->titleForSegment(static_cast<std::size_t>(selected));
    }
    if (auto* toggle = dynamic_cast<platform::Toggle*>(&element)) return std::string(toggle->isOn() ? "ON" : "OFF");
    if (auto* slider = dynamic_cast<platform::Slider*>(&element)) return twoDecimals(slider->value());
    if (auto* stepper = dynamic_cast<platform::Stepper*>(&element)) return twoDecimals(stepper->value());
    return std::nullopt;
}

platform::Hook<std::shared_ptr<platform::Object>()>& TarvishReporterUtils::topMostViewControllerHook() {
    static platform::Hook<std::shared_ptr<platform::Object>()> hook;
    return hook;
}

std::shared_ptr<platform::Object> TarvishReporterUtils::topMostViewController() {
    // The hook's result is empty while nothing is installed, which becomes a null pointer here, so
    // callers must test for null.
    return topMostViewControllerHook()().value_or(nullptr);
}

}  // namespace zova
