#pragma once
// The in-app browser: a web page of the open web (http and https only) in a screen with Done, the
// page's title and host, back, forward, reload, share (the share sheet with the page's address)
// and "open outside" (Application::openURL). Its web view uses the default data store and no
// channels; a link to any other scheme (mail, telephone, another app's) goes to
// Application::openURL and is cancelled. Subclasses add their own (an asset, rotation rules): they
// take the Key their make() hands them. Main thread only.
//
// Done and the title sit in the navigation item inside a navigation controller; shown without
// one (presented bare), the browser shows them in a top bar of its own. The delegate hears once
// that the browser closed, however it went: Done, a swipe down on its sheet, a dismiss or pop by
// the app.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/web/WebView.hpp"

namespace platform {

class BarButtonItem;
class Button;
class Label;
class InAppBrowserDelegate;
class ShareSheet;
class Toolbar;

class InAppBrowserController : public ViewController {
public:
    // Only make() makes one.
    class Key {
        friend class InAppBrowserController;
        Key() = default;
    };

    // Nothing (and one log line) for an address that is not http or https.
    template <class T = InAppBrowserController, class... Args>
    static std::shared_ptr<T> make(const URL& url, Args&&... args) {
        if (!accepts(url)) {
            refuse(url);
            return nullptr;
        }
        auto made = std::make_shared<T>(Key{}, url, std::forward<Args>(args)...);
        made->setUp();
        return made;
    }
    static bool accepts(const URL& url);
    // The bar under the page, and the top bar shown without a navigation controller.
    static constexpr double BarHeight = 44;

    InAppBrowserController(Key, URL url);
    ~InAppBrowserController() override;
    std::string_view className() const override { return "InAppBrowserController"; }

    const URL& initialURL() const { return url_; }
    std::shared_ptr<WebView> webView() const { return webView_; }
    // The bar's tint ("GlobalTint" in the app).
    std::optional<Color> controlTint() const { return controlTint_; }
    void setControlTint(std::optional<Color> tint);
    std::shared_ptr<InAppBrowserDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<InAppBrowserDelegate>& delegate) { delegate_ = delegate; }

    // What the bar's buttons do.
    void done();
    void goBack();
    void goForward();
    void reload();
    // Presents the share sheet with the page's address (its title the subject), anchored on the
    // share button; none while something else is presented.
    std::shared_ptr<ShareSheet> share();
    void openOutside();

    // The title view's two lines, one each: the page's title (the address until there is one),
    // its host.
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<Label> hostLabel() const { return hostLabel_; }
    std::shared_ptr<Button> backButton() const { return backButton_; }
    std::shared_ptr<Button> forwardButton() const { return forwardButton_; }
    std::shared_ptr<Button> reloadButton() const { return reloadButton_; }
    std::shared_ptr<Button> shareButton() const { return shareButton_; }
    std::shared_ptr<Button> openOutsideButton() const { return openButton_; }
    // The top bar's Done, shown only without a navigation controller.
    std::shared_ptr<Button> doneButton() const { return doneButton_; }
    std::shared_ptr<View> topBar() const { return topBar_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;

private:
    class Navigator;
    class SharedPage;
    static void refuse(const URL& url);
    void setUp();
    void layOut();
    void updateBar();
    void close();

    URL url_;
    std::optional<Color> controlTint_;
    std::weak_ptr<InAppBrowserDelegate> delegate_;
    std::shared_ptr<WebView> webView_;
    std::shared_ptr<Navigator> navigator_;
    std::shared_ptr<Label> titleLabel_, hostLabel_;
    std::shared_ptr<View> titleView_;
    // The bottom bar: the five buttons as its items.
    std::shared_ptr<Toolbar> bar_;
    std::vector<std::shared_ptr<BarButtonItem>> barItems_;
    std::shared_ptr<View> topBar_;
    std::shared_ptr<Button> backButton_, forwardButton_, reloadButton_, shareButton_, openButton_, doneButton_;
    std::vector<ObservationToken> observations_;
    bool closed_ = false;
};

}  // namespace platform
