/*
 * Fills the update screen and hands the learner over to the download page, or back to sign-in when
 * that cannot work. Loading sets the texts, constraints and two app notifications; a tap on the
 * update button then runs through updateApp, which checks address and token before leaving the
 * app. That path and the notifications share the tapped state: becoming active clears it, and
 * termination while it is set logs out locally. The static update route uses the same address but
 * neither the token check nor the state.
 */
#include "Zova/signin/ui/ForceUpdateViewController.hpp"

#include <cstdint>
#include <vector>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/telemetry/reporter/app/NUVTeleMetrics.hpp"

namespace zova {

namespace {

// Encoded once, a value's "=" would read "%3D", the very separator written between the fields;
// encoded twice it reads "%253D" and comes back to "=" only after the page parses the fields.
std::string nestedQueryValue(std::string_view value) {
    using platform::URLCharacterSet;
    return platform::percentEncode(platform::percentEncode(value, URLCharacterSet::QueryItem), URLCharacterSet::QueryItem);
}

std::string localized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Does nothing without a shared instance. Both routes call it only after the address has passed
// canOpenURL, so a refused update leaves telemetry as it was.
void disableTelemetry() {
    if (auto telemetry = NUVTeleMetrics::sharedInstance()) telemetry->disable();
}

void suspendApp() {
    if (auto app = platform::Application::shared()) app->suspend();
}

// A build without a display version still says which version it is.
std::string shownVersion() {
    auto& system = NUVSystem::sharedSystem();
    // With no display version and version 7.1 the text is 7.1; with neither it is empty.
    return system.displayVersion().value_or(system.version().value_or(""));
}

}  // namespace

ForceUpdateViewController::ForceUpdateViewController() {
    // These names are the link to the layout resource, which fills outlets and wires actions by
    // the same strings; a name changed here must change there too, the colon of the actions
    // included.
    declareOutlet("headlineLabel", headlineLabel_);
    declareOutlet("subheadLabel", subheadLabel_);
    declareOutlet("bodyLabel", bodyLabel_);
    declareOutlet("zovaLogoImageView", zovaLogoImageView_);
    declareOutlet("scrollView", scrollView_);
    declareOutlet("contentView", contentView_);
    declareOutlet("actionButton", actionButton_);
    declareOutlet("inactionButton", inactionButton_);
    declareOutlet("statusLabel", statusLabel_);
    declareAction("actionButtonPressed:", [this](platform::Object*, const platform::Event*) { actionButtonPressed(); });
    declareAction("inactionButtonPressed:", [this](platform::Object*, const platform::Event*) { inactionButtonPressed(); });
}

// The separators are written already encoded once: %3F for "?", %3D for "=" and %26 for "&". With
// token "a=b" and learner 42 the text added is %3FauthToken%3Da%253Db%26learnerId%3D42%26 and then
// the time zone and version. Decoded once, that reads ?authToken=a%3Db&learnerId=42& and so on.
// The result is none when the setting is missing or is not text.
std::optional<std::string> ForceUpdateViewController::appDownloadURL() {
    auto& session = NUVAppSession::sharedSession();
    const char* key = session.isCorpUser() ? CorporateDownloadURLKey : DownloadURLKey;
    auto configured = NUVConfiguration::sharedConfiguration().valueForKey(key);
    const std::string* base = configured ? configured->text() : nullptr;
    if (!base) return std::nullopt;

    std::string address = *base + "%3F";
    auto details = session.learnerDetails();
    auto learnerID = session.learnerID();
    // Token and ID go in together or not at all. The closing %26 belongs to this block, so the
    // time zone follows correctly with or without them.
    if (details && details->authToken && learnerID) {
        address += "authToken%3D" + nestedQueryValue(*details->authToken);
        address += "%26learnerId%3D" + nestedQueryValue(std::to_string(*learnerID)) + "%26";
    }
    address += "timezone%3D" + nestedQueryValue(platform::TimeZone::defaultTimeZone().identifier());
    address += "%26appVersion%3DZova+" + nestedQueryValue(NUVSystem::sharedSystem().version().value_or(""));

    // Parsing only tests the text: an address without a scheme is refused, and the caller gets the
    // text as built here.
    auto url = platform::URL::parse(address);
    if (!url || !url->scheme()) return std::nullopt;
    return address;
}

bool ForceUpdateViewController::authTokenRemainsValid(double margin) {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details || !details->expirationTimestamp) return true;
    auto now = static_cast<std::uint64_t>(NUVDateAdditions::currentTimeInMilliseconds());
    auto expiry = static_cast<std::uint64_t>(*details->expirationTimestamp);
    // Both times are in milliseconds and the comparison is strict. With now at 1,000,000 and a
    // margin of 300, an expiry of 1,000,300 fails and 1,000,301 passes.
    return now + static_cast<std::uint64_t>(margin) < expiry;
}

void ForceUpdateViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    // This stops only the swipe; dismiss called from code still closes a mandatory screen, which
    // the way back to sign-in relies on.
    setModalInPresentation(isRequired_);
    if (auto later = inactionButton()) later->setHidden(isRequired_);

    auto root = view();
    auto readable = root->readableContentGuide();
    auto scroll = scrollView();
    auto content = contentView();
    // The layout leaves the content view's width open, so its sides must be pinned here. The
    // required top constraint wins over the layout's weaker one to the safe area.
    if (scroll && content) {
        platform::LayoutConstraint::activate({
            scroll->topAnchor().constraintGreaterThanOrEqualTo(readable->topAnchor()),
            scroll->bottomAnchor().constraintGreaterThanOrEqualTo(readable->bottomAnchor()),
            content->rightAnchor().constraintEqualTo(readable->rightAnchor()),
            content->leftAnchor().constraintEqualTo(readable->leftAnchor()),
        });
    }

    if (auto headline = headlineLabel()) {
        // The size is read at the Large category, the unscaled base, because FontMetrics scales it
        // to the learner's setting. Reading it at the current setting would enlarge it twice.
        double size = platform::Font::preferredFont(platform::TextStyle::Title2, platform::ContentSizeCategory::Large).pointSize();
        headline->setFont(platform::FontMetrics(platform::TextStyle::Title2).scaledFont(platform::Font::boldSystemFont(size)));
        headline->setAdjustsFontForContentSizeCategory(true);
    }
    for (const auto& button : {actionButton(), inactionButton()})
        if (button) button->titleLabel()->setAdjustsFontForContentSizeCategory(true);

    // The observers hold the screen weakly, so a notification arriving after it has gone does
    // nothing. The controller must already be owned by a shared_ptr when its view loads.
    std::weak_ptr<ForceUpdateViewController> weak = std::static_pointer_cast<ForceUpdateViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    becameActive_ = center.observe(platform::Application::DidBecomeActiveNotification, nullptr, {}, [weak](const auto&) {
        if (auto self = weak.lock()) self->applicationDidBecomeActive();
    });
    willTerminate_ = center.observe(platform::Application::WillTerminateNotification, nullptr, {}, [weak](const auto&) {
        if (auto self = weak.lock()) self->applicationWillTerminate();
    });

    if (auto logo = zovaLogoImageView()) logo->setAccessibilityIgnoresInvertColors(true);

    if (auto label = headlineLabel()) label->setText(localized(HeadlineKey));
    if (auto label = subheadLabel()) label->setText(localized(SubheadKey));
    if (auto label = bodyLabel()) label->setText(localized(BodyKey));
    if (auto button = actionButton()) button->setTitle(localized(ActionTitleKey));
    if (auto button = inactionButton()) button->setTitle(localized(InactionTitleKey));
    if (auto label = statusLabel())
        label->setText(platform::TextTemplate::fill(localized(StatusFormatKey), {shownVersion()}));
}

void ForceUpdateViewController::viewDidLayoutSubviews() {
    // The scroll view's content is the content view, however tall its texts make it.
    auto scroll = scrollView();
    auto content = contentView();
    if (scroll && content) {
        // The offset counts too: content starting at 20 and 700 high gives a scrollable height of
        // 720, so its last 20 points stay reachable.
        auto frame = content->frame();
        scroll->setContentSize({frame.size.width, frame.origin.y + frame.size.height});
    }
}

void ForceUpdateViewController::actionButtonPressed() { updateApp(); }

// Closes without a completion, so unlike the fallback it does not bring up the sign-in screen.
void ForceUpdateViewController::inactionButtonPressed() { dismiss(true); }

void ForceUpdateViewController::updateApp() {
    // Further taps are ignored until the app becomes active again and the state is cleared.
    if (appDownloadingState_ == NUVAppDownloadingState::updateLinkWasTapped) return;
    auto address = appDownloadURL();
    auto app = platform::Application::shared();
    // The address is tested first because the last check dereferences it. Any failure leaves the
    // state untapped and telemetry untouched.
    if (!address || !authTokenRemainsValid(TokenMargin) || !app || !app->canOpenURL(*address)) {
        fallBackToSignIn();
        return;
    }
    // Set before the address is opened, so a second tap or a termination during the handover
    // already finds it.
    appDownloadingState_ = NUVAppDownloadingState::updateLinkWasTapped;
    disableTelemetry();
    // The app is suspended from the handler given to openURL, whatever result it reports.
    app->openURL(*address, [](bool) { suspendApp(); });
}

void ForceUpdateViewController::fallBackToSignIn() {
    // Sign-in is presented from the completion, once this screen is out of the way, rather than on
    // top of a screen that is still closing.
    dismiss(true, [] {
        if (auto root = AppRootActions::shared()) root->presentSignInScreen();
    });
}

bool ForceUpdateViewController::update() {
    auto address = appDownloadURL();
    auto app = platform::Application::shared();
    // All checks come before the first side effect, so after false the app is still in front and
    // the caller can carry on.
    if (!address || !app || !app->canOpenURL(*address)) return false;
    disableTelemetry();
    app->openURL(*address);
    app->suspend();
    return true;
}

void ForceUpdateViewController::applicationDidBecomeActive() {
    // Coming back means the learner may need the button again; without this reset updateApp would
    // ignore every later tap.
    if (appDownloadingState_ == NUVAppDownloadingState::updateLinkWasTapped)
        appDownloadingState_ = NUVAppDownloadingState::updateLinkYetToBeTapped;
}

void ForceUpdateViewController::applicationWillTerminate() {
    // Only a termination after the link was tapped, with no return to the app since, drops the
    // local session. Any other termination leaves the learner signed in.
    if (appDownloadingState_ != NUVAppDownloadingState::updateLinkWasTapped) return;
    if (auto root = AppRootActions::shared()) root->performLocalLogoutAndPresentSignInScreen(false);
}

}  // namespace zova
