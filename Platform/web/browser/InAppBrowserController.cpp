/*
 * Shows one http or https page above a bar of buttons and reports its own closing once. setUp
 * builds the web view, the title view and the buttons before any view is loaded; loadView puts
 * them into a view tree, and layOut places them whenever the view is laid out. Observed page facts
 * and commits both lead to updateBar, which copies title, host and history state into the labels
 * and buttons. Done and a disappearance by other means both end in close, and closed_ keeps the
 * delegate from hearing twice.
 */
#include "Platform/web/browser/InAppBrowserController.hpp"

#include <algorithm>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/presentations/ShareSheet.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/web/NavigationAction.hpp"
#include "Platform/web/NavigationDelegate.hpp"
#include "Platform/web/browser/InAppBrowserDelegate.hpp"

namespace platform {

namespace {

// Lower case, so that "HTTPS" passes the same checks as "https". An address without a scheme gives
// an empty string, which counts neither as open web nor as "about".
std::string schemeOf(const URL& url) { return url.scheme() ? Text::lowercased(*url.scheme()) : std::string(); }

bool isOpenWeb(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

// Pages the engine makes itself ("about:blank") stay inside.
bool staysInside(const std::string& scheme) { return isOpenWeb(scheme) || scheme == "about"; }

}  // namespace

// Keeps the page on the open web: any other scheme goes to the application's opener.
class InAppBrowserController::Navigator : public NavigationDelegate {
public:
    explicit Navigator(InAppBrowserController& owner) : owner_(&owner) {}
    // Called from the owner's destructor. A navigator still held elsewhere goes on answering
    // policy questions but no longer reaches the controller.
    void forget() { owner_ = nullptr; }

    void decidePolicyForNavigationAction(WebView&, const NavigationAction& action,
                                         const std::function<void(NavigationPolicy)>& decisionHandler) override {
        // A "tel" link is cancelled here and its whole address handed to the application;
        // "about:blank" is allowed, although accepts() refuses it as a first address.
        const std::string scheme = schemeOf(action.request.url);
        if (staysInside(scheme)) {
            decisionHandler(NavigationPolicy::Allow);
            return;
        }
        decisionHandler(NavigationPolicy::Cancel);
        // The decision is already given, so a link met after the owner is gone is still cancelled,
        // just not opened elsewhere.
        if (owner_ == nullptr) return;
        if (auto application = Application::shared()) application->openURL(action.request.url.absoluteString());
    }
    void navigationDidCommit(WebView&, const std::shared_ptr<Navigation>&) override {
        if (owner_ != nullptr) owner_->updateBar();
    }

private:
    InAppBrowserController* owner_;
};

// What the share sheet hands on: the page's address, its title as the subject.
class InAppBrowserController::SharedPage : public ActivityItemSource {
public:
    // Address and title are taken when the sheet is made, so a page that moves on while the sheet
    // is up does not change what is shared.
    SharedPage(URL url, std::string title) : url_(std::move(url)), title_(std::move(title)) {}
    std::optional<Pasteboard::Item> placeholderItem(ShareSheet&) override { return url_; }
    std::optional<Pasteboard::Item> itemForActivityType(ShareSheet&, std::string_view) override { return url_; }
    std::optional<std::string> subjectForActivityType(ShareSheet&, std::string_view) override {
        // No subject at all rather than an empty one.
        if (title_.empty()) return std::nullopt;
        return title_;
    }

private:
    URL url_;
    std::string title_;
};

// Stricter than the rule for links inside the page: a host is needed too, so an http address
// without one is refused and make() returns null.
bool InAppBrowserController::accepts(const URL& url) { return isOpenWeb(schemeOf(url)) && url.host().has_value(); }

void InAppBrowserController::refuse(const URL& url) {
    Log::error("web", "the in-app browser opens only http and https addresses, not " + url.absoluteString());
}

// Keeps just the address. The rest waits for setUp, because shared_from_this works only once a
// shared_ptr owns the object, which is after the constructor has run.
InAppBrowserController::InAppBrowserController(Key, URL url) : url_(std::move(url)) {}

InAppBrowserController::~InAppBrowserController() {
    // The navigator is shared and holds a plain pointer to this controller, so that pointer is
    // cleared before the controller goes.
    if (navigator_) navigator_->forget();
}

void InAppBrowserController::setUp() {
    // The default store (the app's persistent one) and no channels.
    webView_ = WebView::make(Rect{0, 0, 320, 480});
    navigator_ = std::make_shared<Navigator>(*this);
    webView_->setNavigationDelegate(navigator_);
    // These facts can change at different moments, so a change in any of them refreshes the whole
    // bar. The tokens stay in observations_ as long as the controller does.
    for (auto fact : {WebView::PageFact::Title, WebView::PageFact::URL, WebView::PageFact::Loading,
                      WebView::PageFact::CanGoBack, WebView::PageFact::CanGoForward})
        observations_.push_back(webView_->observe(fact, [this] { updateBar(); }));

    // Weak, because the controller owns the buttons that hold these actions: a strong capture
    // would make a cycle and keep the controller alive.
    std::weak_ptr<InAppBrowserController> weakSelf =
        std::static_pointer_cast<InAppBrowserController>(shared_from_this());
    auto done = std::make_shared<BarButtonItem>("Done", BarButtonItem::Style::Done, nullptr,
                                                Action("done", [weakSelf](Object*, const Event*) {
                                                    if (auto self = weakSelf.lock()) self->done();
                                                }));
    navigationItem()->setLeftBarButtonItem(done);

    auto titleView = titleView_ = std::make_shared<View>(Rect{0, 0, 220, 40});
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
        // layOut gives the title view a new width in the top bar; the labels stretch with it and
        // keep their heights of 20 and 16.
        label->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
        titleView->addSubview(label);
    }
    navigationItem()->setTitleView(titleView);

