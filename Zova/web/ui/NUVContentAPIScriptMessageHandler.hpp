#pragma once
// The "api" channel: a page posts {"api": "<bridge URL>"} and the call goes straight to the bridge
// dispatcher for the item the web view shows (learn asset, else communication, else course), with
// no navigation; or {"privacyPolicy": …} and the privacy policy opens for reading. Only trusted
// pages are served (one "web" line otherwise). The handler never writes to the page: routes answer
// through their own callbacks. Every other failure is silent. Main thread only.
//
// The web view and the containing screen are held weakly and read when a message arrives.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/foundation/Value.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Hook.hpp"

namespace platform {
class ViewController;
class WebView;
struct ScriptMessage;
}  // namespace platform

namespace zova {

class NUVCommunicationAssetUserData;
class NUVLearnAssetUserData;
class NUVTrainingCourse;

class NUVContentAPIScriptMessageHandler {
public:
    static constexpr const char* ChannelName = "api";
    // The time-out of the request an "api" URL becomes.
    static constexpr double RequestTimeoutSeconds = 60;

    // The privacy policy screen (reading only when showBottomButtons is false), made by the
    // profile screens above this library; the handler wraps it in a navigation controller and
    // presents it. Without it nothing is shown and one "web" line is written.
    using MakePrivacyPolicyScreen = std::shared_ptr<platform::ViewController>(bool showBottomButtons);
    static platform::Hook<MakePrivacyPolicyScreen>& privacyPolicyScreenHook();

    std::shared_ptr<platform::WebView> webView() const { return webView_.lock(); }
    void setWebView(const std::shared_ptr<platform::WebView>& webView) { webView_ = webView; }
    std::shared_ptr<platform::ViewController> containingViewController() const { return containingViewController_.lock(); }
    void setContainingViewController(const std::shared_ptr<platform::ViewController>& controller) {
        containingViewController_ = controller;
    }

    const std::shared_ptr<NUVCommunicationAssetUserData>& communicationAsset() const { return communicationAsset_; }
    void setCommunicationAsset(std::shared_ptr<NUVCommunicationAssetUserData> asset) { communicationAsset_ = std::move(asset); }
    const std::shared_ptr<NUVLearnAssetUserData>& learnAsset() const { return learnAsset_; }
    void setLearnAsset(std::shared_ptr<NUVLearnAssetUserData> asset) { learnAsset_ = std::move(asset); }
    const std::shared_ptr<NUVTrainingCourse>& course() const { return course_; }
    void setCourse(std::shared_ptr<NUVTrainingCourse> course) { course_ = std::move(course); }
    const std::optional<platform::Dictionary>& assetData() const { return assetData_; }
    void setAssetData(std::optional<platform::Dictionary> data) { assetData_ = std::move(data); }
    std::optional<std::int64_t> assessmentId() const { return assessmentId_; }
    std::optional<bool> courseQSPEnabled() const { return courseQSPEnabled_; }

    // Each sets the screen and its target and takes the target's dictionary representation with
    // relationships as the asset data (none when empty); earlier targets stay set.
    void configureWithContainingViewController(const std::shared_ptr<platform::ViewController>& controller,
                                               const std::shared_ptr<NUVCommunicationAssetUserData>& communication);
    void configureWithContainingViewController(const std::shared_ptr<platform::ViewController>& controller,
                                               const std::shared_ptr<NUVLearnAssetUserData>& learnAsset);
    void configureWithContainingViewController(const std::shared_ptr<platform::ViewController>& controller,
                                               const std::shared_ptr<NUVTrainingCourse>& course, bool qspEnabled,
                                               std::int64_t assessmentId);

    void userContentController(const platform::ScriptMessage& message);

    // What one message hands the dispatcher, as tests observe it.
    struct Dispatch {
        enum class Entry { LearnAsset, Communication, Course };
        Entry entry = Entry::LearnAsset;
        platform::URLRequest request;
        std::optional<platform::Dictionary> params;
        std::int64_t assessmentID = 0;
        bool enableQSP = true;
        std::shared_ptr<platform::WebView> webView;
        std::shared_ptr<platform::ViewController> containingViewController;
    };
    // Tests only: told of each dispatch just before the dispatcher runs it.
    static void observeDispatchesForTesting(std::function<void(const Dispatch&)> observer);

private:
    void dispatch(const platform::URL& url);
    void showPrivacyPolicy() const;

    std::weak_ptr<platform::WebView> webView_;
    std::weak_ptr<platform::ViewController> containingViewController_;
    std::shared_ptr<NUVCommunicationAssetUserData> communicationAsset_;
    std::shared_ptr<NUVLearnAssetUserData> learnAsset_;
    std::shared_ptr<NUVTrainingCourse> course_;
    std::optional<platform::Dictionary> assetData_;
    std::optional<std::int64_t> assessmentId_;
    std::optional<bool> courseQSPEnabled_;
};

}  // namespace zova
