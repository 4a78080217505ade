#include "Platform/web/browser/InAppBrowserController.hpp"

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/web/NavigationAction.hpp"
#include "Platform/web/NavigationDelegate.hpp"
#include "Platform/web/browser/InAppBrowserDelegate.hpp"

namespace platform {

namespace {

std::string schemeOf(const URL& url) { return url.scheme() ? Text::lowercased(*url.scheme()) : std::string(); }

bool isOpenWeb(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

// Pages the engine makes itself ("about:blank") stay inside.
bool staysInside(const std::string& scheme) { return isOpenWeb(scheme) || scheme == "about"; }

}  // namespace

// Keeps the page on the open web: any other scheme goes to the application's opener.
class InAppBrowserController::Navigator : public NavigationDelegate {
public:
    explicit Navigator(InAppBrowserController& owner) : owner_(&owner) {}
    void forget() { owner_ = nullptr; }

    void decidePolicyForNavigationAction(WebView&, const NavigationAction& action,
                                         const std::function<void(NavigationPolicy)>& decisionHandler) override {
        const std::string scheme = schemeOf(action.request.url);
        if (staysInside(scheme)) {
            decisionHandler(NavigationPolicy::Allow);
            return;
        }
        decisionHandler(NavigationPolicy::Cancel);
        if (owner_ == nullptr) return;
        if (auto application = Application::shared()) application->openURL(action.request.url.absoluteString());
    }
    void navigationDidCommit(WebView&, const std::shared_ptr<Navigation>&) override {
        if (owner_ != nullptr) owner_->updateBar();
    }

private:
    InAppBrowserController* owner_;
};

bool InAppBrowserController::accepts(const URL& url) { return isOpenWeb(schemeOf(url)) && url.host().has_value(); }

void InAppBrowserController::refuse(const URL& url) {
    Log::error("web", "the in-app browser opens only http and https addresses, not " + url.absoluteString());
}

InAppBrowserController::InAppBrowserController(Key, URL url) : url_(std::move(url)) {}

InAppBrowserController::~InAppBrowserController() {
    if (navigator_) navigator_->forget();
}

void InAppBrowserController::setUp() {
    // The default store (the app's persistent one) and no channels.
    webView_ = WebView::make(Rect{0, 0, 320, 480});
    navigator_ = std::make_shared<Navigator>(*this);
    webView_->setNavigationDelegate(navigator_);
    for (auto fact : {WebView::PageFact::Title, WebView::PageFact::URL, WebView::PageFact::Loading,
                      WebView::PageFact::CanGoBack, WebView::PageFact::CanGoForward})
        observations_.push_back(webView_->observe(fact, [this] { updateBar(); }));

    std::weak_ptr<InAppBrowserController> weakSelf =
        std::static_pointer_cast<InAppBrowserController>(shared_from_this());
    auto done = std::make_shared<BarButtonItem>("Done", BarButtonItem::Style::Done, nullptr,
                                                Action("done", [weakSelf](Object*, const Event*) {
                                                    if (auto self = weakSelf.lock()) self->done();
                                                }));
    navigationItem()->setLeftBarButtonItem(done);

    auto titleView = std::make_shared<View>(Rect{0, 0, 220, 40});
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(15, FontWeight::Semibold));
    titleLabel_->setFrame(Rect{0, 2, 220, 20});
    hostLabel_ = std::make_shared<Label>();
    hostLabel_->setFont(Font::systemFont(12));
    hostLabel_->setTextColor(SystemColor::secondaryLabel());
    hostLabel_->setFrame(Rect{0, 22, 220, 16});
    for (const auto& label : {titleLabel_, hostLabel_}) {
        label->setNumberOfLines(1);
        label->setTextAlignment(TextAlignment::Center);
        label->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
        titleView->addSubview(label);
    }
    navigationItem()->setTitleView(titleView);

