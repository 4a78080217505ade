/*
 * Shows and hides three banners over the application's first window and turns a detected
 * screenshot into a feedback report. A show puts the banner in the window with fresh constraints
 * and animates the vertical one; the matching dismissal moves or fades it away, takes it out of
 * the window and clears those constraints. Each banner has its own constraint list with the
 * vertical constraint first, while bannerYConstraint is shared and refers to the banner shown
 * last. The screenshot path runs from screenshotDetected through an offer dialog to the feedback
 * form, and sendFeedbackWithScreenImage opens the same form without the offer.
 */
#include "Zova/shell/NUVAppRootViewController.hpp"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/VisualFormat.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Platform/ui/resources/Scene.hpp"
#include "Zova/achievements/ui/NotificationBannerView.hpp"
#include "Zova/admin/ui/NUVDiagnosticsViewController.hpp"
#include "Zova/admin/ui/NUVFeedbackDetailTableViewController.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackAttachmentDetailViewController.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackAttachmentViewController.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackViewController.hpp"
#include "Zova/events/ui/NUVCourseQSPAvailableView.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/kit/ImageHelpers.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/kit/NUVScreenShots.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/kit/WebContentAssetIdentifiers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using platform::LayoutAttribute;
using platform::LayoutConstraint;
using platform::LayoutRelation;
using BannerConstraints = std::vector<std::shared_ptr<LayoutConstraint>>;

// Filled with the heading first and the title second: "Quiz" and "Safety" give "Quiz (Safety)".
constexpr const char* BannerQSPTitleFormat = "%@ (%@)";
constexpr const char* BannerTestTitleKey = "NUV.BANNER.EXPERIENCEPOINTS.TEST.TITLE";
constexpr const char* BannerTestDescriptionKey = "NUV.BANNER.EXPERIENCEPOINTS.TEST.DESCRIPTION";

// The scene's first window: every banner's superview.
std::shared_ptr<platform::Window> bannerWindow() {
    // No application or no window gives nullptr, which the show methods treat as "nothing to show"
    // and the dismissals as "no window to lay out".
    auto app = platform::Application::shared();
    if (!app) return nullptr;
    auto windows = app->connectedScene()->windows();
    return windows.empty() ? nullptr : windows.front();
}

std::string bannerText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The controller's traits: its view's, the current ones before it loads.
platform::TraitCollection bannerTraits(const platform::ViewController& controller) {
    // Uses viewIfLoaded so that asking for traits does not itself load the view.
    auto view = controller.viewIfLoaded();
    return view ? view->traitCollection() : platform::TraitCollection::current();
}

// Read anew at each show and dismissal, so a banner that slid in can still fade out if the setting
// changed in between.
bool bannerReduceMotion() { return platform::Accessibility::shared().settings().reduceMotion; }

// Once, whatever the animation reports.
std::function<void(bool)> bannerCompletion(std::function<void()> completion) {
    return [completion = std::move(completion)](bool) {
        if (completion) completion();
    };
}

// The early returns go through here, so a caller that chains work on the completion still moves on
// when there is no banner or window. The test is needed because calling an empty std::function
// throws.
void callBannerCompletion(const std::function<void()>& completion) {
    if (completion) completion();
}

// The frame a banner takes before it joins the window: along the bottom edge, as wide as the
// window (the application window on a tablet at compact width).
void placeBannerFrameAtBottom(platform::View& banner, const platform::Window& window) {
    platform::Rect frame = banner.frame();
    platform::Rect area = window.bounds();
    // On a phone, or on a tablet at regular width, the window's own width stands. A tablet at
    // compact width takes the application window's: with a window 1024 wide and an application
    // window 507 wide, the banner becomes 507 wide.
    double width = area.width();
    if (!NUVDeviceAdditions::isPalmet() && NUVCommonScreens::isHorizontalCompactMode())
        width = NUVCommonScreens::applicationWindowSize().width;
    // Keeps the banner's x and height. In a window 800 high, a banner 74 high gets y = 726, so its
    // lower edge meets the window's.
    banner.setFrame({frame.minX(), area.height() - frame.height(), width, frame.height()});
}

