/*
 * Hosts the course page in one web view that lives as long as the screen. The constructor makes
 * the web view, viewDidLoad connects delegates, script handlers and the bridge to it, and only
 * then does loadPackage send the request, since the page may call the bridge as soon as it runs.
 * From there the navigation callbacks drive the screen: bridge requests are passed on with the
 * course and the assessment, and a finish or a failure ends in removeSpinner. The course, the
 * assessment and the flag are read when the api handler is configured and again at each bridge
 * request.
 */
#include "Zova/events/ui/qsp/NUVCourseQSPViewController.hpp"

#include <utility>

#include "Platform/foundation/URL.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/web/NavigationAction.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVBridgeTrust.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/NUVContentAPIScriptMessageHandler.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"

namespace zova {

// The members are filled after construction because the constructor takes no arguments. Both
// values may be missing: without a course the api handler stays unconfigured, and without an
// assessment bridge navigations are not passed on.
std::shared_ptr<NUVCourseQSPViewController> NUVCourseQSPViewController::create(std::shared_ptr<NUVTrainingCourse> course,
                                                                               std::optional<std::int64_t> assessmentID) {
    auto screen = std::make_shared<NUVCourseQSPViewController>();
    screen->course_ = std::move(course);
    screen->assessmentID_ = assessmentID;
    return screen;
}

// Made here rather than in viewDidLoad, so webView() can be asked before the view loads. The empty
// frame is no lasting size: the constraints in viewDidLoad set it.
NUVCourseQSPViewController::NUVCourseQSPViewController()
    : webView_(NUVBridgedWebView::initWithFrame(platform::Rect{}, NUVAdditions::defaultZOVAConfiguration())) {}

// The web view is shared through webView() and may outlive the screen, so both delegate links are
// cut before the screen is gone.
NUVCourseQSPViewController::~NUVCourseQSPViewController() {
    if (!webView_) return;
    webView_->setNavigationDelegate(nullptr);
    webView_->setUIDelegate(nullptr);
}

void NUVCourseQSPViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Needs a screen already owned by a shared_ptr, as create() makes it; shared_from_this throws
    // for an object that has no such owner.
    auto self = std::static_pointer_cast<NUVCourseQSPViewController>(shared_from_this());
    auto root = view();
    webView_->setUIDelegate(self);
    webView_->setNavigationDelegate(self);
    root->setBackgroundColor(platform::SystemColor::systemGroupedBackground());

    webView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(webView_);
    // The top stops at the safe area so the bars do not cover the page, while the bottom runs to
    // the edge of the screen. The web view is added to root first because a constraint needs both
    // views in one hierarchy.
    platform::LayoutConstraint::activate({
        webView_->leftAnchor().constraintEqualTo(root->leftAnchor()),
        webView_->rightAnchor().constraintEqualTo(root->rightAnchor()),
        webView_->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide()->topAnchor()),
        webView_->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
    });

    // Handlers and scripts are installed before loadPackage starts the request, so that the page
    // can find them from its first script on.
    NUVAdditions::addZOVAScriptMessageHandlers(*webView_);
    NUVAdditions::injectZOVAJavaScripts(*webView_);
    apiHandler_ = NUVAdditions::addContentAPIScriptMessageHandler(*webView_);
    // Without an assessment the handler is given 0, whereas decidePolicyForNavigationAction tests
    // for the missing value itself and passes nothing on.
    if (apiHandler_ && course_)
        apiHandler_->configureWithContainingViewController(self, course_, isQSPEnabled_, assessmentID_.value_or(0));
    NUVAdditions::addContentLogScriptMessageHandler(*webView_);
    NUVBridgedWebView::registerWebView(webView_);

    showDoneWhenPresented();
    loadPackage();
}

void NUVCourseQSPViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    showDoneWhenPresented();
}

// Called from viewDidLoad and at each appearance. A left item that is already there ends the call,
// so a repeated appearance does not replace the button.
void NUVCourseQSPViewController::showDoneWhenPresented() {
    // A presentation loads the view before it is under way: asked again when the screen appears.
    if (doneButton() || !AppViewControllerHelpers::isPresentedModally(*this)) return;
    // The screen holds its navigation item, which holds the button and its action. A strong
    // capture would close that circle and keep the screen alive after it was dismissed.
    std::weak_ptr<NUVCourseQSPViewController> weak = std::static_pointer_cast<NUVCourseQSPViewController>(shared_from_this());
    auto done = std::make_shared<platform::BarButtonItem>(
        NUVLocalization::sharedLocalizer().localizedValueForKey(DoneTitleKey), platform::BarButtonItem::Style::Done, nullptr,
        platform::Action("close", [weak](platform::Object*, const platform::Event*) {
            if (auto screen = weak.lock()) screen->close();
        }));
    navigationItem()->setLeftBarButtonItem(done);
}

