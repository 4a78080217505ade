/*
 * Builds the web view when the viewer's view loads and connects it to the page and the app.
 * Scripts that put the program and the upload link into the page's localStorage go into a
 * configuration, the web view is made from it and pinned to the root view, and then the message
 * channels and notification observers are attached. The order matters, because script injection
 * and channel registration dereference webView_, which installWebView sets. The scripts and
 * channel data are taken from asset_ and program_ at this moment, so both must be set before the
 * view loads.
 */
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/UserContentController.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/store/NUVManagedObjectAdditions.hpp"
#include "Zova/upload/data/UploadManager.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/NUVContentAPIScriptMessageHandler.hpp"
#include "Zova/web/ui/NUVContentLogScriptMessageHandler.hpp"
#include "Zova/web/ui/NUVContentUIScriptMessageHandler.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

// Numbers fill the bare slots and titles the slots in single quotes, so the arguments in
// addContextScripts have to follow the order here. localStorage holds strings, hence
// JSON.stringify.
constexpr const char* WebViewSetUpProgramScript =
    "var programObject = { 'ulmarProgramID': %@, 'storeTrelbyID': %@, 'programTitle': '%@', 'levelTitle': '%@'}; "
    "localStorage.setItem('program', JSON.stringify(programObject));";
// With link 5 and asset 12 the object reads { 'uploadLinkID': 5, 'entityID': 12, 'entityType':
// 'ASSET'}.
constexpr const char* WebViewSetUpUploadLinkScript =
    "var uploadLinkDetails = { 'uploadLinkID': %@, 'entityID': %@, 'entityType': '%@'}; "
    "localStorage.setItem('uploadLink', JSON.stringify(uploadLinkDetails));";
constexpr const char* WebViewSetUpUploadLinkEntityType = "ASSET";

platform::UserScript webViewSetUpDocumentEndScript(std::string source) {
    return {std::move(source), platform::UserScript::InjectionTime::AtDocumentEnd, true};
}

}  // namespace

void WebViewViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    navigationItem()->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    if (asset_) {
        navigationItem()->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
        // The back-history menu names the asset.
        if (auto metaData = asset_->metaData())
            if (auto title = metaData->title()) navigationItem()->setBackButtonTitle(std::string(*title));
    }
    auto configuration = NUVAdditions::defaultZOVAConfiguration();
    // The scripts join the configuration before the web view is built from it, so they are in
    // place before that web view can start a load.
    addContextScripts(configuration);
    installWebView(configuration);
    NUVAdditions::injectZOVAJavaScripts(*webView_);
    registerChannels();
    // Last, so that a notification finds the web view and its channels in place.
    registerObservers();
}

void WebViewViewController::addContextScripts(platform::WebViewConfiguration& configuration) {
    auto& controller = *configuration.userContentController;
    if (program_) {
        auto programID = program_->ulmarProgramID();
        auto storeID = program_->storeTrelbyID();
        auto title = program_->title();
        // A missing id would leave a gap in the script, and the title is required too, so without
        // one of them the whole program entry is left out. A missing level title is no obstacle
        // and goes in as an empty string.
        if (programID && storeID && title) {
            std::string levelTitle;
            if (auto level = program_->currentLevel())
                if (auto text = level->title()) levelTitle = std::string(*text);
            // Titles come from the back end: escaped, so an apostrophe cannot end the string.
            controller.addUserScript(webViewSetUpDocumentEndScript(NUVAdditions::formatted(
                WebViewSetUpProgramScript, {std::to_string(*programID), std::to_string(*storeID),
                                            platform::JavaScriptText::escaped(*title),
                                            platform::JavaScriptText::escaped(levelTitle)})));
        }
    }
    if (asset_) {
        auto metaData = asset_->metaData();
        auto uploadLinkID = metaData ? metaData->uploadLinkID() : std::nullopt;
        auto assetID = asset_->assetID();
        // Both numbers are needed to fill the script. They and the fixed entity type need no
        // escaping, unlike the titles above.
        if (uploadLinkID && assetID)
            controller.addUserScript(webViewSetUpDocumentEndScript(NUVAdditions::formatted(
                WebViewSetUpUploadLinkScript,
                {std::to_string(*uploadLinkID), std::to_string(*assetID), WebViewSetUpUploadLinkEntityType})));
    }
}

