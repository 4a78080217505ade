// The history timeline row: the bar's constraints and separator by the row's place in its section
// (through the history list in a window); a missed task's badge and absolute due date against a
// done task's completion date; the date patterns by year and text size with their line breaks;
// the text-size layouts by size class; badge rows on their own colours with their picture from
// the file or the download, a late picture for another badge dropped, the earned-date fallback;
// and the spoken label.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/ui/StatusLabel.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/ui/journeys/HistoryItem.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewCell.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewController.hpp"
#include "tests/Zova/programs/ui/journeys/history/ProgramRowsTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace programhistorycelltest {

using platform::ContentSizeCategory;
using zova::HistoryItem;
using zova::HistoryType;
using zova::ProgramHistoryTableViewCell;
using Position = ProgramHistoryTableViewCell::CellPosition;

// Together with a badge's id this picks the file through stored(). It has to match the kind the
// row uses: the tests write pictures there beforehand and also wait for downloads to appear there.
constexpr std::int64_t BadgeImage = 18;

// Milliseconds of a UTC wall-clock time. The manual clock stands in May 2033.
constexpr std::int64_t utc(int year, int month, int day, int hour = 12) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end. January 7, 2033 is handled as part of 2032.
    year -= month <= 2;
    // Integer division rounds towards zero, so negative years are shifted by 399 first to round
    // down. That keeps yoe between 0 and 399.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    // Day of the year, with March 1 as 0. April 1 gives (153 * 1 + 2) / 5 = 31, and February 14
    // gives (153 * 11 + 2) / 5 + 13 = 350.
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A block of 400 years has 146097 days, and 719468 moves the zero to January 1, 1970. That day
    // gives era 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    // The default hour is noon because the rows show New York time: noon UTC is morning there on
    // the same date, while an early UTC hour would fall on the day before.
    return days * 86'400'000 + static_cast<std::int64_t>(hour) * 3'600'000;
}

class ProgramHistoryCellTest : public programrowstest::ProgramRowsTest {
protected:
    // The expected texts, such as "Apr 30" and "Completed", are English, so the locale is fixed
    // after the base set-up. It is set through a static call and so is not tied to the fixture's
    // lifetime; TearDown has to reset it.
    void SetUp() override {
        ProgramRowsTest::SetUp();
        platform::Locale::setCurrent("en_US");
    }
    void TearDown() override {
        platform::Locale::resetCurrent();
        ProgramRowsTest::TearDown();
    }

