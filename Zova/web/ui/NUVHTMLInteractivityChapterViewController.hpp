#pragma once
// One page of the interactivity player: a chapter file in its own bridged web view, whose
// navigation delegate it is, so every chapter is a host of the bridge. Its policy: a bridge call
// to "/zova/handleExternalLink/" goes to the browser handler; other bridge calls go to the
// learn-asset entry, else the communication entry, else nowhere (the route's own trust check
// refuses an outside page), all allowed; a "mailto:" link opens outside and is cancelled; anything
// else navigates inside. After every finished navigation the engine script becomes the head's
// first child (resolved next to the chapter). While it shows, foreground entry asks quiz content
// to refresh. Made by the "Learn" scene (instantiateContentPlayersHTMLInteractivityChapterVC),
// which connects the web view outlet and the delegate. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/web/NavigationDelegate.hpp"

namespace zova {

class NUVCommunicationAssetUserData;
class NUVHTMLInteractivityChapterWebView;
class NUVInteractivityDelegate;
class NUVLearnAssetUserData;

class NUVHTMLInteractivityChapterViewController : public platform::ViewController, public platform::NavigationDelegate {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDContentPlayersHTMLInteractivityChapterVC";
    static constexpr const char* EngineFileName = "ZovaJavaScriptEngine.js";
    static constexpr const char* UpdateQuizScript = "document.dispatchEvent(new CustomEvent('updateQuiz'))";

    NUVHTMLInteractivityChapterViewController() = default;
    ~NUVHTMLInteractivityChapterViewController() override;
    std::string_view className() const override { return "NUVHTMLInteractivityChapterViewController"; }

    // The outlet: the web view becomes the page's view's only content, this page its navigation
    // delegate.
    const std::shared_ptr<NUVHTMLInteractivityChapterWebView>& webView() const { return webView_; }
    void setWebView(std::shared_ptr<NUVHTMLInteractivityChapterWebView> webView);

    std::int64_t chapterIndex() const { return chapterIndex_; }
    void setChapterIndex(std::int64_t index) { chapterIndex_ = index; }
    const std::optional<std::string>& chapterPath() const { return chapterPath_; }
    void setChapterPath(std::optional<std::string> path) { chapterPath_ = std::move(path); }
    std::int64_t assetID() const { return assetID_; }
    void setAssetID(std::int64_t assetID) { assetID_ = assetID; }
    const std::shared_ptr<NUVLearnAssetUserData>& learnAsset() const { return learnAsset_; }
    void setLearnAsset(std::shared_ptr<NUVLearnAssetUserData> asset) { learnAsset_ = std::move(asset); }
    const std::shared_ptr<NUVCommunicationAssetUserData>& communicationAsset() const { return communicationAsset_; }
    void setCommunicationAsset(std::shared_ptr<NUVCommunicationAssetUserData> asset) {
        communicationAsset_ = std::move(asset);
    }
    // Held weakly: the player.
    std::shared_ptr<NUVInteractivityDelegate> interactivityDelegate() const { return interactivityDelegate_.lock(); }
    void setInteractivityDelegate(const std::shared_ptr<NUVInteractivityDelegate>& delegate) {
        interactivityDelegate_ = delegate;
    }
    // The played asset with its relationships, the "params" the bridge gets; filled on the first
    // appearance that finds it empty.
    const platform::Dictionary& assetData() const { return assetData_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    // Taken off the player: the chapter stops ("<html/>" without a base) and its web view leaves
    // the page.
    void didMoveToParent(platform::ViewController* parent) override;
    unsigned supportedInterfaceOrientations() const override;
    platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
    bool shouldAutorotate() const override { return true; }

    // Answers synchronously, after any handler it calls has returned.
    void decidePolicyForNavigationAction(platform::WebView& webView, const platform::NavigationAction& action,
                                         const std::function<void(platform::NavigationPolicy)>& handler) override;
    void didFinishNavigation(platform::WebView& webView, const std::shared_ptr<platform::Navigation>& navigation) override;

    // The script element for the engine, first in the page's head.
    void loadJavaScriptEngine();
    void applicationWillEnterForeground();

    // The script that puts the engine's script element first in the head.
    static std::string engineInjectionScript();

private:
    void stopChapter();

    std::shared_ptr<NUVHTMLInteractivityChapterWebView> webView_;
    bool stopped_ = false;
    std::int64_t chapterIndex_ = 0;
    std::optional<std::string> chapterPath_;
    std::int64_t assetID_ = 0;
    std::shared_ptr<NUVLearnAssetUserData> learnAsset_;
    std::shared_ptr<NUVCommunicationAssetUserData> communicationAsset_;
    std::weak_ptr<NUVInteractivityDelegate> interactivityDelegate_;
    platform::Dictionary assetData_;
    platform::NotificationCenter::Observation foregroundObservation_;
};

}  // namespace zova