    auto makeButton = [&](const char* title, const char* name, void (InAppBrowserController::*act)()) {
        auto button = std::make_shared<Button>(Button::Type::System);
        button->setTitle(std::string(title));
        button->addTarget(nullptr, Action(name, [weakSelf, act](Object*, const Event*) {
                              if (auto self = weakSelf.lock()) ((*self).*act)();
                          }),
                          ControlEvent::TouchUpInside);
        return button;
    };
    backButton_ = makeButton("Back", "goBack", &InAppBrowserController::goBack);
    forwardButton_ = makeButton("Forward", "goForward", &InAppBrowserController::goForward);
    reloadButton_ = makeButton("Reload", "reload", &InAppBrowserController::reload);
    openButton_ = makeButton("Open Outside", "openOutside", &InAppBrowserController::openOutside);

    updateBar();
    webView_->load(URLRequest(url_));
}

void InAppBrowserController::loadView() {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 524});
    root->setBackgroundColor(SystemColor::systemBackground());
    root->addSubview(webView_);
    bar_ = std::make_shared<View>(Rect{0, 480, 320, BarHeight});
    bar_->setBackgroundColor(SystemColor::secondarySystemBackground());
    for (const auto& button : {backButton_, forwardButton_, reloadButton_, openButton_}) bar_->addSubview(button);
    root->addSubview(bar_);
    setView(root);
}

void InAppBrowserController::viewDidLoad() {
    setControlTint(controlTint_);
    layOut();
}

void InAppBrowserController::viewDidLayoutSubviews() { layOut(); }

void InAppBrowserController::layOut() {
    auto root = viewIfLoaded();
    if (!root || !bar_) return;
    const Rect bounds = root->bounds();
    const EdgeInsets safe = root->safeAreaInsets();
    const double barHeight = BarHeight + safe.bottom;
    const double barTop = bounds.size.height - barHeight;
    webView_->setFrame(Rect{0, 0, bounds.size.width, barTop > 0 ? barTop : 0});
    bar_->setFrame(Rect{0, barTop, bounds.size.width, barHeight});
    const double inner = bounds.size.width - safe.left - safe.right;
    // Back, forward and reload take a fifth each; open outside the rest.
    const double small = inner / 5;
    double x = safe.left;
    for (const auto& button : {backButton_, forwardButton_, reloadButton_}) {
        button->setFrame(Rect{x, 0, small, BarHeight});
        x += small;
    }
    openButton_->setFrame(Rect{x, 0, safe.left + inner - x, BarHeight});
}

void InAppBrowserController::setControlTint(std::optional<Color> tint) {
    controlTint_ = tint;
    for (const auto& item : navigationItem()->leftBarButtonItems()) item->setTintColor(tint);
    if (bar_) bar_->setTintColor(tint);
}

void InAppBrowserController::updateBar() {
    if (!webView_) return;
    const URL shown = webView_->url().value_or(url_);
    const std::string host = shown.host().value_or(std::string());
    const std::string title = webView_->title().empty() ? shown.absoluteString() : webView_->title();
    if (titleLabel_) titleLabel_->setText(title);
    if (hostLabel_) hostLabel_->setText(host);
    if (this->title() != title) setTitle(title);
    if (backButton_) backButton_->setEnabled(webView_->canGoBack());
    if (forwardButton_) forwardButton_->setEnabled(webView_->canGoForward());
}

void InAppBrowserController::done() {
    if (closed_) return;
    closed_ = true;
    webView_->stop();
    if (auto delegate = delegate_.lock()) delegate->inAppBrowserDidClose(*this);
    if (presentingViewController()) dismiss(true);
}

void InAppBrowserController::goBack() {
    if (webView_->canGoBack()) webView_->goBack();
}

void InAppBrowserController::goForward() {
    if (webView_->canGoForward()) webView_->goForward();
}

void InAppBrowserController::reload() { webView_->reload(); }

void InAppBrowserController::openOutside() {
    if (auto application = Application::shared())
        application->openURL(webView_->url().value_or(url_).absoluteString());
}

}  // namespace platform
