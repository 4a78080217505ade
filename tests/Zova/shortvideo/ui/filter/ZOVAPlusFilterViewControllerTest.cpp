/*
 * Presents the filter sheet over a plain screen, plays taps on its options and bar buttons through
 * the UI driver, and compares what it shows with what its delegate was told. The main test runs a
 * table of cases: texts are stored, a recording delegate is made, the sheet is opened, the steps
 * are played, and then cells, list, title, Reset button and reports are checked. The report count
 * is noted before each step, so that the last step's reports can be told from earlier ones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/storage/Bundle.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/shortvideo/ui/ShortVideoUiRegistration.hpp"
#include "Zova/shortvideo/ui/filter/ZOVAPlusFilterCell.hpp"
#include "Zova/shortvideo/ui/filter/ZOVAPlusFilterViewController.hpp"
#include "Zova/shortvideo/ui/filter/ZOVAPlusFilterViewControllerDelegate.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"

namespace zovaplusfiltertest {

using platform::IndexPath;
using zova::ZOVAPlusFilterCell;
using zova::ZOVAPlusFilterViewController;
using LinesOfBusiness = std::map<std::int64_t, std::string>;

// What the grid hears, in order: each list of chosen texts, each map of lines of business.
class RecordingGrid : public zova::ZOVAPlusFilterViewControllerDelegate {
public:
    // Each callback fills one member and leaves the other as none, so a reader can tell an empty
    // list that was reported from a report that was not a list.
    struct Report {
        std::optional<std::vector<std::string>> values;
        std::optional<LinesOfBusiness> linesOfBusiness;
    };
    void applyFilterValues(const std::vector<std::string>& values) override { reports.push_back({values, std::nullopt}); }
    void applyLinesOfBusiness(const LinesOfBusiness& lines) override { reports.push_back({std::nullopt, lines}); }
    std::vector<Report> reports;
};

// A missing ID or title is left unset on the record. In the main test 303 has no title and gets no
// row, while Grocery has no ID but can still be chosen.
struct Topic {
    std::optional<std::int64_t> id;
    std::optional<std::string> title;
};

// The sheet as the grid presents it (the root of a navigation controller, over a screen), with the
// app's texts and any of them replaced for a case through the learner's stored table.
class ZOVAPlusFilterViewControllerTest : public UITest {
protected:
    // The steps build on each other: the bundle path is saved before it is replaced, the session
    // is reset before the learner is put into it, and both sets of entities are registered in the
    // builder before a store is made from it.
    void SetUp() override {
        UITest::SetUp();
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        apitest::resetSession();
        auto details = apitest::learner(6813, "token-6813");
        // The same locale code under which useTexts stores its table, so the replaced texts belong
        // to this learner's language.
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerStreakEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::registerShortVideoUiLayouts();
    }
    // The window lets go of its screens and pending work runs out first, because a sheet still on
    // screen holds topic records that belong to store_. After that the localizer's loaded texts,
    // the session, the layouts and the bundle path are put back, so that the next test does not
    // inherit them.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        driver->runUntilIdle();
        store_.reset();
        zova::NUVLocalization::sharedLocalizer().clear();
        apitest::resetSession();
        platform::LayoutResource::reset();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    // Returns void because gtest's ASSERT macros need that; a failed save ends this helper, not
    // the test that called it. An empty list is stored too, which is how a case gets rid of the
    // texts replaced by the case before it.
    void useTexts(const std::vector<std::pair<std::string, std::string>>& texts) {
        platform::Dictionary table;
        for (const auto& [key, value] : texts) table.set(key, value);
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::saveLocalization(
            platform::Dictionary{{"en_US", platform::Dictionary{{"ZOVA", table}}}}, &error));
        // Cleared after the save, so that the next lookup reads the new table and not texts loaded
        // earlier.
        zova::NUVLocalization::sharedLocalizer().clear();
    }
    std::vector<std::shared_ptr<zova::NUVBoostTopic>> topics(const std::vector<Topic>& made) {
        std::vector<std::shared_ptr<zova::NUVBoostTopic>> records;
        for (const auto& topic : made) {
            auto record = store_->mainObjectContext()->insert<zova::NUVBoostTopic>();
            if (topic.id) record->setBoostTopicID(*topic.id);
            record->setTitle(topic.title);
            records.push_back(record);
        }
        return records;
    }
    // A new sheet opened over a screen, as the grid opens it.
    std::shared_ptr<ZOVAPlusFilterViewController> open(const std::vector<std::string>& earlier, const std::vector<Topic>& lines,
                                                       const std::shared_ptr<RecordingGrid>& grid) {
        host_ = std::make_shared<platform::ViewController>();
        window->setRootViewController(host_);
        driver->runUntilIdle();
        auto sheet = std::make_shared<ZOVAPlusFilterViewController>();
        // Choices, lines and delegate are set before the sheet is presented, since reports for
        // earlier choices already arrive while it opens.
        sheet->selectedFilterValuesArray = earlier;
        sheet->sortedLinesOfBusiness = topics(lines);
        sheet->delegateZOVAPlusFilter = grid;
        host_->present(platform::NavigationController::withRoot(sheet), false);
        driver->runUntilIdle();
        return sheet;
    }
    // Finds the row by the exact text on screen, sort fields as section 0 and filter fields as
    // section 1. The first match wins: with two lines titled Apparel the tap goes to the upper
    // one. None means that no option has that text.
    static std::optional<IndexPath> pathOf(ZOVAPlusFilterViewController& sheet, const std::string& text) {
        for (std::size_t section = 0; section < 2; ++section) {
            const auto& fields = section == 0 ? sheet.sortFields : sheet.filterFields;
            for (std::size_t row = 0; row < fields.size(); ++row)
                if (fields[row] == text) return IndexPath::forItem(row, section);
        }
        return std::nullopt;
    }
    // Goes through section 0 and then section 1, and the expected chosen and dimmed lists are
    // written in that order. A row with no cell, or with a cell of another type, gives a null
    // entry, which the caller has to check.
    static std::vector<std::shared_ptr<ZOVAPlusFilterCell>> optionCells(ZOVAPlusFilterViewController& sheet) {
        std::vector<std::shared_ptr<ZOVAPlusFilterCell>> cells;
        auto grid = sheet.gridView();
        for (std::size_t section = 0; section < 2; ++section)
            for (std::size_t row = 0; row < grid->numberOfItems(section); ++row)
                cells.push_back(std::dynamic_pointer_cast<ZOVAPlusFilterCell>(grid->cellForItem(IndexPath::forItem(row, section))));
        return cells;
    }
    // Rows for which the layout has no attributes are skipped, so the result can be shorter than
    // the section; the test compares its size before using the heights.
    static std::vector<double> itemHeights(ZOVAPlusFilterViewController& sheet, std::size_t section) {
        std::vector<double> heights;
        auto grid = sheet.gridView();
        for (std::size_t row = 0; row < grid->numberOfItems(section); ++row)
            if (auto attributes = grid->layoutAttributesForItem(IndexPath::forItem(row, section))) heights.push_back(attributes->size().height);
        return heights;
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ViewController> host_;

private:
    std::string savedBundle_;
};

// The sheet's edge cases, each on a fresh sheet: what is chosen and dimmed after the steps, the
// list, the Reset button and the title, and what the grid heard.
TEST_F(ZOVAPlusFilterViewControllerTest, ChoicesDimTheirGroupReportAtOnceAndResetClearsThem) {
    const std::vector<Topic> lines{{301, "Apparel"}, {302, "Home & Garden"}, {303, std::nullopt}, {std::nullopt, "Grocery"}};
    enum class Step { Tap, Reset, Done, LargerText };
    struct Action {
        Step step;
        std::string option{};
    };
    auto tap = [](std::string option) { return Action{Step::Tap, std::move(option)}; };
    // Designated initializers have to follow the order of declaration, so a new field must be
    // placed where the cases can name it in turn. The defaults describe a plain case: nothing
    // chosen, six filter options, a last step that reports, and a sheet still open.
    struct Case {
        const char* name;
        std::vector<std::string> earlier{};
        std::vector<Topic> lines{};
        std::vector<std::pair<std::string, std::string>> texts{};
        std::vector<Action> steps{};
        std::vector<std::string> chosen{};  // by their marks, in display order
        std::vector<std::string> dimmed{};
        std::vector<std::string> list{};
        std::string title{};
        // Three statuses (New, Viewed, Liked) plus one row for each line with a title: 3 + 3 = 6
        // with the shared lines, 3 with none, 5 with two. Lines that share a title still get a row
        // each.
        std::size_t filterOptions = 6;
        // Reports while the sheet opened: none, or each the earlier choices.
        bool reportedOnOpening = false;
        // Of the last step: whether it reported at all, and its last list and map.
        bool lastStepReports = true;
        // None leaves the value unchecked, while an empty list demands that the step's last
        // reported list was empty. The same goes for the map below.
        std::optional<std::vector<std::string>> lastValues{};
        std::optional<LinesOfBusiness> lastLines{};
        // A number above zero also requires that no map reported in the last step has an entry.
        std::size_t emptyListReports = 0;  // at least
        bool dismissed = false;
        bool remeasured = false;
    };
    const std::string label = "Sort & Filter";
    // The two sorts exclude each other, and New or Viewed dims the other two statuses. In the case
    // that withdraws New, the taps are New, Viewed, New: the second falls on a dimmed option and
    // adds nothing, so the third leaves the list empty and the title without a number. In the case
    // of two lines with one title, a single tap on Apparel puts one text in the list but two
    // entries, 301 and 305, in the map.
    const std::vector<Case> cases{
        {.name = "no earlier choices", .lines = lines, .title = label, .lastStepReports = false},
        {.name = "no lines of business", .title = label, .filterOptions = 3, .lastStepReports = false},
        {.name = "earlier choices shown and reported again as their cells appear",
         .earlier = {"Most viewed", "New"},
         .lines = lines,
         .chosen = {"Most viewed", "New"},
         .dimmed = {"Most liked", "Viewed", "Liked"},
         .list = {"Most viewed", "New"},
         .title = "Sort & Filter (2)",
         .reportedOnOpening = true,
         .lastStepReports = false},
        {.name = "a tap on the dimmed sort reports nothing",
         .lines = lines,
         .steps = {tap("Most viewed"), tap("Most liked")},
         .chosen = {"Most viewed"},
         .dimmed = {"Most liked"},
         .list = {"Most viewed"},
         .title = "Sort & Filter (1)",
         .lastStepReports = false},
        {.name = "a second tap withdraws and enables the other sort",
         .lines = lines,
         .steps = {tap("Most viewed"), tap("Most viewed")},
         .title = label,
         .lastValues = std::vector<std::string>{},
         .lastLines = LinesOfBusiness{}},
        {.name = "New dims Viewed and Liked",
         .lines = lines,
         .steps = {tap("New")},
         .chosen = {"New"},
         .dimmed = {"Viewed", "Liked"},
         .list = {"New"},
         .title = "Sort & Filter (1)",
         .lastValues = std::vector<std::string>{"New"},
         .lastLines = LinesOfBusiness{}},
        {.name = "withdrawing New enables Viewed and Liked",
         .lines = lines,
         .steps = {tap("New"), tap("Viewed"), tap("New")},
         .title = label,
         .lastValues = std::vector<std::string>{}},
        {.name = "two lines of business report both IDs and are never dimmed",
         .lines = lines,
         .steps = {tap("Apparel"), tap("Home & Garden")},
         .chosen = {"Apparel", "Home & Garden"},
         .list = {"Apparel", "Home & Garden"},
         .title = "Sort & Filter (2)",
         .lastValues = std::vector<std::string>{"Apparel", "Home & Garden"},
         .lastLines = LinesOfBusiness{{301, "Apparel"}, {302, "Home & Garden"}}},
        {.name = "two lines of business with one title: both IDs",
         .lines = {{301, "Apparel"}, {305, "Apparel"}, {302, "Home & Garden"}},
         .steps = {tap("Apparel")},
         .chosen = {"Apparel"},
         .list = {"Apparel"},
         .title = "Sort & Filter (1)",
         .filterOptions = 6,
         .lastLines = LinesOfBusiness{{301, "Apparel"}, {305, "Apparel"}}},
        {.name = "a line of business without an ID counts but has no entry",
         .lines = lines,
         .steps = {tap("Grocery")},
         .chosen = {"Grocery"},
         .list = {"Grocery"},
         .title = "Sort & Filter (1)",
         .lastValues = std::vector<std::string>{"Grocery"},
         .lastLines = LinesOfBusiness{}},
        {.name = "a sort and a status only: an empty map",
         .lines = lines,
         .steps = {tap("Most liked"), tap("Viewed")},
         .chosen = {"Most liked", "Viewed"},
         .dimmed = {"Most viewed", "New", "Liked"},
         .list = {"Most liked", "Viewed"},
         .title = "Sort & Filter (2)",
         .lastValues = std::vector<std::string>{"Most liked", "Viewed"},
         .lastLines = LinesOfBusiness{}},
        {.name = "Reset withdraws everything, reporting the empty list more than once",
         .lines = lines,
         .steps = {tap("Most viewed"), tap("New"), tap("Apparel"), {Step::Reset}},
         .title = label,
         .lastValues = std::vector<std::string>{},
         .lastLines = LinesOfBusiness{},
         .emptyListReports = 2},
        {.name = "Done closes without a report",
         .lines = lines,
         .steps = {tap("Most viewed"), {Step::Done}},
         .chosen = {"Most viewed"},
         .dimmed = {"Most liked"},
         .list = {"Most viewed"},
         .title = "Sort & Filter (1)",
         .lastStepReports = false,
         .dismissed = true},
        {.name = "a count text without a parenthesis keeps its number",
         .lines = lines,
         .texts = {{"VST.ZOVAPLUS.FILTER.COUNT.TITLE", " %@ filters chosen \n"}},
         .title = "0 filters chosen",
         .lastStepReports = false},
        {.name = "a text with %% shows and reports %",
         .texts = {{"VST.ZOVAPLUS.MOSTVIEWED.TITLE", "Top 10%%"}},
         .steps = {tap("Top 10%")},
         .chosen = {"Top 10%"},
         .dimmed = {"Most liked"},
         .list = {"Top 10%"},
         .title = "Sort & Filter (1)",
         .filterOptions = 3,
         .lastValues = std::vector<std::string>{"Top 10%"}},
        {.name = "a larger text size measures every option again to the tallest",
         .lines = {{301, "Apparel"}, {302, "Electronics, Mobile Phones and Their Accessories"}},
         .steps = {{Step::LargerText}},
         .title = label,
         .filterOptions = 5,
         .lastStepReports = false,
         .remeasured = true},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useTexts(c.texts);
        auto grid = std::make_shared<RecordingGrid>();
        auto sheet = open(c.earlier, c.lines, grid);
        ASSERT_TRUE(sheet->isViewLoaded());
        EXPECT_EQ(sheet->gridView()->numberOfItems(0), 2u);
        EXPECT_EQ(sheet->gridView()->numberOfItems(1), c.filterOptions);
        if (c.reportedOnOpening) {
            EXPECT_FALSE(grid->reports.empty());
            // Each reported list must equal the complete earlier choices, so a list that grew one
            // cell at a time, or took a choice twice, would fail.
            for (const auto& report : grid->reports)
                if (report.values) { EXPECT_EQ(*report.values, c.earlier); }
        } else {
            EXPECT_TRUE(grid->reports.empty());
        }

        auto before = itemHeights(*sheet, 1);
        std::size_t reportsBefore = grid->reports.size();
        for (const auto& action : c.steps) {
            // Moved up before each step, so after the loop it holds the count before the last one.
            // With Most viewed, New, Apparel and Reset, only the reports caused by Reset lie
            // beyond it.
            reportsBefore = grid->reports.size();
            switch (action.step) {
                case Step::Tap: {
                    auto path = pathOf(*sheet, action.option);
                    ASSERT_TRUE(path) << action.option;
                    auto cell = sheet->gridView()->cellForItem(*path);
                    ASSERT_TRUE(cell) << action.option;
                    // The driver must be able to tap a dimmed cell as well; ignoring that tap is
                    // left to the code under test.
                    ASSERT_TRUE(driver->tap(cell)) << action.option;
                    break;
                }
                case Step::Reset: ASSERT_TRUE(driver->tapBarItem("Reset")); break;
                case Step::Done: ASSERT_TRUE(driver->tapBarItem("Done")); break;
                case Step::LargerText: driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityExtraExtraLarge); break;
            }
            // Work set off by a step finishes here, before the next step takes its count;
            // otherwise late reports would be credited to the wrong step.
            driver->runUntilIdle();
        }
        driver->settle();

        std::vector<std::string> chosen, dimmed;
        for (const auto& cell : optionCells(*sheet)) {
            ASSERT_TRUE(cell);
            const auto text = cell->zovaPlusFilterTitle()->text().value_or("");
            EXPECT_EQ(cell->accessibilityLabel(), text);
            if (cell->isFilterSelected()) chosen.push_back(text);
            if (cell->isFilterDisabled()) dimmed.push_back(text);
            // Opacity is checked against the cell's own flag, so the look and the state cannot
            // drift apart: 0.3 when dimmed, 1 otherwise, chosen or not.
            EXPECT_NEAR(cell->contentView()->alpha(), cell->isFilterDisabled() ? 0.3 : 1.0, 1e-6) << text;
        }
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(dimmed, c.dimmed);
        EXPECT_EQ(sheet->selectedFilterValuesArray, c.list);
        ASSERT_TRUE(sheet->resetBarButton);
        EXPECT_EQ(sheet->resetBarButton->isEnabled(), !c.list.empty());
        EXPECT_EQ(sheet->navigationItem()->title(), c.title);

        const std::vector<RecordingGrid::Report> lastStep(grid->reports.begin() + static_cast<std::ptrdiff_t>(reportsBefore),
                                                          grid->reports.end());
        if (!c.steps.empty()) { EXPECT_EQ(!lastStep.empty(), c.lastStepReports); }
        std::optional<std::vector<std::string>> lastValues;
        std::optional<LinesOfBusiness> lastLines;
        std::size_t emptyLists = 0;
        for (const auto& report : lastStep) {
            // Later reports overwrite earlier ones, so the last list remains. The comma puts both
            // expressions under the condition, and an empty list adds 1 to the count.
            if (report.values) lastValues = report.values, emptyLists += report.values->empty();
            if (report.linesOfBusiness) lastLines = report.linesOfBusiness;
            if (report.linesOfBusiness && c.emptyListReports) { EXPECT_TRUE(report.linesOfBusiness->empty()); }
        }
        if (c.lastValues) { EXPECT_EQ(lastValues, c.lastValues); }
        if (c.lastLines) { EXPECT_EQ(lastLines, c.lastLines); }
        EXPECT_GE(emptyLists, c.emptyListReports);
        EXPECT_EQ(host_->presentedViewController() == nullptr, c.dismissed);

        if (c.remeasured) {
            auto after = itemHeights(*sheet, 1);
            ASSERT_EQ(after.size(), c.filterOptions);
            ASSERT_FALSE(before.empty());
            EXPECT_GT(after.front(), before.front()) << "measured again at the larger size";
            for (double height : after) EXPECT_DOUBLE_EQ(height, after.front()) << "every option as high as the tallest";
            auto tallest = ZOVAPlusFilterCell::loadFromLayout();
            ASSERT_TRUE(tallest);
            // The case puts its longest title last, and that title decides the common height.
            tallest->zovaPlusFilterTitle()->setText(c.lines.back().title);
            // The width at which the sheet is expected to measure an option: half the grid less
            // 50, so 150 for a grid 400 wide.
            const double width = sheet->gridView()->bounds().width() / 2 - 50;
            EXPECT_DOUBLE_EQ(after.front(), tallest->systemLayoutSizeFitting({width, 0}, 1000, 50).height);
            // Set back so that a case added after this one does not start with the larger text.
            driver->setContentSizeCategory(platform::ContentSizeCategory::Large);
        }
        // Takes the sheet down while this case's recorder still exists, and leaves the window bare
        // for the next open().
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
    }
}

// Without a delegate the marks, the list, the title and Reset still follow the choices.
TEST_F(ZOVAPlusFilterViewControllerTest, WithoutADelegateChoicesStillMarkAndCount) {
    auto sheet = open({}, {{301, "Apparel"}}, nullptr);
    auto cell = sheet->gridView()->cellForItem(*pathOf(*sheet, "Apparel"));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver->tap(cell));
    driver->runUntilIdle();
    EXPECT_EQ(sheet->selectedFilterValuesArray, std::vector<std::string>{"Apparel"});
    // Asks the same cell object that took the tap, fetched before it, so the mark has to appear on
    // the visible cell and not on a replacement.
    EXPECT_TRUE(std::dynamic_pointer_cast<ZOVAPlusFilterCell>(cell)->isFilterSelected());
    EXPECT_TRUE(sheet->resetBarButton->isEnabled());
    EXPECT_EQ(sheet->navigationItem()->title(), "Sort & Filter (1)");
}

}  // namespace zovaplusfiltertest
