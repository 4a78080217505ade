// The history rows of the program detail screen in a real list: a missed task's shifted end day
// with the upper-case MISSED badge on "Lipstick", a completed task's unshifted completion day (near
// midnight in New York the two differ), no date or badge left from a reused row, the separator of
// the last visible row, no chevron; the badge row's colours, date, spoken texts and picture (from
// disk, after its own download, never another badge's late one); and the section title row.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/programs/cells/ProgramCellsRegistration.hpp"
#include "Zova/programs/cells/ProgramDetailCell.hpp"
#include "Zova/programs/ui/journeys/ProgramDetailHistoryBadgeCell.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryRows.hpp"
#include "Zova/programs/ui/journeys/SectionHeaderCell.hpp"
#include "tests/Zova/programs/ui/journeys/history/HistoryRecordsTestSupport.hpp"
#include "tests/Zova/programs/ui/journeys/history/ProgramRowsTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace detailhistoryrowstest {

using historyrecordstest::BadgeFields;
using historyrecordstest::TaskFields;
using zova::HistoryItem;
using zova::ProgramDetailCell;
using zova::ProgramDetailHistoryBadgeCell;

// The image type that, together with a badge id, names the stored picture in the calls to `stored`
// below.
constexpr std::int64_t BadgeImage = ProgramDetailHistoryBadgeCell::BadgeImageType;
// 2026-07-16 02:30 UTC: still July 15 in New York.
constexpr std::int64_t NearMidnight = 1784169000000;
// 16:00 UTC, noon in New York: the same day in both zones, so cases using it do not depend on any
// shift.
constexpr std::int64_t July15 = 1784131200000;

// The detail screen's history section alone: at most three rows, the last without separator.
class HistoryRowsList : public platform::ListViewController {
public:
    // Set before the view loads; a later change is not seen until the list is reloaded.
    std::vector<HistoryItem> items;
    void viewDidLoad() override {
        ListViewController::viewDidLoad();
        // Registered before the list asks for its first cell, since programHistoryRow takes its
        // cells from this list.
        zova::registerProgramHistoryRows(*listView());
    }
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return std::min<std::size_t>(items.size(), 3); }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override {
        // The last visible row, not the last item: five items give 2, two items give 1. Only
        // reached for a listed row, so there is at least one item and the subtraction cannot go
        // below zero.
        const std::size_t last = std::min<std::size_t>(items.size(), 3) - 1;
        return zova::programHistoryRow(list, items[path.row], path, path.row == last);
    }
};