    // Returns null after a failed load, since a fatal assertion cannot be used in a function that
    // returns a value. Callers therefore assert the result before using it. The row is in the
    // window and the driver idle by the time it is returned.
    std::shared_ptr<ProgramHistoryTableViewCell> shownCell() {
        auto cell = ProgramHistoryTableViewCell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame({0, 100, 375, 90});
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
    // Empty optionals are passed on as they are, so a test can have a record that really lacks its
    // title or one of its dates.
    std::shared_ptr<zova::NUVProgramHistory> task(std::optional<std::string> title, bool completed, std::optional<std::int64_t> completion,
                                                  std::optional<std::int64_t> end) {
        auto record = main()->insert<zova::NUVProgramHistory>();
        record->setTitle(title);
        record->setCompleted(completed);
        record->setCompletionDate(completion);
        record->setEndDate(end);
        return record;
    }
    // Filled by position in the tests: title, background, text colour, picture path. An empty
    // field leaves the definition without that value, which is how the tests reach the row's
    // fallbacks.
    struct BadgeLook {
        std::optional<std::string> title, background, text, imagePath;
    };
    // A badge takes two records: the definition with its look, and the learner's own with the time
    // earned. Both get the same id and are joined by setMetaData. The picture address is set just
    // when a path is given, so other badges have nothing to download.
    std::shared_ptr<zova::NUVAchievementBadgeUserData> badge(std::int64_t id, std::optional<std::int64_t> timestamp, const BadgeLook& look) {
        auto definition = main()->insert<zova::NUVAchievementBadgeMetaData>();
        definition->setBadgeID(id);
        definition->setTitle(look.title);
        definition->setBackgroundColor(look.background);
        definition->setTextColor(look.text);
        if (look.imagePath) definition->setBadgeImageURL(url(*look.imagePath));
        auto record = main()->insert<zova::NUVAchievementBadgeUserData>();
        record->setBadgeID(id);
        record->setTimestamp(timestamp);
        record->setMetaData(definition);
        return record;
    }
    // The item's title and sort date stay at their defaults. The row's title therefore has to come
    // from the badge's definition, and the item adds nothing but the earned date.
    static HistoryItem badgeItem(std::shared_ptr<zova::NUVAchievementBadgeUserData> record, std::optional<std::int64_t> earned) {
        HistoryItem item;
        item.history = std::move(record);
        item.assetType = HistoryType::Badge;
        item.dateEarnedTimestamp = earned;
        return item;
    }
    static HistoryItem taskItem(std::shared_ptr<zova::NUVProgramHistory> record) {
        HistoryItem item;
        item.history = std::move(record);
        return item;
    }
    // The marker keeps a label without text apart from one set to an empty string; the tests that
    // expect "" need the second.
    static std::string dateText(const ProgramHistoryTableViewCell& cell) { return cell.dateLabel()->text().value_or("<none>"); }
    // The pictures are told apart by width: each one a test stores or serves has its own, such as
    // 11, 9, 13 or 7 pixels, and 0 means that no picture is set.
    static std::uint32_t badgeWidth(const ProgramHistoryTableViewCell& cell) {
        auto image = cell.imageAndLabelImageView()->image();
        return image ? image->width() : 0;
    }
    // An empty list gives false whichever state is asked for. Otherwise a cell that had lost its
    // constraints would pass both layout checks with nothing compared.
    static bool allActive(const std::vector<std::shared_ptr<platform::LayoutConstraint>>& list, bool active) {
        if (list.empty()) return false;
        for (const auto& constraint : list)
            if (constraint->isActive() != active) return false;
        return true;
    }
};

TEST_F(ProgramHistoryCellTest, WakesEmptyWithItsBorderAndSmoothBadgePicture) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->date());
    EXPECT_EQ(dateText(*cell), "");
    EXPECT_EQ(cell->titleLabel()->text().value_or(""), "");
    EXPECT_EQ(cell->statusLabel()->text().value_or(""), "");
    // This checks that no style has been chosen yet, not that a style has the value false.
    EXPECT_FALSE(cell->timelineOrnamentStyle());
    EXPECT_EQ(cell->cellPosition(), Position::middle);
    auto container = cell->imageAndLabelContainerView();
    EXPECT_DOUBLE_EQ(container->layer()->borderWidth(), 0.5);
    EXPECT_EQ(container->layer()->borderColor(), zova::NUVColorAdditions::namedColor("imageBorder"));
    auto picture = cell->imageAndLabelImageView()->layer();
    EXPECT_EQ(picture->minificationFilter(), "trilinear");
    EXPECT_TRUE(picture->shouldRasterize());
    // The layout file's constraint lists are held by the cell itself, and every outlet is there.
    EXPECT_GE(cell->defaultSizeCategoryConstraints().size(), 2u);
    EXPECT_GE(cell->accessibilitySizeCategoryConstraints().size(), 2u);
    for (auto constraint : {cell->timelineBarTopToSuperviewConstraint(), cell->timelineBarBottomToSuperviewConstraint(),
                            cell->timelineBarFirstCellConstraint(), cell->timelineBarLastCellConstraint()})
        EXPECT_TRUE(constraint) << "a bar constraint was let go";

    // Built directly, the cell has no layout file behind it and so no labels or constraints;
    // configuring it must cope with that.
    ProgramHistoryTableViewCell inCode;
    EXPECT_FALSE(inCode.date());
    EXPECT_EQ(inCode.cellPosition(), Position::middle);
    inCode.configureWithHistory(*task("No outlets", true, 1, 1), platform::IndexPath{0, 0});
    // The date and title are spoken from their labels, which do not exist here. Of the three parts
    // just the status is left, although the record has a title and a date.
    EXPECT_EQ(inCode.accessibilityLabel(), text(ProgramHistoryTableViewCell::CompletedKey));
}

