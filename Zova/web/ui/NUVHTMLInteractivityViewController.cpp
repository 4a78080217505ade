#include "Zova/web/ui/NUVHTMLInteractivityViewController.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/PageDots.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityChapterViewController.hpp"

namespace zova {

NUVHTMLInteractivityViewController::NUVHTMLInteractivityViewController() = default;
NUVHTMLInteractivityViewController::~NUVHTMLInteractivityViewController() = default;

void NUVHTMLInteractivityViewController::configureSupportedInterfaceOrientations() {}
std::optional<unsigned> NUVHTMLInteractivityViewController::orientationMaskForChapterText(std::string_view) {
    return std::nullopt;
}
void NUVHTMLInteractivityViewController::closeInteractivity() {}
void NUVHTMLInteractivityViewController::closeInteractivityWithConfirmation(bool, const std::optional<std::string>&) {}
void NUVHTMLInteractivityViewController::dismiss() {}
void NUVHTMLInteractivityViewController::zoomOut(const std::shared_ptr<platform::View>&, std::function<void()>) {}
void NUVHTMLInteractivityViewController::setupControls() {}
std::string NUVHTMLInteractivityViewController::assetPackagePath() const { return {}; }
bool NUVHTMLInteractivityViewController::installJavaScriptEngineInFolder(const std::string&) { return false; }
std::shared_ptr<platform::ViewController> NUVHTMLInteractivityViewController::pageBefore(platform::PageViewController&,
                                                                                       platform::ViewController&) {
    return nullptr;
}
std::shared_ptr<platform::ViewController> NUVHTMLInteractivityViewController::pageAfter(platform::PageViewController&,
                                                                                      platform::ViewController&) {
    return nullptr;
}
void NUVHTMLInteractivityViewController::pageViewControllerDidFinishAnimating(
    platform::PageViewController&, bool, const std::vector<std::shared_ptr<platform::ViewController>>&, bool) {}
void NUVHTMLInteractivityViewController::applicationWillResignActive() {}
void NUVHTMLInteractivityViewController::applicationDidBecomeActive() {}
void NUVHTMLInteractivityViewController::applicationWillTerminate() {}
void NUVHTMLInteractivityViewController::feedbackModalPresented() {}
void NUVHTMLInteractivityViewController::feedbackModalDismissed() {}
void NUVHTMLInteractivityViewController::viewDidLoad() {}
void NUVHTMLInteractivityViewController::viewWillAppear(bool) {}
void NUVHTMLInteractivityViewController::viewDidAppear(bool) {}
platform::InterfaceOrientation NUVHTMLInteractivityViewController::preferredInterfaceOrientationForPresentation() const {
    return platform::InterfaceOrientation::LandscapeLeft;
}
std::string NUVHTMLInteractivityViewController::describeLine() const { return PageViewController::describeLine(); }
std::shared_ptr<NUVHTMLInteractivityChapterViewController> NUVHTMLInteractivityViewController::makePage(std::int64_t) {
    return nullptr;
}
std::shared_ptr<NUVHTMLInteractivityChapterViewController> NUVHTMLInteractivityViewController::visiblePage() const {
    return nullptr;
}
std::shared_ptr<platform::ViewController> NUVHTMLInteractivityViewController::presenter() const { return nullptr; }
bool NUVHTMLInteractivityViewController::recordsTimeOnContent() const { return false; }
void NUVHTMLInteractivityViewController::observeApplication() {}

}  // namespace zova
