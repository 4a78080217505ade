/*
 * Checks the static helpers of NUVCommonScreens, and the window pictures of NUVScreenShots, inside
 * a window run by the UI test fixture. The base fixture signs in a learner, stores the English
 * texts the helpers look up and resets the photo authorization; a second fixture adds a navigation
 * controller and two snapshot views for the transition tests. Session, localizer, defaults, photo
 * authorization and window hook are shared by the process, so they are put back around each test.
 * Results that come through the main queue are awaited by running the main run loop, while
 * animations move only as far as a test advances the clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../../Platform/ui/UITestFixture.hpp"
#include "KitTestImages.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/PhotoLibraryAuthorization.hpp"
#include "Platform/services/PhotoLimitedLibraryPickerController.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/archive/NUVProfilePhotoPersistentService.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/kit/NUVScreenShots.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace kitcommonscreenstest {

using namespace platform;
using zova::NUVCommonScreens;

using kittest::Pixel;
using kittest::pixelAt;
using kittest::solidImage;

// Installs a new details object in the shared session, so a test can change learners midway. The
// localizer is cleared after the session has changed, so that later lookups do not go on with what
// it held for the learner before.
void signIn(std::int64_t learner) {
    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = learner;
    details->preferredLocaleCode = "en_US";
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    zova::NUVLocalization::sharedLocalizer().clear();
}

class CommonScreensTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The standard defaults are one object for the process. Reloading them before the sign-in
        // keeps values that an earlier test left in memory out of this one.
        UserDefaults::standard().reload();
        signIn(41);
        Error error;
        // The texts are nested by locale, then by "ZOVA", then by key. The outer key has to match
        // the locale code that signIn() sets. A failure here is fatal, and GoogleTest then skips
        // the test body, which could not compare texts without them.
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::saveLocalization(
            Dictionary{{"en_US", Dictionary{{"ZOVA", Dictionary{
                                                          {"NUV.PROFILE.LEADERBOARD.ENDS_IN_1_DAY.FORMAT", "Ends in %d day"},
                                                          {"NUV.PROFILE.LEADERBOARD.ENDS_IN_X_DAYS.FORMAT", "Ends in %@ days"},
                                                          {"NUV.PROFILE.LEADERBOARD.ENDS_IN_DATE.FORMAT", "Ends %@"},
                                                          {"NUV.PROFILE.LEADERBOARD.ENDEDON.FORMAT", "Ended on %@"},
                                                          {"NUV.PROFILE.PROFILEPHOTO.SHEET.CANCEL.BUTTON.TITLE", "Cancel"},
                                                          {"NUV.PROFILE.PROFILEPHOTO.SHEET.CHOOSEPHOTO.BUTTON.TITLE", "Choose Photo"},
                                                          {"NUV.PROFILE.PROFILEPHOTO.SHEET.DELETEPHOTO.BUTTON.TITLE", "Delete Photo"},
                                                          {"NUV.PROFILE.PROFILEPHOTO.DEFAULT.IMAGE.TITLE", "Add Photo"},
                                                      }}}}},
            &error));
        // signIn() has cleared the localizer already, but the texts were stored after that.
        // Clearing it once more makes the next lookup find them.
        zova::NUVLocalization::sharedLocalizer().clear();
        PhotoLibraryAuthorization::reset();
    }
    // Undoes the shared state before the base fixture takes down its own. The hook matters most: a
    // test can install one that holds a window by shared pointer, and it would keep that window
    // alive and answer for it in later tests.
    void TearDown() override {
        PhotoLibraryAuthorization::reset();
        zova::NUVScreenShots::mainWindowHook().reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zova::NUVLocalization::sharedLocalizer().clear();
        UITest::TearDown();
        UserDefaults::standard().reload();
    }

    // A member, so it is built before SetUp() runs and destroyed after TearDown() ends. The texts,
    // settings and photos that a test stores are written within its lifetime.
    TemporaryContainer container_;
};

TEST_F(CommonScreensTest, EndTextsOfStoredLeaderboardsFollowTheirStateAndDaysLeft) {
    auto builder = zova::NUVPersistentStore::newModelBuilder();
    // The entities have to be in the builder before the store is made from it, and the context
    // that inserts the boards comes from that store.
    ASSERT_TRUE(zova::registerLeaderboardEntities(builder));
    zova::NUVPersistentStore store(builder);
    const auto& context = store.mainObjectContext();
    const std::int64_t end = 1'900'000'000'000;
    // The expected date comes from the app's own formatter, so the test holds in whatever locale
    // and time zone it runs.
    auto date = zova::NUVDateAdditions::dateStringForCurrentLocaleWithStyle(zova::NUVDateAdditions::DateStyle::Short, double(end));
    ASSERT_FALSE(date.empty());
    // Without an end time there is no text, even for an active board with 5 days left. With one,
    // the active flag is decisive first: an inactive board reads "Ended on" although 5 days are
    // left. Among active boards, 1 takes the singular text, 5 the plural one, and 0 names the date
    // instead of a number.
    struct Case {
        bool active;
        std::int64_t days;
        std::optional<std::int64_t> endTime;
        std::optional<std::string> expected;
    } cases[] = {
        {true, 0, end, "Ends " + date},
        {true, 1, end, "Ends in 1 day"},
        {true, 5, end, "Ends in 5 days"},
        {false, 5, end, "Ended on " + date},
        {true, 5, std::nullopt, std::nullopt},
    };
    std::int64_t id = 1;
    for (const auto& c : cases) {
        auto board = context->insert<zova::NUVLeaderboard>();
        // The boards all stay in one context, so each gets an id of its own, 1 to 5 through the
        // table.
        board->setLeaderBoardID(id++);
        board->setAudienceID(500);
        board->setIsActive(c.active);
        board->setDaysLeft(c.days);
        board->setEndDateTimestamp(c.endTime);
        ASSERT_TRUE(context->save(nullptr));
        EXPECT_EQ(NUVCommonScreens::endInString(*board), c.expected) << "active " << c.active << ", " << c.days << " days";
    }
}

TEST_F(CommonScreensTest, TextSizesRoundUpAndAnEmptyTextHasNone) {
    auto font = Font::systemFont(17);
    EXPECT_EQ(NUVCommonScreens::sizeForText("", font, {200, 1000}), (Size{0, 0}));
    const std::string text = "A longer text that wraps over more than one line here";
    auto raw = boundingRect(text, font, {200, 1000}, true, true).size;
    auto size = NUVCommonScreens::sizeForText(text, font, {200, 1000});
    // Both sides are rounded up on their own, so a raw size of 193.2 by 40.6 would become 194 by
    // 41. Rounding to the nearest number could make a label a fraction too small for its text.
    EXPECT_EQ(size, (Size{std::ceil(raw.width), std::ceil(raw.height)}));
    // Makes sure that the text did wrap: more than one and a half line heights means at least two
    // lines. Without this the width limit of 200 could go untested.
    EXPECT_GT(size.height, font.lineHeight() * 1.5);
}

TEST_F(CommonScreensTest, EmailTextsRefuseEachOfTheTwelveCharacters) {
    // An empty text passes, so this check looks at characters alone and does not tell whether a
    // text is an address.
    EXPECT_TRUE(NUVCommonScreens::validEmailCharacters(""));
    EXPECT_TRUE(NUVCommonScreens::validEmailCharacters("first.last+tag@example.com"));
    for (char bad : std::string("%$(),:;<>[]\\"))
        EXPECT_FALSE(NUVCommonScreens::validEmailCharacters(std::string("ab") + bad + "c@example.com")) << bad;
}

// The screens read hex texts as the colour additions do: the short form, and none for what is no hex.
TEST_F(CommonScreensTest, HexTextsAreReadAsTheColourAdditionsReadThem) {
    // Two missing results compare equal as well, so this loop alone would pass if neither function
    // read anything. The two checks after it therefore pin one real colour and one refusal.
    for (const char* text : {" #fff ", "0x00FF00", "F0C", "#GGG", "12345"})
        EXPECT_EQ(NUVCommonScreens::colorFromHexString(text), zova::NUVColorAdditions::colorFromHexString(text)) << text;
    // In the short form each digit counts twice: F0C is read as FF, 00, CC. That gives red 1,
    // green 0 and blue 204 / 255, which is 0.8.
    EXPECT_EQ(NUVCommonScreens::colorFromHexString("F0C"), platform::Color(1, 0, 0xCC / 255.0, 1));
    EXPECT_FALSE(NUVCommonScreens::colorFromHexString("#GGG"));
}

// The first argument is what is looked for, the second the text to look in. The accent stands once
// in the text and once in the needle, so both sides have to be folded before they are compared.
TEST_F(CommonScreensTest, SearchIgnoresCaseAndAccents) {
    struct Case {
        const char* needle;
        const char* text;
        bool found;
    } cases[] = {
        {"eclair", "Un Éclair au chocolat", true},
        {"CHOC", "chocolat", true},
        {"crème", "CREME brulee", true},
        {"tart", "chocolat", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NUVCommonScreens::search(c.needle, c.text), c.found) << c.needle << " in " << c.text;
}

TEST_F(CommonScreensTest, MatchesAreTintedOnceEachWithoutOverlapping) {
    auto tint = *Color::named("GlobalTint");
    // Gathers the stretches whose text colour equals the tint, in the order of the text. Stretches
    // in another colour are passed over, so an empty result means that nothing was marked.
    auto tinted = [&](const AttributedString& text) {
        std::vector<TextRange> ranges;
        text.enumerate(TextAttribute::ForegroundColor, {0, text.length()}, false, [&](const TextAttributes& a, TextRange r, bool&) {
            if (a.foregroundColor == tint) ranges.push_back(r);
        });
        return ranges;
    };
    // A range is a start and a length. In "aaaa" the match "aaa" fits at 0 and at 1, but the
    // search goes on behind a match, where one letter is left, so only {0, 3} is marked. Positions
    // count é as one: the second "café" starts at 5 and is 4 long, although é takes two bytes in
    // UTF-8. An empty match marks nothing.
    struct Case {
        const char* text;
        const char* match;
        std::vector<TextRange> expected;
    } cases[] = {
        {"aaaa", "aaa", {{0, 3}}},
        {"Hello hello HELLO", "hello", {{0, 5}, {6, 5}, {12, 5}}},
        {"abc", "", {}},
        {"ab", "abc", {}},
        {"Café café", "CAFÉ", {{0, 4}, {5, 4}}},
    };
    for (const auto& c : cases) {
        auto result = NUVCommonScreens::getAttributedStringForString(c.text, c.match);
        EXPECT_EQ(result.string(), c.text);
        EXPECT_EQ(tinted(result), c.expected) << c.text << " / " << c.match;
    }
}

TEST_F(CommonScreensTest, TheCommunicationTitleLabelFitsItsText) {
    auto label = NUVCommonScreens::navigationTitleLabelForCommunication("Store news");
    EXPECT_EQ(label->text(), "Store news");
    EXPECT_DOUBLE_EQ(label->font().pointSize(), 17);
    // The huge size stands for no limit, so the label has to be as large as its text asks for,
    // without wrapping at some given width.
    EXPECT_EQ(label->frame().size, label->sizeThatFits({1e6, 1e6}));
    EXPECT_GT(label->frame().size.width, 0);
}

TEST_F(CommonScreensTest, SearchBarsTakeTheTintAndTheCancelTitle) {
    auto tint = *Color::named("GlobalTint");
    for (bool clear : {false, true}) {
        auto bar = std::make_shared<SearchField>();
        window->addSubview(bar);
        NUVCommonScreens::customizeSearchBar(*bar, Color::red(), clear);
        EXPECT_EQ(bar->tintColor(), tint);
        // Only the clear form sets a background image, and that image has no bitmap: it takes the
        // place of a background without drawing one.
        EXPECT_EQ(bar->backgroundImage() != nullptr, clear);
        if (clear) {
            EXPECT_FALSE(bar->backgroundImage()->hasBitmap());
        }
        // The colour passed in must show up in neither background. Red serves as the probe because
        // it would be easy to tell from the colours a bar has by itself.
        EXPECT_NE(bar->backgroundColor(), Color::red());
        EXPECT_NE(bar->barTintColor(), Color::red());
    }
    // The short call, without colour and flag, has to act like the form that is not clear: tint,
    // but no background image.
    auto bar = std::make_shared<SearchField>();
    NUVCommonScreens::customizeSearchBar(*bar);
    EXPECT_EQ(bar->tintColor(), tint);
    EXPECT_EQ(bar->backgroundImage(), nullptr);
    bar->setShowsCancelButton(true);
    NUVCommonScreens::localizeSearchBar(*bar, "Abbrechen");
    EXPECT_EQ(bar->cancelButton()->titleForState(ControlState::Normal), "Abbrechen");
}

TEST_F(CommonScreensTest, WindowFactsFollowTheDeviceAndItsOrientation) {
    struct Case {
        DeviceProfile profile;
        InterfaceOrientation orientation;
        bool compact, portrait;
    } cases[] = {
        {DeviceProfile::phone(), InterfaceOrientation::Portrait, true, true},
        {DeviceProfile::tablet(), InterfaceOrientation::Portrait, false, true},
        {DeviceProfile::tablet(), InterfaceOrientation::LandscapeLeft, false, false},
        {DeviceProfile::tablet(), InterfaceOrientation::PortraitUpsideDown, false, true},
    };
    for (const auto& c : cases) {
        driver->applyProfile(c.profile);
        // The case before may have left the window in landscape, so each one starts upright. The
        // result is not checked here, since the device may be upright already; only a turn that
        // the case asks for has to succeed.
        driver->rotate(InterfaceOrientation::Portrait);
        if (c.orientation != InterfaceOrientation::Portrait) {
            ASSERT_TRUE(driver->rotate(c.orientation));
        }
        driver->runUntilIdle();
        EXPECT_EQ(NUVCommonScreens::isHorizontalCompactMode(), c.compact) << c.profile.name;
        EXPECT_EQ(NUVCommonScreens::isUIPortrait(), c.portrait) << c.profile.name;
        EXPECT_EQ(NUVCommonScreens::applicationWindowSize(), window->bounds().size);
        auto size = NUVCommonScreens::applicationWindowSize();
        // Ties the two facts together: the window is taller than wide exactly when the orientation
        // counts as portrait, which includes upside down.
        EXPECT_EQ(size.width < size.height, c.portrait) << c.profile.name;
    }
    // A tablet's narrow split is compact.
    driver->resizeWindow({320, 1024});
    driver->runUntilIdle();
    EXPECT_TRUE(NUVCommonScreens::isHorizontalCompactMode());
    EXPECT_EQ(NUVCommonScreens::applicationWindowSize(), (Size{320, 1024}));
}

TEST_F(CommonScreensTest, TheScreenshotSwitchIsOnUntilTheLearnerTurnsItOff) {
    EXPECT_TRUE(NUVCommonScreens::isScreenshotToFeedbackEnabled());
    ASSERT_TRUE(NUVCommonScreens::setScreenshotToFeedbackEnabled(false));
    EXPECT_FALSE(NUVCommonScreens::isScreenshotToFeedbackEnabled());
    // The learner's id is part of the key, so the setting belongs to one learner. Learner 42 has
    // stored nothing and gets the default, which is on, while learner 41 finds the switch still
    // off after signing in again.
    EXPECT_TRUE(UserDefaults::standard().object("screenshotToFeedback-41").has_value());
    signIn(42);
    EXPECT_TRUE(NUVCommonScreens::isScreenshotToFeedbackEnabled());
    signIn(41);
    EXPECT_FALSE(NUVCommonScreens::isScreenshotToFeedbackEnabled());
    ASSERT_TRUE(NUVCommonScreens::setScreenshotToFeedbackEnabled(true));
    EXPECT_TRUE(NUVCommonScreens::isScreenshotToFeedbackEnabled());
}

TEST_F(CommonScreensTest, AViewsImageIsOpaqueAtTheScreenScale) {
    // The view sits at (10, 10) in the window, but positions in the picture count from the view's
    // own corner. The red child covers x 0 to 30 of 60, so x 10 falls on red and x 45 on the half
    // that nothing paints.
    auto view = add<View>(window, {10, 10, 60, 40});
    auto red = add<View>(view, {0, 0, 30, 40});
    red->setBackgroundColor(Color::red());
    auto image = NUVCommonScreens::createImageFromView(*view);
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->scale(), app->screenScale());
    EXPECT_EQ(image->size(), (Size{60, 40}));
    auto left = pixelAt(*image, 10, 20), right = pixelAt(*image, 45, 20);
    EXPECT_EQ(left.r, 255);
    EXPECT_EQ(left.g, 0);
    EXPECT_EQ(right.a, 255);  // nothing drawn there, and still opaque
    auto blur = NUVCommonScreens::createBlurImageFromView(*view);
    ASSERT_TRUE(blur);
    EXPECT_EQ(blur->size(), image->size());
    // The blur carries red across the edge between the halves.
    EXPECT_GT(pixelAt(*blur, 32, 20).r, pixelAt(*image, 32, 20).r);
}

TEST_F(CommonScreensTest, SnapshotImagesStackABlurredCopyUnderThePlainOne) {
    auto image = solidImage(Color::blue(), 80);
    std::shared_ptr<ImageView> plain, blurred;
    std::shared_ptr<View> container;
    int calls = 0;
    // The given frame of 50 by 60 is smaller than the picture of 80 by 80. The container takes
    // that frame and clips, while both image views keep the picture's full size at its origin, so
    // the picture is cut off and not squeezed.
    NUVCommonScreens::createSnapshotImages(image, {5, 6, 50, 60}, Color::withWhite(1, 0.2), 10,
                                           [&](const auto& p, const auto& b, const auto& c) {
                                               plain = p, blurred = b, container = c;
                                               ++calls;
                                           });
    // The block has run exactly once by the time the call returns. The views are complete then,
    // but the blurred picture need not be there yet, which is why it is awaited further down.
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(plain && blurred && container);
    EXPECT_EQ(container->frame(), (Rect{5, 6, 50, 60}));
    EXPECT_TRUE(container->clipsToBounds());
    EXPECT_EQ(plain->frame(), (Rect{0, 0, 80, 80}));
    EXPECT_EQ(blurred->frame(), (Rect{0, 0, 80, 80}));
    EXPECT_EQ(plain->image(), image);
    EXPECT_EQ(blurred->backgroundColor(), Color::white());
    ASSERT_EQ(blurred->subviews().size(), 1u);
    EXPECT_EQ(blurred->subviews().front()->backgroundColor(), Color::withWhite(1, 0.09));
    ASSERT_EQ(container->subviews().size(), 2u);
    // Later subviews are drawn above earlier ones, so the plain picture at index 1 covers the
    // blurred one until something moves or fades it.
    EXPECT_EQ(container->subviews()[0], blurred);
    EXPECT_EQ(container->subviews()[1], plain);
    // The blurred picture arrives on the main queue once the work ran.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return blurred->image() != nullptr; }, 5));
    ASSERT_TRUE(blurred->image());
    EXPECT_EQ(blurred->image()->size(), image->size());
    // The white tint lightens the blue.
    EXPECT_GT(pixelAt(*blurred->image(), 40, 40).r, 0);
}

// Adds what both transitions need: a navigation controller as the window's root, and two plain
// views that stand for the screenshot and its blurred copy. The window and the driver come from
// the base set-up, so that has to run first.
class SnapshotAnimationTest : public CommonScreensTest {
protected:
    void SetUp() override {
        CommonScreensTest::SetUp();
        navigation = NavigationController::withRoot(std::make_shared<ViewController>());
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        // Read after the layout has settled. This is the distance that the tests expect the views
        // to travel, not the snapshots' own height of 200.
        height = navigation->view()->frame().size.height;
        screenshot = add<View>(window, {0, 0, 100, 200});
        blurred = add<View>(window, {0, 0, 100, 200});
    }
    // Takes the position from the presentation layer, which follows an animation while it runs.
    // The tests use it at the start and midway, and read the view's frame once the movement is
    // over.
    double presentedY(const View& view) { return view.layer()->presentation()->frame().origin.y; }

    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<View> screenshot, blurred;
    double height = 0;
};

// The navigation view goes from one height below to 0 and the blurred copy from one height above
// to 0, both within 0.4 seconds. With a height of 800, the view would start at 800 and be
// somewhere between 0 and 400 after 0.2 seconds. The hidden navigation bar is visible again at the
// end.
TEST_F(SnapshotAnimationTest, TheIncomingViewRisesIntoPlaceAsTheBlurDescends) {
    navigation->navigationBar()->setAlpha(0);
    int done = 0;
    NUVCommonScreens::animateIncomingView(*navigation, *screenshot, *blurred, [&] { ++done; });
    EXPECT_DOUBLE_EQ(presentedY(*navigation->view()), height);
    EXPECT_DOUBLE_EQ(presentedY(*blurred), -height);
    advance(0.2);
    double viewY = presentedY(*navigation->view()), blurY = presentedY(*blurred);
    // Ease-out: past halfway at half the time.
    EXPECT_LT(viewY, height / 2);
    EXPECT_GT(viewY, 0);
    EXPECT_GT(blurY, -height / 2);
    EXPECT_LT(blurY, 0);
    EXPECT_EQ(done, 0);
    advance(0.2);
    EXPECT_DOUBLE_EQ(navigation->view()->frame().origin.y, 0);
    EXPECT_DOUBLE_EQ(blurred->frame().origin.y, 0);
    EXPECT_DOUBLE_EQ(screenshot->frame().origin.y, 0);
    EXPECT_DOUBLE_EQ(navigation->navigationBar()->alpha(), 1);
    // The end positions are checked after 0.4 seconds, but the completion is given one more
    // second. The test thus asks that it comes once and not by half time, without fixing the exact
    // moment.
    advance(1);
    EXPECT_EQ(done, 1);
}

// The way back: the navigation view drops from 0 to one height below, and both snapshots rise from
// 0 to one height above. At half the time each must be past half of its way, as in the incoming
// transition.
TEST_F(SnapshotAnimationTest, TheOutgoingViewDropsAsTheSnapshotsRise) {
    int done = 0;
    NUVCommonScreens::animateOutgoingView(*navigation, *screenshot, *blurred, [&] { ++done; });
    EXPECT_DOUBLE_EQ(presentedY(*navigation->view()), 0);
    advance(0.2);
    EXPECT_GT(presentedY(*navigation->view()), height / 2);
    EXPECT_LT(presentedY(*navigation->view()), height);
    EXPECT_LT(presentedY(*screenshot), -height / 2);
    EXPECT_EQ(done, 0);
    advance(0.2);
    EXPECT_DOUBLE_EQ(navigation->view()->frame().origin.y, height);
    EXPECT_DOUBLE_EQ(screenshot->frame().origin.y, -height);
    EXPECT_DOUBLE_EQ(blurred->frame().origin.y, -height);
    advance(1);
    EXPECT_EQ(done, 1);
}

TEST_F(CommonScreensTest, ScreenshotsPictureTheMainWindowAtTheirScales) {
    auto marker = add<View>(window, {0, 0, 50, 50});
    marker->setBackgroundColor(Color::green());
    // A plain function pointer is enough, as a lambda that captures nothing converts to one. The
    // scale changes only how many pixels a point gets; the size in points stays that of the window
    // for all three.
    struct Case {
        std::shared_ptr<Image> (*take)();
        double scale;
    } cases[] = {
        {&zova::NUVScreenShots::screenShot, app->screenScale()},
        {&zova::NUVScreenShots::screenShot1x, 1},
        {[] { return zova::NUVScreenShots::screenShotScale(3); }, 3},
    };
    for (const auto& c : cases) {
        auto image = c.take();
        ASSERT_TRUE(image);
        EXPECT_DOUBLE_EQ(image->scale(), c.scale);
        EXPECT_EQ(image->size(), window->bounds().size);
        EXPECT_EQ(pixelAt(*image, 25, 25).g, 255);
    }
    // The shell's window, when it names one, in place of the key window.
    auto other = std::make_shared<Window>();
    other->setFrame({0, 0, 120, 80});
    // The block holds the window by value and so keeps it alive. The hook stays installed until
    // TearDown() resets it.
    zova::NUVScreenShots::mainWindowHook().install([other] { return other; });
    auto image = zova::NUVScreenShots::screenShot1x();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size{120, 80}));
}

TEST_F(CommonScreensTest, ThePhotoSheetOffersDeleteOnlyWithAStoredPhoto) {
    auto imageView = add<ImageView>(window, {0, 0, 72, 72});
    int chosen = 0;
    auto sheet = NUVCommonScreens::addUserPhotoConfirmationAlertFromView(imageView, [&] { ++chosen; });
    EXPECT_EQ(sheet->preferredStyle(), AlertDialog::Style::ActionSheet);
    EXPECT_FALSE(sheet->alertTitle());
    ASSERT_EQ(sheet->actions().size(), 2u);
    EXPECT_EQ(sheet->actions()[0]->title(), "Cancel");
    EXPECT_EQ(sheet->actions()[0]->style(), AlertDialogAction::Style::Cancel);
    EXPECT_EQ(sheet->actions()[1]->title(), "Choose Photo");

    auto host = std::make_shared<ViewController>();
    window->setRootViewController(host);
    driver->runUntilIdle();
    host->present(sheet, false);
    driver->runUntilIdle();
    ASSERT_TRUE(driver->tapAlertAction("Choose Photo"));
    driver->settle();
    EXPECT_EQ(chosen, 1);

    // The sheet settles its actions when it is made, so a new one is built once a photo is stored.
    // Delete then comes third, after Cancel and Choose Photo.
    ASSERT_TRUE(zova::NUVProfilePhotoPersistentService::savePhoto(*solidImage(Color::red()), nullptr));
    sheet = NUVCommonScreens::addUserPhotoConfirmationAlertFromView(imageView, [&] { ++chosen; });
    ASSERT_EQ(sheet->actions().size(), 3u);
    EXPECT_EQ(sheet->actions()[2]->title(), "Delete Photo");
    EXPECT_EQ(sheet->actions()[2]->style(), AlertDialogAction::Style::Destructive);
    host->present(sheet, false);
    driver->runUntilIdle();
    ASSERT_TRUE(driver->tapAlertAction("Delete Photo"));
    driver->settle();
    // Still 1: the block belongs to Choose Photo alone. Deleting removes the stored photo and puts
    // a 72 by 72 picture, centred, into the image view.
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(zova::NUVProfilePhotoPersistentService::learnerPhoto());
    ASSERT_TRUE(imageView->image());
    EXPECT_EQ(imageView->image()->size(), (Size{72, 72}));
    EXPECT_EQ(imageView->contentMode(), ContentMode::Center);
}

TEST_F(CommonScreensTest, ThePhotoPlaceholderIsATintedSquareLabel) {
    auto image = NUVCommonScreens::imageWithAddPhotoPlaceholderName("Add Photo");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size{72, 72}));
    EXPECT_EQ(pixelAt(*image, 1, 1).r, 255);  // the white background at the corner
    auto tint = *Color::named("GlobalTint");
    // The darkest pixel belongs to the text, drawn in the tint.
    Pixel darkest{255, 255, 255, 255};
    // Steps of half a point find the inside of thin strokes, where the text has its full colour;
    // at the edges it is mixed with the white background. The lowest sum of red, green and blue
    // wins.
    for (double y = 0; y < 72; y += 0.5)
        for (double x = 0; x < 72; x += 0.5) {
            auto p = pixelAt(*image, x, y);
            if (p.r + p.g + p.b < darkest.r + darkest.g + darkest.b) darkest = p;
        }
    // The tint's parts run from 0 to 1 and are scaled to 255 for the comparison. A difference
    // below 30 in each part leaves room for strokes that are never quite covered.
    bool tinted = std::abs(darkest.r - int(tint.r * 255)) < 30 && std::abs(darkest.g - int(tint.g * 255)) < 30 &&
                  std::abs(darkest.b - int(tint.b * 255)) < 30;
    EXPECT_TRUE(tinted);
}

TEST_F(CommonScreensTest, PhotoAccessAnswersOnTheMainThreadForEveryStatus) {
    using Status = PhotoLibraryAuthorization::Status;
    using Level = PhotoLibraryAuthorization::AccessLevel;
    // The prompt answer counts only while the status is undetermined; in the other cases no prompt
    // may appear. Limited access counts as granted both ways, but the picker opens only if access
    // was limited before the request, not when the prompt has just led to it.
    struct Case {
        Status status;
        std::optional<Status> prompt;
        bool granted;
        bool asks;
        bool picker;
    } cases[] = {
        {Status::NotDetermined, Status::Authorized, true, true, false},
        {Status::NotDetermined, Status::Limited, true, true, false},
        {Status::NotDetermined, Status::Denied, false, true, false},
        {Status::Restricted, std::nullopt, false, false, false},
        {Status::Denied, std::nullopt, false, false, false},
        {Status::Authorized, std::nullopt, true, false, false},
        {Status::Limited, std::nullopt, true, false, true},
    };
    for (const auto& c : cases) {
        PhotoLibraryAuthorization::reset();
        auto host = std::make_shared<ViewController>();
        // A new host for each case, so that a picker presented in an earlier one cannot be taken
        // for this one's.
        window->setRootViewController(host);
        driver->runUntilIdle();
        PhotoLibraryAuthorization::setAuthorizationStatus(Level::ReadWrite, c.status);
        if (c.prompt) PhotoLibraryAuthorization::setPromptAnswer(Level::ReadWrite, *c.prompt);
        std::vector<bool> answers;
        bool onMain = true;
        NUVCommonScreens::requestForPhotosAccessFromViewController(host, [&](bool granted) {
            onMain = onMain && isMainThread();
            answers.push_back(granted);
        });
        // Waits for the first answer only. Settling afterwards gives a second one the chance to
        // arrive, so the size of 1 shows that the block is called once.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !answers.empty(); }, 5));
        driver->settle();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers.front(), c.granted) << int(c.status);
        EXPECT_TRUE(onMain) << int(c.status);
        EXPECT_EQ(PhotoLibraryAuthorization::promptsShown(), c.asks ? 1 : 0) << int(c.status);
        // A cast of a null pointer gives null again, so a host that presents nothing, or something
        // other than a navigation controller, simply counts as no picker.
        EXPECT_EQ(std::dynamic_pointer_cast<PhotoLimitedLibraryPickerController>(
                      std::dynamic_pointer_cast<NavigationController>(host->presentedViewController())
                          ? std::dynamic_pointer_cast<NavigationController>(host->presentedViewController())->topViewController()
                          : nullptr) != nullptr,
                  c.picker)
            << int(c.status);
        if (host->presentedViewController()) host->dismiss(false);
        driver->settle();
    }
}

}  // namespace kitcommonscreenstest
