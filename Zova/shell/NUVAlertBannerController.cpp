/*
 * Shows a red message strip across the top of another controller's view. registerScreen has to run
 * before installInVC, which instantiates the banner's scene, adds it as a child and leaves it
 * transparent until animateBanner fades it in. The strip has no fixed height: it follows the
 * message, which wraps to the width that each new layout size gives it.
 */
#include "Zova/shell/NUVAlertBannerController.hpp"

#include <algorithm>
#include <limits>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/VisualFormat.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {
namespace {

constexpr double SideInset = 16;
constexpr double VerticalInset = 8;

}  // namespace

NUVAlertBannerController::NUVAlertBannerController() = default;

bool NUVAlertBannerController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::LearnStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<NUVAlertBannerController>(); });
}

void NUVAlertBannerController::loadView() {
    // The scene: one centred, wrapping white message inset in the strip.
    auto root = std::make_shared<platform::View>();
    auto label = std::make_shared<platform::Label>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setNumberOfLines(0);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(platform::Color::white());
    label->setFont(platform::Font::systemFont(15, platform::FontWeight::Semibold));
    root->addSubview(label);
    // The label is tied to all four edges, so its height plus 8 above and below sets the strip's
    // height. The bottom and trailing constraints start from the root, which keeps their constants
    // positive.
    platform::LayoutConstraint::activate({
        label->topAnchor().constraintEqualTo(root->topAnchor(), VerticalInset),
        root->bottomAnchor().constraintEqualTo(label->bottomAnchor(), VerticalInset),
        label->leadingAnchor().constraintEqualTo(root->leadingAnchor(), SideInset),
        root->trailingAnchor().constraintEqualTo(label->trailingAnchor(), SideInset),
    });
    messageLabel_ = label;
    setView(root);
}

void NUVAlertBannerController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::Color::red());
    if (NUVDeviceAdditions::isTavix()) {
        if (auto label = messageLabel()) label->setFont(platform::Font::systemFont(TabletFontSize));
    }
}

void NUVAlertBannerController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    const platform::Size size = view()->bounds().size;
    // Sizing the label can cause another layout pass; stopping at an unchanged size keeps that
    // from repeating without end.
    if (size == lastLayoutSize_) return;
    lastLayoutSize_ = size;
    auto label = messageLabel();
    if (!label) return;
    // Wrapped to the strip's width, so that the strip's height follows the message's lines.
    const double width = std::max(0.0, size.width - 2 * SideInset);
    // A strip 375 wide leaves 375 - 2 * 16 = 343 for the text; a strip narrower than 32 gives 0,
    // not a negative width.
    label->setPreferredMaxLayoutWidth(width);
    platform::Rect frame = label->frame();
    label->setFrame({frame.origin, {width, frame.size.height}});
    label->sizeToFit();
}

void NUVAlertBannerController::animateBanner(bool show) {
    const double target = show ? 1 : 0;
    auto banner = view();
    // Already at the target, so no animation is started.
    if (banner->alpha() == target) return;
    platform::View::animate(FadeDuration, [banner, target] { banner->setAlpha(target); });
}

std::shared_ptr<NUVAlertBannerController> NUVAlertBannerController::installInVC(
    const std::shared_ptr<platform::ViewController>& parent) {
    if (!parent) return nullptr;
    // The cast gives null when the scene yields no controller or one of another type; the parent
    // is then left unchanged.
    auto banner = std::dynamic_pointer_cast<NUVAlertBannerController>(NUVStoryboardAdditions::instantiateNUVAlertBannerViewController());
    if (!banner) return nullptr;
    auto host = parent->view();
    // Asking for the view loads it, so the message label exists by the time its text is set below.
    auto strip = banner->view();
    // A child, so that the parent keeps it and forwards appearance and layout.
    parent->addChild(banner);
    strip->setTranslatesAutoresizingMaskIntoConstraints(false);
    host->addSubview(strip);
    auto constraints = platform::VisualFormat::constraints("H:|[banner]|", 0, {}, {{"banner", strip}});
    constraints.push_back(strip->topAnchor().constraintEqualTo(host->safeAreaLayoutGuide()->topAnchor(), 1, 0));
    platform::LayoutConstraint::activate(constraints);
    // Set before the layout pass, so that the strip is measured with its real message.
    if (auto label = banner->messageLabel()) label->setText(NUVLocalization::sharedLocalizer().localizedStringForKey(MessageKey));
    host->layoutIfNeeded();
    // Reported once the strip is in the parent's view and laid out, which completes the move that
    // addChild began.
    banner->didMoveToParent(parent.get());
    strip->setAlpha(0);
    // Keeps the strip in front of sibling views, also those the parent adds later.
    strip->layer()->setZPosition(std::numeric_limits<float>::max());
    return banner;
}

}  // namespace zova
