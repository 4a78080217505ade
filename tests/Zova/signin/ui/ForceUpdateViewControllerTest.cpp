/*
 * Tests the forced-update screen and the class operations behind it, from building the download
 * address to what a tap on its buttons does. The address depends on the configuration file and on
 * the learner in the shared session, so a test sets these first and then presents the screen over
 * a recording root controller. A tap with a usable address opens it and sends the app to the
 * background; without one the screen goes away and the root is asked for the sign-in screen. Hooks
 * stand in for the outside opener, so no real page is opened.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/signin/ui/ForceUpdateViewController.hpp"
#include "tests/Zova/signin/ui/SignInScreenTestSupport.hpp"

namespace signinuitest {
namespace {

using zova::ForceUpdateViewController;
using zova::NUVAppDownloadingState;

constexpr const char* DownloadPage = "https://downloads.example.test/zova/install";
constexpr const char* CorporatePage = "https://corp.example.test/zova";
constexpr const char* Zone = "America/New_York";

// What a test puts into the session. An absent Learner stands for a session without learner
// details, which differs from a learner without an expiry.
struct Learner {
    std::string token;
    std::int64_t id;
    std::optional<std::int64_t> expiresIn;  // milliseconds from now; none: no expiry
};

// The forced-update screen presented over the stand-in root as the root controller presents it,
// with the configuration written to the file the app reads and the outside opener recording.
class ForceUpdateTest : public SignInScreenTest {
protected:
    void SetUp() override {
        SignInScreenTest::SetUp();
        // The layout has to be registered before present() creates a screen that loads it.
        ForceUpdateViewController::registerLayout();
        // The zone name is part of the address, so it is fixed here to keep the expected text the
        // same on any machine.
        platform::TimeZone::setDefault(platform::TimeZone::named(Zone));
        // The hook reads canOpen at the time of the call, so a test can change the answer between
        // two taps. Both hooks point into this fixture and are removed in TearDown().
        platform::Application::externalCanOpenHook().install([this](const std::string&) { return canOpen; });
        platform::Application::externalOpenerHook().install([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        setLearner(std::nullopt);
        configure({{"APP_DOWNLOAD_URL", platform::Value(DownloadPage)}});
        // The tests tell an opened address by the move from Active to Background, so the app must
        // start out active.
        app->becomeActive();
    }
    void TearDown() override {
        // Drops the fixture's hold on the screen while the application and the hooks are still in
        // place.
        shown.reset();
        platform::Application::externalCanOpenHook().reset();
        platform::Application::externalOpenerHook().reset();
        platform::TimeZone::setDefault(std::nullopt);
        setLearner(std::nullopt);
        // The file goes first and the loaded values second; the other way round, a read in between
        // could load the old file again.
        std::filesystem::remove(zova::NUVConfiguration::configurationFilePath());
        zova::NUVConfiguration::sharedConfiguration().clear();
        SignInScreenTest::TearDown();
    }

    // Replaces the whole configuration and merges nothing, so an empty map means that no address
    // is configured at all.
    static void configure(const std::map<std::string, platform::Value>& values) {
        platform::Dictionary fields;
        for (const auto& [key, value] : values) fields.set(key, value);
        // A failed ASSERT leaves just this helper, not the test that called it, though the test is
        // still marked as failed.
        ASSERT_TRUE(platform::PropertyList::writeFile(zova::NUVConfiguration::configurationFilePath(), platform::Value(fields),
                                                      platform::PropertyList::Format::Binary));
        // Drops the values already loaded, so the next read takes them from the new file.
        zova::NUVConfiguration::sharedConfiguration().clear();
    }
    static void setLearner(const std::optional<Learner>& learner, bool corporate = false) {
        auto& session = zova::NUVAppSession::sharedSession();
        // Set even when there is no learner, so a call without the second argument also undoes an
        // earlier corporate session.
        session.setCorpUser(corporate);
        if (!learner) {
            session.setLearnerDetails(nullptr);
            return;
        }
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = learner->id;
        details->authToken = learner->token;
        // Turns the relative time into a moment: 60000 expires a minute from now, -5000 expired
        // five seconds ago. With no value the timestamp stays unset, which counts as no expiry.
        if (learner->expiresIn) details->expirationTimestamp = zova::NUVDateAdditions::currentTimeInMilliseconds() + *learner->expiresIn;
        session.setLearnerDetails(details);
    }
    static std::string version() { return zova::NUVSystem::sharedSystem().version().value_or(""); }

    std::shared_ptr<ForceUpdateViewController> present(bool required) {
        shown = std::make_shared<ForceUpdateViewController>();
        // Has to come before the presentation, because the screen reads the value once, while
        // loading.
        shown->setIsRequired(required);
        shown->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
        root->controller->present(shown, true);
        driver->settle();
        return shown;
    }
    // True while the root still presents the latest screen. A dismissed screen makes it false
    // although shown keeps the object.
    bool isShown() const { return root->controller->presentedViewController() == shown; }
    void post(const char* name) {
        platform::NotificationCenter::defaultCenter().post(name, app.get());
        driver->runUntilIdle();
    }

    bool canOpen = true;
    std::vector<std::string> opened;
    std::shared_ptr<ForceUpdateViewController> shown;
};

TEST_F(ForceUpdateTest, TheDownloadAddressNamesTheLearnerTheZoneAndTheVersion) {
    // The query is expected in encoded form, with %3F for "?", %3D for "=" and %26 for "&", so
    // that it travels as one nested text. The blank before the version appears as "+", and the
    // slash in the zone name stays as it is.
    const std::string tail = "timezone%3D" + std::string(Zone) + "%26appVersion%3DZova+" + version();
    struct Case {
        const char* name;
        std::map<std::string, platform::Value> configuration;
        std::optional<Learner> learner;
        bool corporate;
        // No value means that no address can be built. A corporate learner gets none when just the
        // public address is configured: there is no falling back from one to the other.
        std::optional<std::string> expected;
    } cases[] = {
        {"signed-in learner", {{"APP_DOWNLOAD_URL", platform::Value(DownloadPage)}}, Learner{"tok3n", 1001, 60000}, false,
         std::string(DownloadPage) + "%3FauthToken%3Dtok3n%26learnerId%3D1001%26" + tail},
        {"no learner details", {{"APP_DOWNLOAD_URL", platform::Value(DownloadPage)}}, std::nullopt, false,
         std::string(DownloadPage) + "%3F" + tail},
        {"corporate learner, corporate address",
         {{"APP_DOWNLOAD_URL", platform::Value(DownloadPage)}, {"APP_DOWNLOAD_URL_CORP", platform::Value(CorporatePage)}},
         Learner{"c0rp", 7, std::nullopt}, true, std::string(CorporatePage) + "%3FauthToken%3Dc0rp%26learnerId%3D7%26" + tail},
        {"corporate learner, only the public address", {{"APP_DOWNLOAD_URL", platform::Value(DownloadPage)}},
         Learner{"c0rp", 7, std::nullopt}, true, std::nullopt},
        {"address not text", {{"APP_DOWNLOAD_URL", platform::Value(std::int64_t{42})}}, std::nullopt, false, std::nullopt},
        {"address not an address", {{"APP_DOWNLOAD_URL", platform::Value("downloads of zova")}}, std::nullopt, false, std::nullopt},
        {"no address", {}, std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases) {
        configure(c.configuration);
        // Runs for every case, so the learner and corporate flag of the previous one do not carry
        // over.
        setLearner(c.learner, c.corporate);
        EXPECT_EQ(ForceUpdateViewController::appDownloadURL(), c.expected) << c.name;
    }
}

TEST_F(ForceUpdateTest, ValuesWithSeparatorCharactersReachThePageUnchanged) {
    // The values hold characters that mean something in a query. "x%3Dy" would come out as "x=y"
    // if it were decoded once too often or encoded once too seldom.
    for (const std::string token : {"a+b&c=d#e", "x%3Dy", "p q"}) {
        setLearner(Learner{token, 1001, std::nullopt});
        auto address = ForceUpdateViewController::appDownloadURL();
        ASSERT_TRUE(address) << token;
        // Finding the page at position 0 means the address starts with it, so the cut below leaves
        // exactly the nested query.
        ASSERT_EQ(address->rfind(DownloadPage, 0), 0u);
        // The page decodes its own query once, then reads the nested one.
        auto nested = platform::percentDecode(address->substr(std::string(DownloadPage).size()));
        ASSERT_TRUE(nested) << *address;
        // The host is just a carrier: the decoded text begins with "?", and a full address lets
        // the URL parser split it and decode the values a second time.
        auto url = platform::URL::parse("https://page.test/" + *nested);
        ASSERT_TRUE(url) << *nested;
        auto items = url->queryItems();
        ASSERT_TRUE(items);
        std::map<std::string, std::string> fields;
        for (const auto& item : *items) fields[item.name] = item.value.value_or("");
        EXPECT_EQ(fields["authToken"], token);
        EXPECT_EQ(fields["learnerId"], "1001");
        EXPECT_EQ(fields["timezone"], Zone);
    }
}

TEST(NUVAppDownloadingStateTest, OnlyTheTwoRawValuesNameAState) {
    // 0 and 1 are the valid values; the neighbours 2 and -1 must give no state instead of being
    // cast to one.
    const std::pair<int, std::optional<NUVAppDownloadingState>> cases[] = {
        {0, NUVAppDownloadingState::updateLinkYetToBeTapped},
        {1, NUVAppDownloadingState::updateLinkWasTapped},
        {2, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto& [raw, state] : cases) EXPECT_EQ(zova::appDownloadingStateFromRawValue(raw), state) << raw;
}

TEST_F(ForceUpdateTest, ATokenCountsOnlyWhileItOutlivesTheMargin) {
    // The time left must be greater than the margin: 300 fails and 301 passes. This counts on the
    // clock standing still between setLearner() and the check. A missing learner or expiry leaves
    // nothing that could run out, so both are valid.
    struct Case {
        const char* name;
        std::optional<Learner> learner;
        bool valid;
    } cases[] = {
        {"no learner", std::nullopt, true},
        {"no expiry", Learner{"t", 1, std::nullopt}, true},
        {"expires at the margin", Learner{"t", 1, 300}, false},
        {"expires just after the margin", Learner{"t", 1, 301}, true},
        {"expired", Learner{"t", 1, -5000}, false},
    };
    for (const auto& c : cases) {
        setLearner(c.learner);
        EXPECT_EQ(ForceUpdateViewController::authTokenRemainsValid(ForceUpdateViewController::TokenMargin), c.valid) << c.name;
    }
}

TEST_F(ForceUpdateTest, UpdatingOpensTheAddressOnceAndSendsTheAppAway) {
    setLearner(Learner{"tok3n", 1001, 60000});
    auto screen = present(true);
    ASSERT_TRUE(driver->tap(screen->actionButton()));
    // The first tap moved the state to updateLinkWasTapped, so this one must open nothing; the
    // list below still holds a single address.
    ASSERT_TRUE(driver->tap(screen->actionButton()));
    driver->settle();
    ASSERT_EQ(opened, std::vector<std::string>{*ForceUpdateViewController::appDownloadURL()});
    EXPECT_EQ(screen->appDownloadingState(), NUVAppDownloadingState::updateLinkWasTapped);
    EXPECT_EQ(app->applicationState(), platform::Application::State::Background);
    // The screen stays up while the app is away, so a learner who comes back without installing
    // meets it again.
    EXPECT_TRUE(isShown());

    // Back without installing: the button works again.
    app->enterForeground();
    app->becomeActive();
    driver->runUntilIdle();
    // Returning to the app resets the state, and that is what lets the next tap open the address a
    // second time.
    EXPECT_EQ(screen->appDownloadingState(), NUVAppDownloadingState::updateLinkYetToBeTapped);
    ASSERT_TRUE(driver->tap(screen->actionButton()));
    driver->settle();
    EXPECT_EQ(opened.size(), 2u);

    // Ended while away: the local logout, without the sign-in screen.
    post(platform::Application::WillTerminateNotification);
    // The list must match exactly, so a request for the sign-in screen beside the logout would
    // fail here.
    EXPECT_EQ(root->calls, std::vector<std::string>{"localLogout"});
}

TEST_F(ForceUpdateTest, EndingTheAppBeforeTheTapChangesNothing) {
    present(true);
    post(platform::Application::WillTerminateNotification);
    // The logout depends on the update link having been tapped; in the starting state the same
    // notification does nothing.
    EXPECT_TRUE(root->calls.empty());
}

TEST_F(ForceUpdateTest, WithoutAUsableAddressTheScreenHandsOverToSignIn) {
    struct Case {
        const char* name;
        std::map<std::string, platform::Value> configuration;
        std::optional<Learner> learner;
        bool corporate;
        bool canOpen;
    } cases[] = {
        {"corporate learner without the corporate address", {{"APP_DOWNLOAD_URL", platform::Value(DownloadPage)}},
         Learner{"tok3n", 1001, 60000}, true, true},
        {"token expiring within the margin", {{"APP_DOWNLOAD_URL", platform::Value(DownloadPage)}}, Learner{"tok3n", 1001, 300},
         false, true},
        {"address that cannot be opened", {{"APP_DOWNLOAD_URL", platform::Value(DownloadPage)}}, std::nullopt, false, false},
        {"no address", {}, std::nullopt, false, true},
    };
    // Four different obstacles lead to one outcome. In the second case the address could be built,
    // but the token has just 300 left and so does not outlive the margin; in the third the address
    // exists but the system says it cannot open it.
    for (const auto& c : cases) {
        configure(c.configuration);
        setLearner(c.learner, c.corporate);
        canOpen = c.canOpen;
        // The calls are recorded per case, while opened is left alone because it must stay empty
        // through all four.
        root->calls.clear();
        auto screen = present(true);
        ASSERT_TRUE(driver->tap(screen->actionButton())) << c.name;
        driver->settle();
        EXPECT_TRUE(opened.empty()) << c.name;
        EXPECT_FALSE(isShown()) << c.name;
        EXPECT_EQ(root->calls, std::vector<std::string>{"presentSignInScreen"}) << c.name;
        // A refused tap does not count as a tap on the link, so ending the app now would not cause
        // a logout.
        EXPECT_EQ(screen->appDownloadingState(), NUVAppDownloadingState::updateLinkYetToBeTapped) << c.name;
        EXPECT_EQ(app->applicationState(), platform::Application::State::Active) << c.name;
    }
}

TEST_F(ForceUpdateTest, OnlyAnOptionalScreenCanBePutOff) {
    auto mandatory = present(true);
    EXPECT_TRUE(mandatory->inactionButton()->isHidden());
    // Hiding the button is not enough: the modal must also refuse the swipe, or a required update
    // could be pulled away.
    EXPECT_TRUE(mandatory->isModalInPresentation());
    EXPECT_FALSE(driver->swipeDownToDismiss());
    EXPECT_TRUE(isShown());
    // Too late once loaded.
    mandatory->setIsRequired(false);
    EXPECT_TRUE(mandatory->inactionButton()->isHidden());
    // The block applies to the learner's gesture; a dismissal from code still works and makes room
    // for the second screen.
    mandatory->dismiss(false);
    driver->settle();

    auto optional = present(false);
    EXPECT_FALSE(optional->inactionButton()->isHidden());
    EXPECT_FALSE(optional->isModalInPresentation());
    ASSERT_TRUE(driver->tap(optional->inactionButton()));
    driver->settle();
    EXPECT_FALSE(isShown());
    // Putting the update off just closes the screen: the root is asked for neither a logout nor
    // the sign-in screen.
    EXPECT_TRUE(root->calls.empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(ForceUpdateTest, TheTextsComeByKeyAndTheHeadlineFollowsTheTextSize) {
    auto& localizer = zova::NUVLocalization::sharedLocalizer();
    auto screen = present(true);
    const std::pair<std::shared_ptr<platform::Label>, const char*> labels[] = {
        {screen->headlineLabel(), ForceUpdateViewController::HeadlineKey},
        {screen->subheadLabel(), ForceUpdateViewController::SubheadKey},
        {screen->bodyLabel(), ForceUpdateViewController::BodyKey},
    };
    for (const auto& [label, key] : labels) {
        ASSERT_TRUE(label) << key;
        EXPECT_EQ(label->text(), localizer.localizedValueForKey(key)) << key;
        // A text equal to its key is taken to mean that the translation is missing. A label
        // without text falls back to the key and so fails as well.
        EXPECT_NE(label->text().value_or(key), key) << "the app has no text for " << key;
    }
    EXPECT_EQ(screen->actionButton()->currentTitle(), localizer.localizedValueForKey(ForceUpdateViewController::ActionTitleKey));
    EXPECT_EQ(screen->inactionButton()->currentTitle(), localizer.localizedValueForKey(ForceUpdateViewController::InactionTitleKey));
    auto& system = zova::NUVSystem::sharedSystem();
    // The display version comes first, with the plain version as the substitute; the label is
    // expected to follow the same order.
    auto shown = system.displayVersion().value_or(version());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(screen->statusLabel()->text(), "Current version: " + shown);

    // Size of the style at the Large setting, used as the measure: the headline must equal it at
    // first and exceed it after the change below.
    const double title2 = platform::Font::preferredFont(platform::TextStyle::Title2, platform::ContentSizeCategory::Large).pointSize();
    EXPECT_EQ(screen->headlineLabel()->font().pointSize(), title2);
    EXPECT_EQ(screen->headlineLabel()->font().weight(), platform::FontWeight::Bold);
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityExtraLarge);
    driver->settle();
    EXPECT_GT(screen->headlineLabel()->font().pointSize(), title2);
    // Checked again because the font is made anew for the larger size, and the bold weight must
    // not get lost on the way.
    EXPECT_EQ(screen->headlineLabel()->font().weight(), platform::FontWeight::Bold);
}

TEST_F(ForceUpdateTest, TheClassOperationOpensAtOnceWithoutTheTokenCheck) {
    // The token ran out a second ago. The button would turn this learner over to sign-in, but
    // update() goes ahead and opens the address.
    setLearner(Learner{"tok3n", 1001, -1000});
    EXPECT_TRUE(ForceUpdateViewController::update());
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(app->applicationState(), platform::Application::State::Background);

    // Brings the app back to the front, so the last check can show that the refused calls did not
    // send it away again.
    app->enterForeground();
    app->becomeActive();
    canOpen = false;
    EXPECT_FALSE(ForceUpdateViewController::update());
    configure({});
    // Opening is allowed again, so the missing address is the one reason left for the refusal that
    // follows.
    canOpen = true;
    EXPECT_FALSE(ForceUpdateViewController::update());
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(app->applicationState(), platform::Application::State::Active);
}

}  // namespace
}  // namespace signinuitest