// A bottom banner's constraints, the vertical one first: `offset` below the window's bottom, the
// safe area's bottom inset plus 100 high, from one safe-area side to the other.
BannerConstraints bottomBannerConstraints(const std::shared_ptr<platform::View>& banner,
                                          const std::shared_ptr<platform::Window>& window, const char* name,
                                          const char* heightName, double offset) {
    // Reads as banner bottom = window bottom + offset. A positive offset pushes the banner down
    // past the edge, and 0 is its resting place.
    auto y = std::make_shared<LayoutConstraint>(banner, LayoutAttribute::Bottom, LayoutRelation::Equal, window,
                                                LayoutAttribute::Bottom, 1, offset);
    // The vertical constraint has to stay first: slideBottomBannerIn and hideBottomBanner both
    // take it with front().
    BannerConstraints constraints{y};
    // The inset is added so that the strip along the bottom edge is covered as well; an inset of
    // 34 gives a height of 134.
    const double height = window->safeAreaInsets().bottom + NUVAppRootViewController::BottomBannerExtraHeight;
    // `name` and `heightName` are used both in the format string and as keys of the two maps, so
    // the string's names resolve to this banner and this height.
    for (auto& c : platform::VisualFormat::constraints(std::string("V:[") + name + "(==" + heightName + ")]", 0,
                                                        {{heightName, height}}, {{name, banner}}))
        constraints.push_back(std::move(c));
    auto guide = window->safeAreaLayoutGuide();
    // The sides follow the safe area while the bottom follows the window itself, so the banner
    // reaches the lower edge yet keeps clear of side insets.
    constraints.push_back(banner->leadingAnchor().constraintEqualTo(guide->leadingAnchor()));
    constraints.push_back(banner->trailingAnchor().constraintEqualTo(guide->trailingAnchor()));
    return constraints;
}

// A banner joins the window placed by constraints; the window lays out once so that its frame
// no longer pins it before the new constraints come.
void addBannerToWindow(const std::shared_ptr<platform::View>& banner, platform::Window& window) {
    // Otherwise the banner's frame would be turned into constraints of its own, which would
    // conflict with the ones activated next.
    banner->setTranslatesAutoresizingMaskIntoConstraints(false);
    window.addSubview(banner);
    window.layoutIfNeeded();
}

// A new show replaces the banner's constraints of the last one.
void replaceBannerConstraints(BannerConstraints& slot, BannerConstraints constraints) {
    // The old set goes first. Were both active for a moment, two different heights or vertical
    // offsets would contradict each other. On a first show the slot is empty and there is nothing
    // to release.
    LayoutConstraint::deactivate(slot);
    slot = std::move(constraints);
    LayoutConstraint::activate(slot);
}

// A bottom banner joins the window `offset` below its bottom and slides up into place; its
// constraints go into `slot`. The vertical one, returned, is the banner shown last.
std::shared_ptr<LayoutConstraint> slideBottomBannerIn(const std::shared_ptr<platform::View>& banner,
                                                      const std::shared_ptr<platform::Window>& window, const char* name,
                                                      const char* heightName, double offset, BannerConstraints& slot,
                                                      std::function<void()> completion) {
    // The banner must be in the window before its constraints are activated, because they tie it
    // to the window and an active constraint needs a common ancestor.
    addBannerToWindow(banner, *window);
    auto constraints = bottomBannerConstraints(banner, window, name, heightName, offset);
    // Taken before the list is moved into the slot, since the moved-from vector can no longer be
    // relied on.
    auto y = constraints.front();
    replaceBannerConstraints(slot, std::move(constraints));
    // Settles the banner at its hidden offset. Without this pass the animated layout would start
    // from wherever the banner was before, not from below.
    window->layoutIfNeeded();
    platform::View::animate(
        NUVAppRootViewController::BottomBannerDuration,
        [y, window] {
            // Changing the constant moves nothing by itself; the layout call inside the animation
            // block is what makes the change animate.
            y->setConstant(0);
            window->layoutIfNeeded();
        },
        bannerCompletion(std::move(completion)));
    return y;
}

}  // namespace

// Banners ----------------------------------------------------------------------------------------

