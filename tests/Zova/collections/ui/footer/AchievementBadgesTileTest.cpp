/*
 * Checks the badge tile in its earned, not earned and repeated states, and the list that details
 * one badge. The tile cases put PNGs of different widths into storage, configure a tile already in
 * the window and read the image's width back to learn which picture it chose. One tile serves all
 * the cases of a test, so state left over from an earlier badge would show up in a later one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "FooterTestSupport.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/achievements/ui/AchievementBadgesCell.hpp"
#include "Zova/achievements/ui/AchievementBadgesDetailController.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace achievementbadgestiletest {

using platform::ContentSizeCategory;
using zova::AchievementBadgesCell;

class AchievementBadgesTileTest : public footertest::FooterTest {
protected:
    std::shared_ptr<AchievementBadgesCell> shownTile() {
        auto tile = AchievementBadgesCell::loadFromLayout();
        EXPECT_TRUE(tile);
        // A function that returns a value can't use ASSERT, so a failed load is recorded here and
        // null goes back; the callers stop on it themselves.
        if (!tile) return nullptr;
        tile->setFrame({20, 100, 118, 170});
        window->addSubview(tile);
        driver->runUntilIdle();
        return tile;
    }
    // The ASSERT ends this helper alone, not the test that called it, so a failed write shows up
    // again as a wrong picture width there.
    static void writePicture(std::int64_t kind, std::int64_t id, int width) {
        ASSERT_TRUE(platform::writeFileAtomically(*stored(kind, id), zovatest::testPNG(6, width, width)));
    }
};

// Earned: the colour picture, the title in the label colour and the date. Not earned: the grey
// picture (or a grey copy of the colour one), a grey title and no date. No picture at all: the
// small placeholder.
TEST_F(AchievementBadgesTileTest, ShowsThePictureTitleAndDateOfTheBadgesState) {
    // Badge 11 has a colour picture, 12 a grey one, 13 a colour one again and 14 none; the widths
    // 10, 12 and 14 tell them apart.
    writePicture(zova::NUVImageTypeAchievementBadge, 11, 10);
    writePicture(zova::NUVImageTypeAchievementBadgeGray, 12, 12);
    writePicture(zova::NUVImageTypeAchievementBadge, 13, 14);
    struct Case {
        const char* name;
        std::int64_t id;
        bool earned;
        std::uint32_t pictureWidth;  // 0: the placeholder
    } cases[] = {
        {"earned", 11, true, 10},
        {"not earned, grey picture on file", 12, false, 12},
        {"not earned, only the colour picture", 13, false, 14},
        {"earned, nothing on file", 14, true, 0},
    };
    auto placeholder = platform::Image::named("badgeSmallPlaceholder");
    ASSERT_TRUE(placeholder);
    auto tile = shownTile();
    ASSERT_TRUE(tile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes back to the blank state first, as a list would, so badge 11's date and picture
        // can't pass for badge 12's.
        tile->prepareForReuse();
        auto record = badge(c.id, "Service Star", c.earned);
        record->setTimestamp(1767268800000);  // midday, 1 January 2026 (UTC)
        tile->configure(record);
        EXPECT_EQ(tile->assetID(), c.id);
        EXPECT_EQ(tile->badge(), record);
        EXPECT_EQ(tile->badgeTitle()->text(), "Service Star");
        EXPECT_EQ(tile->badgeTitle()->textColor(), c.earned ? platform::SystemColor::label() : platform::SystemColor::systemGray());
        auto image = tile->badgeImageView()->image();
        ASSERT_TRUE(image);
        // A width of 0 in the case stands for the placeholder's own width, read from the image
        // rather than written down here.
        EXPECT_EQ(image->width(), c.pictureWidth ? c.pictureWidth : placeholder->width());
        const auto date = tile->badgeEarnedDate()->text().value_or("");
        if (c.earned) {
            // Looking for the year alone leaves the date format free. Midday UTC is still in 2026
            // from UTC-12 (midnight, 1 January) to UTC+14 (02:00, 2 January).
            EXPECT_NE(date.find("2026"), std::string::npos) << date;
        } else {
            // The label holds a single space rather than an empty string or no text at all.
            EXPECT_EQ(date, " ");
        }
        EXPECT_TRUE(tile->badgeCountLabel()->isHidden());
    }
    tile->prepareForReuse();
    EXPECT_FALSE(tile->badgeImageView()->image());
    EXPECT_EQ(tile->assetID(), 0);
}

// Two lines of title and a 90-point picture, three lines and 135 points at accessibility sizes;
// earned more than once, the count shows.
TEST_F(AchievementBadgesTileTest, FollowsTheTextSizeAndCountsRepeatedBadges) {
    auto tile = shownTile();
    ASSERT_TRUE(tile);
    struct Case {
        ContentSizeCategory category;
        int lines;
        double imageWidth;
    } cases[] = {{ContentSizeCategory::Large, 2, 90}, {ContentSizeCategory::AccessibilityMedium, 3, 135}, {ContentSizeCategory::Small, 2, 90}};
    // The tile has no badge yet: the size change alone must update it. Ending on Small after the
    // accessibility size shows that the lines and width come back down from 3 and 135 to 2 and 90.
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::contentSizeCategoryName(c.category));
        driver->setContentSizeCategory(c.category);
        EXPECT_EQ(tile->badgeTitle()->numberOfLines(), c.lines);
        EXPECT_EQ(tile->badgeImageViewWidthConstraint()->constant(), c.imageWidth);
    }
    auto record = badge(21, "Repeat", true);
    record->setTotalTimesEarned(3);
    tile->configure(record);
    EXPECT_FALSE(tile->badgeCountLabel()->isHidden());
    EXPECT_EQ(tile->badgeCountLabel()->text(), "3");
    EXPECT_EQ(tile->accessibilityUserInputLabels(), std::vector<std::string>{"Repeat"});
}

// The detail shows one row, with the title as its main text and the description as its detail
// text.
TEST_F(AchievementBadgesTileTest, TheDetailListsTheBadgesTitleAndDescription) {
    auto record = badge(31, "Service Star");
    record->metaData()->setDesc(std::string("Finish every service collection."));
    auto detail = std::make_shared<zova::AchievementBadgesDetailController>();
    // The record is set before the controller becomes the root, so it is in place by the time the
    // list is shown.
    detail->setAchievementBadge(record);
    window->setRootViewController(detail);
    driver->runUntilIdle();
    auto list = detail->listView();
    EXPECT_EQ(list->style(), platform::ListView::Style::InsetGrouped);
    ASSERT_EQ(list->numberOfItems(0), 1u);
    auto cell = list->cellForRow(platform::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "Service Star");
    EXPECT_EQ(cell->detailTextLabel()->text(), "Finish every service collection.");
}

}  // namespace achievementbadgestiletest