    // Symbols in the bar: five titles do not fit a phone's width. Each keeps its name for
    // accessibility.
    auto makeButton = [&](const char* label, const char* symbol, const char* name, auto act) {
        auto button = std::make_shared<Button>(Button::Type::System);
        button->setImage(systemImageNamed(symbol, SymbolConfiguration::withPointSize(20)));
        button->setAccessibilityLabel(std::string(label));
        // act is a pointer to a member function. The cast to void lets share(), which returns its
        // sheet, use the same helper as the methods that return nothing.
        button->addTarget(nullptr, Action(name, [weakSelf, act](Object*, const Event*) {
                              if (auto self = weakSelf.lock()) (void)((*self).*act)();
                          }),
                          ControlEvent::TouchUpInside);
        return button;
    };
    backButton_ = makeButton("Back", "chevron.left", "goBack", &InAppBrowserController::goBack);
    forwardButton_ = makeButton("Forward", "chevron.right", "goForward", &InAppBrowserController::goForward);
    reloadButton_ = makeButton("Reload", "arrow.clockwise", "reload", &InAppBrowserController::reload);
    shareButton_ = makeButton("Share", "square.and.arrow.up", "share", &InAppBrowserController::share);
    openButton_ = makeButton("Open Outside", "arrow.up.right.square", "openOutside", &InAppBrowserController::openOutside);

    doneButton_ = std::make_shared<Button>(Button::Type::System);
    doneButton_->setTitle(std::string("Done"));
    doneButton_->titleLabel()->setFont(Font::systemFont(17, FontWeight::Semibold));
    doneButton_->addTarget(nullptr, Action("done", [weakSelf](Object*, const Event*) {
                               if (auto self = weakSelf.lock()) self->done();
                           }),
                           ControlEvent::TouchUpInside);

    // Before the load, so that the bar has the initial address and host to show while the web view
    // has no page yet.
    updateBar();
    webView_->load(URLRequest(url_));
}

// The frames are starting values that layOut replaces: a page of 480 and a bar of 44 fill the 524.
// The top bar starts hidden, and viewWillLayoutSubviews decides whether it is needed.
void InAppBrowserController::loadView() {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 524});
    root->setBackgroundColor(SystemColor::systemBackground());
    root->addSubview(webView_);
    bar_ = std::make_shared<Toolbar>();
    bar_->setFrame(Rect{0, 480, 320, BarHeight});
    // Emptied first, so that loading the view again does not leave ten items in the bar.
    barItems_.clear();
    for (const auto& button : {backButton_, forwardButton_, reloadButton_, shareButton_, openButton_})
        barItems_.push_back(BarButtonItem::withCustomView(button));
    bar_->setItems(barItems_);
    root->addSubview(bar_);
    topBar_ = std::make_shared<View>(Rect{0, 0, 320, BarHeight});
    topBar_->setBackgroundColor(SystemColor::secondarySystemBackground());
    topBar_->addSubview(doneButton_);
    topBar_->setHidden(true);
    root->addSubview(topBar_);
    setView(root);
}

void InAppBrowserController::viewDidLoad() {
    // A tint set before the view was loaded could reach only the navigation item's buttons, as the
    // two bars did not exist. It is applied again now that they do.
    setControlTint(controlTint_);
    layOut();
}

void InAppBrowserController::viewWillLayoutSubviews() {
    // Without a navigation controller nothing else shows Done and the title: the top bar does.
    // Inside one, its bar holds the title view.
    bool bare = !navigationController();
    // Hidden equal to bare means the wrong state: hidden while needed, or shown while not.
    // Changing it only then keeps layout passes from touching the bar without need.
    if (topBar_ && topBar_->isHidden() == bare) topBar_->setHidden(!bare);
    if (bare && topBar_ && titleView_ && titleView_->superview() != topBar_) topBar_->addSubview(titleView_);
}

void InAppBrowserController::viewDidLayoutSubviews() { layOut(); }

