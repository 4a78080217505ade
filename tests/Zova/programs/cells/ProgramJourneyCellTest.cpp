// The journey level: locked against unlocked; the level picture by appearance, file, memory
// cache and address (a dark appearance asks the dark kind even with only the light address); a
// late picture for a cell that moved on to another level; the upright bar, its thickness by text
// size and its first colour by the level's fraction; the spoken label.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/geometry/AffineTransform.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/GradientProgressView.hpp"
#include "Zova/programs/cells/ProgramJourneyCell.hpp"
#include "tests/Zova/programs/cells/ProgramMembershipJourneyTestSupport.hpp"

namespace programmembershipjourneytest {

using platform::ContentSizeCategory;
using platform::UserInterfaceStyle;
using zova::ProgramJourneyCell;

class ProgramJourneyCellTest : public ProgramCellsPictureTest {
protected:
    std::shared_ptr<ProgramJourneyCell> shownCell() { return shown<ProgramJourneyCell>({0, 100, 375, 140}); }
    std::shared_ptr<zova::NUVProgramLevel> journeyLevel(std::int64_t id, std::optional<std::string> light = std::nullopt,
                                                        std::optional<std::string> dark = std::nullopt) {
        auto made = level(id, std::move(light), std::move(dark));
        made->setLevelMessageJourney(std::string("Lead a huddle every week."));
        return made;
    }
    static platform::Color named(const char* name) { return *platform::Color::named(name); }
};

TEST_F(ProgramJourneyCellTest, ALockedLevelShowsTheGreyTileAndAnUnlockedOneItsPicture) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    storeFile(LevelImage, 41, 7);
    struct Case {
        bool locked;
        platform::Color text;
        float progress;
    } cases[] = {
        {true, platform::SystemColor::secondaryLabel(), 0},
        {false, platform::SystemColor::label(), 1},
        {true, platform::SystemColor::secondaryLabel(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locked ? "locked" : "unlocked");
        cell->configureWithLevel(journeyLevel(41), c.locked);
        EXPECT_EQ(cell->titleLabel()->text(), "Level 41");
        EXPECT_EQ(cell->subtitleLabel()->text(), "Lead a huddle every week.");
        EXPECT_EQ(cell->titleLabel()->textColor(), c.text);
        EXPECT_EQ(cell->subtitleLabel()->textColor(), c.text);
        EXPECT_EQ(cell->imageViewHolder()->isHidden(), !c.locked);
        EXPECT_EQ(cell->levelImageView()->isHidden(), c.locked);
        EXPECT_FLOAT_EQ(cell->gradientProgressView()->progress(), c.progress);
        if (c.locked) {
            auto lock = cell->journeyImageView()->image();
            ASSERT_TRUE(lock);
            EXPECT_EQ(lock->name(), "lock.fill");
            EXPECT_EQ(lock->renderingMode(), platform::ImageRenderingMode::AlwaysOriginal) << "drawn grey, not in a tint";
            EXPECT_EQ(cell->journeyImageView()->tintColor(), platform::SystemColor::systemGray());
            EXPECT_EQ(cell->imageViewHolder()->backgroundColor(), platform::SystemColor::systemGray5());
            EXPECT_DOUBLE_EQ(cell->imageViewHolder()->layer()->cornerRadius(), 4);
            EXPECT_TRUE(cell->imageViewHolder()->layer()->masksToBounds());
        } else {
            EXPECT_EQ(shownWidth(cell->levelImageView()), 7u);
        }
    }
    EXPECT_DOUBLE_EQ(cell->levelImageView()->layer()->cornerRadius(), 4);
}

// Which picture an unlocked level asks for: in a dark appearance always the dark kind, from the
// dark address or else the light one; the stored file or the memory cache without a request.
TEST_F(ProgramJourneyCellTest, TheLevelPictureFollowsAppearanceFileAndAddress) {
    struct Case {
        const char* name;
        UserInterfaceStyle style;
        bool lightAddress, darkAddress;
        bool fileStoredBefore;
        std::int64_t kind;
        const char* request;  // %d: the case's level; none: no request
    } cases[] = {
        {"light, downloaded", UserInterfaceStyle::Light, true, true, false, LevelImage, "/img/l%d.png"},
        {"dark, the dark address", UserInterfaceStyle::Dark, true, true, false, LevelDarkImage, "/img/d%d.png"},
        {"dark with only the light address", UserInterfaceStyle::Dark, true, false, false, LevelDarkImage, "/img/l%d.png"},
        {"light, from the file", UserInterfaceStyle::Light, true, true, true, LevelImage, nullptr},
        {"dark, from the dark file", UserInterfaceStyle::Dark, true, false, true, LevelDarkImage, nullptr},
    };
    std::int64_t id = 700;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        const int width = static_cast<int>(id - 700);
        auto withID = [id](std::string text) { return text.replace(text.find("%d"), 2, std::to_string(id)); };
        const std::string light = withID("/img/l%d.png"), dark = withID("/img/d%d.png");
        serve(light, width);
        serve(dark, 20 + width);
        if (c.fileStoredBefore) storeFile(c.kind, id, 40 + width);
        backend().clearRequests();
        driver->setAppearance(c.style);
        auto cell = shownCell();
        ASSERT_TRUE(cell);
        cell->configureWithLevel(journeyLevel(id, c.lightAddress ? std::optional(light) : std::nullopt,
                                              c.darkAddress ? std::optional(dark) : std::nullopt),
                                 false);
        std::uint32_t expected = static_cast<std::uint32_t>(width);
        if (c.fileStoredBefore) expected = static_cast<std::uint32_t>(40 + width);
        else if (c.request && std::string(c.request).find("/d") != std::string::npos) expected = static_cast<std::uint32_t>(20 + width);
        if (!c.request) { EXPECT_EQ(shownWidth(cell->levelImageView()), expected) << "shown at once"; }
        EXPECT_TRUE(waitFor([&] { return shownWidth(cell->levelImageView()) == expected; })) << shownWidth(cell->levelImageView());
        settle();
        EXPECT_EQ(imageRequests(), c.request ? std::vector<std::string>{withID(c.request)} : std::vector<std::string>{});
        EXPECT_TRUE(fileStored(c.kind, id));
        cell->removeFromSuperview();
    }
}

