/*
 * Decides which migration screen the shell gets and wraps it in a hosting controller. The update
 * screen is chosen by the running build's bundle identifier, while the delete screen depends on
 * which editions the system can open at that moment. Both screens start with their sheet flag
 * false, so no product sheet is requested until something sets it.
 */
#include "Zova/signin/ui/StorvexMigrationViewFactory.hpp"

#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/declarative/HostingController.hpp"
#include "Zova/signin/ui/PortraitHostingController.hpp"
#include "Zova/signin/ui/StorvexDeleteZOVAView.hpp"
#include "Zova/signin/ui/StorvexForceUpdateView.hpp"
#include "Zova/signin/ui/UpdateRequiredView.hpp"

namespace zova {

namespace {

// Only asks whether the address could be opened, without opening it; with no shared application
// the answer is false.
bool storvexFactoryCanOpen(const char* address) {
    auto app = platform::Application::shared();
    return app && app->canOpenURL(address);
}

}  // namespace

bool StorvexMigrationViewFactory::canOpenEnterpriseZOVA() { return storvexFactoryCanOpen(EnterpriseProbeURL); }

bool StorvexMigrationViewFactory::canOpenStorvexZOVA() { return storvexFactoryCanOpen(StorvexProbeURL); }

bool StorvexMigrationViewFactory::isEnterpriseZOVABuild() {
    auto bundle = platform::Bundle::main();
    // Held in a local so that the string view made from it stays valid during the call below.
    auto identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
    return isEnterpriseZOVABuild(identifier ? std::optional<std::string_view>(*identifier) : std::nullopt);
}

// The comparison is case-sensitive. "com.qum.trelby.zova" passes, "com.qum.trelby.zova.storvex"
// fails on the marker, and "com.qum.trelby.other" fails on the prefix.
bool StorvexMigrationViewFactory::isEnterpriseZOVABuild(std::optional<std::string_view> bundleIdentifier) {
    return bundleIdentifier && bundleIdentifier->starts_with(EnterprisePrefix) &&
           bundleIdentifier->find(StorvexMarker) == std::string_view::npos;
}

std::shared_ptr<PortraitHostingController> StorvexMigrationViewFactory::createStorvexAppUpdateViewControllerWithStorvexURL(
    const std::string& storvexURL, std::int32_t productID) {
    platform::declarative::Node screen = isEnterpriseZOVABuild()
                                             ? platform::declarative::Node(StorvexForceUpdateView(storvexURL, productID, false))
                                             : platform::declarative::Node(UpdateRequiredView(storvexURL, productID, false));
    auto controller = std::make_shared<PortraitHostingController>(std::move(screen));
    controller->view()->setBackgroundColor(platform::SystemColor::systemGray6());
    return controller;
}

std::shared_ptr<platform::declarative::HostingController>
StorvexMigrationViewFactory::createDeleteEnterpriseZOVAAppViewControllerWithStorvexURL(const std::string& storvexURL,
                                                                                      std::int32_t productID) {
    // Asked again now: an edition removed since launch means no screen.
    if (!canOpenEnterpriseZOVA() || !canOpenStorvexZOVA()) return nullptr;
    // This one uses the plain hosting controller, not the portrait one of the update screen.
    // Callers have to handle the null result returned above.
    auto controller = std::make_shared<platform::declarative::HostingController>(StorvexDeleteZOVAView(storvexURL, productID, false));
    controller->view()->setBackgroundColor(platform::SystemColor::systemGray6());
    return controller;
}

}  // namespace zova
