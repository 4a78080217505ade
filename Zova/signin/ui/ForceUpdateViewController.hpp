#pragma once
// The screen that sends the learner to the download page of a newer build: the update button
// opens the configured download address with the learner's token, ID, time zone and version
// appended and sends the app to the background; when there is no address, the token is about to
// expire or the address cannot be opened, the screen closes and the sign-in screen follows. A
// mandatory screen (isRequired) hides the remind-later button and cannot be swiped away. Its views
// come from the layout resource of its class name. The root controller is reached through
// AppRootActions only. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/signin/ui/NUVAppDownloadingState.hpp"

namespace platform {
class Button;
class ImageView;
class Label;
class ScrollView;
class View;
}  // namespace platform

namespace zova {

class ForceUpdateViewController : public platform::ViewController {
public:
    static constexpr const char* DownloadURLKey = "APP_DOWNLOAD_URL";
    static constexpr const char* CorporateDownloadURLKey = "APP_DOWNLOAD_URL_CORP";
    // How long before its expiry a token no longer counts, in milliseconds.
    static constexpr double TokenMargin = 300;

    static constexpr const char* HeadlineKey = "VST.UPDATE.TITLE";
    static constexpr const char* SubheadKey = "VST.UPDATE.NEWVERSION.MESSAGE";
    static constexpr const char* BodyKey = "NUV.FORCE.UPDATE.MESSAGE";
    static constexpr const char* ActionTitleKey = "VST.UPDATE.BUTTON.TITLE";
    static constexpr const char* InactionTitleKey = "VST.FORCE.UPDATE.REMINDLATER.TITLE";
    static constexpr const char* StatusFormatKey = "VST.UPDATE.CURRENTVERSION.TITLE";

    ForceUpdateViewController();
    std::string_view className() const override { return "ForceUpdateViewController"; }

    // The layout resource of this screen, under the class name.
    static void registerLayout();

    bool isRequired() const { return isRequired_; }
    // Read once, when the view loads.
    void setIsRequired(bool required) { isRequired_ = required; }
    NUVAppDownloadingState appDownloadingState() const { return appDownloadingState_; }

    // Outlets, filled by the layout.
    std::shared_ptr<platform::Label> headlineLabel() const { return headlineLabel_.lock(); }
    std::shared_ptr<platform::Label> subheadLabel() const { return subheadLabel_.lock(); }
    std::shared_ptr<platform::Label> bodyLabel() const { return bodyLabel_.lock(); }
    std::shared_ptr<platform::ImageView> zovaLogoImageView() const { return zovaLogoImageView_.lock(); }
    std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_.lock(); }
    std::shared_ptr<platform::View> contentView() const { return contentView_.lock(); }
    std::shared_ptr<platform::Button> actionButton() const { return actionButton_.lock(); }
    std::shared_ptr<platform::Button> inactionButton() const { return inactionButton_.lock(); }
    std::shared_ptr<platform::Label> statusLabel() const { return statusLabel_.lock(); }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void actionButtonPressed();
    void inactionButtonPressed();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    // Opens the download address at once and sends the app to the background; false when there
    // is no address or it cannot be opened. No token check, no screen.
    static bool update();

    // The download address: the configured text, then the learner's details as a nested query.
    // Each value is percent-encoded twice, so that the page, decoding the address once, reads the
    // separators as separators and the values as they are.
    [[nodiscard]] static std::optional<std::string> appDownloadURL();
    // Whether the signed-in learner's token is still valid `margin` milliseconds from now; true
    // when there is no learner or no expiry.
    [[nodiscard]] static bool authTokenRemainsValid(double margin);

private:
    void updateApp();
    void fallBackToSignIn();

    std::weak_ptr<platform::Label> headlineLabel_;
    std::weak_ptr<platform::Label> subheadLabel_;
    std::weak_ptr<platform::Label> bodyLabel_;
    std::weak_ptr<platform::ImageView> zovaLogoImageView_;
    std::weak_ptr<platform::ScrollView> scrollView_;
    std::weak_ptr<platform::View> contentView_;
    std::weak_ptr<platform::Button> actionButton_;
    std::weak_ptr<platform::Button> inactionButton_;
    std::weak_ptr<platform::Label> statusLabel_;
    bool isRequired_ = false;
    NUVAppDownloadingState appDownloadingState_ = NUVAppDownloadingState::updateLinkYetToBeTapped;
    platform::NotificationCenter::Observation becameActive_;
    platform::NotificationCenter::Observation willTerminate_;
};

}  // namespace zova