// A picture once shown stays in the memory cache: gone from disk, it shows without a request.
// A level without any address asks nothing and the cell keeps the picture it had.
TEST_F(ProgramJourneyCellTest, TheMemoryCacheAnswersAndNothingToLoadKeepsThePicture) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    storeFile(LevelImage, 81, 8);
    cell->configureWithLevel(journeyLevel(81, "/img/l81.png"), false);
    ASSERT_EQ(shownWidth(cell->levelImageView()), 8u);
    ASSERT_TRUE(platform::FileManager::defaultManager().removeItem(*stored(LevelImage, 81)));
    cell->configureWithLevel(journeyLevel(81, "/img/l81.png"), false);
    EXPECT_EQ(shownWidth(cell->levelImageView()), 8u);

    cell->configureWithLevel(journeyLevel(82), false);
    settle();
    EXPECT_EQ(shownWidth(cell->levelImageView()), 8u) << "no picture and no download keep what was shown";
    EXPECT_TRUE(imageRequests().empty());
}

// A cell reused while its level's picture downloads never shows that picture on the next level.
TEST_F(ProgramJourneyCellTest, ALatePictureForAnEarlierLevelIsDropped) {
    struct Case {
        const char* name;
        bool nextLocked;
        std::uint32_t shows;
    } cases[] = {
        {"reused for a level with its own picture", false, 6},
        {"reused for a locked level", true, 0},
    };
    std::int64_t id = 900;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        const std::string late = "/img/late" + std::to_string(id) + ".png";
        auto cell = shownCell();
        ASSERT_TRUE(cell);
        lateArrival(
            late, id, [&] { cell->configureWithLevel(journeyLevel(id, late), false); },
            [&] {
                storeFile(LevelImage, id + 50, 6);
                cell->configureWithLevel(journeyLevel(id + 50), c.nextLocked);
            });
        EXPECT_EQ(shownWidth(cell->levelImageView()), c.shows) << "the earlier level's picture reached the cell";
        cell->removeFromSuperview();
    }
}