double NUVAppRootViewController::bannerHeight() const {
    using Size = platform::ContentSizeCategory;
    // Depends on the text size categories being ordered from small to large. A category below
    // ExtraLarge gives 100, ExtraLarge up to ExtraExtraExtraLarge gives 150, and larger ones below
    // AccessibilityLarge give 200. From AccessibilityLarge on, the width class decides: 400 at
    // compact width, where text wraps over more lines, and 300 otherwise.
    const auto traits = bannerTraits(*this);
    const Size category = traits.preferredContentSizeCategory;
    if (category < Size::ExtraLarge) return 100;
    if (category <= Size::ExtraExtraExtraLarge) return 150;
    if (category < Size::AccessibilityLarge) return 200;
    return traits.horizontalSizeClass == platform::SizeClass::Compact ? 400 : 300;
}

// Brings the award banner in from the top edge, or fades it in at its final place when motion is
// reduced. Callers fill its labels separately, through createBannerOfType or
// createExperiencePointsTestBanner.
void NUVAppRootViewController::animateBannerWithCompletionBlock(std::function<void()> completion) {
    auto banner = notificationBannerView;
    auto window = bannerWindow();
    if (!banner || !window) return callBannerCompletion(completion);
    const auto sizeClass = bannerTraits(*this).horizontalSizeClass;
    const bool regular = sizeClass == platform::SizeClass::Regular;
    // The margin is the resting distance from the window's top. A width class that is neither
    // compact nor regular takes the regular margin here but the narrower-inset width further down.
    const double margin = sizeClass == platform::SizeClass::Compact ? CompactBannerMargin : RegularBannerMargin;

    // The frame is set at the bottom merely to obtain a width for the constraints below; the
    // vertical constraint decides where the banner really appears.
    placeBannerFrameAtBottom(*banner, *window);
    const platform::Rect frame = banner->frame();
    addBannerToWindow(banner, *window);
    // Starts just above the top edge, by the height it is about to take (its frame's may differ).
    const double height = bannerHeight();
    // The window is the first item here, so window top = banner top + constant, and the constant
    // counts upwards. A height of 150 places the banner's top at -150, and a constant of -20
    // places it 20 below the window's top.
    auto y = std::make_shared<LayoutConstraint>(window, LayoutAttribute::Top, LayoutRelation::Equal, banner,
                                                LayoutAttribute::Top, 1, height);
    BannerConstraints constraints{y};
    for (auto& c : platform::VisualFormat::constraints("V:[NotificationBanner(==NotificationBannerHeight)]", 0,
                                                        {{"NotificationBannerHeight", height}},
                                                        {{"NotificationBanner", banner}}))
        constraints.push_back(std::move(c));
    constraints.push_back(banner->centerXAnchor().constraintEqualTo(window->safeAreaLayoutGuide()->centerXAnchor()));
    // At regular width the banner takes half of the measured width, so 1000 becomes 500; elsewhere
    // it takes the full width less the side inset. Together with the centre constraint this fixes
    // both sides.
    constraints.push_back(banner->widthAnchor().constraintEqualToConstant(
        regular ? frame.width() / 2 : frame.width() - AchievementBannerSideInset));
    replaceBannerConstraints(achievementBannerConstraints, std::move(constraints));
    // Stored so that the dismissal can tell whether this banner is still the one shown last.
    bannerYConstraint = y;
    // Lays the banner out above the edge first, which gives the slide its starting point.
    window->layoutIfNeeded();

    // With reduced motion the banner is put at its resting place before the animation, then made
    // transparent, so that opacity is the one thing that changes on screen.
    if (bannerReduceMotion()) {
        y->setConstant(-margin);
        window->layoutIfNeeded();
        banner->setAlpha(0);
        platform::View::animate(BannerFadeDuration, 0, platform::AnimationOptions::CurveEaseIn,
                                [banner] { banner->setAlpha(1); }, bannerCompletion(std::move(completion)));
        return;
    }
    // A fade-out of an earlier dismissal left it transparent.
    banner->setAlpha(1);
    platform::View::animate(
        BannerSlideDuration,
        [y, window, margin] {
            y->setConstant(-margin);
            window->layoutIfNeeded();
        },
        bannerCompletion(std::move(completion)));
}

