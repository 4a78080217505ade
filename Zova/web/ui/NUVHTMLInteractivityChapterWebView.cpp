/*
 * Builds the chapter's web view and ties it to the shared class registry. Creation runs in a fixed
 * order: class names, then the view, then its subscription and registration. Destruction reaches
 * the cache through the view's own configuration.
 */
#include "Zova/web/ui/NUVHTMLInteractivityChapterWebView.hpp"

#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"

namespace zova {

NUVHTMLInteractivityChapterWebView::NUVHTMLInteractivityChapterWebView(Key key, platform::Rect frame,
                                                                       const platform::WebViewConfiguration& configuration)
    : NUVBridgedWebView(key, frame, configuration) {}

NUVHTMLInteractivityChapterWebView::~NUVHTMLInteractivityChapterWebView() {
    // A chapter's responses are not wanted once it goes; the cache is shared, so all of it goes.
    if (auto store = configuration().websiteDataStore) store->removeCachedResponses();
}

std::shared_ptr<NUVHTMLInteractivityChapterWebView> NUVHTMLInteractivityChapterWebView::initWithFrame(platform::Rect frame) {
    auto& classes = platform::ClassRegistry::shared();
    // The base name goes in first because the subclass entry names it as parent. The checks keep a
    // second chapter view from registering either name again.
    if (!classes.contains(NUVBridgedWebView::ClassName)) {
        registerClassName();
        classes.registerClass(NUVBridgedWebView::ClassName, "WebView");
    }
    if (!classes.contains(ClassName)) classes.registerClass(ClassName, NUVBridgedWebView::ClassName);
    auto view = WebView::make<NUVHTMLInteractivityChapterWebView>(frame, NUVAdditions::defaultZOVAConfiguration());
    view->subscribe();
    registerWebView(view);
    return view;
}

platform::EdgeInsets NUVHTMLInteractivityChapterWebView::safeAreaInsets() const {
    auto insets = NUVBridgedWebView::safeAreaInsets();
    // Only the bottom is overridden; the other edges keep the base view's insets.
    insets.bottom = 0;
    return insets;
}

}  // namespace zova