// The bar stands upright along its holder, as thick as 10 points scaled for captions, and fully
// round at every text size.
TEST_F(ProgramJourneyCellTest, TheBarIsUprightThickerAtLargerTextAndStaysRound) {
    for (auto category : {ContentSizeCategory::Large, ContentSizeCategory::ExtraExtraLarge,
                          ContentSizeCategory::AccessibilityExtraExtraExtraLarge}) {
        SCOPED_TRACE(platform::contentSizeCategoryName(category));
        driver->setContentSizeCategory(category);
        auto cell = shownCell();
        ASSERT_TRUE(cell);
        cell->configureWithLevel(journeyLevel(12), false);
        cell->layoutIfNeeded();
        auto bar = cell->gradientProgressView();
        const double thickness = platform::FontMetrics(platform::TextStyle::Caption1).scaledValue(10, category);
        if (category == ContentSizeCategory::Large) { EXPECT_DOUBLE_EQ(thickness, 10); }
        else { EXPECT_GT(thickness, 10); }
        EXPECT_DOUBLE_EQ(cell->progressViewHeightConstraint()->constant(), thickness);
        EXPECT_DOUBLE_EQ(bar->layer()->cornerRadius(), thickness / 2);
        EXPECT_TRUE(bar->layer()->masksToBounds());
        EXPECT_TRUE(bar->clipsToBounds());
        EXPECT_FALSE(bar->translatesAutoresizingMaskIntoConstraints());
        EXPECT_EQ(bar->transform(), platform::AffineTransform::makeRotation(-std::numbers::pi / 2));
        // Turned upright: as long as its holder is tall, as wide on screen as it is thick.
        EXPECT_NEAR(bar->bounds().height(), thickness, 0.5);
        EXPECT_NEAR(bar->bounds().width(), cell->progressViewHolder()->bounds().height(), 0.5);
        EXPECT_GT(bar->frame().height(), 2 * bar->frame().width());
        EXPECT_GT(bar->imagesMade(), 0) << "the gradient is drawn at the bar's size";
        cell->removeFromSuperview();
    }

    // A text-size change on a shown cell thickens its bar too.
    driver->setContentSizeCategory(ContentSizeCategory::Large);
    auto cell = shownCell();
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    const double thickness =
        platform::FontMetrics(platform::TextStyle::Caption1).scaledValue(10, ContentSizeCategory::AccessibilityLarge);
    EXPECT_DOUBLE_EQ(cell->progressViewHeightConstraint()->constant(), thickness);
    EXPECT_DOUBLE_EQ(cell->gradientProgressView()->layer()->cornerRadius(), thickness / 2);
}

// The bar's first colour sits at the level's fraction between the light and the dark blue, also
// when the fraction is set after the cell woke; the second is the dark blue.
TEST_F(ProgramJourneyCellTest, TheBarsFirstColourFollowsTheFraction) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    auto bar = cell->gradientProgressView();
    const auto light = named("GradientBlueLight"), dark = named("GradientBlueDark");
    EXPECT_EQ(cell->percentage(), 0);
    EXPECT_EQ(bar->firstColor(), light);
    EXPECT_EQ(bar->secondColor(), dark);
    EXPECT_EQ(cell->secondColor(), dark);
    struct Case {
        double fraction;
        double red;  // of the first colour
    } cases[] = {{1, dark.r}, {0.5, (light.r + dark.r) / 2}, {1.7, dark.r}, {-0.2, light.r}, {0, light.r}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        cell->setPercentage(c.fraction);
        EXPECT_NEAR(bar->firstColor().r, c.red, 1e-6);
        EXPECT_EQ(bar->secondColor(), dark);
    }
    cell->setPercentage(0.5);
    cell->configureWithLevel(journeyLevel(3), true);
    EXPECT_NEAR(bar->firstColor().r, (light.r + dark.r) / 2, 1e-6) << "configuring keeps the colours";
}

// Title and message, and the progress towards the level only while the bar's holder shows.
TEST_F(ProgramJourneyCellTest, SpeaksTitleMessageAndTheBarsProgressWhileShown) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    cell->configureWithLevel(journeyLevel(5), false);
    cell->gradientProgressView()->setProgress(0.5);
    cell->progressViewHolder()->setHidden(true);
    EXPECT_EQ(cell->accessibilityLabel(), "Level 5, Lead a huddle every week.");
    cell->progressViewHolder()->setHidden(false);
    EXPECT_EQ(cell->accessibilityLabel(), "Level 5, Lead a huddle every week., , 50 percent complete towards Level 5");
    cell->gradientProgressView()->setProgress(0.999f);
    EXPECT_EQ(cell->accessibilityLabel(), "Level 5, Lead a huddle every week., , 99 percent complete towards Level 5");
    cell->setAccessibilityLabel("ignored");
    EXPECT_NE(cell->accessibilityLabel(), "ignored");
    EXPECT_EQ(cell->accessibilityUserInputLabels(), std::vector<std::string>{"Level 5"});
    EXPECT_TRUE(cell->isAccessibilityElement());
    const auto& order = cell->accessibilityElements();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].lock(), cell->titleLabel());
    EXPECT_EQ(order[1].lock(), cell->subtitleLabel());
    EXPECT_EQ(order[2].lock(), cell->gradientProgressView());
}

}  // namespace programmembershipjourneytest
