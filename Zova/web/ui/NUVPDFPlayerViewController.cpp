/*
 * Shows a PDF in a web view and records how it is used. The document may be given before or after
 * the view loads, so showing it is tried at both loading and appearing, and happens once. A start
 * timestamp, shared by the lifecycle, application and feedback handlers, marks the beginning of
 * the current viewing span; they report or restart it as the player is left and returned to.
 * Navigation is sorted into mail, tapped links, bridge requests and plain loads, and a finished
 * load counts as completing the content.
 */
#include "Zova/web/ui/NUVPDFPlayerViewController.hpp"

#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/web/NavigationAction.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/foundation/NUVCommonContentUsage.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVFeedbackNotifications.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVCommonLearn.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVManagedObjectAdditions.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVBridgeTrust.hpp"
#include "Zova/web/ui/NUVBrowserRequestHandler.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"

namespace zova {

namespace {

// An asset without an ID is reported as 0.
std::int64_t pdfPlayerAssetID(const NUVLearnAssetUserData& asset) { return asset.assetID().value_or(0); }

// Missing metadata and metadata without a principal ID both give 0.
std::int64_t pdfPlayerPrincipalAssetID(const NUVLearnAssetUserData& asset) {
    auto metaData = asset.metaData();
    return metaData ? metaData->principalAssetID().value_or(0) : 0;
}

std::int64_t pdfPlayerNow() { return NUVDateAdditions::currentGMTInMilliseconds(); }

}  // namespace

bool NUVPDFPlayerViewController::registerScreen() {
    // The screen is built anew for each request, inside a navigation controller whose bar shows
    // the title and the Done button. It starts without a document, which has to be given
    // afterwards.
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::LearnStoryboardName, StoryboardIdentifier, [] {
        return platform::NavigationController::withRoot(std::make_shared<NUVPDFPlayerViewController>());
    });
}

NUVPDFPlayerViewController::~NUVPDFPlayerViewController() {
    // The web view exists from viewDidLoad on, so a player whose view never loaded has nothing to
    // detach. Otherwise the delegates are cleared, as the web view may be held elsewhere and
    // outlive the player.
    if (!webView_) return;
    webView_->setNavigationDelegate(nullptr);
    webView_->setUIDelegate(nullptr);
}

void NUVPDFPlayerViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    // Needs the player to be owned by a shared pointer already, which is why this set-up cannot
    // move into the constructor.
    auto self = std::dynamic_pointer_cast<NUVPDFPlayerViewController>(shared_from_this());
    webView_ = platform::WebView::make(platform::Rect{}, NUVAdditions::defaultZOVAConfiguration());
    webView_->setUIDelegate(self);
    webView_->setNavigationDelegate(self);
    NUVAdditions::layoutInView(*webView_, *root, root->safeAreaLayoutGuide()->topAnchor());

    // The button belongs to this controller's navigation item, so a strong pointer in its action
    // would keep the player alive through its own button.
    std::weak_ptr<NUVPDFPlayerViewController> weak = self;
    auto done = std::make_shared<platform::BarButtonItem>(
        NUVLocalization::sharedLocalizer().localizedValueForKey(DoneTitleKey), platform::BarButtonItem::Style::Plain,
        nullptr, platform::Action("doneButtonPressed", [weak](platform::Object*, const platform::Event*) {
            if (auto player = weak.lock()) player->doneButtonPressed();
        }));
    navigationItem()->setLeftBarButtonItem(done);
    observeApplication();
    // Comes last because showing needs the web view; if no document has been given yet, this does
    // nothing and viewWillAppear tries again.
    showDocument();
}

void NUVPDFPlayerViewController::showDocument() {
    // The navigation controller it comes in may load its view before the document is given:
    // then it is shown when the player is about to appear.
    if (documentShown_ || !pdfURL_ || !webView_) return;
    // Set before loading and not reset here, so appearing again, say after a cover is closed, does
    // not reload the document.
    documentShown_ = true;
    if (learnAsset_)
        if (auto metaData = learnAsset_->metaData())
            if (auto title = metaData->title()) navigationItem()->setTitle(std::string(*title));
    // The asset's data is built once, with the document, and handed to each later bridge request.
    // A learning asset takes precedence over a communication asset.
    if (learnAsset_)
        assetData_ = NUVManagedObjectAdditions::dictionaryRepresentationWithRelationships(*learnAsset_);
    else if (communicationAsset_)
        assetData_ = NUVManagedObjectAdditions::dictionaryRepresentationWithRelationships(*communicationAsset_);
    if (pdfURL_->isFileURL())
        webView_->loadFile(*pdfURL_, pdfURL_->deletingLastPathComponent());
    else
        webView_->load(platform::URLRequest(*pdfURL_));
}

