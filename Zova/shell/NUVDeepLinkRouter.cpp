#include "Zova/shell/NUVDeepLinkRouter.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {

std::optional<NUVDeepLinkRouter::DeferredURL>& NUVDeepLinkRouter::deferredURL() {
    static auto* slot = new std::optional<DeferredURL>();
    return *slot;
}

bool NUVDeepLinkRouter::routeURL(const std::optional<platform::URL>& url,
                                 const std::shared_ptr<platform::Application>& application,
                                 const std::optional<std::string>& sourceApplication,
                                 const std::optional<platform::Value>& annotation, bool isColdLaunch) {
    return routeOnMain(url, application, sourceApplication, annotation, isColdLaunch);
}

bool NUVDeepLinkRouter::routeOnMain(const std::optional<platform::URL>& url,
                                    const std::shared_ptr<platform::Application>& application,
                                    const std::optional<std::string>& sourceApplication,
                                    const std::optional<platform::Value>& annotation, bool isColdLaunch) {
    if (!url) return false;
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID || isColdLaunch) {
        deferredURL() = DeferredURL{application, url, sourceApplication, annotation};
        return true;
    }
    platform::Log::info(LogCategory, "not routed yet: " + url->absoluteString());
    return false;
}

bool NUVDeepLinkRouter::routeDeferredURL() {
    auto& slot = deferredURL();
    if (!slot) return false;
    DeferredURL kept = std::move(*slot);
    slot.reset();
    return routeOnMain(kept.url, kept.application, kept.sourceApplication, kept.annotation, false);
}

std::shared_ptr<platform::ViewController> NUVDeepLinkRouter::currentTopViewController() {
    auto delegate = NUVAppDelegate::sharedDelegate();
    auto root = delegate ? delegate->rootViewController() : nullptr;
    if (!root) return nullptr;
    const auto& children = root->viewControllers();
    auto index = root->selectedIndex();
    if (children.empty() || index >= children.size()) return nullptr;
    auto child = children[index];
    if (auto split = std::dynamic_pointer_cast<platform::SplitViewController>(child)) {
        const auto& columns = split->viewControllers();
        child = columns.empty() ? nullptr : columns.back();
    }
    if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(child))
        return navigation->topViewController();
    return nullptr;
}

bool NUVDeepLinkRouter::dismissAllModals(const std::function<void()>& completion) {
    auto top = currentTopViewController();
    if (top && top->presentedViewController()) top->dismiss(false);
    if (completion) completion();
    return top != nullptr;
}

}  // namespace zova
