#include "Zova/web/ui/NUVJavascriptMessageRequestHandler.hpp"

#include <string>
#include <utility>

#include "Platform/ui/images/Image.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/resources/Scene.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"

namespace zova {

namespace {

std::string NUVJavascriptMessageOKTitle() {
    std::string ok = NUVLocalization::sharedLocalizer().localizedStringForKey(AppViewControllerHelpers::OKTitleKey);
    // The localizer answers a key it lacks with the key itself.
    if (ok.empty() || ok == AppViewControllerHelpers::OKTitleKey)
        ok = NUVLocalization::shippedStringForKey(AppViewControllerHelpers::ShippedOKTitleKey).value_or("");
    return ok;
}

// The application's window with the scene's first window drawn over it; on this platform both
// are usually the same window, and the merge is kept for when they are not.
std::shared_ptr<platform::Image> NUVJavascriptMessageScreenshot() {
    auto application = platform::Application::shared();
    if (!application) return nullptr;
    auto appWindow = application->keyWindow();
    if (!appWindow) {
        auto windows = application->windows();
        if (!windows.empty()) appWindow = windows.front();
    }
    std::shared_ptr<platform::Window> sceneWindow;
    auto sceneWindows = application->connectedScene()->windows();
    if (!sceneWindows.empty()) sceneWindow = sceneWindows.front();
    auto background = appWindow ? NUVImageAdditions::imageFromWindow(*appWindow) : nullptr;
    auto over = sceneWindow ? NUVImageAdditions::imageFromWindow(*sceneWindow) : nullptr;
    if (background && over) return NUVImageAdditions::mergeImage(*over, *background);
    return over ? over : background;
}

// Only over the content itself or the tablet's split layout, never over another screen. The
// visible-controller walk goes on into the split's last column, so a column beside the content
// counts as the split being on top when the content sits in that same split.
bool NUVJavascriptMessageIsOnTop(const std::shared_ptr<platform::ViewController>& content) {
    auto visible = AppViewControllerHelpers::visibleViewController();
    if (!visible) return false;
    if (visible == content || std::dynamic_pointer_cast<platform::SplitViewController>(visible)) return true;
    auto split = visible->splitViewController();
    return split && split == content->splitViewController() && !split->presentedViewController();
}

}  // namespace

void NUVJavascriptMessageRequestHandler::handleJavascriptMessageRequest(
    const platform::URLRequest& request, std::int64_t assetID, std::int64_t principalAssetID,
    const std::shared_ptr<platform::ViewController>& containingViewController) {
    // A payload that does not parse is not the page's error to hear about: nothing is shown.
    auto reading = readPayload(request.url, Prefix);
    if (!reading.payload) return;
    auto message = text(*reading.payload, "message");
    if (!message || !containingViewController) return;
    auto view = containingViewController->viewIfLoaded();
    if (!view || !view->window()) return;
    if (!NUVJavascriptMessageIsOnTop(containingViewController)) return;

    auto alert = platform::AlertDialog::make(std::string(), *message);
    alert->addAction(platform::AlertDialogAction::make(NUVJavascriptMessageOKTitle(),
                                                       platform::AlertDialogAction::Style::Default));
    // Taken once the alert is up, and kept until the learner chooses.
    auto screenshot = std::make_shared<std::shared_ptr<platform::Image>>();
    if (!NUVAppSession::sharedSession().isViewAsMode()) {
        std::string title = NUVLocalization::sharedLocalizer().localizedValueForKey(ReportIssueTitleKey);
        alert->addAction(platform::AlertDialogAction::make(
            std::move(title), platform::AlertDialogAction::Style::Default, [screenshot, assetID, principalAssetID](const platform::AlertDialogAction&) {
                auto& feedback = NUVWebContentScreens::feedbackHook();
                if (!feedback.isInstalled()) {
                    platform::Log::info("web", "no feedback screen in this build: the issue is not reported");
                    return;
                }
                feedback(*screenshot, assetID, principalAssetID);
            }));
    }
    containingViewController->present(alert, true, [screenshot] { *screenshot = NUVJavascriptMessageScreenshot(); });
}

}  // namespace zova