// Offers two ways to a row: `shown` puts items through a real list, `shownBadgeCell` puts a single
// badge cell into the window for tests that configure it themselves.
class DetailHistoryRowsTest : public programrowstest::ProgramRowsTest {
protected:
    void SetUp() override {
        ProgramRowsTest::SetUp();
        // The tests compare whole date texts such as "Jul 16, 2026", which depend on the locale;
        // TearDown resets it so that later tests are not affected.
        platform::Locale::setCurrent("en_US");
        // Done before any test makes a cell, as the cells are built from these layouts.
        zova::registerProgramCellLayouts();
    }
    void TearDown() override {
        platform::Locale::resetCurrent();
        ProgramRowsTest::TearDown();
    }
    // The items are in place before the window takes the screen, so the first load already lists
    // them and no reload is needed.
    std::shared_ptr<HistoryRowsList> shown(std::vector<HistoryItem> items) {
        auto screen = std::make_shared<HistoryRowsList>();
        screen->items = std::move(items);
        window->setRootViewController(platform::NavigationController::withRoot(screen));
        driver->runUntilIdle();
        return screen;
    }
    // Null when the row holds another class of cell, so asserting the result also checks which
    // kind of row the item was given.
    template <class Cell>
    static std::shared_ptr<Cell> row(HistoryRowsList& screen, std::size_t index) {
        return std::dynamic_pointer_cast<Cell>(screen.listView()->cellForRow(platform::IndexPath::forRow(index, 0)));
    }
    // Inserts the record on the main context and wraps it at once; a test that needs the record
    // itself calls the support function directly.
    HistoryItem task(const TaskFields& fields) { return historyrecordstest::taskItem(historyrecordstest::task(*main(), fields)); }
    std::shared_ptr<zova::NUVAchievementBadgeUserData> badge(BadgeFields fields) { return historyrecordstest::badge(*main(), fields); }
    // The frame is fixed at 375 by 80, so nothing here says how tall a list would make the row.
    // The cell comes back without a badge; the test configures it.
    std::shared_ptr<ProgramDetailHistoryBadgeCell> shownBadgeCell() {
        auto cell = ProgramDetailHistoryBadgeCell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame({0, 100, 375, 80});
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
    // Tells pictures apart by width: each test picture is made in its own size, and 0 means that
    // none is shown.
    static std::uint32_t pictureWidth(const ProgramDetailHistoryBadgeCell& cell) {
        auto image = cell.programBadgeImageView()->image();
        return image ? image->width() : 0;
    }
    // The placeholder keeps a label without text apart from one with an empty text.
    static std::string dateOf(const ProgramDetailCell& cell) { return cell.dateLabel()->text().value_or("<none>"); }
};

// NearMidnight is 02:30 UTC on July 16 and 22:30 on July 15 in New York, so one value gives two
// days: a missed task shows the 16th, a completed one the 15th. The undated completed task does
// have an end date, which it must not borrow, and a missed task without an end keeps its badge.
TEST_F(DetailHistoryRowsTest, MissedAndCompletedTasksShowTheirOwnDayAndBadge) {
    struct Case {
        const char* name;
        TaskFields fields;
        std::string date;
        bool badge;
    } cases[] = {
        // The missed end is a server day: July 16 wherever the learner is.
        {"missed near midnight", {"Stock count", false, {}, NearMidnight, NearMidnight}, "Jul 16, 2026", true},
        // A completion is a moment: late on July 15 in New York.
        {"completed near midnight", {"Walk", true, NearMidnight, {}, NearMidnight}, "Jul 15, 2026", false},
        {"completed without a date", {"Undated", true, {}, NearMidnight, NearMidnight}, "<none>", false},
        {"missed without an end", {"Open ended", false, {}, {}, {}}, "<none>", true},
    };
    // Each case opens its own list with a single item, so the row is always at index 0 and is the
    // last visible one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // After a missed row in the same cell, so nothing of it may stay.
        auto screen = shown({task(c.fields)});
        auto cell = row<ProgramDetailCell>(*screen, 0);
        ASSERT_TRUE(cell);
        // The title is read without a check, so every case in the table needs one.
        EXPECT_EQ(cell->titleLabel()->text(), *c.fields.title);
        EXPECT_EQ(dateOf(*cell), c.date);
        // The status button is the MISSED badge; hidden means the task was completed.
        EXPECT_EQ(!cell->statusButton()->isHidden(), c.badge);
        if (c.badge) {
            // The expected text is built from the localized string and upper-cased the same way,
            // so a changed wording does not break the test.
            EXPECT_EQ(cell->statusButton()->currentTitle(),
                      platform::Text::uppercased(text("VST.PROGRAMS.TASKS.MISSED.TITLE")));
            EXPECT_EQ(cell->statusButton()->backgroundColor(), zova::NUVColorAdditions::namedColor("Lipstick"));
        }
        EXPECT_TRUE(cell->featuredImagesView()->isHidden());
        EXPECT_TRUE(cell->chevronImage()->isHidden()) << "a history task opens nothing";
        EXPECT_EQ(cell->mainStackView()->axis(), platform::LayoutAxis::Vertical);
    }
}

// A missed row's badge and date stay nowhere once the same cell shows a completed, undated task.
TEST_F(DetailHistoryRowsTest, AReusedTaskRowKeepsNoDateOrBadge) {
    auto cell = ProgramDetailCell::loadFromLayout();
    ASSERT_TRUE(cell);
    // The last argument says whether this is the last visible row: false here and true in the
    // second call, which must then hide the separator.
    zova::configureHistoryTaskRow(*cell, task({"Missed", false, {}, July15, July15}), false);
    // Badge and date have to be there first, or their absence after the second call would prove
    // nothing.
    ASSERT_FALSE(cell->statusButton()->isHidden());
    ASSERT_TRUE(cell->dateLabel()->text());
    zova::configureHistoryTaskRow(*cell, task({"Done", true, {}, {}, {}}), true);
    EXPECT_TRUE(cell->statusButton()->isHidden());
    EXPECT_FALSE(cell->dateLabel()->text());
    EXPECT_TRUE(cell->separatorView()->isHidden());
}