// Undoes animateBannerWithCompletionBlock. Reduced motion fades the banner and leaves it in place;
// otherwise a tablet moves it by constraint and a phone by frame. In all three cases `finished`
// does the removal, so the banner stays in the window until the animation ends.
void NUVAppRootViewController::dismissBannerWithCompletionBlock(std::function<void()> completion) {
    auto banner = notificationBannerView;
    if (!banner) return callBannerCompletion(completion);
    // Held weakly so that a running animation does not keep the controller alive. The completion
    // still runs if the controller has gone by then.
    std::weak_ptr<NUVAppRootViewController> weak = self();
    auto finished = [weak, banner, completion = std::move(completion)](bool) {
        auto root = weak.lock();
        // If two dismissals overlap, the second finds no superview and skips the cleanup, but its
        // completion runs all the same.
        if (root && banner->superview()) {
            banner->removeFromSuperview();
            auto& own = root->achievementBannerConstraints;
            // Cleared when it still refers to this banner. If a bottom banner was shown later, the
            // field holds that banner's constraint and must be left alone.
            if (!own.empty() && root->bannerYConstraint == own.front()) root->bannerYConstraint.reset();
            LayoutConstraint::deactivate(own);
            // An empty list marks the banner as not shown; the next dismissal then finds no
            // vertical constraint to move.
            own.clear();
        }
        callBannerCompletion(completion);
    };
    if (bannerReduceMotion()) {
        platform::View::animate(BannerFadeDuration, 0, platform::AnimationOptions::CurveEaseOut,
                                [banner] { banner->setAlpha(0); }, std::move(finished));
        return;
    }
    // Copied at the time of the call, so the animation block works on the constraint of this show
    // even if the list changes later.
    auto y = achievementBannerConstraints.empty() ? nullptr : achievementBannerConstraints.front();
    auto window = bannerWindow();
    auto rootView = view();
    const bool phone = NUVDeviceAdditions::isPalmet();
    platform::View::animate(
        BannerSlideDuration,
        [banner, y, window, rootView, phone] {
            if (!phone) {
                // The constant counts upwards, so the banner's own height puts its lower edge at
                // the window's top: a banner 150 high ends at y = -150.
                if (y) y->setConstant(banner->frame().height());
                if (window) window->layoutIfNeeded();
                return;
            }
            auto superview = banner->superview();
            if (!superview) return;
            platform::Rect frame = banner->frame();
            // The phone moves the frame a whole superview height upwards: in a superview 800 high
            // the banner's y becomes -800. Its constraints stay as they are until `finished` drops
            // them.
            banner->setFrame({frame.minX(), -superview->bounds().height(), frame.width(), frame.height()});
            rootView->layoutIfNeeded();
        },
        std::move(finished));
}

// Sets the texts at each show, since both the localization and the view's title may have changed
// since the last one. A view of another type is still shown, with its texts untouched.
void NUVAppRootViewController::animateQSPAvailableBannerWithCompletionBlock(std::function<void()> completion) {
    auto banner = qspAvailableView;
    auto window = bannerWindow();
    if (!banner || !window) return callBannerCompletion(completion);
    if (auto qsp = std::dynamic_pointer_cast<NUVCourseQSPAvailableView>(banner)) {
        const std::string heading = bannerText(QSPTitleKey);
        // Without a title the heading stands alone, which avoids an empty pair of parentheses.
        if (auto label = qsp->titleLabel())
            label->setText(qsp->title() ? platform::TextTemplate::fill(BannerQSPTitleFormat, {heading, *qsp->title()}) : heading);
        if (auto button = qsp->tapHereButton()) button->setTitle(bannerText(QSPTapHereKey));
    }
    bannerYConstraint = slideBottomBannerIn(banner, window, "qspAvailableView", "qspAvailableViewHeight",
                                            QSPBannerHiddenOffset, qspBannerConstraints, std::move(completion));
}

void NUVAppRootViewController::animateNotificationBannerWithCompletionBlock(std::function<void()> completion) {
    auto banner = notificationBanner;
    auto window = bannerWindow();
    if (!banner || !window) return callBannerCompletion(completion);
    placeBannerFrameAtBottom(*banner, *window);
    // The banner's own height serves as the starting offset, whereas the height it is shown at
    // comes from bottomBannerConstraints.
    const double height = banner->frame().height();
    bannerYConstraint = slideBottomBannerIn(banner, window, "notificationBanner", "notificationBannerHeight", height,
                                            notificationBannerConstraints, std::move(completion));
}