// The spinner is added after the web view, so it lies above it, and its opaque background covers
// the empty page until removeSpinner. It is sized by its autoresizing mask and not by constraints,
// so it follows the view when that turns or resizes.
void NUVCourseQSPViewController::loadPackage() {
    auto root = view();
    activityIndicatorView_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorView::Style::Large);
    activityIndicatorView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
    activityIndicatorView_->setFrame(root->frame());
    activityIndicatorView_->setBackgroundColor(platform::SystemColor::systemBackground());
    activityIndicatorView_->setHidesWhenStopped(true);
    activityIndicatorView_->setCenter(root->center());
    activityIndicatorView_->startAnimating();
    root->addSubview(activityIndicatorView_);

    std::optional<platform::URLComponents> address;
    if (auto package = NUVCommon::courseQSPPackageURL()) address = platform::URLComponents::parse(*package);
    std::optional<platform::URL> url;
    if (address) {
        // Works on the encoded query so that escapes already in the address are not escaped twice.
        // "a=1" becomes "a=1&isNativeApp=true"; a missing or empty query becomes just
        // "isNativeApp=true", without a leading "&".
        const auto& query = address->percentEncodedQuery();
        address->setPercentEncodedQuery(query && !query->empty() ? *query + "&" + NativeAppQueryItem : std::string(NativeAppQueryItem));
        url = address->url();
    }
    // Empty in three cases: no package address, one that does not parse, or parts that do not form
    // a URL again.
    if (!url) {
        // Nothing will load: a spinner would turn until the learner leaves.
        removeSpinner();
        return;
    }
    platform::URLRequest request(*url);
    request.cachePolicy = platform::URLRequestCachePolicy::UseProtocolCachePolicy;
    request.timeoutInterval = RequestTimeoutSeconds;
    webView_->load(request);
}

// Clearing the pointer makes a second call do nothing. That matters because the page may navigate
// further, and each finish or failure comes through here again.
void NUVCourseQSPViewController::removeSpinner() {
    if (!activityIndicatorView_) return;
    activityIndicatorView_->stopAnimating();
    activityIndicatorView_->removeFromSuperview();
    activityIndicatorView_.reset();
}

// Takes the first left item for the Done button; showDoneWhenPresented is where this class sets
// one.
std::shared_ptr<platform::BarButtonItem> NUVCourseQSPViewController::doneButton() {
    const auto& items = navigationItem()->leftBarButtonItems();
    return items.empty() ? nullptr : items.front();
}

void NUVCourseQSPViewController::close() { dismiss(true); }

// Passing a bridge request on does not replace the decision: the handler runs first, then the
// navigation is allowed like the others. The decision handler must be called exactly once on each
// path, so an early return added here has to call it too.
void NUVCourseQSPViewController::decidePolicyForNavigationAction(
    platform::WebView& webView, const platform::NavigationAction& action,
    const std::function<void(platform::NavigationPolicy)>& decisionHandler) {
    // Only a page of the app's hosts reaches the bridge; the page may go wherever it likes.
    if (NUVContentRequestHandler::isJavaScriptEngineRequest(action.request) && assessmentID_ &&
        NUVBridgeTrust::isTrustedCall(webView, action)) {
        auto asking = std::static_pointer_cast<platform::WebView>(webView.shared_from_this());
        auto self = std::static_pointer_cast<platform::ViewController>(shared_from_this());
        NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(action.request, course_, std::nullopt, *assessmentID_,
                                                                         asking, isQSPEnabled_, self);
    }
    decisionHandler(platform::NavigationPolicy::Allow);
}

// Runs for each finished navigation, so a later page has its viewport reset as well, though the
// spinner is gone by then.
void NUVCourseQSPViewController::didFinishNavigation(platform::WebView& webView, const std::shared_ptr<platform::Navigation>&) {
    removeSpinner();
    NUVAdditions::resetViewPort(webView);
}

// For a failure after content began to arrive; one before that, such as a server that never
// answers within the timeout, comes to navigationDidFailBeforeCommit.
void NUVCourseQSPViewController::didFailNavigation(platform::WebView&, const std::shared_ptr<platform::Navigation>&,
                                                   const platform::Error&) {
    removeSpinner();
}

void NUVCourseQSPViewController::navigationDidFailBeforeCommit(platform::WebView&, const std::shared_ptr<platform::Navigation>&,
                                                               const platform::Error&) {
    removeSpinner();
}

// A course without an ID adds nothing, but a missing assessment is written out. With course 12, no
// assessment and the page still loading, the base line is followed by " course=12
// assessmentID=none isQSPEnabled=true loading".
std::string NUVCourseQSPViewController::describeLine() const {
    std::string line = ViewController::describeLine();
    if (course_ && course_->courseID()) line += " course=" + std::to_string(*course_->courseID());
    line += " assessmentID=" + (assessmentID_ ? std::to_string(*assessmentID_) : std::string("none"));
    line += std::string(" isQSPEnabled=") + (isQSPEnabled_ ? "true" : "false");
    if (activityIndicatorView_ && activityIndicatorView_->isAnimating()) line += " loading";
    return line;
}

}  // namespace zova