// Three of five rows show; only the third hides its separator. A record of the wrong kind leaves
// its row unfilled but for the separator (and the task row's chevron).
TEST_F(DetailHistoryRowsTest, TheLastVisibleRowHidesItsSeparatorAndWrongKindsStayUnfilled) {
    auto aBadge = badge({61, July15, "Star", {}, {}, {}});
    // taskItem(nullptr) gives an item of the default type with an empty title; putting a badge
    // record into it makes type and content disagree.
    HistoryItem wrongTask = historyrecordstest::taskItem(nullptr);
    wrongTask.history = aBadge;
    // The reverse: the item is typed as a badge but holds a task record, so the row's class must
    // follow assetType and its filling must check the record.
    HistoryItem wrongBadge = historyrecordstest::badgeItem(nullptr, July15);
    wrongBadge.history = historyrecordstest::task(*main(), {"Really a task"});
    // The two wrong items are the first and the third of five, so the third also shows that an
    // unfilled row still gets its last-row separator.
    auto screen = shown({wrongTask, task({"Walk", true, July15}), wrongBadge, task({"Hidden 1"}), task({"Hidden 2"})});
    ASSERT_EQ(screen->listView()->numberOfRows(0), 3u);

    auto first = row<ProgramDetailCell>(*screen, 0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->titleLabel()->text()) << "unfilled";
    EXPECT_TRUE(first->chevronImage()->isHidden());
    EXPECT_FALSE(first->separatorView()->isHidden());
    auto second = row<ProgramDetailCell>(*screen, 1);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->separatorView()->isHidden());
    auto third = row<ProgramDetailHistoryBadgeCell>(*screen, 2);
    ASSERT_TRUE(third) << "a badge item gets a badge row whatever it holds";
    EXPECT_FALSE(third->titleLabel()->text());
    EXPECT_TRUE(third->separatorView()->isHidden()) << "the last visible row";
}

// Listed, the badge row is measured: its picture with the insets around it, the title and date
// inside the row (kept at its estimate it cut both off).
TEST_F(DetailHistoryRowsTest, AListedBadgeRowIsTallEnoughForItsPictureAndTexts) {
    // A task follows, so the badge row is not the last one and keeps its separator while it is
    // measured.
    auto screen = shown({historyrecordstest::badgeItem(badge({62, July15, "Store Host Star", {}, {}, {}}), July15),
                         task({"Walk", true, July15})});
    auto cell = row<ProgramDetailHistoryBadgeCell>(*screen, 0);
    ASSERT_TRUE(cell);
    const auto rowFrame = screen->listView()->rectForRow(platform::IndexPath::forRow(0, 0));
    // A 56 point picture with 12 above and below makes 80; half a point is allowed for rounding,
    // so 79.5 is enough.
    EXPECT_GE(rowFrame.height(), 56 + 2 * 12 - 0.5);
    auto title = cell->titleLabel();
    ASSERT_TRUE(title->text());
    // The label's own bounds are converted to the cell's coordinates, as its frame is relative to
    // whichever view holds it and could not be compared with the cell's height.
    const auto inRow = title->convertRect(title->bounds(), cell.get());
    // Rules out a label squeezed flat, which would pass the two position checks below.
    EXPECT_GT(inRow.height(), 10);
    EXPECT_GE(inRow.minY(), 0);
    EXPECT_LE(inRow.maxY(), cell->bounds().height());
}