void WebViewViewController::installWebView(const platform::WebViewConfiguration& configuration) {
    auto root = view();
    webView_ = NUVBridgedWebView::initWithFrame(platform::Rect{}, configuration);
    NUVBridgedWebView::registerWebView(webView_);
    webView_->setOpaque(false);
    // Left on, the autoresizing mask would turn the empty frame given above into constraints that
    // conflict with the pins, which are what give the view its size.
    webView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The scroll view adds no inset of its own, so the top constraint decides where the page
    // begins.
    webView_->scrollView()->setContentInsetAdjustmentBehavior(platform::ScrollView::ContentInsetAdjustment::Never);
    webView_->setNavigationDelegate(sharedViewer());
    webView_->setUIDelegate(sharedViewer());
    // The view has to be in the tree before its pins are activated, since constraints between
    // views without a common ancestor cannot be.
    root->addSubview(webView_);
    // The "ui" channel moves the top between the safe area and the view's top.
    webViewTopConstraint_ = webView_->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide()->topAnchor());
    webViewPins_ = {
        webView_->leftAnchor().constraintEqualTo(root->leftAnchor()),
        webView_->rightAnchor().constraintEqualTo(root->rightAnchor()),
        webView_->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        webViewTopConstraint_,
    };
    platform::LayoutConstraint::activate(webViewPins_);
}

void WebViewViewController::registerChannels() {
    logHandler_ = NUVAdditions::addContentLogScriptMessageHandler(*webView_);
    uiHandler_ = NUVAdditions::addContentUIScriptMessageHandler(*webView_);
    uiHandler_->setDelegate(sharedViewer());
    apiHandler_ = NUVAdditions::addContentAPIScriptMessageHandler(*webView_);
    apiHandler_->setContainingViewController(sharedViewer());
    // The log and UI channels work without an asset. The API handler gets the asset and its
    // dictionary form together, so the two describe the same one.
    if (asset_) {
        apiHandler_->setLearnAsset(asset_);
        apiHandler_->setAssetData(NUVManagedObjectAdditions::dictionaryRepresentationWithRelationships(*asset_));
    }
}

void WebViewViewController::registerObservers() {
    auto& center = platform::NotificationCenter::defaultCenter();
    auto main = platform::DispatchQueue::main();
    std::weak_ptr<WebViewViewController> weak = weakViewer();
    // Each observer holds the viewer weakly and runs on the main queue, whoever posts.
    auto observe = [&](const char* name, void (WebViewViewController::*handler)(const platform::Notification&)) {
        // The lock keeps the viewer alive while the handler runs; if the viewer is gone, the
        // notification is dropped.
        return center.observe(name, nullptr, main, [weak, handler](const platform::Notification& notification) {
            if (auto viewer = weak.lock()) ((*viewer).*handler)(notification);
        });
    };
    dynamicTypeObservation_ = observe(platform::Application::ContentSizeCategoryDidChangeNotification,
                                      &WebViewViewController::userUpdatedDynamicTypeSettingsWithNotification);
    // Resigning parks the current interval without clearing its start. The observer for becoming
    // active is the needed counterpart: it sets a new start, without which the parked time would
    // be counted again.
    resignActiveObservation_ =
        observe(platform::Application::WillResignActiveNotification, &WebViewViewController::applicationWillResignActive);
    becomeActiveObservation_ =
        observe(platform::Application::DidBecomeActiveNotification, &WebViewViewController::applicationDidBecomeActive);
    terminateObservation_ =
        observe(platform::Application::WillTerminateNotification, &WebViewViewController::applicationWillTerminate);
    optedOutObservation_ = observe(NUVProgramsNetworkService::UserOptedOutOfProgramNotification,
                                   &WebViewViewController::handleUserOptedOutNotification);
    uploadProgressObservation_ = observe(UploadManager::OverallProgressNotification,
                                         &WebViewViewController::handleUploadProgressNotificationWithNotification);
    uploadFailedObservation_ =
        observe(UploadManager::FailedNotification, &WebViewViewController::handleUploadFailedNotificationWithNotification);
}

}  // namespace zova
