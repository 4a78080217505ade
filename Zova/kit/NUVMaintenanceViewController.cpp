/*
 * Shows the maintenance notice and polls until the back end answers again. viewDidLoad builds the
 * views, then starts the observers and the repeating timer; timer ticks and returns to the
 * foreground both lead to retryMaintenanceCheck, which picks the server or the sign-in check by
 * type. A check's answer is brought to the main thread and either leaves the screen waiting or
 * goes to finish, which shuts everything down and dismisses. Two flags steer this:
 * isMaintenanceCheckInProgress_ keeps checks from overlapping, and finished_ makes the end final.
 * Timer, observers and checks hold the screen weakly, so none of them keeps it alive.
 */
#include "Zova/kit/NUVMaintenanceViewController.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Zova/api/NUVMaintenanceNetworkService.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/foundation/NUVThreadAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/signin/NUVLoginHandler.hpp"

namespace zova {

namespace InterfaceOrientationMask = platform::InterfaceOrientationMask;

namespace {

// The gap between the logo and the title.
constexpr double LogoSpacing = 24;

// What a check's continuation holds: the screen, weakly.
using Weak = std::weak_ptr<NUVMaintenanceViewController>;

}  // namespace

// Both views must already be in root, since constraints between them need a common ancestor;
// viewDidLoad calls this after adding them.
void NUVMaintenanceViewController::layOut(platform::View& root) {
    // The logo and the title as one block, centred in the safe area; the title wraps within the
    // readable margins.
    zovaLogoImage_->setTranslatesAutoresizingMaskIntoConstraints(false);
    maintenanceTitle_->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto readable = root.readableContentGuide();
    auto safe = root.safeAreaLayoutGuide();
    // The middle of the gap sits on the safe area's centre: with a spacing of 24 the title starts
    // 12 points below it and the logo ends 12 points above.
    auto centre = maintenanceTitle_->topAnchor().constraintEqualTo(safe->centerYAnchor(), LogoSpacing / 2);
    // Below required, so it can give way: a title too tall for the lower half moves the block up
    // instead of breaking the required bottom limit.
    centre->setPriority(platform::LayoutPriority::DefaultHigh);
    platform::LayoutConstraint::activate({
        zovaLogoImage_->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
        zovaLogoImage_->widthAnchor().constraintLessThanOrEqualTo(readable->widthAnchor()),
        zovaLogoImage_->topAnchor().constraintGreaterThanOrEqualTo(safe->topAnchor()),
        maintenanceTitle_->topAnchor().constraintEqualTo(zovaLogoImage_->bottomAnchor(), LogoSpacing),
        maintenanceTitle_->leadingAnchor().constraintEqualTo(readable->leadingAnchor()),
        maintenanceTitle_->trailingAnchor().constraintEqualTo(readable->trailingAnchor()),
        maintenanceTitle_->bottomAnchor().constraintLessThanOrEqualTo(safe->bottomAnchor()),
        centre,
    });
}

// The time-out is tested first, whatever response the error may carry. Another status, such as
// 401, gives false: the back end did answer, so the screen goes away and the error is passed on to
// signinHandlerBlock.
bool NUVMaintenanceViewController::signInFailureKeepsMaintenance(const platform::Error& error) {
    if (error.code == platform::URLError::TimedOut) return true;
    auto response = platform::HTTPResponseSerializer::failingResponse(error);
    return !response || response->statusCode == 502;
}

NUVMaintenanceViewController::~NUVMaintenanceViewController() {
    // A scheduled repeating timer is kept by its run loop, so dropping the pointer alone would
    // leave it firing.
    if (timer_) timer_->invalidate();
}

// Needs a shared owner, so it can't be used in the constructor; the first call comes from
// viewDidLoad.
std::weak_ptr<NUVMaintenanceViewController> NUVMaintenanceViewController::weakSelf() {
    return std::static_pointer_cast<NUVMaintenanceViewController>(shared_from_this());
}

bool NUVMaintenanceViewController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::MainStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<NUVMaintenanceViewController>(); });
}

void NUVMaintenanceViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(NUVColorAdditions::viewBackgroundColor());

    zovaLogoImage_ = std::make_shared<platform::ImageView>(platform::Image::named(LogoImageName));
    zovaLogoImage_->setContentMode(platform::ContentMode::ScaleAspectFit);
    zovaLogoImage_->setIsAccessibilityElement(true);
    zovaLogoImage_->setAccessibilityLabel(std::string(LogoLabel));
    root->addSubview(zovaLogoImage_);

    maintenanceTitle_ = std::make_shared<platform::Label>();
    maintenanceTitle_->setNumberOfLines(0);
    maintenanceTitle_->setTextAlignment(platform::TextAlignment::Center);
    // The background is white in both appearances, so the title stays dark on it.
    maintenanceTitle_->setTextColor(platform::Color::black());
    // A missing key gives an empty title rather than a failure, and HTML entities in the text
    // become plain characters before it is shown.
    maintenanceTitle_->setText(
        NUVStringAdditions::stringByReplacingHTMLEntities(NUVLocalization::shippedStringForKey(TitleKey).value_or("")));
    maintenanceTitle_->setAccessibilityTraits(maintenanceTitle_->accessibilityTraits() |
                                              platform::AccessibilityTrait::Header);
    root->addSubview(maintenanceTitle_);
    layOut(*root);

    addObservers();
    // No check runs at load: the first one comes after a full RetryInterval, or earlier on a
    // return to the foreground.
    scheduleRetryTimer();
    setLabelFonts();
}