// Through the history list: each row's place in sections of one, two and three rows decides the
// bar's constraints and the separator.
TEST_F(ProgramHistoryCellTest, TheBarFollowsTheRowsPlaceInItsSection) {
    // The fields top and bottom say whether the bar runs to that edge of the row, first and last
    // whether the constraint for an end row is on, and separator whether the line is visible.
    struct Expect {
        Position position;
        bool top, bottom, first, last, separator;
    };
    // A single row has no neighbour to be joined to, so all four bar constraints are off, unlike a
    // first or last row, which still reaches one edge.
    const Expect single{Position::none, false, false, false, false, false};
    const Expect first{Position::first, false, true, true, false, true};
    const Expect middle{Position::middle, true, true, false, false, true};
    const Expect last{Position::last, true, false, false, true, false};
    struct Case {
        std::size_t rows;
        std::vector<Expect> expected;
    } cases[] = {
        {1, {single}},
        {2, {first, last}},
        {3, {first, middle, last}},
    };
    auto check = [](const ProgramHistoryTableViewCell& cell, const Expect& want) {
        EXPECT_EQ(cell.cellPosition(), want.position);
        EXPECT_EQ(cell.timelineBarTopToSuperviewConstraint()->isActive(), want.top);
        EXPECT_EQ(cell.timelineBarBottomToSuperviewConstraint()->isActive(), want.bottom);
        EXPECT_EQ(cell.timelineBarFirstCellConstraint()->isActive(), want.first);
        EXPECT_EQ(cell.timelineBarLastCellConstraint()->isActive(), want.last);
        EXPECT_EQ(!cell.separatorLine()->isHidden(), want.separator);
    };
    // Declared outside the loop because the reuse walk below needs the list of the last case. That
    // case must stay the one with three rows, or the places in the walk no longer fit.
    std::shared_ptr<zova::ProgramHistoryTableViewController> screen;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        screen = std::make_shared<zova::ProgramHistoryTableViewController>();
        for (std::size_t i = 0; i < c.rows; ++i)
            screen->history.push_back(taskItem(task("Task " + std::to_string(i), true, utc(2033, 4, 1 + int(i)), std::nullopt)));
        // The rows are pushed into history before the screen goes into the window, so they are
        // there when the list is first built.
        window->setRootViewController(platform::NavigationController::withRoot(screen));
        driver->runUntilIdle();
        auto list = screen->listView();
        ASSERT_EQ(list->numberOfRows(0), c.rows);
        for (std::size_t row = 0; row < c.rows; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            auto cell = std::dynamic_pointer_cast<ProgramHistoryTableViewCell>(list->cellForRow(platform::IndexPath::forRow(row, 0)));
            ASSERT_TRUE(cell);
            check(*cell, c.expected[row]);
        }
    }

    // One row reused at every place of the three-row section in turn: nothing of the place before
    // stays switched on.
    auto reused = ProgramHistoryTableViewCell::loadFromLayout();
    ASSERT_TRUE(reused);
    // The list does not show this cell. Being given the list and a path is enough for it to work
    // out its place: row 2 of 3 is the last.
    reused->setTableView(screen->listView());
    auto record = task("Reused", true, utc(2033, 4, 9), std::nullopt);
    const struct {
        std::size_t row;
        // The cell wakes as a middle row, so together with that start the six steps cover every
        // change from one of the three places to another, in both directions.
        Expect want;
    } walk[] = {{2, last}, {1, middle}, {0, first}, {2, last}, {0, first}, {1, middle}};
    for (const auto& step : walk) {
        SCOPED_TRACE("reused at row " + std::to_string(step.row));
        reused->configureWithHistory(*record, platform::IndexPath::forRow(step.row, 0));
        check(*reused, step.want);
    }
}

// Without a list, or a path the list does not know, the place stays as it was.
TEST_F(ProgramHistoryCellTest, WithoutAListThePlaceStays) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    auto record = task("Alone", true, utc(2033, 4, 2), std::nullopt);
    // A path but no list: the section's row count is unknown, so the row stays in the middle, with
    // the bar running to both edges.
    cell->configureWithHistory(*record, platform::IndexPath{0, 0});
    EXPECT_EQ(cell->cellPosition(), Position::middle);
    EXPECT_TRUE(cell->timelineBarTopToSuperviewConstraint()->isActive());
    EXPECT_TRUE(cell->timelineBarBottomToSuperviewConstraint()->isActive());
    auto list = std::make_shared<platform::ListView>(platform::Rect{0, 0, 375, 400}, platform::ListView::Style::Plain);
    cell->setTableView(list);
    // Now the other half is missing: there is a list, but no path to look up in it.
    cell->configureWithHistory(*record, std::nullopt);
    EXPECT_EQ(cell->cellPosition(), Position::middle) << "a cell the list does not show has no path";
}