void InAppBrowserController::layOut() {
    auto root = viewIfLoaded();
    // Nothing to place until loadView has built the bars.
    if (!root || !bar_) return;
    const Rect bounds = root->bounds();
    const EdgeInsets safe = root->safeAreaInsets();
    // The bar grows by the bottom inset while the buttons stay 44 high. In a view 800 high with a
    // bottom inset of 34, the bar is 78 high and starts at 722.
    const double barHeight = BarHeight + safe.bottom;
    const double barTop = bounds.size.height - barHeight;
    const double inner = bounds.size.width - safe.left - safe.right;
    // The page sees no safe area: it starts below the bars that cover the top (the navigation
    // bar's, or our own).
    double pageTop = safe.top;
    if (topBar_ && !topBar_->isHidden()) {
        pageTop = safe.top + BarHeight;
        topBar_->setFrame(Rect{0, 0, bounds.size.width, pageTop});
        const double doneWidth = 72;
        doneButton_->setFrame(Rect{safe.left + 8, safe.top, doneWidth, BarHeight});
        // The title centred in the bar, clear of Done on both sides.
        const double titleWidth = std::max(0.0, inner - 2 * (doneWidth + 16));
        if (titleView_) titleView_->setFrame(Rect{safe.left + (inner - titleWidth) / 2, safe.top + 2, titleWidth, 40});
    }
    // The page takes the full width, side insets included. Its height is held at zero when the
    // bars need more room than there is.
    webView_->setFrame(Rect{0, pageTop, bounds.size.width, std::max(0.0, barTop - pageTop)});
    bar_->setFrame(Rect{0, barTop, bounds.size.width, barHeight});
    // Five buttons, a fifth of the bar's width inside its margins each.
    const double width = std::max(0.0, (inner - 2 * Toolbar::EdgeMargin) / 5);
    for (const auto& item : barItems_) {
        item->customView()->setFrame(Rect{0, 0, width, BarHeight});
        item->setWidth(width);
    }
    bar_->setNeedsLayout();
}

void InAppBrowserController::setControlTint(std::optional<Color> tint) {
    controlTint_ = tint;
    for (const auto& item : navigationItem()->leftBarButtonItems()) item->setTintColor(tint);
    if (bar_) bar_->setTintColor(tint);
    if (topBar_) topBar_->setTintColor(tint);
}

void InAppBrowserController::updateBar() {
    if (!webView_) return;
    // Until the web view has an address of its own, the initial one stands in.
    const URL shown = webView_->url().value_or(url_);
    const std::string host = shown.host().value_or(std::string());
    const std::string title = webView_->title().empty() ? shown.absoluteString() : webView_->title();
    if (titleLabel_) titleLabel_->setText(title);
    if (hostLabel_) hostLabel_->setText(host);
    // The observers also fire for loading and history changes, so the controller's title is set
    // only when it differs.
    if (this->title() != title) setTitle(title);
    if (backButton_) backButton_->setEnabled(webView_->canGoBack());
    if (forwardButton_) forwardButton_->setEnabled(webView_->canGoForward());
}

void InAppBrowserController::done() {
    // A second tap while the dismissal is still running does nothing.
    if (closed_) return;
    close();
    // Inside a navigation controller it is the outermost ancestor that was presented, so that one
    // is dismissed. Without a presenter nothing is dismissed, but the delegate has already been
    // told.
    if (auto top = rootAncestor(); top && top->presentingViewController()) top->dismiss(true);
}

// Both callers check closed_ first. The flag is set before the delegate runs, so a delegate that
// calls done() from there does not start a second close.
void InAppBrowserController::close() {
    closed_ = true;
    webView_->stop();
    if (auto delegate = delegate_.lock()) delegate->inAppBrowserDidClose(*this);
}

void InAppBrowserController::viewDidDisappear(bool) {
    // Gone without Done: a swipe down on the sheet, a dismiss or a pop by the app.
    if (closed_) return;
    // A browser merely covered by another screen may disappear too. Neither test holds then, so it
    // stays open and its page keeps loading.
    auto top = rootAncestor();
    bool dismissed = top && top->isBeingDismissed();
    if (dismissed || isMovingFromParent()) close();
}

void InAppBrowserController::goBack() {
    // Asked again here, since this method can be called without going through the button that
    // updateBar disables.
    if (webView_->canGoBack()) webView_->goBack();
}

void InAppBrowserController::goForward() {
    if (webView_->canGoForward()) webView_->goForward();
}

void InAppBrowserController::reload() { webView_->reload(); }

std::shared_ptr<ShareSheet> InAppBrowserController::share() {
    // One sheet at a time: a second tap while something is presented gets null.
    if (presentedViewController()) return nullptr;
    auto page = std::make_shared<SharedPage>(webView_->url().value_or(url_), webView_->title());
    auto sheet = ShareSheet::make({ActivityItem(std::static_pointer_cast<ActivityItemSource>(page))});
    sheet->popoverPresentationController()->setSourceView(shareButton_);
    present(sheet, true);
    return sheet;
}

// Opens the page shown now, not the one the browser started with, and leaves the browser open.
void InAppBrowserController::openOutside() {
    if (auto application = Application::shared())
        application->openURL(webView_->url().value_or(url_).absoluteString());
}

}  // namespace platform
