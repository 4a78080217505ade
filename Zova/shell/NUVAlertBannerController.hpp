#pragma once
// The red strip across the top of a screen saying that a change of store location has not
// finished yet. It is installed transparent, in front of everything, and faded in and out.
// Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/geometry/Size.hpp"

namespace platform {
class Label;
}

namespace zova {

class NUVAlertBannerController : public platform::ViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDAlertBannerViewController";
    static constexpr const char* MessageKey = "NUV.LOCATION.CHANGE.NOT.YET.COMPLETED.MESSAGE";
    static constexpr double FadeDuration = 1.0;
    static constexpr double TabletFontSize = 24;

    NUVAlertBannerController();
    std::string_view className() const override { return "NUVAlertBannerController"; }
    // Contributes the banner to the learn scene.
    static bool registerScreen();

    // The banner from the learn scene, a child of `parent`, pinned to the top of its safe area
    // and across its width, transparent and above every other layer; none when the scene has
    // no banner or there is no parent.
    static std::shared_ptr<NUVAlertBannerController> installInVC(const std::shared_ptr<platform::ViewController>& parent);

    void loadView() override;
    void viewDidLoad() override;
    // Re-fits the message only when the banner's size changed since the last time.
    void viewDidLayoutSubviews() override;
    // Fades to fully shown or hidden over FadeDuration; nothing when already there.
    void animateBanner(bool show);

    std::shared_ptr<platform::Label> messageLabel() const { return messageLabel_.lock(); }
    platform::Size lastLayoutSize() const { return lastLayoutSize_; }

private:
    std::weak_ptr<platform::Label> messageLabel_;
    platform::Size lastLayoutSize_{0, 0};
};

}  // namespace zova