// A done task: the filled circle, no badge, its completion date as it is. A missed one: the
// hollow circle, the upper-case badge on Lipstick, its due day read as an absolute day (a server
// midnight in UTC stays that day in New York, where it is still the evening before).
TEST_F(ProgramHistoryCellTest, AMissedTaskShowsItsBadgeAndDueDayADoneTaskItsCompletion) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    // The record also has a completion date, April 29, so "Apr 30" shows that a missed task is
    // dated by its end. Read as a moment in New York, that midnight would give April 29 as well.
    cell->configureWithHistory(*task("Cash office audit", false, utc(2033, 4, 29), utc(2033, 4, 30, 0)), std::nullopt);
    EXPECT_EQ(cell->timelineOrnamentStyle(), ProgramHistoryTableViewCell::TimelineOrnamentStyle::circle);
    EXPECT_EQ(cell->timelineOrnamentImageView()->image()->name(), "circle");
    EXPECT_FALSE(cell->statusLabel()->isHidden());
    EXPECT_FALSE(cell->statusLabelSpacerView()->isHidden());
    EXPECT_EQ(cell->statusLabel()->text(), "MISSED");
    EXPECT_EQ(cell->statusLabel()->backgroundColor(), zova::NUVColorAdditions::namedColor("Lipstick"));
    EXPECT_EQ(dateText(*cell), "Apr 30");
    EXPECT_FALSE(cell->taskStackView()->isHidden());
    EXPECT_TRUE(cell->imageAndLabelContainerView()->isHidden());

    // The same cell is used again, so the badge of the missed task has to be hidden, not merely
    // left unset. The due date is there too and must not be used: 2 am UTC on April 2 is still
    // April 1 in New York.
    cell->configureWithHistory(*task("Stock count", true, utc(2033, 4, 2, 2), utc(2033, 4, 30, 0)), std::nullopt);
    EXPECT_EQ(cell->timelineOrnamentStyle(), ProgramHistoryTableViewCell::TimelineOrnamentStyle::circleFill);
    EXPECT_EQ(cell->timelineOrnamentImageView()->image()->name(), "circle.fill");
    // The spacer is hidden along with the label; left visible, it would still count as a shown
    // view next to a badge that is gone.
    EXPECT_TRUE(cell->statusLabel()->isHidden());
    EXPECT_TRUE(cell->statusLabelSpacerView()->isHidden());
    EXPECT_EQ(dateText(*cell), "Apr 1") << "10 pm in New York, as completed";
    EXPECT_EQ(cell->titleLabel()->text(), "Stock count");

    // Missing dates count as the first instant of 1970.
    cell->configureWithHistory(*task("No dates", true, std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(cell->date()->millisecondsSince1970(), 0);
}

// The pattern by year and text size; "\n" in it breaks the line. Reformatted when the text size
// changes, and whenever the date is set.
TEST_F(ProgramHistoryCellTest, TheDatePatternFollowsTheYearAndTheTextSize) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    struct Case {
        const char* name;
        std::int64_t when;
        ContentSizeCategory category;
        const char* shown;
    } cases[] = {
        {"this year", utc(2033, 3, 5), ContentSizeCategory::Large, "Mar 5"},
        {"this year, large text", utc(2033, 3, 5), ContentSizeCategory::AccessibilityExtraLarge, "Mar 5"},
        {"another year", utc(2031, 11, 20), ContentSizeCategory::Large, "Nov 20\n2031"},
        {"another year, largest non-accessibility size", utc(2031, 11, 20), ContentSizeCategory::ExtraExtraExtraLarge, "Nov 20\n2031"},
        {"another year, accessibility size", utc(2031, 11, 20), ContentSizeCategory::AccessibilityMedium, "November 20, 2031"},
        {"next year", utc(2034, 1, 2), ContentSizeCategory::Small, "Jan 2\n2034"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text size is set before the date, so setDate already formats for it. The expected
        // texts rest on the clock standing in 2033: both 2031 and 2034 count as another year.
        driver->setContentSizeCategory(c.category);
        // The timestamp passes through a double without loss: these values are about 2 * 10^12,
        // far below 2^53, up to which whole numbers are exact.
        cell->setDate(zova::NUVDateAdditions::dateFromTimeStamp(static_cast<double>(c.when)));
        EXPECT_EQ(dateText(*cell), c.shown);
    }
    // The text size changing under a date already shown.
    cell->setDate(zova::NUVDateAdditions::dateFromTimeStamp(static_cast<double>(utc(2031, 11, 20))));
    // The date is not set again from here on. Small to Large leaves the text the same; the step to
    // AccessibilityLarge changes it, and so shows that the row reformats by itself.
    driver->setContentSizeCategory(ContentSizeCategory::Large);
    EXPECT_EQ(dateText(*cell), "Nov 20\n2031");
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    EXPECT_EQ(dateText(*cell), "November 20, 2031");
    cell->setDate(std::nullopt);
    EXPECT_EQ(dateText(*cell), "");
}

// The accessibility layout from extra-extra-large in a compact width, only from accessibility-large
// in a regular one; the date then aligns naturally, else to the trailing side.
TEST_F(ProgramHistoryCellTest, TheLargeTextLayoutDependsOnTheWidthClass) {
    // The tablet profile stands for the regular width and the phone for the compact one.
    // AccessibilityMedium is in the table for both because the two differ there: large layout on
    // the phone, default layout on the tablet.
    struct Case {
        bool tablet;
        ContentSizeCategory category;
        bool accessibility;
    } cases[] = {
        {false, ContentSizeCategory::ExtraLarge, false},
        {false, ContentSizeCategory::ExtraExtraLarge, true},
        {false, ContentSizeCategory::AccessibilityMedium, true},
        {true, ContentSizeCategory::ExtraExtraLarge, false},
        {true, ContentSizeCategory::AccessibilityMedium, false},
        {true, ContentSizeCategory::AccessibilityLarge, true},
        {false, ContentSizeCategory::Large, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tablet ? "tablet " : "phone ") + std::string(platform::contentSizeCategoryName(c.category)));
        auto profile = c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone();
        profile.contentSizeCategory = c.category;
        // The profile is applied before the cell is loaded, so each case starts with a fresh row
        // under its own size and nothing carries over from the case before.
        driver->applyProfile(profile);
        auto cell = shownCell();
        ASSERT_TRUE(cell);
        cell->configureWithHistory(*task("Layout", true, utc(2033, 4, 2), std::nullopt), std::nullopt);
        EXPECT_EQ(cell->usesAccessibilityLayout(), c.accessibility);
        // The two lists are checked for opposite states, so exactly one layout is on. With both
        // on, their constraints could conflict; with both off, the row would lack part of its
        // layout.
        EXPECT_TRUE(allActive(cell->accessibilitySizeCategoryConstraints(), c.accessibility));
        EXPECT_TRUE(allActive(cell->defaultSizeCategoryConstraints(), !c.accessibility));
        EXPECT_EQ(cell->dateLabel()->textAlignment(), c.accessibility ? platform::TextAlignment::Natural : platform::TextAlignment::Right);
        // Each layout measures: the row has a height of its own.
        const double height = cell->systemLayoutSizeFitting({cell->bounds().width(), 0}, 1000, 50).height;
        EXPECT_GT(height, 20);
        EXPECT_LT(height, 400);
        cell->removeFromSuperview();
    }
}