void NUVPDFPlayerViewController::observeApplication() {
    std::weak_ptr<NUVPDFPlayerViewController> weak =
        std::dynamic_pointer_cast<NUVPDFPlayerViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    // Ties a notification to a member function through a weak pointer, so an observation does not
    // keep the player alive. The tokens are collected in observations_, and clearing that list
    // ends them all together.
    auto observe = [&](const char* name, void (NUVPDFPlayerViewController::*handler)()) {
        observations_.push_back(center.observe(name, nullptr, nullptr, [weak, handler](const platform::Notification&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        }));
    };
    observe(platform::Application::WillResignActiveNotification, &NUVPDFPlayerViewController::applicationWillResignActive);
    observe(platform::Application::DidBecomeActiveNotification, &NUVPDFPlayerViewController::applicationDidBecomeActive);
    observe(platform::Application::WillTerminateNotification, &NUVPDFPlayerViewController::applicationWillTerminate);
    observe(NUVFeedbackNotifications::FeedbackModalPresentedNotification,
            &NUVPDFPlayerViewController::feedbackModalPresented);
    observe(NUVFeedbackNotifications::FeedbackModalDismissedNotification,
            &NUVPDFPlayerViewController::feedbackModalDismissed);
}

// The button is looked up in the navigation item and not stored; null means the bar has no left
// item. The cast is needed because navigationItem() cannot be called on a const player.
std::shared_ptr<platform::BarButtonItem> NUVPDFPlayerViewController::doneButton() const {
    auto item = const_cast<NUVPDFPlayerViewController*>(this)->navigationItem();
    if (!item || item->leftBarButtonItems().empty()) return nullptr;
    return item->leftBarButtonItems().front();
}

void NUVPDFPlayerViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Tried before the check below, so the log line appears just when there is still no document.
    showDocument();
    if (!documentShown_) platform::Log::info("web", "the PDF player has no document to show");
    // Each appearance begins a new viewing span, so time spent under a full-screen cover is not
    // counted in the next one.
    currentAssetViewStartTimestamp_ = pdfPlayerNow();
    if (learnAsset_) NUVCommonLearn::captureContentViewedEvent(learnAsset_);
}

void NUVPDFPlayerViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Not observed again: a player that came back under a full-screen cover keeps quiet.
    observations_.clear();
}

void NUVPDFPlayerViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Posted at each disappearance, which includes being covered by a full-screen screen as well
    // as being closed.
    platform::NotificationCenter::defaultCenter().post(MediaPlayerDidCloseNotification, nullptr, platform::Value());
}

void NUVPDFPlayerViewController::captureSpentTimeOnContent() {
    // Time is recorded for learning assets; a communication asset leaves here without an event.
    if (!learnAsset_) return;
    NUVCommonContentUsage::captureSpentTimeOnContentEvent(pdfPlayerNow(), currentAssetViewStartTimestamp_,
                                                          pdfPlayerAssetID(*learnAsset_),
                                                          pdfPlayerPrincipalAssetID(*learnAsset_));
}

// The time is captured here because the disappearance methods do not do it; without this call,
// closing with Done would record no time.
void NUVPDFPlayerViewController::doneButtonPressed() {
    captureSpentTimeOnContent();
    dismiss(true);
}

std::string NUVPDFPlayerViewController::assetPackagePath() const {
    // Without a learning asset the folder is asked for with ID 0, and a path that cannot be given
    // becomes an empty string.
    const std::int64_t assetID = learnAsset_ ? pdfPlayerAssetID(*learnAsset_) : 0;
    return NUVPersistentService::learnAssetPackageFolderPath(assetID).value_or(std::string());
}

// Hands over the span up to now, and becoming active again starts a new one, so the time between
// is not counted. With a start at 1000 and a pause at 61000 the pair is 61000 and 1000; after a
// return at 300000, Done at 310000 reports 310000 and 300000.
void NUVPDFPlayerViewController::applicationWillResignActive() {
    if (!learnAsset_) return;
    NUVCommonContentUsage::pauseSpentTimeOnContentEvent(pdfPlayerNow(), currentAssetViewStartTimestamp_,
                                                        pdfPlayerAssetID(*learnAsset_),
                                                        pdfPlayerPrincipalAssetID(*learnAsset_));
}

void NUVPDFPlayerViewController::applicationDidBecomeActive() { currentAssetViewStartTimestamp_ = pdfPlayerNow(); }

void NUVPDFPlayerViewController::applicationWillTerminate() {
    // The session's flag limits this event to an app that went to the background while content was
    // open. No timestamps are passed, unlike in the other captures.
    if (!learnAsset_ || !NUVAppSession::sharedSession().enteredBackgroundViewingContent()) return;
    NUVCommonContentUsage::captureSpentTimeOnContentWhenAppTeriminateEvent(pdfPlayerAssetID(*learnAsset_),
                                                                          pdfPlayerPrincipalAssetID(*learnAsset_));
}

