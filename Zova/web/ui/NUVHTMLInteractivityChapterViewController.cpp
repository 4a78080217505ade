#include "Zova/web/ui/NUVHTMLInteractivityChapterViewController.hpp"

#include "Zova/web/ui/NUVHTMLInteractivityChapterWebView.hpp"

namespace zova {

NUVHTMLInteractivityChapterViewController::~NUVHTMLInteractivityChapterViewController() = default;

void NUVHTMLInteractivityChapterViewController::setWebView(std::shared_ptr<NUVHTMLInteractivityChapterWebView> webView) {
    webView_ = std::move(webView);
}
void NUVHTMLInteractivityChapterViewController::loadView() { ViewController::loadView(); }
void NUVHTMLInteractivityChapterViewController::viewDidLoad() {}
void NUVHTMLInteractivityChapterViewController::viewWillAppear(bool) {}
void NUVHTMLInteractivityChapterViewController::viewWillDisappear(bool) {}
void NUVHTMLInteractivityChapterViewController::viewWillLayoutSubviews() {}
unsigned NUVHTMLInteractivityChapterViewController::supportedInterfaceOrientations() const { return 0; }
platform::InterfaceOrientation NUVHTMLInteractivityChapterViewController::preferredInterfaceOrientationForPresentation() const {
    return platform::InterfaceOrientation::LandscapeLeft;
}
void NUVHTMLInteractivityChapterViewController::decidePolicyForNavigationAction(
    platform::WebView&, const platform::NavigationAction&, const std::function<void(platform::NavigationPolicy)>& handler) {
    handler(platform::NavigationPolicy::Allow);
}
void NUVHTMLInteractivityChapterViewController::didFinishNavigation(platform::WebView&,
                                                                    const std::shared_ptr<platform::Navigation>&) {}
void NUVHTMLInteractivityChapterViewController::loadJavaScriptEngine() {}
void NUVHTMLInteractivityChapterViewController::applicationWillEnterForeground() {}
std::string NUVHTMLInteractivityChapterViewController::engineInjectionScript() { return {}; }

}  // namespace zova