// A badge row: the container on the badge's colours (a missing colour keeps the one before), the
// star, the badge's own date or the item's earned date, the picture from its file.
TEST_F(ProgramHistoryCellTest, ABadgeRowTakesItsColoursDateAndPicture) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    // The file is written before the row is configured, so the picture is expected at once,
    // without waiting for a download.
    ASSERT_TRUE(platform::writeFileAtomically(*stored(BadgeImage, 81), zovatest::testPNG(1, 11, 11)));
    auto first = badge(81, utc(2033, 2, 14), {"Customer champion", "#1F4E79", "#FFFFFF", std::nullopt});
    // The item carries a different earned date, in 2030. Had the row used it, the text would show
    // another day and a second line with the year.
    cell->configureWithBadge(*first, badgeItem(first, utc(2030, 1, 1)), std::nullopt);
    EXPECT_TRUE(cell->taskStackView()->isHidden());
    EXPECT_FALSE(cell->imageAndLabelContainerView()->isHidden());
    EXPECT_EQ(cell->imageAndLabelContainerView()->backgroundColor(), platform::Color::fromHex(0x1F4E79));
    EXPECT_EQ(cell->imageAndLabelLabel()->textColor(), platform::Color::fromHex(0xFFFFFF));
    EXPECT_EQ(cell->imageAndLabelLabel()->text(), "Customer champion");
    EXPECT_EQ(cell->timelineOrnamentStyle(), ProgramHistoryTableViewCell::TimelineOrnamentStyle::starFill);
    EXPECT_EQ(cell->timelineOrnamentImageView()->image()->name(), "star.fill");
    EXPECT_EQ(dateText(*cell), "Feb 14") << "the badge's own date";
    EXPECT_EQ(badgeWidth(*cell), 11u);

    // Zero and negative times count as missing, so the item's earned date takes over; with
    // neither, the date is 0, the start of 1970.
    struct Case {
        const char* name;
        std::optional<std::int64_t> timestamp, earned;
        std::int64_t shown;
    } dates[] = {
        {"no date of its own", 0, utc(2033, 3, 9), utc(2033, 3, 9)},
        {"none at all", std::nullopt, std::nullopt, 0},
        {"a negative date", -5, utc(2033, 3, 10), utc(2033, 3, 10)},
    };
    for (const auto& c : dates) {
        SCOPED_TRACE(c.name);
        auto plain = badge(82, c.timestamp, {std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        // The plain badge has no colours, so the row still shows those of badge 81. The title is
        // treated differently: a missing one clears the label instead of leaving "Customer
        // champion".
        cell->configureWithBadge(*plain, badgeItem(plain, c.earned), std::nullopt);
        EXPECT_EQ(cell->date()->millisecondsSince1970(), c.shown);
        EXPECT_EQ(cell->imageAndLabelContainerView()->backgroundColor(), platform::Color::fromHex(0x1F4E79)) << "kept";
        EXPECT_EQ(cell->imageAndLabelLabel()->textColor(), platform::Color::fromHex(0xFFFFFF)) << "kept";
        EXPECT_EQ(cell->imageAndLabelLabel()->text().value_or(""), "") << "no title empties the label";
    }
}

// Without a file the picture is downloaded as kind 18 and read from its file; a row reused for
// another badge before that picture is in keeps the other badge's.
TEST_F(ProgramHistoryCellTest, ABadgePictureIsDownloadedAndALateOneForAnotherBadgeDropped) {
    backend().setReply("GET", "/img/b91.png", png(2, 9, 9));
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    auto fetched = badge(91, utc(2033, 2, 1), {"Fetched", std::nullopt, std::nullopt, "/img/b91.png"});
    cell->configureWithBadge(*fetched, badgeItem(fetched, std::nullopt), std::nullopt);
    // Right after configuring there is neither a file nor an earlier picture, so the width is 0
    // until the reply has come in.
    EXPECT_EQ(badgeWidth(*cell), 0u);
    ASSERT_TRUE(waitFor([&] { return badgeWidth(*cell) == 9u; }));
    EXPECT_EQ(imageRequests(), (std::vector<std::string>{"/img/b91.png"}));

    struct Case {
        const char* name;
        bool secondOnDisk;
        std::uint32_t shownAfter;
    } cases[] = {{"the other badge's picture on disk", true, 13},
                 // Keeps what it showed before: the picture of the first case's other badge.
                 {"the other badge without a picture", false, 13}};
    // Each case uses two ids, 92 and 93, then 94 and 95. Fresh ids keep a file stored by the first
    // case from being found by the second.
    std::int64_t id = 92;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zovatest::HoldGate gate;
        const std::string late = "/img/b" + std::to_string(id) + ".png";
        // The gate holds the reply back, so the test and not the timing decides that the row is
        // reused first. The late picture is 7 wide, a width expected in neither case.
        backend().setHandler("GET", late, gate.holding([](const zova::backend::RecordedRequest&) { return png(3, 7, 7); }));
        auto slow = badge(id, utc(2033, 2, 2), {"Slow", std::nullopt, std::nullopt, late});
        auto other = badge(id + 1, utc(2033, 2, 3), {"Other", std::nullopt, std::nullopt, std::nullopt});
        if (c.secondOnDisk) {
            ASSERT_TRUE(platform::writeFileAtomically(*stored(BadgeImage, id + 1), zovatest::testPNG(4, 13, 13)));
        }
        cell->configureWithBadge(*slow, badgeItem(slow, std::nullopt), std::nullopt);
        // The request has to have reached the backend before the row is reused. Otherwise the test
        // might cover a download that had not started, not one that comes in late.
        ASSERT_TRUE(gate.waitForArrivals(1));
        cell->configureWithBadge(*other, badgeItem(other, std::nullopt), std::nullopt);
        gate.releaseAll();
        // The stored file proves that the slow download did finish, and settle() then gives the
        // row time to react. Without both, the width could be right merely because the picture had
        // not arrived yet.
        ASSERT_TRUE(waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(BadgeImage, id)); }));
        settle();
        EXPECT_EQ(badgeWidth(*cell), c.shownAfter) << "the slow badge's picture reached the row";
        id += 2;
    }
}

