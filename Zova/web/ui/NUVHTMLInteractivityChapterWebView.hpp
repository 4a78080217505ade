#pragma once
// The web view of one interactivity chapter: a bridged web view whose bottom safe-area inset is
// always 0, so the chapter runs to the screen's lower edge under the page dots. Going, it empties
// the web views' shared resource cache (every cached response, not only the chapter's). Main
// thread only.

#include <memory>

#include "Zova/web/ui/NUVBridgedWebView.hpp"

namespace zova {

class NUVHTMLInteractivityChapterWebView : public NUVBridgedWebView {
public:
    static constexpr const char* ClassName = "NUVHTMLInteractivityChapterWebView";

    // Registered, as NUVBridgedWebView::initWithFrame, with the app's default configuration.
    static std::shared_ptr<NUVHTMLInteractivityChapterWebView> initWithFrame(platform::Rect frame);

    // Through WebView::make only (initWithFrame).
    NUVHTMLInteractivityChapterWebView(Key key, platform::Rect frame, const platform::WebViewConfiguration& configuration);
    ~NUVHTMLInteractivityChapterWebView() override;
    std::string_view className() const override { return ClassName; }

    platform::EdgeInsets safeAreaInsets() const override;
};

}  // namespace zova
