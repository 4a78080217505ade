/*
 * Runs the sign-in screen against a scripted sign-on provider and a scripted back end, and checks
 * what is shown, sent and stored. The usual path scripts a token, presents the screen, taps the
 * button and chooses an account, waits for the outcome, and then looks at the alert, the presented
 * screen or root->calls, where the root records loginSuccess or serverLogout. Fades need the clock
 * moved with advance(), so the order of waiting, advancing and checking matters. The provider,
 * defaults and session are shared objects, so tests that loop over cases set up again what each
 * case depends on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "OpMobileExternal/OpMobileExternal.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/animation/TransitionAnimation.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/signin/NUVLoginHandler.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/PackageRoutes.hpp"
#include "tests/Zova/signin/ui/SignInScreenTestSupport.hpp"

namespace signinuitest {
namespace {

using platform::ContentSizeCategory;
using zova::NUVLoginViewController;

// These texts are written out, not looked up by key, so a change of wording in the app's strings
// makes the tests fail.
constexpr const char* Unauthorized = "Your account is not authorized to use Zova.";
constexpr const char* GeneralFailure = "We could not sign you in. Please try again.";

TEST_F(SignInScreenTest, TheEnvironmentChoosesTheSignOnRealm) {
    const std::string production = opmobile::kOPKProductionRealm().value_or("");
    const std::string test = opmobile::kOPKUATRealm().value_or("");
    // If the production realm were missing or equal to the other one, the cases below could not
    // tell a right choice from a wrong one.
    ASSERT_FALSE(production.empty());
    ASSERT_NE(production, test);
    // The names are matched exactly and by case: "PROD-ETE" gives the production realm, while
    // "prod" and "PROD-" do not. Neither a test for the prefix "PROD" nor one that ignores case
    // would pass this table. An unknown name and a missing file both give the test realm.
    struct Case {
        std::optional<std::string> environment;  // none: no environment file
        bool production;
    } cases[] = {
        {"PROD", true},    {"PROD-ETE", true}, {"PROD-KVB", true}, {"STAGING", true},
        {"QA", false},     {"LOCAL", false},   {"prod", false},    {"PROD-", false},
        {"", false},       {std::nullopt, false},
    };
    for (const auto& c : cases) {
        world().useEnvironment(c.environment);
        auto shown = presentSignIn();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->OPKRealm(), c.production ? production : test) << c.environment.value_or("(no file)");
        // Each case needs a newly presented screen, and settling finishes the dismissal so that
        // the root can present again.
        shown->dismiss(false);
        driver->settle();
    }
}

TEST_F(SignInScreenTest, TheLastUserNameIsOfferedWhenItIsText) {
    // Only text that is not empty is offered. The stored number 42 is not turned into "42"; it
    // counts as no name at all.
    struct Case {
        const char* name;
        std::optional<platform::Value> stored;
        std::optional<std::string> expected;
    } cases[] = {
        {"none stored", std::nullopt, std::nullopt},
        {"empty", platform::Value(""), std::nullopt},
        {"a number", platform::Value(std::int64_t{42}), std::nullopt},
        {"a name", platform::Value("dana.reyes"), "dana.reyes"},
    };
    for (const auto& c : cases) {
        auto& defaults = platform::UserDefaults::standard();
        // The case with nothing stored removes the key outright, so a name left in the shared
        // defaults cannot slip into it.
        if (c.stored)
            ASSERT_TRUE(defaults.set(NUVLoginViewController::UserNameDefaultsKey, *c.stored));
        else
            ASSERT_TRUE(defaults.remove(NUVLoginViewController::UserNameDefaultsKey));
        auto shown = presentSignIn();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->initialUserID(), c.expected) << c.name;
        shown->dismiss(false);
        driver->settle();
    }
}

TEST_F(SignInScreenTest, ShowsTheLogoTheButtonAndTheLinksWithTheAppsTexts) {
    auto shown = presentSignIn();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(isIdle());
    EXPECT_EQ(shown->signinButton()->currentTitle(), "Sign In");
    // Button shapes underline the links' titles, not the sign-in button's.
    auto settings = platform::Accessibility::shared().settings();
    // One field of the current settings is changed and the whole set is written back, so the other
    // accessibility settings stay as they were.
    settings.buttonShapes = true;
    platform::Accessibility::shared().setSettings(settings);
    EXPECT_TRUE(shown->needHelpButton()->isTitleUnderlined());
    EXPECT_FALSE(shown->signinButton()->isTitleUnderlined());
    // The "?" stands in when the string is not shipped, so a missing text fails the comparison
    // unless the button really reads "?".
    EXPECT_EQ(shown->needHelpButton()->currentTitle(), zova::NUVLocalization::shippedStringForKey("VST.SUPPORT.TITLE").value_or("?"));
    EXPECT_EQ(shown->aboutButton()->currentTitle(), "About");
    EXPECT_EQ(shown->signinButton()->layer()->cornerRadius(), NUVLoginViewController::SigninButtonCornerRadius);
    EXPECT_EQ(shown->loadingView()->text(), "Signing in\u2026");
    auto logo = shown->zovaLogoImageView()->image();
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->isTemplate());
    // Its tile stays solid around the letter, which the template leaves see-through.
    auto alphaAt = [&](double x, double y) {
        // The position is given as fractions of the image's size, so the same spot is sampled at
        // any resolution. Both fractions must stay below 1, or the index runs past the row or the
        // image.
        auto px = static_cast<std::size_t>(x * logo->width());
        auto py = static_cast<std::size_t>(y * logo->height());
        // Pixels are stored row by row in four bytes with alpha last. In an image 100 wide, pixel
        // (4, 50) has its alpha at (50 * 100 + 4) * 4 + 3 = 20019.
        return logo->rgba()[(py * logo->width() + px) * 4 + 3];
    };
    // Alpha runs from 0 to 255, and the limits of 200 and 60 leave room for soft edges around the
    // letter.
    EXPECT_GT(alphaAt(0.04, 0.5), 200);
    EXPECT_LT(alphaAt(0.155, 0.5), 60);
    // On screen: inside the window, nothing overlapping.
    auto bounds = window->bounds();
    for (const auto& view : std::vector<std::shared_ptr<platform::View>>{
             shown->zovaLogoImageView(), shown->signinButton(), shown->needHelpButton(), shown->aboutButton()}) {
        // The links sit in a stack of their own, so a view's frame can be compared with the
        // window, or with another view, only after conversion to one common space.
        auto frame = view->convertRect(view->bounds(), nullptr);
        EXPECT_TRUE(bounds.contains(frame)) << view->className();
    }
    auto frameOf = [](const std::shared_ptr<platform::View>& view) { return view->convertRect(view->bounds(), nullptr); };
    // From top to bottom the order is logo, button, links, and within the links help stands left
    // of about. Touching edges are allowed, overlapping ones are not.
    EXPECT_LE(frameOf(shown->zovaLogoImageView()).maxY(), frameOf(shown->signinButton()).minY());
    EXPECT_LE(frameOf(shown->signinButton()).maxY(), frameOf(shown->linksStackView()).minY());
    EXPECT_LE(frameOf(shown->needHelpButton()).maxX(), frameOf(shown->aboutButton()).minX());
}

TEST_F(SignInScreenTest, TheLinksStackAtAccessibilitySizesAndSitSideBySideOtherwise) {
    auto shown = presentSignIn();
    ASSERT_TRUE(shown);
    auto stack = shown->linksStackView();
    auto separator = shown->separatorView();
    auto arrangedIndex = [&]() -> std::optional<std::size_t> {
        // An empty result means that the separator is out of the stack's arranged views
        // altogether, which is more than being hidden.
        const auto& arranged = stack->arrangedSubviews();
        for (std::size_t i = 0; i < arranged.size(); ++i)
            if (arranged[i] == separator) return i;
        return std::nullopt;
    };
    // The order of the steps matters: the layout goes from side by side to stacked and back, so
    // the separator must return to its place between the links after having been taken out. Bold
    // text widens it from 1.0 to 1.5, and the last step checks that it gets thin again.
    struct Step {
        ContentSizeCategory category;
        bool bold;
        bool stacked;
        double separatorWidth;  // side by side only
    } steps[] = {
        {ContentSizeCategory::Large, false, false, 1.0},
        {ContentSizeCategory::AccessibilityMedium, false, true, 0},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, true, true, 0},
        {ContentSizeCategory::ExtraExtraExtraLarge, true, false, 1.5},
        {ContentSizeCategory::Small, false, false, 1.0},
    };
    // No title has a size of 0, so the comparison with the previous size also holds in the first
    // step.
    double previousTitleSize = 0;
    for (const auto& step : steps) {
        driver->setContentSizeCategory(step.category);
        driver->setBoldText(step.bold);
        // Size and boldness are both set before settling, so the checks see the step's final
        // combination.
        driver->settle();
        SCOPED_TRACE(static_cast<int>(step.category));
        if (step.stacked) {
            EXPECT_EQ(stack->axis(), platform::LayoutAxis::Vertical);
            EXPECT_EQ(stack->spacing(), 10);
            // When stacked, the separator is both removed from the arranged views and hidden; side
            // by side, both are undone.
            EXPECT_FALSE(arrangedIndex());
            EXPECT_TRUE(separator->isHidden());
            EXPECT_LE(shown->needHelpButton()->convertRect(shown->needHelpButton()->bounds(), nullptr).maxY(),
                      shown->aboutButton()->convertRect(shown->aboutButton()->bounds(), nullptr).minY());
        } else {
            EXPECT_EQ(stack->axis(), platform::LayoutAxis::Horizontal);
            EXPECT_EQ(arrangedIndex(), 1u);
            EXPECT_FALSE(separator->isHidden());
            EXPECT_EQ(shown->separatorViewWidthConstraint()->constant(), step.separatorWidth);
            // Laid out to the screen's pixels (a third of a point).
            EXPECT_NEAR(separator->bounds().width(), step.separatorWidth, 0.34);
        }
        // Every step changes the size; the titles follow it.
        double titleSize = shown->signinButton()->titleLabel()->font().pointSize();
        EXPECT_NE(titleSize, previousTitleSize);
        previousTitleSize = titleSize;
    }
    // The busy look keeps the separator hidden through a change back to side by side.
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    // This puts up the busy look while the links are stacked, so the size change that follows has
    // to bring the separator back into the stack without showing it.
    shown->showLoginScreen(false);
    driver->setContentSizeCategory(ContentSizeCategory::Large);
    driver->settle();
    // Being arranged and being visible are separate: the separator is back at index 1 although the
    // screen is still busy. It becomes visible only when the idle look returns.
    EXPECT_EQ(arrangedIndex(), 1u);
    EXPECT_TRUE(isBusy());
    shown->showLoginScreen(true);
    EXPECT_TRUE(isIdle());
    EXPECT_FALSE(separator->isHidden());
}

TEST_F(SignInScreenTest, ATapSignsOnSignsInAndFadesIntoTheRootOnce) {
    platform::KlSignOnProvider::shared().scriptToken(SignOnToken, std::string(SignOnUser));
    auto shown = presentSignIn();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(tapSignInAndChoose());
    ASSERT_TRUE(backend().waitForRequests(1));
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return bool(shown->signinHandlerBlock()); }, 10));
    // The clock is not advanced here, because the fade has to be caught while it is still attached
    // to the layer.
    driver->runUntilIdle();

    // The back end received the sign-on token.
    ASSERT_EQ(signInRequests(), 1u);
    // Requests to other paths may be recorded too, so the body is checked only where the path is
    // the sign-in's.
    for (const auto& request : backend().requests())
        if (request.path == apiPath("/authentication")) {
            auto body = platform::JSON::parse(request.body);
            ASSERT_TRUE(body);
            EXPECT_EQ((*body)["pdAuthToken"].textValue(), SignOnToken);
        }
    // The name is stored under the same key that initialUserID() is tested against, so it is the
    // one offered at the next sign-in.
    EXPECT_EQ(platform::UserDefaults::standard().string(NUVLoginViewController::UserNameDefaultsKey), SignOnUser);
    auto& session = zova::NUVAppSession::sharedSession();
    EXPECT_EQ(session.pdToken(), SignOnToken);
    EXPECT_EQ(session.userName(), SignOnUser);
    EXPECT_FALSE(session.isSyncing());

    // The root's view has taken the screen's place, fading in over 0.8 seconds; only then the
    // screen goes and the root hears loginSuccess.
    auto rootView = root->controller->view();
    ASSERT_TRUE(rootView->superview());
    auto fade = std::dynamic_pointer_cast<platform::TransitionAnimation>(
        rootView->superview()->layer()->animations().animationForKey(platform::TransitionAnimation::Key));
    // The cast gives null for a missing animation and also for one of another type, so this one
    // check covers both before the duration is read.
    ASSERT_TRUE(fade);
    EXPECT_DOUBLE_EQ(fade->duration, 0.8);
    EXPECT_FALSE(shown->view()->superview());
    // 0.75 seconds fall short of the 0.8 second fade and a further 0.1 passes it, which ties
    // loginSuccess to the end of the fade and not to its start.
    advance(0.75);
    EXPECT_TRUE(root->calls.empty());
    advance(0.1);
    driver->settle();
    EXPECT_EQ(root->calls, std::vector<std::string>{"loginSuccess"});
    EXPECT_FALSE(root->controller->presentedViewController());
    EXPECT_EQ(rootView->window(), window);
    // Long after the fade there is still one call and one request, so nothing left over reports
    // the success again.
    advance(5);
    EXPECT_EQ(root->calls.size(), 1u);
    EXPECT_EQ(signInRequests(), 1u);
}

TEST_F(SignInScreenTest, TheSignOnTokenIsKeptNowhereButInMemory) {
    platform::KlSignOnProvider::shared().scriptToken(SignOnToken, std::string(SignOnUser));
    auto shown = presentSignIn();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(tapSignInAndChoose());
    ASSERT_TRUE(waitForOutcome());
    advance(1);
    ASSERT_EQ(root->calls, std::vector<std::string>{"loginSuccess"});
    // The sign-in stored the learner: files were written, none of them holds the token.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(world().container.path())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content.find(SignOnToken), std::string::npos) << entry.path();
    }
    // With no file written, the loop above would pass without having searched anything.
    EXPECT_GT(files, 0u);
    platform::Value defaults(platform::UserDefaults::standard().dictionaryRepresentation());
    std::string written = platform::JSON::write(defaults).value_or("");
    // Finding the user name first proves that the text really holds the defaults. If writing them
    // failed, the text would be empty and the check for the token would pass for the wrong reason.
    EXPECT_NE(written.find(SignOnUser), std::string::npos);
    EXPECT_EQ(written.find(SignOnToken), std::string::npos);
    auto lines = logLines();
    // The log needs the same guard: without lines, the loop below checks nothing.
    EXPECT_FALSE(lines.empty());
    for (const auto& line : lines) EXPECT_EQ(line.find(SignOnToken), std::string::npos) << line;
}

TEST_F(SignInScreenTest, A401ShowsTheUnauthorizedAlertAndKeepsTheSigningInText) {
    backend().setReply("POST", apiPath("/authentication"), BackendReply::json("{}", 401));
    platform::KlSignOnProvider::shared().scriptToken(SignOnToken, std::string(SignOnUser));
    auto shown = presentSignIn();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(tapSignInAndChoose());
    ASSERT_TRUE(waitForOutcome());
    auto alert = driver->alert();
    ASSERT_TRUE(alert.dialog);
    EXPECT_EQ(alert.dialog->preferredStyle(), platform::AlertDialog::Style::Alert);
    EXPECT_EQ(alert.title, "Sign-in failed");
    EXPECT_EQ(alert.message, Unauthorized);
    ASSERT_EQ(alert.actions, std::vector<std::string>{"OK"});
    // The single button has the Cancel style here, while the alert for a missing network uses
    // Default.
    EXPECT_EQ(alert.dialog->actions()[0]->style(), platform::AlertDialogAction::Style::Cancel);
    EXPECT_EQ(shown->loadingView()->text(), "Signing in\u2026");
    // The busy look stays behind the alert, and the screen does not go back to idle by itself as
    // it does after a failed sign-on.
    EXPECT_TRUE(isBusy());
    EXPECT_TRUE(root->calls.empty());
    // The token stays with the handler for a later try.
    EXPECT_EQ(zova::NUVLoginHandler::handlerInstance().token(), SignOnToken);
    ASSERT_TRUE(driver->tapAlertAction("OK"));
    driver->settle();
    // The logout follows the tap on OK and not the failure itself: the list was still empty while
    // the alert was up.
    EXPECT_EQ(root->calls, std::vector<std::string>{"serverLogout"});
}

TEST_F(SignInScreenTest, AnotherFailureShowsTheGeneralAlertOverTheDownloadingText) {
    // A reply that arrives but names no learner is treated just like a server error.
    struct Case {
        const char* name;
        BackendReply reply;
    } cases[] = {{"500", BackendReply::json("{}", 500)}, {"no learner in the reply", BackendReply::json("[]")}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The root, the back end and the provider are the same for both cases, so the records are
        // cleared and the reply and token are set again before each sign-in.
        root->calls.clear();
        backend().clearRequests();
        backend().setReply("POST", apiPath("/authentication"), c.reply);
        platform::KlSignOnProvider::shared().scriptToken(SignOnToken, std::string(SignOnUser));
        auto shown = presentSignIn();
        ASSERT_TRUE(shown);
        ASSERT_TRUE(tapSignInAndChoose());
        ASSERT_TRUE(waitForOutcome());
        auto alert = driver->alert();
        ASSERT_TRUE(alert.dialog);
        EXPECT_EQ(alert.title, "Sign-in failed");
        EXPECT_EQ(alert.message, GeneralFailure);
        // Unlike a 401, these failures leave the downloading text up, so the two kinds differ in
        // the loading text as well as in the message.
        EXPECT_EQ(shown->loadingView()->text(), "Downloading your content\u2026");
        EXPECT_FALSE(zova::NUVAppSession::sharedSession().isSyncing());
        ASSERT_TRUE(driver->tapAlertAction("OK"));
        driver->settle();
        EXPECT_EQ(root->calls, std::vector<std::string>{"serverLogout"});
        shown->dismiss(false);
        driver->settle();
    }
}

TEST_F(SignInScreenTest, A502HandsTheResultHandlerToTheMaintenanceScreen) {
    backend().setReply("POST", apiPath("/authentication"), BackendReply::json("{}", 502));
    platform::KlSignOnProvider::shared().scriptToken(SignOnToken, std::string(SignOnUser));
    auto shown = presentSignIn();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(tapSignInAndChoose());
    ASSERT_TRUE(waitForOutcome());
    // The cast checks that the presented screen is the maintenance screen and gives access to its
    // type and to its check in progress.
    auto maintenance = std::dynamic_pointer_cast<zova::NUVMaintenanceViewController>(shown->presentedViewController());
    ASSERT_TRUE(maintenance);
    EXPECT_EQ(maintenance->maintenanceType(), zova::NUVMaintenanceViewController::SignInMaintenanceType);
    // A 502 brings up a screen in place of an alert, and the session stops syncing as it does
    // after the other failures.
    EXPECT_FALSE(driver->alert().dialog);
    EXPECT_FALSE(zova::NUVAppSession::sharedSession().isSyncing());

    // Its retry signs in with the kept token; the handler it holds ends the sign-in as a tap would.
    backend().setReply("POST", apiPath("/authentication"), BackendReply::json(SignInReply));
    // The good reply is in place before the clock reaches the retry interval; in the other order
    // the retry would meet the 502 again.
    advance(zova::NUVMaintenanceViewController::RetryInterval);
    ASSERT_TRUE(waitForOutcome(2));
    // The answer can be in before the maintenance check has ended, so the test waits for the check
    // as well before it looks at the screens.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !maintenance->isMaintenanceCheckInProgress(); }, 10));
    driver->settle();
    EXPECT_FALSE(shown->presentedViewController());
    advance(1);
    driver->settle();
    EXPECT_EQ(root->calls, std::vector<std::string>{"loginSuccess"});
    // The first attempt and one retry make two requests; the success path sends no further
    // sign-in.
    EXPECT_EQ(signInRequests(), 2u);
}

TEST_F(SignInScreenTest, StagedSignInsFollowTheirStages) {
    // The back end reports a learner in preparation: zero of three stages done.
    backend().setReply("POST", apiPath("/authentication"),
                       BackendReply::json(R"({"learnerID":5,"authToken":"a","currentStage":0,"totalStages":3})"));
    enum class Outcome { Polling, NotProvisioned, UnauthorizedAlert };
    // A current stage below the total leads to polling, as with 0 of 3 or 1 of 3. Stage 0 without
    // a total means not provisioned. The remaining cases end in the unauthorized alert: 2 of 2,
    // stage 1 without a total, and no current stage whatever the total.
    struct Case {
        const char* name;
        std::optional<std::int64_t> current, total;
        Outcome outcome;
    } cases[] = {
        {"2 of 2", 2, 2, Outcome::UnauthorizedAlert},
        {"0 of 3", 0, 3, Outcome::Polling},
        {"1 of 3", 1, 3, Outcome::Polling},
        {"0 without a total", 0, std::nullopt, Outcome::NotProvisioned},
        {"1 without a total", 1, std::nullopt, Outcome::UnauthorizedAlert},
        {"no stage", std::nullopt, 3, Outcome::UnauthorizedAlert},
        {"no stage, no total", std::nullopt, std::nullopt, Outcome::UnauthorizedAlert},
    };
    // With nothing presented this gives an empty name, so the comparison fails with a readable
    // message and no null pointer is followed.
    auto presentedTitle = [&]() -> std::string {
        auto presented = screen->presentedViewController();
        if (!presented) return "";
        return std::string(presented->className());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        platform::KlSignOnProvider::shared().scriptToken(SignOnToken, std::string(SignOnUser));
        auto shown = presentSignIn();
        ASSERT_TRUE(shown);
        ASSERT_TRUE(tapSignInAndChoose());
        ASSERT_TRUE(waitForOutcome());
        // The back end's answer puts up the polling screen over the sign-in screen's context.
        ASSERT_TRUE(shown->presentedViewController());
        EXPECT_EQ(shown->presentedViewController()->modalPresentationStyle(),
                  platform::ViewController::ModalPresentationStyle::OverCurrentContext);
        // The old and the new polling screen show the same text, so only a different object proves
        // that one replaced the other. Holding the first one also keeps its address from being
        // used again for the second.
        auto first = shown->presentedViewController();
        EXPECT_TRUE(driver->findByText("Setting up your account"));

        // The same handler with the case's stages (as the maintenance screen may hand it one):
        // what is shown goes first, then the case's screen or alert comes.
        platform::Dictionary info;
        // An absent value is left out of the dictionary and not written as 0, because the two
        // differ: 0 of 3 polls, while no stage with a total of 3 gives the alert.
        if (c.current) info.set("currentStage", *c.current);
        if (c.total) info.set("totalStages", *c.total);
        // The handler is called directly, so the stages come from the case and not from the back
        // end, whose reply stays at 0 of 3 for all of them.
        shown->signinHandlerBlock()(platform::Error("NUVDomain", NUVLoginViewController::StagedSignInErrorCode, info), true);
        driver->runUntilIdle();
        driver->settle();
        auto alert = driver->alert();
        switch (c.outcome) {
            case Outcome::Polling:
                ASSERT_TRUE(shown->presentedViewController());
                EXPECT_NE(shown->presentedViewController(), first);
                EXPECT_TRUE(driver->findByText("Setting up your account"));
                EXPECT_FALSE(alert.dialog);
                break;
            case Outcome::NotProvisioned:
                EXPECT_EQ(presentedTitle(), "NUVUserNotProvisionedViewController");
                EXPECT_TRUE(driver->findByText(
                    "Your account has not been set up for Zova yet. Please contact your manager."));
                EXPECT_FALSE(alert.dialog);
                break;
            case Outcome::UnauthorizedAlert:
                ASSERT_TRUE(alert.dialog);
                EXPECT_EQ(alert.message, Unauthorized);
                // The alert must not appear on top of the first polling screen, so that screen has
                // to be gone by now.
                EXPECT_NE(shown->presentedViewController(), first);
                break;
        }
        // None of these outcomes reports to the root by itself, and all of them end the syncing
        // state.
        EXPECT_TRUE(root->calls.empty());
        EXPECT_FALSE(zova::NUVAppSession::sharedSession().isSyncing());
        // What is left on top differs by case, so screens are dismissed until none remains.
        // Settling in each pass lets the dismissal finish; otherwise the loop could find the same
        // screen again.
        while (auto presented = shown->presentedViewController()) {
            presented->dismiss(false);
            driver->settle();
        }
        shown->dismiss(false);
        driver->settle();
    }
}

TEST_F(SignInScreenTest, TheNotProvisionedScreenSignsOutOnTheServer) {
    auto shown = presentSignIn();
    ASSERT_TRUE(shown);
    // Performing the segue directly reaches the screen without a sign-in, so the serverLogout seen
    // at the end can only come from its button.
    shown->performSegue(NUVLoginViewController::UserNotProvisionedSegue, shown);
    driver->settle();
    auto presented = shown->presentedViewController();
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->className(), "NUVUserNotProvisionedViewController");
    EXPECT_TRUE(presented->isModalInPresentation());
    // The swipe is refused because the screen is modal in its presentation; the Sign Out button
    // both closes it and tells the root.
    EXPECT_FALSE(driver->swipeDownToDismiss());
    auto signOut = driver->findByText("Sign Out");
    ASSERT_TRUE(signOut);
    ASSERT_TRUE(driver->tap(signOut));
    driver->settle();
    EXPECT_EQ(root->calls, std::vector<std::string>{"serverLogout"});
    EXPECT_FALSE(shown->presentedViewController());
}

TEST_F(SignInScreenTest, ASignOnFailureWithoutNetworkSaysSoAndGoesBackToIdle) {
    // This is the same cancel code that shows no alert when the network is there, so it is the
    // missing network that brings up the message.
    platform::KlSignOnProvider::shared().scriptError(platform::OPMobileAuthenticationContext::CancelledErrorCode);
    auto shown = presentSignIn();
    ASSERT_TRUE(shown);
    // The screen is made busy first, so that finding it idle later shows a real change back.
    shown->showLoginScreen(false);
    setNetwork(false);
    // The busy look hides the button: the sign-on runs as the button's action does.
    shown->signinButtonTapped();
    driver->settle();
    ASSERT_TRUE(driver->tapAlertAction("TrelbyConnect"));
    driver->settle();
    auto alert = driver->alert();
    ASSERT_TRUE(alert.dialog);
    // A missing title and an empty one are both accepted, since either way the alert shows only
    // its message.
    EXPECT_EQ(alert.title.value_or(""), "");
    EXPECT_EQ(alert.message, "No network connection. Please connect and try again.");
    ASSERT_EQ(alert.actions, std::vector<std::string>{"OK"});
    EXPECT_EQ(alert.dialog->actions()[0]->style(), platform::AlertDialogAction::Style::Default);
    EXPECT_TRUE(isIdle());
    ASSERT_TRUE(driver->tapAlertAction("OK"));
    driver->settle();
    EXPECT_TRUE(root->calls.empty());
    // The sign-on failed before there was a token to send, so the back end was not asked, and OK
    // only closes the alert without a logout.
    EXPECT_EQ(signInRequests(), 0u);
}

TEST_F(SignInScreenTest, ACancelWithNetworkLeavesTheScreenReadyAtOnce) {
    struct Case {
        const char* name;
        bool scriptClientCancel;
        const char* choice;
    } cases[] = {{"the chooser's cancel", false, "Cancel"}, {"the sign-on client's cancel", true, "TrelbyConnect"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the second case scripts the provider: cancelling in the chooser ends the attempt
        // before an account is chosen, while the other cancel comes after the choice.
        if (c.scriptClientCancel)
            platform::KlSignOnProvider::shared().scriptError(platform::OPMobileAuthenticationContext::CancelledErrorCode);
        auto shown = presentSignIn();
        ASSERT_TRUE(shown);
        ASSERT_TRUE(tapSignInAndChoose(c.choice));
        driver->runUntilIdle();
        EXPECT_FALSE(driver->alert().dialog);
        EXPECT_TRUE(isIdle());
        EXPECT_FALSE(shown->presentedViewController());
        // The button works again at once: the chooser comes back.
        ASSERT_TRUE(driver->tap(shown->signinButton()));
        // A second tap proves more than the idle look does: a flag left over from the cancelled
        // attempt could leave the button visible but without effect.
        driver->settle();
        EXPECT_EQ(driver->alert().title, "Select Account");
        ASSERT_TRUE(driver->tapAlertAction("Cancel"));
        driver->settle();
        EXPECT_EQ(signInRequests(), 0u);
        shown->dismiss(false);
        driver->settle();
    }
}

TEST_F(SignInScreenTest, ASuccessWhileHelpIsOpenWaitsUntilItCloses) {
    struct Case {
        const char* name;
        // A pointer to the member function lets both pages go through the same steps, with only
        // the opening call and the title differing.
        void (NUVLoginViewController::*open)();
        const char* title;
    } cases[] = {{"help", &NUVLoginViewController::needHelpButtonTapped, "Need Help?"},
                 {"about", &NUVLoginViewController::aboutButtonPressed, "About"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root->calls.clear();
        backend().clearRequests();
        // The gate holds the sign-in's answer until the page is open. Without it the success could
        // come first and there would be nothing to put off.
        zovatest::HoldGate gate;
        backend().setHandler("POST", apiPath("/authentication"),
                             gate.holding([](const zova::backend::RecordedRequest&) { return BackendReply::json(SignInReply); }));
        platform::KlSignOnProvider::shared().scriptToken(SignOnToken, std::string(SignOnUser));
        auto shown = presentSignIn();
        ASSERT_TRUE(shown);
        ASSERT_TRUE(tapSignInAndChoose());
        // Waiting for the request to arrive makes sure that the page opens while the sign-in is
        // really under way.
        ASSERT_TRUE(gate.waitForArrivals(1));
        // The page opens as its link does, over the busy screen.
        (shown.get()->*c.open)();
        driver->settle();
        EXPECT_TRUE(shown->helpIsPresented());
        auto page = shown->presentedViewController();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FullScreen);
        EXPECT_TRUE(driver->findByText(c.title));

        gate.releaseAll();
        ASSERT_TRUE(waitForOutcome());
        advance(2);
        // The success is remembered as 1 while the page is open, with the root not told and the
        // page left in place. Closing the page carries the success out and sets the value back to
        // 0. The two seconds before this check are longer than the fade, so a success that was not
        // held back would have shown by now.
        EXPECT_EQ(shown->signinProceedType(), 1);
        EXPECT_TRUE(root->calls.empty());
        EXPECT_EQ(shown->presentedViewController(), page);

        ASSERT_TRUE(driver->tapBarItem("Done"));
        driver->settle();
        EXPECT_FALSE(shown->helpIsPresented());
        EXPECT_EQ(shown->signinProceedType(), 0);
        EXPECT_EQ(root->calls, std::vector<std::string>{"loginSuccess"});
        EXPECT_FALSE(root->controller->presentedViewController());
        advance(2);
        EXPECT_EQ(root->calls.size(), 1u);
        // The gate ends with this pass of the loop, so its handler is replaced first and no later
        // request can reach it.
        backend().setReply("POST", apiPath("/authentication"), BackendReply::json(SignInReply));
    }
}

// The bundle's locale ("en_US" in the app's strings), then the "en_US" fallback; the terms service
// itself tries "en_US" once more unless it is the fallback call.
TEST_F(SignInScreenTest, PackagesFallBackToEnglishAndReportTheLastFailure) {
    const std::string welcomePath = "/public/zova_about/1.0/en_US/index.html";
    const std::string termsPath = zovatest::PackageRoutes::tosPath("en_US");
    struct Case {
        const char* name;
        bool terms;
        std::vector<int> statuses;  // in turn, the last repeated
        std::size_t requests;
        bool succeeds;
    } cases[] = {
        {"welcome at once", false, {200}, 1, true},
        {"welcome on the fallback", false, {500, 200}, 2, true},
        {"welcome fails twice", false, {500}, 2, false},
        {"terms at once", true, {200}, 1, true},
        {"terms on the service's own retry", true, {500, 200}, 2, true},
        {"terms on the fallback", true, {500, 500, 200}, 3, true},
        {"terms fail three times", true, {500}, 3, false},
    };
    auto shown = presentSignIn();
    ASSERT_TRUE(shown);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        // The handler stays installed after this pass has ended, so the counter is shared with it
        // and not a plain local. It is atomic in case requests are answered away from the test's
        // thread.
        auto next = std::make_shared<std::atomic<std::size_t>>(0);
        backend().setHandler("GET", c.terms ? termsPath : welcomePath,
                             [statuses = c.statuses, next](const zova::backend::RecordedRequest&) {
                                 // The index stops at the last entry: {500, 200} answers 500, then
                                 // 200 from there on, and {500} answers 500 every time. A surplus
                                 // request therefore still gets a reply and shows up in the count.
                                 int status = statuses[std::min((*next)++, statuses.size() - 1)];
                                 return status == 200 ? zovatest::PackageRoutes::zip("PACKAGE.zip")
                                                      : zovatest::PackageRoutes::htmlPage(status);
                             });
        // The outer optional tells whether the completion has run and the inner one holds its
        // error. A success is an outer value with an empty inner one, which a single optional
        // could not tell from no answer yet.
        std::optional<std::optional<platform::Error>> outcome;
        // Assigning an empty error still fills the outer optional, so the wait below ends on
        // success as well as on failure.
        auto done = [&outcome](const std::optional<platform::Error>& error) { outcome = error; };
        if (c.terms)
            shown->fetchTOSPackage(done);
        else
            shown->fetchWelcomePackage(done);
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return outcome.has_value(); }, 10));
        EXPECT_EQ(!outcome->has_value(), c.succeeds);
        EXPECT_EQ(backend().requests().size(), c.requests);
        // The bundle's locale and the fallback are both "en_US" here, so each attempt asks for the
        // same path and only the number of requests tells the attempts apart.
        for (const auto& request : backend().requests()) EXPECT_EQ(request.path, c.terms ? termsPath : welcomePath);
    }
}

TEST_F(SignInScreenTest, TurnsOnlyOnATablet) {
    auto shown = presentSignIn();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->shouldAutorotate());
    EXPECT_EQ(shown->supportedInterfaceOrientations(), platform::InterfaceOrientationMask::Portrait);
    // The profile changes while the screen is up and the same object then answers differently, so
    // the answers must follow the current device and not one remembered from when the screen was
    // presented.
    driver->applyProfile(platform::DeviceProfile::tablet());
    EXPECT_TRUE(shown->shouldAutorotate());
    EXPECT_EQ(shown->supportedInterfaceOrientations(), platform::InterfaceOrientationMask::All);
}

}  // namespace
}  // namespace signinuitest