// Date, the ornament's status, title and badge text, blanks left out, joined by ", "; a label set
// from outside is not read.
TEST_F(ProgramHistoryCellTest, TheSpokenLabelJoinsTheNonBlankParts) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    const std::string completed = text(ProgramHistoryTableViewCell::CompletedKey);
    const std::string missed = text(ProgramHistoryTableViewCell::MissedKey);
    const std::string earned = text(ProgramHistoryTableViewCell::BadgeEarnedKey);
    // The wording is checked first, so a changed translation fails here by name and not as a
    // puzzling mismatch in the joined labels below.
    ASSERT_EQ(completed, "Completed");
    ASSERT_EQ(missed, "Missed");
    ASSERT_EQ(earned, "Badge earned");

    cell->configureWithHistory(*task("Opening checklist", true, utc(2033, 4, 2), std::nullopt), std::nullopt);
    EXPECT_EQ(cell->accessibilityLabel(), "Apr 2, Completed, Opening checklist");
    // The label is put together from the row's parts when it is read, so a value set from outside
    // has no effect on it.
    cell->setAccessibilityLabel("from outside");
    EXPECT_EQ(cell->accessibilityLabel(), "Apr 2, Completed, Opening checklist");
    // A title of spaces counts as blank and is dropped together with its separator, so no ", " is
    // left at the end.
    cell->configureWithHistory(*task("   ", false, std::nullopt, utc(2033, 4, 30, 0)), std::nullopt);
    EXPECT_EQ(cell->accessibilityLabel(), "Apr 30, Missed");
    // Just the ornament changes here, and "Missed" disappears from the speech. The spoken status
    // thus comes from the ornament and not from the text of the status label.
    cell->setTimelineOrnamentStyle(ProgramHistoryTableViewCell::TimelineOrnamentStyle::star);
    EXPECT_EQ(cell->accessibilityLabel(), "Apr 30") << "the hollow star says nothing";
    cell->setTimelineOrnamentStyle(ProgramHistoryTableViewCell::TimelineOrnamentStyle::none);
    EXPECT_EQ(cell->timelineOrnamentImageView()->image()->name(), "star") << "none leaves the picture";

    auto record = badge(95, utc(2033, 1, 7), {"Safety star", std::nullopt, std::nullopt, std::nullopt});
    // This cell is never added to the window: the spoken label is ready as soon as the row is
    // configured, with the badge's title taking the place of a task's.
    auto badgeCell = ProgramHistoryTableViewCell::loadFromLayout();
    badgeCell->configureWithBadge(*record, badgeItem(record, std::nullopt), std::nullopt);
    EXPECT_EQ(badgeCell->accessibilityLabel(), "Jan 7, Badge earned, Safety star");
}

}  // namespace programhistorycelltest
