/*
 * Shows one interactive chapter, a local HTML file, and connects its scripts to the app. The web
 * view and chapter path are set first, loading the view starts the page, and each finished
 * navigation adds the engine script to it. Calls from the page arrive as navigations, which the
 * policy method picks out and passes to the request handlers along with the asset and its data.
 * While the controller is on screen it also refreshes the quiz when the app returns to the
 * foreground. Leaving the parent or being destroyed ends the chapter once.
 */
#include "Zova/web/ui/NUVHTMLInteractivityChapterViewController.hpp"

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/web/NavigationAction.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/store/NUVManagedObjectAdditions.hpp"
#include "Zova/web/ui/NUVBridgeTrust.hpp"
#include "Zova/web/ui/NUVBrowserRequestHandler.hpp"
#include "Zova/web/ui/NUVCommonTimedQSP.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityChapterWebView.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"

namespace zova {

using platform::InterfaceOrientation;

NUVHTMLInteractivityChapterViewController::~NUVHTMLInteractivityChapterViewController() {
    // The view tree may be going down around it here (the window too), so it is left alone: a
    // page taken off the player has already left it (didMoveToParent).
    stopChapter();
}

// Reached both on leaving the parent and from the destructor; the flag makes the second call do
// nothing. The delegates are cleared before the blank page is loaded, so that its navigation does
// not come back here and have the engine added to it.
void NUVHTMLInteractivityChapterViewController::stopChapter() {
    if (!webView_ || stopped_) return;
    stopped_ = true;
    // The chapter's scripts stop with it.
    webView_->setUIDelegate(nullptr);
    webView_->setNavigationDelegate(nullptr);
    webView_->loadHTML("<html/>");
}

void NUVHTMLInteractivityChapterViewController::didMoveToParent(platform::ViewController* parent) {
    ViewController::didMoveToParent(parent);
    // A non-null parent means the page is being added, which needs no work here.
    if (parent || !webView_) return;
    // Pages are made anew for every turn: one taken off the player is done with for good.
    stopChapter();
    webView_->removeFromSuperview();
}

// The controller must already be owned by a shared_ptr, as shared_from_this is used. The chapter
// file is loaded in viewDidLoad and not here, so the web view and the path have to be set before
// the view loads.
void NUVHTMLInteractivityChapterViewController::setWebView(std::shared_ptr<NUVHTMLInteractivityChapterWebView> webView) {
    webView_ = std::move(webView);
    if (!webView_) return;
    webView_->setNavigationDelegate(std::dynamic_pointer_cast<platform::NavigationDelegate>(shared_from_this()));
    // Asks for the view without causing it to load. When it is not loaded yet, loadView adds the
    // web view later.
    if (auto root = viewIfLoaded()) root->addSubview(webView_);
}

void NUVHTMLInteractivityChapterViewController::loadView() {
    ViewController::loadView();
    if (webView_) view()->addSubview(webView_);
}

void NUVHTMLInteractivityChapterViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (!webView_ || !chapterPath_) return;
    // Set before loading, so the web view has the asset ID by the time the chapter's scripts
    // start.
    webView_->setAssetID(assetID_);
    auto file = platform::URL::fileURL(*chapterPath_);
    // The chapter reads what sits in its own folder (its images, styles and the engine).
    webView_->loadFile(file, file.deletingLastPathComponent());
}

void NUVHTMLInteractivityChapterViewController::viewWillLayoutSubviews() {
    ViewController::viewWillLayoutSubviews();
    // Pinned to all four edges on every pass.
    if (webView_) webView_->setFrame(view()->bounds());
}

void NUVHTMLInteractivityChapterViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The controller owns the observation, so a strong capture would form a cycle and keep the
    // controller alive.
    std::weak_ptr<NUVHTMLInteractivityChapterViewController> weak =
        std::static_pointer_cast<NUVHTMLInteractivityChapterViewController>(shared_from_this());
    foregroundObservation_ = platform::NotificationCenter::defaultCenter().observe(
        platform::Application::WillEnterForegroundNotification, nullptr, nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->applicationWillEnterForeground();
        });
    // Filled at the first appearance and kept afterwards, so later appearances do not pick up
    // changes to the asset. A learn asset takes precedence when both are set.
    if (assetData_.empty()) {
        if (learnAsset_) {
            assetData_ = NUVManagedObjectAdditions::dictionaryRepresentationWithRelationships(*learnAsset_);
        } else if (communicationAsset_) {
            assetData_ = NUVManagedObjectAdditions::dictionaryRepresentationWithRelationships(*communicationAsset_);
        }
    }
}

void NUVHTMLInteractivityChapterViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Ends the foreground updates while the chapter is off screen; viewWillAppear starts them
    // again.
    foregroundObservation_.reset();
}

// Tavix devices may turn between both landscape directions; others are held to LandscapeLeft.
unsigned NUVHTMLInteractivityChapterViewController::supportedInterfaceOrientations() const {
    namespace Mask = platform::InterfaceOrientationMask;
    return NUVDeviceAdditions::isTavix() ? Mask::Landscape : Mask::LandscapeLeft;
}

