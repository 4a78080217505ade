#pragma once
// The PDF player: a downloaded document of a learn asset or a communication in a web view under a
// navigation bar with Done. For a learn asset it records the content view and the time spent
// (Done, a link followed, the feedback form, the app leaving and coming back), and a "PDF" asset
// counts as completed each time its document finishes loading. "mailto:" links open outside,
// tapped links go to the browser handler, and bridge calls from a trusted page reach the bridge
// with the asset's record as their parameters. A communication gets no records. Made by the
// "Learn" scene (instantiatePDFVC) as the top of a navigation controller. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/web/NavigationDelegate.hpp"
#include "Platform/web/UIDelegate.hpp"
#include "Zova/web/ui/NUVContentPlayer.hpp"

namespace platform {
class BarButtonItem;
class WebView;
}  // namespace platform

namespace zova {

class NUVCommunicationAssetUserData;
class NUVLearnAssetUserData;

class NUVPDFPlayerViewController : public platform::ViewController,
                                   public platform::NavigationDelegate,
                                   public platform::UIDelegate,
                                   public NUVContentPlayer {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDContentPlayersPDFVC";
    static constexpr const char* DoneTitleKey = "NUV.LEARN.ASSET.SEARCH.DONE.TITLE";
    static constexpr const char* MediaPlayerDidCloseNotification = "MediaPlayerDidCloseNotification";
    static constexpr const char* MailtoPrefix = "mailto:";

    // Contributes the screen (inside its navigation controller) to the "Learn" scene.
    static bool registerScreen();

    NUVPDFPlayerViewController() = default;
    ~NUVPDFPlayerViewController() override;
    std::string_view className() const override { return "NUVPDFPlayerViewController"; }

    // Set before the player first appears.
    const std::optional<platform::URL>& pdfURL() const { return pdfURL_; }
    void setPdfURL(std::optional<platform::URL> url) { pdfURL_ = std::move(url); }
    const std::shared_ptr<NUVLearnAssetUserData>& learnAsset() const { return learnAsset_; }
    void setLearnAsset(std::shared_ptr<NUVLearnAssetUserData> asset) { learnAsset_ = std::move(asset); }
    const std::shared_ptr<NUVCommunicationAssetUserData>& communicationAsset() const { return communicationAsset_; }
    void setCommunicationAsset(std::shared_ptr<NUVCommunicationAssetUserData> asset) {
        communicationAsset_ = std::move(asset);
    }

    // Made when the view loads.
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
    std::shared_ptr<platform::BarButtonItem> doneButton() const;
    // Milliseconds since 1970 (GMT) when the current view of the document began.
    std::int64_t currentAssetViewStartTimestamp() const { return currentAssetViewStartTimestamp_; }
    // The learn asset's record with its relationships, else the communication's; empty for neither.
    const platform::Dictionary& assetData() const { return assetData_; }

    // Records the time spent (a learn asset) and dismisses the player.
    void doneButtonPressed();
    // The learn asset package folder of the learn asset's ID (asset 0 for a communication).
    std::string assetPackagePath() const override;

    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    void feedbackModalPresented();
    void feedbackModalDismissed();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void decidePolicyForNavigationAction(platform::WebView& webView, const platform::NavigationAction& action,
                                         const std::function<void(platform::NavigationPolicy)>& decisionHandler) override;
    void didFinishNavigation(platform::WebView& webView, const std::shared_ptr<platform::Navigation>& navigation) override;
    void didFailNavigation(platform::WebView& webView, const std::shared_ptr<platform::Navigation>& navigation,
                           const platform::Error& error) override;

    // The document's address after the class.
    std::string describeLine() const override;

private:
    void observeApplication();
    void showDocument();
    void captureSpentTimeOnContent();
    void recordCompletion();

    std::optional<platform::URL> pdfURL_;
    std::shared_ptr<NUVLearnAssetUserData> learnAsset_;
    std::shared_ptr<NUVCommunicationAssetUserData> communicationAsset_;
    std::shared_ptr<platform::WebView> webView_;
    std::int64_t currentAssetViewStartTimestamp_ = 0;
    platform::Dictionary assetData_;
    std::vector<platform::NotificationCenter::Observation> observations_;
    bool documentShown_ = false;
};

}  // namespace zova
