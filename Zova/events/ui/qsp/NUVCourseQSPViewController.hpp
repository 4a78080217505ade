#pragma once
// The screen on which the learner takes one quiz, survey or poll of an event's course: the content
// host's course package page in a bridged web view, with a spinner until the page is there. The
// page reports answers and results through the bridge: trusted bridge calls go to the course's
// bridge entry with the assessment, and the "api" channel is bound to the course and the
// assessment. Every navigation of the page is allowed. The spinner goes when the page finishes or
// fails, also before any content arrived and when there is no address to load. Presented (as the
// root of a presented stack) it has a Done button that closes it. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/web/NavigationDelegate.hpp"
#include "Platform/web/UIDelegate.hpp"

namespace platform {
class ActivityIndicatorView;
class BarButtonItem;
}  // namespace platform

namespace zova {

class NUVBridgedWebView;
class NUVContentAPIScriptMessageHandler;
class NUVTrainingCourse;

class NUVCourseQSPViewController : public platform::ViewController,
                                   public platform::NavigationDelegate,
                                   public platform::UIDelegate {
public:
    static constexpr const char* DoneTitleKey = "VST.DONE.TITLE";
    static constexpr const char* NativeAppQueryItem = "isNativeApp=true";
    static constexpr double RequestTimeoutSeconds = 60;

    // The way to make the screen; the quiz, survey and poll flag starts true.
    static std::shared_ptr<NUVCourseQSPViewController> create(std::shared_ptr<NUVTrainingCourse> course,
                                                              std::optional<std::int64_t> assessmentID);
    // A screen with neither course nor assessment (as one restored from an archive).
    NUVCourseQSPViewController();
    ~NUVCourseQSPViewController() override;
    std::string_view className() const override { return "NUVCourseQSPViewController"; }

    const std::shared_ptr<NUVTrainingCourse>& course() const { return course_; }
    std::optional<std::int64_t> assessmentID() const { return assessmentID_; }
    bool isQSPEnabled() const { return isQSPEnabled_; }
    // Before the view loads: the handlers take it then.
    void setIsQSPEnabled(bool enabled) { isQSPEnabled_ = enabled; }

    const std::shared_ptr<NUVBridgedWebView>& webView() const { return webView_; }
    // Turning while the page loads; none once it finished or failed.
    const std::shared_ptr<platform::ActivityIndicatorView>& activityIndicatorView() const { return activityIndicatorView_; }
    // The "api" channel's handler once the view loaded.
    const std::shared_ptr<NUVContentAPIScriptMessageHandler>& apiHandler() const { return apiHandler_; }
    // The leading Done button; none when the screen was pushed.
    std::shared_ptr<platform::BarButtonItem> doneButton();

    // Dismisses the screen, animated.
    void close();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void decidePolicyForNavigationAction(platform::WebView& webView, const platform::NavigationAction& action,
                                         const std::function<void(platform::NavigationPolicy)>& decisionHandler) override;
    void didFinishNavigation(platform::WebView& webView, const std::shared_ptr<platform::Navigation>& navigation) override;
    void didFailNavigation(platform::WebView& webView, const std::shared_ptr<platform::Navigation>& navigation,
                           const platform::Error& error) override;
    void navigationDidFailBeforeCommit(platform::WebView& webView, const std::shared_ptr<platform::Navigation>& navigation,
                                       const platform::Error& error) override;

    // The course, the assessment, the flag and whether the page is still loading.
    std::string describeLine() const override;

private:
    void showDoneWhenPresented();
    void loadPackage();
    void removeSpinner();

    std::shared_ptr<NUVTrainingCourse> course_;
    std::optional<std::int64_t> assessmentID_;
    bool isQSPEnabled_ = true;
    std::shared_ptr<NUVBridgedWebView> webView_;
    std::shared_ptr<platform::ActivityIndicatorView> activityIndicatorView_;
    std::shared_ptr<NUVContentAPIScriptMessageHandler> apiHandler_;
};

}  // namespace zova
