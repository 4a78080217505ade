#pragma once
// The full-screen notice that holds the app while the back end is down: the logo above a title.
// It checks again every 300 seconds and on each return to the foreground and, once a check lets
// go, dismisses itself and then hands control back once: the server kind runs executionBlock, the
// sign-in kind calls signinHandlerBlock with the attempt's error and true. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class ImageView;
class Label;
class Timer;
}  // namespace platform

namespace zova {

class NUVMaintenanceViewController : public platform::ViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDMainMaintenanceVC";
    static constexpr std::int64_t ServerMaintenanceType = 1;
    static constexpr std::int64_t SignInMaintenanceType = 0;
    static constexpr double RetryInterval = 300;
    static constexpr const char* TitleKey = "NUV.MAINTENANCE.TITLE";
    static constexpr const char* LogoLabel = "ZOVA";
    static constexpr const char* LogoImageName = "ZovaLogo";

    using ExecutionBlock = std::function<void()>;
    using SigninHandlerBlock = std::function<void(const std::optional<platform::Error>& error, bool handled)>;

    NUVMaintenanceViewController() = default;
    ~NUVMaintenanceViewController() override;
    std::string_view className() const override { return "NUVMaintenanceViewController"; }

    // Contributes the screen to the main scene of the screen factory; called once by the app's
    // wiring, before the scene is loaded.
    static bool registerScreen();

    // Whether a failed sign-in attempt leaves the back end in maintenance: no HTTP answer at all,
    // a 502, or a time-out.
    static bool signInFailureKeepsMaintenance(const platform::Error& error);

    std::int64_t maintenanceType() const { return maintenanceType_; }
    void setMaintenanceType(std::int64_t type) { maintenanceType_ = type; }
    void setExecutionBlock(ExecutionBlock block) { executionBlock_ = std::move(block); }
    void setSigninHandlerBlock(SigninHandlerBlock block) { signinHandlerBlock_ = std::move(block); }

    bool isMaintenanceCheckInProgress() const { return isMaintenanceCheckInProgress_; }
    // The running retry timer (none in the background and once maintenance has ended).
    const std::shared_ptr<platform::Timer>& timer() const { return timer_; }
    const std::shared_ptr<platform::ImageView>& zovaLogoImage() const { return zovaLogoImage_; }
    const std::shared_ptr<platform::Label>& maintenanceTitle() const { return maintenanceTitle_; }

    void viewDidLoad() override;
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;

private:
    std::weak_ptr<NUVMaintenanceViewController> weakSelf();
    void layOut(platform::View& root);
    void setLabelFonts();
    void addObservers();
    void scheduleRetryTimer();
    void stopRetryTimer();
    void retryMaintenanceCheck();
    void retryServerMaintenanceCheck();
    void retryPIMMaintenanceCheck();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // Maintenance is over: no further check, then the dismissal and the presenter's block.
    void finish(std::function<void()> afterDismissal);

    std::int64_t maintenanceType_ = SignInMaintenanceType;
    ExecutionBlock executionBlock_;
    SigninHandlerBlock signinHandlerBlock_;
    bool isMaintenanceCheckInProgress_ = false;
    bool finished_ = false;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::ImageView> zovaLogoImage_;
    std::shared_ptr<platform::Label> maintenanceTitle_;
    platform::NotificationCenter::Observation foregroundObservation_;
    platform::NotificationCenter::Observation backgroundObservation_;
};

}  // namespace zova