bool NUVMaintenanceViewController::shouldAutorotate() const { return !NUVDeviceAdditions::isPalmet(); }

unsigned NUVMaintenanceViewController::supportedInterfaceOrientations() const {
    return NUVDeviceAdditions::isPalmet() ? InterfaceOrientationMask::Portrait : InterfaceOrientationMask::All;
}

// Runs at load and again on each return to the foreground, so a text size changed in the meantime
// is picked up. viewIfLoaded avoids loading the view just to lay it out.
void NUVMaintenanceViewController::setLabelFonts() {
    if (!maintenanceTitle_) return;
    maintenanceTitle_->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title1));
    maintenanceTitle_->setAdjustsFontForContentSizeCategory(true);
    if (auto root = viewIfLoaded()) root->setNeedsLayout();
}

void NUVMaintenanceViewController::addObservers() {
    auto& center = platform::NotificationCenter::defaultCenter();
    Weak weak = weakSelf();
    // The observation is stored in a member because it has to last as long as the screen waits;
    // finish resets it to end the watching.
    foregroundObservation_ = center.observe(platform::ApplicationState::WillEnterForegroundNotification, nullptr, nullptr,
                                            [weak](const platform::Notification&) {
                                                NUVThreadAdditions::dispatchOnMainThread([weak] {
                                                    if (auto self = weak.lock()) self->applicationWillEnterForeground();
                                                });
                                            });
    backgroundObservation_ = center.observe(platform::ApplicationState::DidEnterBackgroundNotification, nullptr, nullptr,
                                            [weak](const platform::Notification&) {
                                                NUVThreadAdditions::dispatchOnMainThread([weak] {
                                                    if (auto self = weak.lock()) self->applicationDidEnterBackground();
                                                });
                                            });
}

void NUVMaintenanceViewController::scheduleRetryTimer() {
    // Stopping the old timer first keeps at most one running, even when two foreground notices
    // arrive without a background one between them.
    stopRetryTimer();
    if (finished_) return;
    Weak weak = weakSelf();
    timer_ = platform::Timer::scheduledTimerWithTimeInterval(RetryInterval, true, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->retryMaintenanceCheck();
    });
}

void NUVMaintenanceViewController::stopRetryTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

// Only the timer stops here. A check already under way goes on, and its answer can still finish
// the screen.
void NUVMaintenanceViewController::applicationDidEnterBackground() { stopRetryTimer(); }

void NUVMaintenanceViewController::applicationWillEnterForeground() {
    // Once a check has let go, a kept screen starts nothing more, so the block runs once.
    if (finished_) return;
    // The interval starts afresh here and a check follows at once, so the next timed one is due
    // 300 seconds after the return, not after the last tick.
    scheduleRetryTimer();
    retryMaintenanceCheck();
    setLabelFonts();
}

void NUVMaintenanceViewController::retryMaintenanceCheck() {
    if (finished_) return;
    // Any type other than ServerMaintenanceType takes the sign-in path, including the default of
    // 0. The type is read at each check, so a change applies from the next one.
    if (maintenanceType_ == ServerMaintenanceType)
        retryServerMaintenanceCheck();
    else
        retryPIMMaintenanceCheck();
}

void NUVMaintenanceViewController::retryServerMaintenanceCheck() {
    // A tick or a foreground return during a running check is dropped, not queued.
    if (isMaintenanceCheckInProgress_) return;
    isMaintenanceCheckInProgress_ = true;
    Weak weak = weakSelf();
    NUVMaintenanceNetworkService::serverMaintananceCheckCompletion([weak](bool inMaintenance) {
        NUVThreadAdditions::dispatchOnMainThread([weak, inMaintenance] {
            auto self = weak.lock();
            if (!self) return;
            // Cleared before the answer is judged, so that a server still in maintenance can be
            // asked again at the next tick.
            self->isMaintenanceCheckInProgress_ = false;
            if (inMaintenance) return;
            // The block is copied: the screen may be gone once its dismissal has ended.
            self->finish([block = self->executionBlock_] {
                if (block) block();
            });
        });
    });
}

// Uses a real sign-in as the probe, with one attempt per check, since the timer does the
// repeating.
void NUVMaintenanceViewController::retryPIMMaintenanceCheck() {
    if (isMaintenanceCheckInProgress_) return;
    isMaintenanceCheckInProgress_ = true;
    Weak weak = weakSelf();
    NUVLoginHandler::handlerInstance().performLoginWithAttempts(
        1, false, [weak](const std::optional<platform::Error>& error) {
            NUVThreadAdditions::dispatchOnMainThread([weak, error] {
                auto self = weak.lock();
                if (!self) return;
                self->isMaintenanceCheckInProgress_ = false;
                // No error means the sign-in worked, and that also ends the wait; the block then
                // receives an empty error.
                if (error && signInFailureKeepsMaintenance(*error)) return;
                self->finish([block = self->signinHandlerBlock_, error] {
                    if (block) block(error, true);
                });
            });
        });
}

void NUVMaintenanceViewController::finish(std::function<void()> afterDismissal) {
    if (finished_) return;
    // Set before anything else, so a later answer, tick or notification finds the screen done and
    // cannot dismiss it or run the block again.
    finished_ = true;
    stopRetryTimer();
    foregroundObservation_.reset();
    backgroundObservation_.reset();
    // The block goes in as the completion, so the presenter gets control only after the notice has
    // left and can present something itself.
    dismiss(true, std::move(afterDismissal));
}

}  // namespace zova
