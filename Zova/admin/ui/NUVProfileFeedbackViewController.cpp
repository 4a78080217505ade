/*
 * Shows a picture and a line of two IDs, both driven by stored optional values. The setters store
 * first and then call refresh, which does nothing until the view is loaded; viewDidLoad builds the
 * two subviews and ends with the same refresh. Values may therefore be set before or after the
 * screen appears.
 */
#include "Zova/admin/ui/NUVProfileFeedbackViewController.hpp"

#include <string>
#include <utility>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/admin/ui/FeedbackScreenTitle.hpp"
#include "Zova/kit/DismissingDoneItem.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// A missing ID becomes "-", so the text keeps both positions when just one ID is known.
std::string feedbackIDText(const std::optional<std::int64_t>& id) { return id ? std::to_string(*id) : std::string("-"); }

}  // namespace

std::shared_ptr<platform::NavigationController> NUVProfileFeedbackViewController::makeNavigationController() {
    return platform::NavigationController::withRoot(std::make_shared<NUVProfileFeedbackViewController>());
}

void NUVProfileFeedbackViewController::attachAppScreenShot(std::shared_ptr<platform::Image> image) {
    appScreenShot_ = std::move(image);
    refresh();
}

void NUVProfileFeedbackViewController::setAssetID(std::optional<std::int64_t> assetID) {
    assetID_ = assetID;
    refresh();
}

void NUVProfileFeedbackViewController::setPrincipalAssetID(std::optional<std::int64_t> principalAssetID) {
    principalAssetID_ = principalAssetID;
    refresh();
}

void NUVProfileFeedbackViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    titleFeedbackScreen(*this, TitleKey);
    DismissingDoneItem::install(*this);
    auto root = view();
    // Both subviews must exist before refresh runs with the view loaded, since it uses them
    // without a null check.
    screenshotView_ = std::make_shared<platform::ImageView>();
    screenshotView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    screenshotView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    assetIDsLabel_ = std::make_shared<platform::Label>();
    assetIDsLabel_->setFont(platform::Font::systemFont(15));
    assetIDsLabel_->setTextColor(platform::SystemColor::secondaryLabel());
    assetIDsLabel_->setNumberOfLines(0);
    assetIDsLabel_->setTextAlignment(platform::TextAlignment::Center);
    assetIDsLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(screenshotView_);
    root->addSubview(assetIDsLabel_);
    auto guide = root->safeAreaLayoutGuide();
    // The picture is centred and 40 narrower than the guide, which leaves 20 on each side: 350
    // wide in a guide of 390. The label's top lies 20 + 240 + 16 = 276 below the guide's top.
    platform::LayoutConstraint::activate({
        screenshotView_->topAnchor().constraintEqualTo(guide->topAnchor(), 20),
        screenshotView_->centerXAnchor().constraintEqualTo(guide->centerXAnchor()),
        screenshotView_->widthAnchor().constraintEqualTo(guide->widthAnchor(), 1, -40),
        screenshotView_->heightAnchor().constraintEqualToConstant(ScreenshotHeight),
        assetIDsLabel_->topAnchor().constraintEqualTo(screenshotView_->bottomAnchor(), 16),
        assetIDsLabel_->leadingAnchor().constraintEqualTo(guide->leadingAnchor(), 20),
        assetIDsLabel_->trailingAnchor().constraintEqualTo(guide->trailingAnchor(), -20),
    });
    // Applies whatever was set before loading, when the setters' own refresh returned early.
    refresh();
}

void NUVProfileFeedbackViewController::refresh() {
    if (!isViewLoaded()) return;
    screenshotView_->setImage(appScreenShot_);
    screenshotView_->setHidden(!appScreenShot_);
    // One ID is enough to show the line. With asset ID 42 and no principal asset ID, the template
    // is filled with "42" and "-"; with neither, the label is hidden and its text emptied.
    const bool identified = assetID_ || principalAssetID_;
    assetIDsLabel_->setHidden(!identified);
    assetIDsLabel_->setText(identified ? platform::TextTemplate::fill(
                                             NUVLocalization::sharedLocalizer().localizedValueForKey(AssetIDsFormatKey),
                                             {feedbackIDText(assetID_), feedbackIDText(principalAssetID_)})
                                       : std::string());
}

}  // namespace zova