InterfaceOrientation NUVHTMLInteractivityChapterViewController::preferredInterfaceOrientationForPresentation() const {
    if (!NUVDeviceAdditions::isTavix()) return InterfaceOrientation::LandscapeLeft;
    auto application = platform::Application::shared();
    // Starting in the current orientation avoids a turn on presentation; LandscapeLeft stands in
    // when there is no application object.
    return application ? application->interfaceOrientation() : InterfaceOrientation::LandscapeLeft;
}

// The web view waits for the decision, so every path must call the handler exactly once. Bridge
// calls are tested first, then mail links, and anything else loads normally.
void NUVHTMLInteractivityChapterViewController::decidePolicyForNavigationAction(
    platform::WebView& webView, const platform::NavigationAction& action,
    const std::function<void(platform::NavigationPolicy)>& handler) {
    const auto& request = action.request;
    if (NUVContentRequestHandler::isJavaScriptEngineRequest(request)) {
        // Comes before any dispatch, so a call that fails the check is cancelled without reaching
        // a request handler.
        if (!NUVBridgeTrust::isTrustedCall(webView, action)) {
            handler(platform::NavigationPolicy::Cancel);
            return;
        }
        auto self = std::static_pointer_cast<platform::ViewController>(shared_from_this());
        auto asking = std::static_pointer_cast<platform::WebView>(webView.shared_from_this());
        // Tested ahead of the asset branches because an external link can be opened for either
        // kind of asset, or with neither set.
        if (request.url.path().starts_with(NUVBrowserRequestHandler::ExternalLinkPrefix)) {
            NUVBrowserRequestHandler::handleBrowserRequest(request, communicationAsset_, learnAsset_, webView_, self);
        } else if (learnAsset_) {
            NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(request, learnAsset_, assetData_, asking, self);
        } else if (communicationAsset_) {
            NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(request, communicationAsset_, assetData_,
                                                                             asking, self);
        } else {
            platform::Log::debug("web", "interactivity: a bridge call from a chapter with no asset");
        }
        handler(platform::NavigationPolicy::Allow);
        return;
    }
    // Lowercasing lets "MAILTO:" match as well. The address goes to the application to open, and
    // the navigation is cancelled so the chapter stays in place.
    if (platform::Text::lowercased(request.url.absoluteString()).starts_with("mailto:")) {
        if (auto application = platform::Application::shared()) application->openURL(request.url.absoluteString());
        handler(platform::NavigationPolicy::Cancel);
        return;
    }
    handler(platform::NavigationPolicy::Allow);
}

void NUVHTMLInteractivityChapterViewController::didFinishNavigation(platform::WebView&,
                                                                    const std::shared_ptr<platform::Navigation>&) {
    // A newly loaded document has lost the scripts added to the one before, so the engine is added
    // after every finished navigation.
    loadJavaScriptEngine();
}

// The script's source is a bare file name, which the page resolves against its own folder, the one
// viewDidLoad gave read access to. The element goes in front of the head's first child; with an
// empty head, insertBefore gets null and simply appends.
std::string NUVHTMLInteractivityChapterViewController::engineInjectionScript() {
    return std::string("var nuvAssessmentEngine = document.createElement('script');"
                       "nuvAssessmentEngine.setAttribute('charset', 'utf-8');"
                       "nuvAssessmentEngine.setAttribute('src', '") +
           EngineFileName +
           "');nuvAssessmentEngine.setAttribute('type', 'text/javascript');"
           "document.getElementsByTagName('head')[0].insertBefore(nuvAssessmentEngine, "
           "document.getElementsByTagName('head')[0].firstChild);";
}

void NUVHTMLInteractivityChapterViewController::loadJavaScriptEngine() {
    if (webView_) webView_->evaluate(engineInjectionScript());
}

void NUVHTMLInteractivityChapterViewController::applicationWillEnterForeground() {
    // Communication assets have no learn metadata here and stop at the next check, as does a learn
    // asset whose assessment flag is unset.
    auto metaData = learnAsset_ ? learnAsset_->metaData() : nullptr;
    if (!webView_ || !metaData || !metaData->hasAssessments().value_or(false)) return;
    std::weak_ptr<NUVHTMLInteractivityChapterViewController> weak =
        std::static_pointer_cast<NUVHTMLInteractivityChapterViewController>(shared_from_this());
    // The metadata update waits for the quiz script to finish, whatever its result or error, since
    // both are ignored. The pointer is weak because the controller may be gone by then.
    webView_->evaluate(UpdateQuizScript, [weak](std::optional<platform::Value>, std::optional<platform::Error>) {
        auto self = weak.lock();
        if (!self) return;
        NUVCommonTimedQSP::updateMetadataForTimedQSP(self->webView_, self->learnAsset_, nullptr, true);
    });
}

}  // namespace zova