// One coloured badge is checked in full, then plain ones for the date's fallbacks, then the spoken
// texts with parts left blank.
TEST_F(DetailHistoryRowsTest, ABadgeRowTakesItsColoursTitleDateAndSpokenTexts) {
    auto cell = shownBadgeCell();
    ASSERT_TRUE(cell);
    EXPECT_DOUBLE_EQ(cell->imageContainerView()->layer()->cornerRadius(), ProgramDetailHistoryBadgeCell::ImageCornerRadius);
    EXPECT_TRUE(cell->imageContainerView()->clipsToBounds());
    EXPECT_DOUBLE_EQ(cell->imageContainerView()->layer()->borderWidth(), 0.5);
    EXPECT_EQ(cell->imageContainerView()->layer()->borderColor(), zova::NUVColorAdditions::namedColor("imageBorder"));
    EXPECT_EQ(cell->programBadgeImageView()->layer()->minificationFilter(), "trilinear");
    // Taken before the first configure, while the cell still has the colour of its layout; the
    // plain badges are compared with it further down.
    const auto layoutBackground = cell->imageContainerView()->backgroundColor();

    auto coloured = badge({71, NearMidnight, "Safety star", "#1F4E79", "#FFF4D6", {}});
    // The item's earned time of 5 ms would show as December 31, 1969 in New York, so a date in
    // 2026 proves that the record's own timestamp comes first.
    cell->configure(coloured, historyrecordstest::badgeItem(coloured, 5));
    EXPECT_EQ(cell->imageContainerView()->backgroundColor(), platform::Color::fromHex(0x1F4E79));
    EXPECT_EQ(cell->titleLabel()->textColor(), platform::Color::fromHex(0xFFF4D6));
    EXPECT_EQ(cell->titleLabel()->text(), "Safety star");
    // The moment is already July 16 in UTC; unlike a missed task's end, it is shown as the
    // learner's local day.
    EXPECT_EQ(cell->dateLabel()->text(), "Jul 15, 2026") << "its own time, unshifted";
    EXPECT_EQ(cell->accessibilityLabel(), "Safety star, Jul 15, 2026");
    // Only the title is offered as a spoken command; the date is part of the label alone.
    EXPECT_EQ(cell->accessibilityUserInputLabels(), (std::vector<std::string>{"Safety star"}));

    // The fallback order: the record's timestamp unless it is absent or 0, then the item's earned
    // time, then 0. Zero is midnight UTC on January 1, 1970, which is 19:00 the day before in New
    // York.
    struct Case {
        const char* name;
        std::optional<std::int64_t> timestamp, earned;
        std::string date;
    } dates[] = {
        {"no time of its own: the item's", std::nullopt, July15, "Jul 15, 2026"},
        {"zero: the item's", 0, July15, "Jul 15, 2026"},
        {"neither", std::nullopt, std::nullopt, "Dec 31, 1969"},  // 0 in New York
    };
    // A second cell, so that `cell` keeps the texts of "Safety star" for the checks after the
    // loop. It is reused for all three cases, each of which must replace the date before it.
    auto plainCell = ProgramDetailHistoryBadgeCell::loadFromLayout();
    ASSERT_TRUE(plainCell);
    for (const auto& c : dates) {
        SCOPED_TRACE(c.name);
        auto plain = badge({72, c.timestamp, "Plain", {}, {}, {}});
        plainCell->configure(plain, historyrecordstest::badgeItem(plain, c.earned));
        EXPECT_EQ(plainCell->dateLabel()->text(), c.date);
        EXPECT_EQ(plainCell->imageContainerView()->backgroundColor(), layoutBackground) << "no colour text: the layout's";
    }

    // Blank parts are not spoken.
    cell->dateLabel()->setText(std::string(" \n"));
    // The label's text was changed without a new configure, so the spoken label has to be put
    // together from the labels when it is read. The separating comma goes with the blank date.
    EXPECT_EQ(cell->accessibilityLabel(), "Safety star");
    cell->titleLabel()->setText(std::nullopt);
    // Without a title the list still has one entry, an empty string, and is not itself empty.
    EXPECT_EQ(cell->accessibilityUserInputLabels(), (std::vector<std::string>{""}));
}

