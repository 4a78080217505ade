/*
 * Tests the opt-in program card against a real store and an in-process back end. Most tests load a
 * card from its layout into the window, configure it with a stored program and read its labels,
 * button and picture; the last one measures cards that are in no window. Text size and appearance
 * are changed through the driver, and pictures come either from files written beforehand or from
 * back end replies, which a gate can hold back. Pictures arrive asynchronously, so tests wait for
 * them, and wait a fixed time where nothing should arrive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/GradientView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/Zova/programs/cells/OptInCellsTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace optinprogramcelltest {

using optincellstest::LevelDarkImage;
using optincellstest::LevelImage;
using platform::ContentSizeCategory;
using platform::LayoutAxis;
using platform::UserInterfaceStyle;
using zova::OptInProgramCell;

// Adds shorter helpers to the shared fixture. Its png and program hide the inherited functions of
// the same names, so the base version of program has to be called with its class name.
class OptInProgramCellTest : public optincellstest::OptInCellsTest {
protected:
    // A square picture of the given width, so that a test can tell pictures apart by their size as
    // well as by their seed.
    static zova::backend::BackendReply png(std::uint8_t seed, int width) {
        auto bytes = zovatest::testPNG(seed, width, width);
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    std::shared_ptr<zova::NUVProgram> program(const std::string& title, std::optional<std::int64_t> levelID,
                                              std::optional<std::string> light = std::nullopt,
                                              std::optional<std::string> dark = std::nullopt) {
        // Without a level id no level is stored, and any picture paths passed along are ignored.
        if (!levelID) return OptInCellsTest::program(title);
        return OptInCellsTest::program(title, optincellstest::LevelFixture{*levelID, light, dark});
    }
    std::shared_ptr<OptInProgramCell> shownCard() { return shown<OptInProgramCell>(); }
};

// The title, the one invitation text for every program and the upper-cased join title; the card
// reads all three as one label.
TEST_F(OptInProgramCellTest, ShowsTitleInvitationAndAnUpperCasedJoin) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    // A card fresh from its layout has no program until it is configured.
    EXPECT_FALSE(card->program());
    card->configureWithProgram(program("Store leaders", std::nullopt));
    EXPECT_EQ(card->programTitleLabel()->text(), "Store leaders");
    const std::string invitation = "Join to earn badges and rewards as you learn.";
    EXPECT_EQ(card->programSubtitleLabel()->text(), invitation);
    EXPECT_EQ(card->joinButton()->currentTitle(), "JOIN");
    // The label is the three visible texts joined by a comma and a space, with the join title in
    // its upper-cased form.
    EXPECT_EQ(card->accessibilityLabel(), "Store leaders, " + invitation + ", JOIN");
    // The label is derived from the texts, so a value set from outside must not replace it.
    card->setAccessibilityLabel("ignored");
    EXPECT_EQ(card->accessibilityLabel(), "Store leaders, " + invitation + ", JOIN");
    EXPECT_TRUE(card->isAccessibilityElement());
    EXPECT_TRUE(card->accessibilityTraits() & platform::AccessibilityTrait::Button);
    ASSERT_TRUE(card->focusHighlightView());
    EXPECT_TRUE(card->focusHighlightView()->isHidden()) << "shown only while the screen gives it focus";
}

// Line limits and the stack's axis follow the text size, on each change.
TEST_F(OptInProgramCellTest, LinesAndAxisFollowTheTextSize) {
    // The card is configured once, before the loop. Whatever changes afterwards must come from the
    // card's own reaction to the new text size, not from being configured again.
    auto card = shownCard();
    ASSERT_TRUE(card);
    card->configureWithProgram(program("Store leaders", std::nullopt));
    // Line limits and axis switch at different sizes: ExtraExtraLarge and AccessibilityMedium
    // share the limits 3 and 4, but only the second stacks the texts vertically. The last row
    // returns to Small, so the limits must shrink and the axis must turn back as well.
    struct Case {
        ContentSizeCategory category;
        int titleLines, subtitleLines;
        LayoutAxis axis;
    } cases[] = {
        {ContentSizeCategory::Large, 2, 2, LayoutAxis::Horizontal},
        {ContentSizeCategory::ExtraLarge, 3, 4, LayoutAxis::Horizontal},
        {ContentSizeCategory::ExtraExtraLarge, 3, 4, LayoutAxis::Horizontal},
        {ContentSizeCategory::AccessibilityMedium, 3, 4, LayoutAxis::Vertical},
        {ContentSizeCategory::AccessibilityLarge, 4, 5, LayoutAxis::Vertical},
        {ContentSizeCategory::Small, 2, 2, LayoutAxis::Horizontal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::contentSizeCategoryName(c.category));
        driver->setContentSizeCategory(c.category);
        EXPECT_EQ(card->programTitleLabel()->numberOfLines(), c.titleLines);
        EXPECT_EQ(card->programSubtitleLabel()->numberOfLines(), c.subtitleLines);
        EXPECT_EQ(card->labelsStackView()->axis(), c.axis);
        // Stacked texts line up at the leading edge; side by side they are centred.
        EXPECT_EQ(card->labelsStackView()->alignment(), c.axis == LayoutAxis::Vertical ? platform::StackView::Alignment::Leading
                                                                                         : platform::StackView::Alignment::Center);
        EXPECT_EQ(card->labelsStackView()->distribution(), platform::StackView::Distribution::Fill);
        // The capsule's title font is made anew for the size.
        const auto expected = zova::FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true, c.category);
        ASSERT_TRUE(card->joinButton()->titleLabel()->attributedText());
        std::optional<platform::Font> font;
        // Reads the font at the first character only, and leaves the optional empty if there is
        // none, which the next assertion catches.
        card->joinButton()->titleLabel()->attributedText()->enumerate(
            platform::TextAttribute::Font, {0, 1}, false, [&](const platform::TextAttributes& a, platform::TextRange, bool&) { font = a.font; });
        ASSERT_TRUE(font);
        EXPECT_DOUBLE_EQ(font->pointSize(), expected.pointSize());
        EXPECT_EQ(font->weight(), platform::FontWeight::Semibold);
    }
}

// Which level picture is asked for: the dark one only in dark appearance with a dark address; a
// program without a level asks nothing. The file of that kind is what the card shows.
TEST_F(OptInProgramCellTest, TheLevelPictureFollowsTheAppearance) {
    // Each row gives the appearance, the addresses the level has, the kind the file must be stored
    // under and the exact requests expected. The dark row with only a light address must fall back
    // to the light kind.
    struct Case {
        const char* name;
        UserInterfaceStyle style;
        std::optional<std::string> light, dark;
        std::int64_t kind;
        std::vector<std::string> requests;
    } cases[] = {
        {"light", UserInterfaceStyle::Light, "/img/l1.png", "/img/d1.png", LevelImage, {"/img/l1.png"}},
        {"dark with both", UserInterfaceStyle::Dark, "/img/l2.png", "/img/d2.png", LevelDarkImage, {"/img/d2.png"}},
        {"dark with the light one only", UserInterfaceStyle::Dark, "/img/l3.png", std::nullopt, LevelImage, {"/img/l3.png"}},
    };
    std::int64_t level = 400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Levels 401, 402 and 403 are used, one for each case, so a file stored for an earlier
        // case cannot satisfy a later one.
        ++level;
        // Both addresses get a reply where they exist, so a wrong choice would still load a
        // picture and show up in the list of requests. The seed keeps the low eight bits of the
        // level: 401 becomes 145.
        for (const auto& path : {c.light, c.dark})
            if (path) backend().setReply("GET", *path, png(static_cast<std::uint8_t>(level), 10));
        backend().clearRequests();
        // Set before the card is made, so the first load already sees the appearance under test.
        driver->setAppearance(c.style);
        auto card = shownCard();
        ASSERT_TRUE(card);
        card->configureWithProgram(program("Program " + std::to_string(level), level, c.light, c.dark));
        ASSERT_TRUE(apitest::waitFor([&] { return card->programImageView()->image() != nullptr; }));
        EXPECT_EQ(imageRequests(), c.requests);
        // The requests show which address was used; this shows that the picture was stored under
        // the matching kind, which is where a later card would look for it.
        EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(*stored(c.kind, level)));
        // Takes the card out of the window so that the next case's change of appearance does not
        // reach it.
        card->removeFromSuperview();
    }

    // No level: only a file for level 0 could show; there is none, so nothing is asked or shown.
    backend().clearRequests();
    auto card = shownCard();
    card->configureWithProgram(program("No level", std::nullopt));
    // The condition is never true, so this simply waits out the 0.2 limit. A request started by
    // mistake gets time to arrive; checking at once could pass too early.
    apitest::waitFor([] { return false; }, 0.2);
    EXPECT_TRUE(imageRequests().empty());
    EXPECT_FALSE(card->programImageView()->image());
}

// Turning to dark appearance loads the dark file; a picture arriving for the card's earlier
// program is not shown on the program it shows now.
TEST_F(OptInProgramCellTest, AnAppearanceChangeReloadsAndALatePictureIsDropped) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    // Both files are in place before the card is configured, so the picture is expected at once,
    // with no waiting. The widths 6 and 7 tell the light file from the dark one.
    ASSERT_TRUE(platform::writeFileAtomically(*stored(LevelImage, 501), zovatest::testPNG(1, 6, 6)));
    ASSERT_TRUE(platform::writeFileAtomically(*stored(LevelDarkImage, 501), zovatest::testPNG(2, 7, 7)));
    card->configureWithProgram(program("Both files", 501, "/img/l501.png", "/img/d501.png"));
    ASSERT_TRUE(card->programImageView()->image());
    EXPECT_EQ(card->programImageView()->image()->width(), 6u);
    driver->setAppearance(UserInterfaceStyle::Dark);
    ASSERT_TRUE(card->programImageView()->image());
    EXPECT_EQ(card->programImageView()->image()->width(), 7u);
    driver->setAppearance(UserInterfaceStyle::Light);

    zovatest::HoldGate gate;
    // The gate holds this reply back until releaseAll, which lets the test choose the moment when
    // the picture arrives.
    backend().setHandler("GET", "/img/l502.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(3, 9); }));
    card->prepareForReuse();
    card->configureWithProgram(program("Late", 502, "/img/l502.png"));
    // Makes sure that the request for level 502 is really under way before the card moves on;
    // otherwise reuse might come before there was any late picture to drop.
    ASSERT_TRUE(gate.waitForArrivals(1));
    card->prepareForReuse();
    // Level 503 has no picture addresses, so any image seen on the card afterwards could only be
    // the late one.
    card->configureWithProgram(program("No picture", 503));
    gate.releaseAll();
    // The stored file proves that the download has finished. The fixed wait after it leaves time
    // for the picture to be handed to the card, so the empty image view means it was dropped and
    // not merely slow.
    ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(LevelImage, 502)); }));
    apitest::waitFor([] { return false; }, 0.3);
    EXPECT_FALSE(card->programImageView()->image()) << "the earlier program's picture reached the card";
    EXPECT_EQ(card->programTitleLabel()->text(), "No picture");
}

// The card's look once woken: a sideways gradient, rounded and clipped corners, a picture left alone
// by colour inversion and a small white capsule (the button's own background clear beneath it);
// the join title is upper-cased whatever case the downloaded text has.
TEST_F(OptInProgramCellTest, WakesAsARoundedCardWithAWhiteJoinCapsule) {
    platform::Error error;
    // Saves a lower-case join text for the locale of the fixture's learner, so that "JOIN NOW" can
    // only appear if the card reads this text and upper-cases it.
    ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
        platform::Dictionary{{"ZOVA", platform::Value(platform::Dictionary{{"VST.PROGRAM.OPT-IN.ALERT.JOIN", "join now"}})}}, "en_US", &error));
    // Comes after the save: the localizer has to forget texts it already holds before the card can
    // pick up the new one.
    zova::NUVLocalization::sharedLocalizer().clear();
    auto card = shownCard();
    zova::NUVLocalization::sharedLocalizer().clear();
    ASSERT_TRUE(card);
    card->configureWithProgram(program("Store leaders", std::nullopt));

    EXPECT_EQ(card->gradientView()->direction, zova::GradientDirection::horizontal);
    EXPECT_DOUBLE_EQ(card->layer()->cornerRadius(), 8);
    EXPECT_TRUE(card->clipsToBounds());
    EXPECT_TRUE(card->programImageView()->accessibilityIgnoresInvertColors());
    EXPECT_EQ(card->joinButton()->backgroundColor(), platform::Color::clear());
    // The white capsule is drawn by the button's configuration, which is why the view's own
    // background is checked to be clear just above.
    const auto& join = card->joinButton()->configuration();
    ASSERT_TRUE(join);
    EXPECT_EQ(join->title, "JOIN NOW");
    EXPECT_EQ(join->style, platform::ButtonConfiguration::Style::Filled);
    EXPECT_EQ(join->baseBackgroundColor, platform::Color::white());
    EXPECT_EQ(join->buttonSize, platform::ButtonConfiguration::ButtonSize::Small);
    EXPECT_EQ(join->cornerStyle, platform::ButtonConfiguration::CornerStyle::Capsule);
    EXPECT_EQ(join->contentInsets, (platform::EdgeInsets{4, 11, 4, 11}));
    // The spoken label follows the downloaded join text too, in the same upper-cased form as the
    // button.
    EXPECT_EQ(card->accessibilityLabel(), "Store leaders, Join to earn badges and rewards as you learn., JOIN NOW");
    zova::NUVLocalization::sharedLocalizer().clear();
}

// Discover measures a card that is in no window: it takes the key window's text size, and at an
// accessibility size the stacked texts need a taller card.
TEST_F(OptInProgramCellTest, AMeasuredCardFollowsTheKeyWindowsTextSize) {
    // Loads and measures a new card on each call, and returns the card with its height so that it
    // stays alive for the checks on its labels. The card is never added to a window, so
    // configureLayout is called directly to apply the text size.
    auto measure = [&] {
        auto card = OptInProgramCell::loadFromLayout();
        card->configureWithProgram(program("Customer care champions: the advanced track", std::nullopt));
        card->configureLayout();
        // The width of 322 is held at the high priority 1000, while the height of 0 has only 50,
        // so the content decides how tall the card becomes.
        return std::make_pair(card, card->systemLayoutSizeFitting({322, 0}, 1000, 50).height);
    };
    auto [large, largeHeight] = measure();
    EXPECT_EQ(large->labelsStackView()->axis(), LayoutAxis::Horizontal);
    // Changes the key window's text size between the two measurements; the second card is loaded
    // after it and has to find the new size without being in that window.
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
    auto [huge, hugeHeight] = measure();
    EXPECT_EQ(huge->labelsStackView()->axis(), LayoutAxis::Vertical);
    EXPECT_EQ(huge->programTitleLabel()->numberOfLines(), 4);
    // Asks for clearly more than a rounding difference: if the first card measured 120, the second
    // would have to be taller than 160.
    EXPECT_GT(hugeHeight, largeHeight + 40);
}

}  // namespace optinprogramcelltest