// Ends the current span as Done does, so the time spent in the form is not counted as viewing.
void NUVPDFPlayerViewController::feedbackModalPresented() { captureSpentTimeOnContent(); }

void NUVPDFPlayerViewController::feedbackModalDismissed() {
    // A phone's form covered the whole player, which appears again by itself.
    if (!learnAsset_ || !NUVDeviceAdditions::isTavix()) return;
    // The span before the form has already been reported, so without a new start the next capture
    // would count it a second time. These are the two steps that viewWillAppear takes on a phone.
    currentAssetViewStartTimestamp_ = pdfPlayerNow();
    NUVCommonLearn::captureContentViewedEvent(learnAsset_);
}

// The order of the cases matters: mail links are taken out before tapped links, so a tapped one
// goes to the system and not to the browser handler. Each path calls the decision handler exactly
// once, and a new case must do the same.
void NUVPDFPlayerViewController::decidePolicyForNavigationAction(
    platform::WebView& webView, const platform::NavigationAction& action,
    const std::function<void(platform::NavigationPolicy)>& decisionHandler) {
    using platform::NavigationPolicy;
    const platform::URLRequest& request = action.request;
    const std::string address = request.url.absoluteString();
    auto self = std::static_pointer_cast<platform::ViewController>(shared_from_this());
    if (address.starts_with(MailtoPrefix)) {
        if (auto application = platform::Application::shared()) application->openURL(address);
        decisionHandler(NavigationPolicy::Cancel);
        return;
    }
    if (action.kind == platform::NavigationType::Link) {
        // Answered first: the handler may present over the player.
        decisionHandler(NavigationPolicy::Cancel);
        NUVBrowserRequestHandler::handleBrowserRequest(request, nullptr, learnAsset_, webView_, self);
        captureSpentTimeOnContent();
        return;
    }
    if (NUVContentRequestHandler::isJavaScriptEngineRequest(request)) {
        // Whatever the view shows may raise a bridge address: only a trusted page reaches the bridge.
        if (!NUVBridgeTrust::isTrustedCall(webView, action)) {
            decisionHandler(NavigationPolicy::Cancel);
            return;
        }
        // The bridge answers the web view that raised the request, so the reference is turned back
        // into a shared pointer for the handler.
        auto asking = std::static_pointer_cast<platform::WebView>(webView.shared_from_this());
        // The asset chooses the overload. With neither asset set, the learning one is called with
        // a null asset.
        if (learnAsset_ || !communicationAsset_)
            NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(request, learnAsset_, assetData_, asking, self);
        else
            NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(request, communicationAsset_, assetData_,
                                                                             asking, self);
        decisionHandler(NavigationPolicy::Allow);
        return;
    }
    decisionHandler(NavigationPolicy::Allow);
}

void NUVPDFPlayerViewController::didFinishNavigation(platform::WebView&, const std::shared_ptr<platform::Navigation>&) {
    // Loading to the end is what counts as completion; how far the learner scrolls plays no part.
    recordCompletion();
}

// A failed load records nothing, so the content is not marked as completed.
void NUVPDFPlayerViewController::didFailNavigation(platform::WebView&, const std::shared_ptr<platform::Navigation>&,
                                                   const platform::Error&) {}

void NUVPDFPlayerViewController::recordCompletion() {
    if (!learnAsset_) return;
    auto metaData = learnAsset_->metaData();
    const std::int64_t assetID = pdfPlayerAssetID(*learnAsset_);
    const std::int64_t principalAssetID = pdfPlayerPrincipalAssetID(*learnAsset_);
    // The type has to be exactly "PDF", with capitals. Content without metadata or without a type
    // is not recorded, although the document is still shown.
    if (!metaData || metaData->assetContentType().value_or(std::string()) != "PDF") return;
    // Every finish counts, a reload's too.
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentCompletedEvent,
                                  platform::Dictionary{{"assetID", assetID}, {"principalAssetID", principalAssetID}});
    NUVLearnPersistentService::markAssetCompleted(assetID);
    // Missing experience points are awarded as 0, so the call is made for each finished load that
    // gets this far.
    NUVAchievementController::sharedController().awardLocalExperiencePointsForAsset(
        assetID, principalAssetID, metaData->experiencePoints().value_or(0));
}

// Adds just the last part of the document's path, which keeps the folder or the full address out
// of the line.
std::string NUVPDFPlayerViewController::describeLine() const {
    std::string line = ViewController::describeLine();
    if (pdfURL_) line += " document=" + pdfURL_->lastPathComponent();
    return line;
}

}  // namespace zova