namespace {

// The two bottom banners hide alike: by their own constraint elsewhere, by their frame on a phone
// (`phoneHeight` the quiz banner's 74, none to keep the height), then out of the window.
void hideBottomBanner(const std::shared_ptr<NUVAppRootViewController>& root, const std::shared_ptr<platform::View>& banner,
                      BannerConstraints NUVAppRootViewController::*own, double hiddenOffset, std::optional<double> phoneHeight,
                      std::function<void()> completion) {
    // `own` is a pointer to the controller's constraint list for this banner, so one function
    // serves both and looks the list up again when the animation ends.
    if (!banner) return callBannerCompletion(completion);
    std::weak_ptr<NUVAppRootViewController> weak = root;
    // Same cleanup as for the award banner: skipped when the banner has already left the window,
    // and bannerYConstraint is reset only if it is this banner's.
    auto finished = [weak, banner, own, completion = std::move(completion)](bool) {
        auto self = weak.lock();
        if (self && banner->superview()) {
            banner->removeFromSuperview();
            auto& constraints = (*self).*own;
            if (!constraints.empty() && self->bannerYConstraint == constraints.front()) self->bannerYConstraint.reset();
            LayoutConstraint::deactivate(constraints);
            constraints.clear();
        }
        callBannerCompletion(completion);
    };
    // No stored constraints means no vertical one to move. The animation then changes nothing on a
    // tablet, but its end still removes the banner and calls the completion.
    auto y = ((*root).*own).empty() ? nullptr : ((*root).*own).front();
    auto window = bannerWindow();
    auto rootView = root->view();
    const bool phone = NUVDeviceAdditions::isPalmet();
    platform::View::animate(
        NUVAppRootViewController::BottomBannerDuration,
        [banner, y, window, rootView, phone, hiddenOffset, phoneHeight] {
            if (!phone) {
                if (y) y->setConstant(hiddenOffset);
                if (window) window->layoutIfNeeded();
                return;
            }
            auto superview = banner->superview();
            if (!superview) return;
            platform::Rect frame = banner->frame();
            // Puts the banner's top at the superview's lower edge, just out of sight: y becomes
            // 800 in a superview 800 high.
            banner->setFrame({frame.minX(), superview->bounds().height(), frame.width(), phoneHeight.value_or(frame.height())});
            rootView->layoutIfNeeded();
        },
        std::move(finished));
}

}  // namespace

// The hidden offset is passed twice: as the constraint's constant for a tablet and as the frame's
// height for a phone.
void NUVAppRootViewController::dismissQSPAvailableBannerWithCompletionBlock(std::function<void()> completion) {
    hideBottomBanner(self(), qspAvailableView, &NUVAppRootViewController::qspBannerConstraints, QSPBannerHiddenOffset,
                     QSPBannerHiddenOffset, std::move(completion));
}

void NUVAppRootViewController::dismissNotificationBannerWithCompletionBlock(std::function<void()> completion) {
    // Zero merely stands in when there is no banner, since hideBottomBanner then calls the
    // completion and returns without using it.
    const double height = notificationBanner ? notificationBanner->frame().height() : 0;
    hideBottomBanner(self(), notificationBanner, &NUVAppRootViewController::notificationBannerConstraints, height,
                     std::nullopt, std::move(completion));
}

// The award banner's host ---------------------------------------------------------------------------

bool NUVAppRootViewController::isWindowKey() const {
    auto window = bannerWindow();
    return window && window->isKeyWindow();
}

// Fills the award banner from a record before it is shown. The same view is reused, so missing
// values are written as empty text to keep the previous award's words from staying behind.
void NUVAppRootViewController::createBannerOfType(int type, const Record& record) {
    auto banner = std::dynamic_pointer_cast<NotificationBannerView>(notificationBannerView);
    if (!banner || !record) return;
    if (auto title = banner->titleLabel()) title->setText(record->title().value_or(""));
    if (auto description = banner->descriptionLabel()) description->setText(record->desc().value_or(""));
    if (auto points = banner->bannerLabel()) {
        const auto earned = record->experiencePoints().value_or(0);
        // Experience points above zero appear with a plus sign, so 50 becomes "+50". For another
        // type, or for zero or missing points, the label is emptied and hidden.
        points->setText(type == ExperiencePoints && earned > 0 ? "+" + std::to_string(earned) : std::string());
        points->setHidden(type != ExperiencePoints || earned <= 0);
    }
}

