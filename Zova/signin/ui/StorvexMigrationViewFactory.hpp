#pragma once
// The single entry through which the shell reaches the move from the enterprise edition to the
// store edition: the two edition probes, the edition of the running build and the builders of
// the store update screen and the delete screen. Class operations only; main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::declarative {
class HostingController;
}

namespace zova {

class PortraitHostingController;

class StorvexMigrationViewFactory {
public:
    static constexpr const char* StorvexProbeURL = "zovapublic://helloworld";
    static constexpr const char* EnterpriseProbeURL = "zovaenterprise://helloworld";
    static constexpr const char* StorvexScheme = "zovapublic";
    static constexpr const char* EnterprisePrefix = "com.qum.trelby.zova";
    static constexpr const char* StorvexMarker = "storvex";

    StorvexMigrationViewFactory() = delete;

    // Whether an installed app answers the enterprise edition's probe address.
    static bool canOpenEnterpriseZOVA();
    // Whether an installed app answers the store edition's probe address.
    static bool canOpenStorvexZOVA();

    // The running build is the enterprise edition: the main bundle's identifier begins with
    // EnterprisePrefix and nowhere holds StorvexMarker. No identifier: a store build.
    static bool isEnterpriseZOVABuild();
    static bool isEnterpriseZOVABuild(std::optional<std::string_view> bundleIdentifier);

    // The enterprise edition's two steps, or the update-required screen in any other build;
    // portrait only on a phone. Never nothing.
    static std::shared_ptr<PortraitHostingController> createStorvexAppUpdateViewControllerWithStorvexURL(
        const std::string& storvexURL, std::int32_t productID);
    // The delete screen, or nothing unless both editions answer their probes now.
    static std::shared_ptr<platform::declarative::HostingController> createDeleteEnterpriseZOVAAppViewControllerWithStorvexURL(
        const std::string& storvexURL, std::int32_t productID);
};

}  // namespace zova
