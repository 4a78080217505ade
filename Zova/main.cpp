// The app program. Without arguments (or with a "zova://" launch link) it runs the app: the
// application delegate's launch sequence and the main run loop, until SIGTERM or SIGINT.
// With --demo it shows which back end this build talks to and what it knows of the device, then
// runs the app's main road against that back end headless; it fails when a step of the road fails.
// With --window (and the window options of WindowHost) it shows a screen in a desktop window
// instead: the toolkit's controls gallery, until the app's own launch screens can be shown there.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Platform/services/TableLocationProvider.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/core/ApplicationMain.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/testing/ScreenRecorder.hpp"
#include "Platform/window/WindowHost.hpp"
#include "Zova/DemoRun.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/crash/NUVCrashReportGenerator.hpp"
#include "Zova/telemetry/reporter/app/NUVTeleMetrics.hpp"

namespace {

std::string shown(const std::optional<std::string>& value) {
    return value ? *value : "(none)";
}

void line(const char* label, const std::optional<std::string>& value) {
    std::cout << "  " << label << ": " << shown(value) << "\n";
}

// The desktop window: the toolkit's gallery screen with the window options.
int runWindow(std::vector<std::string> args) {
    std::string error;
    auto options = platform::WindowHost::takeOptions(args, &error);
    if (options && args.size() == 1 && args[0].starts_with("zova://")) {
        options->launchURL = args[0];
        args.clear();
    }
    if (!options || !args.empty()) {
        std::cerr << "Zova: " << (error.empty() ? "unknown argument " + args.front() : error) << "\n"
                  << "usage: Zova --window [--profile phone|tablet|tablet-12.9] [--landscape] [--zoom FACTOR] [--free-size] [--dark] [zova://...]\n";
        return 2;
    }
    platform::registerToolkitGallery(platform::ScreenCatalogue::shared());
    return platform::WindowHost::runScreen("gallery.controls", *options);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The container's places table, when there is one (the demo writes its venues there): the
    // places and fixes the location services answer with.
    (void)platform::TableLocationProvider::installFromContainer();
    if (std::erase(args, std::string("--window")) > 0) return runWindow(std::move(args));
    if (std::erase(args, std::string("--demo")) == 0) {
        zova::AppWiring::install();
        return platform::applicationMain(argc, argv, [] { return std::make_shared<zova::NUVAppDelegate>(); });
    }
    // First, so that a crash anywhere after this is recorded (until the shell's launch step does it).
    zova::NUVCrashReportGenerator::shared().enableCrashReporting();
    zova::AppWiring::install();
    // ZOVA_SCREENS_OUT=folder: the picture and the text of each screen the run passes.
    platform::ScreenRecorder::shared().startFromEnvironment();
    using zova::NUVCommon;
    auto details = NUVCommon::environmentDetails();
    auto text = [&](const char* key) -> std::optional<std::string> {
        if (!details) return std::nullopt;
        return (*details)[key].textValue();
    };
    auto flag = [&](const char* key) -> std::optional<std::string> {
        if (!details) return std::nullopt;
        auto value = (*details)[key].boolValue();
        if (!value) return std::nullopt;
        return *value ? "true" : "false";
    };

    std::cout << "Zova " << shown(zova::NUVSystem::sharedSystem().version()) << " (build "
              << shown(zova::NUVSystem::sharedSystem().buildNumber()) << ")\n";
    std::cout << "Environment: " << shown(NUVCommon::environment()) << "\n";
    for (const char* key : {"host", "host-corp", "hostIsSecure", "hostStaging", "hostStaging-corp",
                            "hostIsSecureStaging", "contentHost", "contentHostSecure", "welcomeFallbackHost",
                            "telemetricsHost", "sharedContentURL"}) {
        line(key, details && (*details)[key].isBool() ? flag(key) : text(key));
    }
    std::cout << "  sign-on cookie: " << shown(NUVCommon::cookieName()) << "\n";

    const std::string locale = "en_US";
    std::cout << "Public pages (" << locale << "):\n";
    line("welcome", NUVCommon::welcomeURLStringForLocale(locale));
    line("welcome fallback", NUVCommon::fallbackWelcomeURLStringForLocale(locale));
    line("help", NUVCommon::helpURLStringForLocale(locale));
    line("terms of service", NUVCommon::tosURLStringForLocale(locale));
    line("privacy policy", NUVCommon::privacyPolicyURLStringForLocale(locale));
    line("media upload terms", NUVCommon::mediaUploadTCURLStringForLocale(locale));
    line("device registration", NUVCommon::deviceRegistrationURLStringForLocale(locale));
    line("FAQ", NUVCommon::faqURLStringForLocale(locale));
    line("course quick-start package", NUVCommon::courseQSPPackageURL());

    NUVCommon::generateZovaUniqueDeviceIndentifier();
    auto& device = platform::Device::current();
    std::cout << "Device:\n";
    line("model identifier", zova::NUVDeviceAdditions::modelIdentifier());
    line("machine", zova::NUVDeviceAdditions::machine());
    line("model name", zova::NUVDeviceAdditions::modelName());
    line("idiom", zova::NUVDeviceAdditions::isTavix() ? "tablet" : "phone");
    line("system", device.systemName() + " " + device.systemVersion());
    auto screen = device.mainScreenSize();
    std::cout << "  screen: " << screen.width << " x " << screen.height << " points at scale "
              << device.mainScreenScale() << "\n";
    line("vendor identifier", NUVCommon::vendorID());
    line("advertising identifier", NUVCommon::advertisingID());
    line("unique device identifier", NUVCommon::zovaUniqueDeviceIndentifier());
    line("serial number", zova::NUVDeviceAdditions::rawSerialNumber());
    std::cout << "  IMEI: " << (zova::NUVDeviceAdditions::IMEI() ? "known" : "(none)") << "\n";
    std::cout.flush();

    // Until the shell's launch step does it.
    zova::NUVTeleMetrics::sharedInstance()->enable();
    return zova::DemoRun::run(std::cout, zova::NUVPersistentStore::sharedStore()) ? 0 : 1;
}