void NUVAppRootViewController::createExperiencePointsTestBanner() {
    auto banner = std::dynamic_pointer_cast<NotificationBannerView>(notificationBannerView);
    if (!banner) return;
    if (auto title = banner->titleLabel()) title->setText(bannerText(BannerTestTitleKey));
    if (auto description = banner->descriptionLabel()) description->setText(bannerText(BannerTestDescriptionKey));
    // The label keeps whatever text it had; the next createBannerOfType sets both its text and its
    // visibility again.
    if (auto points = banner->bannerLabel()) points->setHidden(true);
}

// Joins the banner's visible texts into one string. "Badge earned" and "Well done" give "Badge
// earned, Well done"; if one is empty the other stands without a comma, and with no banner the
// result is empty.
std::string NUVAppRootViewController::sonarelText() const {
    auto banner = std::dynamic_pointer_cast<NotificationBannerView>(notificationBannerView);
    if (!banner) return {};
    std::string title = banner->titleLabel() ? banner->titleLabel()->text().value_or("") : std::string();
    std::string description = banner->descriptionLabel() ? banner->descriptionLabel()->text().value_or("") : std::string();
    if (title.empty()) return description;
    return description.empty() ? title : title + ", " + description;
}

// Replaces the callback set before; an empty function clears it.
void NUVAppRootViewController::setDismissDelegate(std::function<void()> dismiss) { bannerDismissDelegate = std::move(dismiss); }

// Screenshot feedback -----------------------------------------------------------------------------

void NUVAppRootViewController::screenshotDetected() {
    // Stands apart from the feedback offer: the blurred copy is saved even when no learner is
    // signed in or the offer is switched off.
    if (platform::UserDefaults::standard().boolean(SaveBlurredScreenshotKey)) {
        if (auto blurred = ImageHelpers::imageApplyingGaussianBlur(NUVScreenShots::screenShot()))
            platform::PhotoLibrary::sharedPhotoLibrary().saveImage(blurred);
    }
    auto& session = NUVAppSession::sharedSession();
    if (!session.learnerID() || session.isViewAsMode() || !NUVCommonScreens::isScreenshotToFeedbackEnabled()) return;
    // Captured before a dialog is dismissed below, so the report shows the screen as it was at
    // that moment.
    auto screenshot = NUVScreenShots::screenShot1x();
    if (isFeedbackScreenPresented()) return;
    auto visible = AppViewControllerHelpers::visibleViewController();
    auto presenter = visible ? visible->presentingViewController() : nullptr;
    // An open dialog has to go before the offer is presented, so the offer waits for the end of
    // the dismissal. A dialog without a presenter is left up and the offer goes straight on.
    if (std::dynamic_pointer_cast<platform::AlertDialog>(visible) && presenter) {
        std::weak_ptr<NUVAppRootViewController> weak = self();
        presenter->dismiss(true, [weak, screenshot] {
            if (auto root = weak.lock()) root->presentScreenshotDetectedAlertWtihScreenshot(screenshot);
        });
        return;
    }
    presentScreenshotDetectedAlertWtihScreenshot(screenshot);
}

// Keeps the offer from appearing on top of a report already under way. The feedback and
// diagnostics screens count both on their own and as the top of a visible navigation stack; the
// detail and attachment screens count when they are the visible controller itself.
bool NUVAppRootViewController::isFeedbackScreenPresented() const {
    auto visible = AppViewControllerHelpers::visibleViewController();
    if (!visible) return false;
    auto isForm = [](const std::shared_ptr<platform::ViewController>& screen) {
        return std::dynamic_pointer_cast<NUVProfileFeedbackViewController>(screen) ||
               std::dynamic_pointer_cast<NUVDiagnosticsViewController>(screen);
    };
    if (isForm(visible) || std::dynamic_pointer_cast<NUVFeedbackDetailTableViewController>(visible) ||
        std::dynamic_pointer_cast<NUVProfileFeedbackAttachmentViewController>(visible) ||
        std::dynamic_pointer_cast<NUVProfileFeedbackAttachmentDetailViewController>(visible))
        return true;
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(visible);
    return stack && isForm(stack->topViewController());
}