// Takes one cell through five badges in turn, so every step also checks that the picture before it
// is gone.
TEST_F(DetailHistoryRowsTest, ABadgePictureComesFromDiskOrItsOwnDownloadNeverAnotherBadgesLateOne) {
    auto cell = shownBadgeCell();
    ASSERT_TRUE(cell);
    // Stored under badge 81 before the cell is configured. The badge has an address too, so an
    // unneeded download would be seen in imageRequests.
    ASSERT_TRUE(platform::writeFileAtomically(*stored(BadgeImage, 81), zovatest::testPNG(1, 11, 11)));
    auto onDisk = badge({81, July15, "On disk", {}, {}, url("/img/b81.png")});
    cell->configure(onDisk, historyrecordstest::badgeItem(onDisk, std::nullopt));
    EXPECT_EQ(pictureWidth(*cell), 11u) << "at once";
    // Gives a download that should not happen the time to start; checking at once could miss it.
    settle();
    EXPECT_TRUE(imageRequests().empty()) << "no download for a stored picture";

    backend().setReply("GET", "/img/b82.png", png(2, 9, 9));
    auto fetched = badge({82, July15, "Fetched", {}, {}, url("/img/b82.png")});
    cell->configure(fetched, historyrecordstest::badgeItem(fetched, std::nullopt));
    // Read before the reply can be shown: the 11 wide picture must be cleared by configure itself,
    // not only replaced when the new one comes.
    EXPECT_EQ(pictureWidth(*cell), 0u) << "not the previous badge's picture";
    ASSERT_TRUE(waitFor([&] { return pictureWidth(*cell) == 9u; }));

    // The row moves on to another badge while the first one's picture is on its way.
    zovatest::HoldGate gate;
    // The reply is held until releaseAll, which fixes the order: the download starts, the row
    // changes badge, the picture arrives.
    backend().setHandler("GET", "/img/b83.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(3, 7, 7); }));
    auto slow = badge({83, July15, "Slow", {}, {}, url("/img/b83.png")});
    auto next = badge({84, July15, "Next", {}, {}, {}});
    // Badge 84 has no address and is shown from this file, so a width of 13 can only be its own
    // picture.
    ASSERT_TRUE(platform::writeFileAtomically(*stored(BadgeImage, 84), zovatest::testPNG(4, 13, 13)));
    cell->configure(slow, historyrecordstest::badgeItem(slow, std::nullopt));
    // Makes sure the download is under way before the row moves on; otherwise the second configure
    // might come before any request was sent.
    ASSERT_TRUE(gate.waitForArrivals(1));
    cell->configure(next, historyrecordstest::badgeItem(next, std::nullopt));
    gate.releaseAll();
    // The file on disk shows that the slow download did finish, and settle then lets anything it
    // still hands to the row run. Without both, the width could be checked too early and pass for
    // the wrong reason.
    ASSERT_TRUE(waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(BadgeImage, 83)); }));
    settle();
    EXPECT_EQ(pictureWidth(*cell), 13u) << "the slow badge's picture reached the row";

    // A picture that never comes leaves the row without one.
    backend().setReply("GET", "/img/b85.png", zova::backend::BackendReply::text("", "image/png", 404));
    auto missing = badge({85, July15, "Missing", {}, {}, url("/img/b85.png")});
    cell->configure(missing, historyrecordstest::badgeItem(missing, std::nullopt));
    settle();
    // The row showed a 13 wide picture before, so 0 means that it was cleared and that the 404
    // reply put nothing in its place.
    EXPECT_EQ(pictureWidth(*cell), 0u);
}

// Runs at the Large size, which the scaling starts from, and at the biggest accessibility size,
// where a font of fixed size would fail.
TEST_F(DetailHistoryRowsTest, TheSectionTitleRowIsSemiboldTitleThreeScaledWithTheTextSize) {
    for (auto category : {platform::ContentSizeCategory::Large, platform::ContentSizeCategory::AccessibilityExtraExtraExtraLarge}) {
        SCOPED_TRACE(static_cast<int>(category));
        // Set before the cell is made, so the cell takes its font under the size being tested.
        driver->setContentSizeCategory(category);
        auto cell = std::make_shared<zova::SectionHeaderCell>(platform::ListCell::Style::Default, "SectionHeaderCell");
        window->addSubview(cell);
        driver->runUntilIdle();
        const auto font = cell->textLabel()->font();
        EXPECT_EQ(font.weight(), platform::FontWeight::Semibold);
        const platform::FontMetrics metrics(platform::TextStyle::Title3);
        // The Title3 size at Large is the base that FontMetrics scales; asking for the preferred
        // size at `category` and scaling that would enlarge it twice.
        const double large = platform::Font::preferredFont(platform::TextStyle::Title3, platform::ContentSizeCategory::Large).pointSize();
        EXPECT_DOUBLE_EQ(font.pointSize(), metrics.scaledValue(large, category));
        // Takes the cell out of the window, so the next round starts without it.
        cell->removeFromSuperview();
    }
}

}  // namespace detailhistoryrowstest