void NUVAppRootViewController::presentScreenshotDetectedAlertWtihScreenshot(std::shared_ptr<platform::Image> screenshot) {
    using Action = platform::AlertDialogAction;
    auto alert = platform::AlertDialog::make(bannerText(ScreenshotOfferTitleKey), std::nullopt);
    alert->addAction(Action::make(bannerText(ScreenshotOfferCancelKey), Action::Style::Cancel));
    std::weak_ptr<NUVAppRootViewController> weak = self();
    // The dialog's action holds the controller weakly but the picture strongly, so the capture
    // lasts as long as the offer does.
    alert->addAction(Action::make(bannerText(ScreenshotOfferReportKey), Action::Style::Default, [weak, screenshot](const Action&) {
        if (auto root = weak.lock()) root->presentFeedBackControllerWithScreenshot(screenshot);
    }));
    // Switches the offer off for later screenshots, since screenshotDetected checks this setting
    // first. Defaults are written out only when the change was accepted.
    alert->addAction(Action::make(bannerText(ScreenshotOfferDontAskKey), Action::Style::Default, [](const Action&) {
        if (NUVCommonScreens::setScreenshotToFeedbackEnabled(false)) (void)platform::UserDefaults::standard().synchronize();
    }));
    // With no visible controller there is nothing to present on, and the offer is dropped.
    if (auto visible = AppViewControllerHelpers::visibleViewController()) visible->present(alert, true);
}

namespace {

// The report-an-issue stack and its form; none when the scene gives another kind.
std::pair<std::shared_ptr<platform::NavigationController>, std::shared_ptr<NUVProfileFeedbackViewController>> makeFeedbackStack() {
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(NUVStoryboardAdditions::instantiateProfileFeedbackVC());
    // The emptiness test protects front(), which is undefined on an empty list. Callers need to
    // test just the stack, because stack and form are returned together or not at all.
    if (!stack || stack->viewControllers().empty()) return {};
    auto form = std::dynamic_pointer_cast<NUVProfileFeedbackViewController>(stack->viewControllers().front());
    if (!form) return {};
    return {stack, form};
}

}  // namespace

void NUVAppRootViewController::presentFeedBackControllerWithScreenshot(std::shared_ptr<platform::Image> screenshot) {
    auto [stack, form] = makeFeedbackStack();
    if (!stack) return;
    auto visible = AppViewControllerHelpers::visibleViewController();
    // A cross-cast: a screen that shows web content also implements this interface, and its asset
    // IDs go into the report. Any other screen, or none, gives a null pointer and leaves the IDs
    // unset.
    if (const auto* web = dynamic_cast<const WebContentAssetIdentifiers*>(visible.get())) {
        form->setAssetID(web->webContentAssetID());
        form->setPrincipalAssetID(web->webContentPrincipalAssetID());
    }
    // Falls back to a new capture when the caller had no picture, taken before the form is
    // presented so that the form is not in it.
    form->attachAppScreenShot(screenshot ? std::move(screenshot) : NUVScreenShots::screenShot1x());
    if (!NUVDeviceAdditions::isPalmet()) stack->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
    if (visible) visible->present(stack, true);
}

// Here the caller supplies the picture and the asset IDs instead of having them read from the
// visible screen. Nothing happens without a signed-in learner, without a visible screen, or when
// the feedback form is already up, alone or on top of a navigation stack.
void NUVAppRootViewController::sendFeedbackWithScreenImage(std::shared_ptr<platform::Image> image,
                                                           std::optional<std::int64_t> assetID,
                                                           std::optional<std::int64_t> principalAssetID) {
    if (!NUVAppSession::sharedSession().learnerID()) return;
    auto visible = AppViewControllerHelpers::visibleViewController();
    if (!visible || std::dynamic_pointer_cast<NUVProfileFeedbackViewController>(visible)) return;
    if (auto shown = std::dynamic_pointer_cast<platform::NavigationController>(visible);
        shown && std::dynamic_pointer_cast<NUVProfileFeedbackViewController>(shown->topViewController()))
        return;
    auto [stack, form] = makeFeedbackStack();
    if (!stack) return;
    form->setAssetID(assetID);
    form->setPrincipalAssetID(principalAssetID);
    form->attachAppScreenShot(std::move(image));
    visible->present(stack, true);
}

}  // namespace zova
