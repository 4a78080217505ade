// The dashboard's rows as drawn: an activity row's accessories, due date, title colour and spoken
// value by kind and state (also on a reused cell), and through the data source on a grid in a
// window: each row case's cell, the groups' one outline accessory and its handlers, the
// further-resources heading with the level's message and the workshops' footnote.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/Locale.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Platform/ui/lists/grid/GridListCell.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/LayoutGroup.hpp"
#include "Platform/ui/lists/layouts/LayoutItem.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/data/NUVProgramSectionExpandStatus.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramActivityHeaderCell.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardCells.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardSnapshot.hpp"
#include "Zova/programs/ui/journeys/ProgramActivityContentCell.hpp"
#include "Zova/programs/ui/journeys/ProgramMoreResourcesHeaderCell.hpp"
#include "Zova/programs/ui/journeys/ProgramWarningMessageCell.hpp"
#include "Zova/programs/ui/journeys/ProgramWorkshopFooterView.hpp"
#include "tests/Zova/programs/data/DashboardTestSupport.hpp"

namespace programdashboardrowstest {

using namespace dashboardtest;
using platform::CellAccessory;
using zova::NUVActivityType;
using zova::ProgramActivityContentCell;
using zova::ProgramActivityDetail;
using zova::ProgramCellIdentifier;
using zova::ProgramDashboardDataController;
using zova::ProgramDashboardCells;
using zova::ProgramDashboardSnapshot;
using Kind = zova::ProgramDashboardSectionKind;
using Lines = std::vector<std::string>;

// The accessories left to right: a custom view by its picture's name (and a grey tint), a
// chevron (clear when it only keeps its room), the outline.
Lines accessoriesOf(const platform::GridListCell& cell) {
    // The cell's own order is kept, so comparing the result with an expected list checks order and
    // number as well as kind. A cell without accessories gives an empty list.
    Lines out;
    for (const auto& accessory : cell.accessories()) {
        switch (accessory.kind) {
            case CellAccessory::Kind::CustomView: {
                // A custom view that is not an image view casts to null, and one without an image
                // has no name; both read as "?". The size and tint checks are skipped for a null
                // view, so a wrong view ends in a failed comparison and not in a crash.
                auto view = std::dynamic_pointer_cast<platform::ImageView>(accessory.customView);
                std::string name = view && view->image() ? view->image()->name() : "?";
                // Placed by its frame: a custom accessory without a size would not show.
                if (view && (view->frame().width() <= 0 || view->frame().height() <= 0)) name += " unsized";
                // Suffixes add up in this order: a sized lock with the grey tint reads "lock.fill
                // grey", and without a size it would read "lock.fill unsized grey".
                if (view && view->tintColor() == platform::SystemColor::systemGray()) name += " grey";
                out.push_back(name);
                break;
            }
            case CellAccessory::Kind::DisclosureIndicator:
                out.push_back(accessory.tintColor == platform::Color::clear() ? "chevron clear" : "chevron");
                break;
            case CellAccessory::Kind::OutlineDisclosure:
                // Only the header style is told apart; an outline accessory of another style reads
                // as plain "outline", so a group header that lost its style fails the comparison.
                out.push_back(accessory.outlineStyle == CellAccessory::OutlineStyle::Header ? "outline header" : "outline");
                break;
            case CellAccessory::Kind::Checkmark: out.push_back("checkmark"); break;
        }
    }
    return out;
}

// Fixture for rows drawn without a screen: it adds a shared application, a key window on the phone
// profile and a driver to the dashboard's data fixture. The base goes up first and down last, so
// what is built here lives within the base's set-up and tear-down.
class ProgramDashboardRowsTest : public DashboardTest {
protected:
    void SetUp() override {
        DashboardTest::SetUp();
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        // TearDown resets the layout resources and the class registry, so each case has to
        // register the layouts anew before it makes a cell.
        zova::registerProgramsLayouts();
        // The one text the cases need: it is the spoken value the table expects for a row that is
        // done.
        useTexts(Dictionary{{"VST.ACCESSIBILITY.COMPLETED.TITLE", "Completed"}});
        driver->runUntilIdle();
    }
    void TearDown() override {
        // Work still queued runs while the window and the application exist; only then are they
        // let go, the driver first because it was built on the application.
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        // Letting the window and application go can queue more work. The loop repeats until a pass
        // handles nothing, so none of it runs in the next case.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        platform::LayoutResource::reset();
        platform::ClassRegistry::shared().reset();
        DashboardTest::TearDown();
    }

    // A task as an activity row's stored object, inserted in the main context and tied to a
    // program but not saved. Passing nullopt gives a task that exists but has no end date, which
    // lets a case separate "no stored object" from "no date".
    std::shared_ptr<NUVProgramTask> taskEnding(std::optional<std::int64_t> end) {
        auto program = makeProgram(1);
        auto task = main()->insert<NUVProgramTask>();
        task->setProgram(program);
        task->setEndDate(end);
        return task;
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
};

// Builds a row from just the inputs that decide its look. The fixed name "Row" is what the cases
// expect back as title and accessibility label, and leaving out the last argument gives a row with
// no stored object behind it.
ProgramActivityDetail rowOf(NUVActivityType::Case kind, bool completed, bool locked,
                            std::shared_ptr<platform::ManagedObject> stored = nullptr) {
    ProgramActivityDetail row;
    row.activityName = "Row";
    row.isCompleted = completed;
    row.isLocked = locked;
    row.managedObject = std::move(stored);
    row.activityType = NUVActivityType::ofCase(kind);
    return row;
}

TEST_F(ProgramDashboardRowsTest, ActivityRowsByKindAndState) {
    using C = NUVActivityType::Case;
    // The server sends the end as a wall-clock time in UTC: the 16th at noon here.
    auto dated = taskEnding(utc(2026, 7, 16));
    auto undated = taskEnding(std::nullopt);
    // One expectation per row: the accessories as accessoriesOf writes them, an empty subtitle for
    // no date, whether the title has the secondary colour, and an empty spoken value for none.
    struct Case {
        const char* what;
        ProgramActivityDetail row;
        Lines accessories;
        std::string subtitle;
        bool secondaryTitle;
        std::string spoken;
    };
    // The stored object matters for a done resource: with the undated task its chevron shows,
    // without one the chevron is clear. An open resource shows its chevron even without an object.
    // The calendar row shows that the spoken value doesn't depend on the tick: it is done and says
    // "Completed", yet has no accessory.
    const std::vector<Case> table{
        {"a done list task", rowOf(C::listTasks, true, false, undated), {"checkmark.circle.fill", "chevron"}, "", false, "Completed"},
        {"a done resource without a stored object keeps the chevron's room",
         rowOf(C::resources, true, false), {"checkmark.circle.fill", "chevron clear"}, "", false, "Completed"},
        {"a locked open task: the lock alone, title secondary", rowOf(C::listTasks, false, true), {"lock.fill grey"}, "", true, ""},
        {"a locked done task shows as done", rowOf(C::resources, true, true, undated), {"checkmark.circle.fill", "chevron"}, "", false, "Completed"},
        {"an open resource", rowOf(C::resources, false, false), {"chevron"}, "", false, ""},
        {"an open other task with an end date", rowOf(C::otherTasks, false, false, dated), {"chevron"}, "Jul 16", false, ""},
        {"a done other task shows no date", rowOf(C::otherTasks, true, false, dated), {"checkmark.circle.fill", "chevron"}, "", false, "Completed"},
        {"an open other task without an end date", rowOf(C::otherTasks, false, false, undated), {"chevron"}, "", false, ""},
        {"a list task never shows a date", rowOf(C::listTasks, false, false, dated), {"chevron"}, "", false, ""},
        {"a done workshop: the tick alone", rowOf(C::workshops, true, false), {"checkmark.circle.fill"}, "", false, "Completed"},
        {"an open workshop (a placeholder too): nothing", rowOf(C::workshops, false, false), {}, "", false, ""},
        {"a calendar row: nothing", rowOf(C::calendarTasks, true, false), {}, "", false, "Completed"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        // A new cell for each case, so no state is carried from one to the next; the case after
        // this one covers reuse.
        auto cell = std::make_shared<ProgramActivityContentCell>(platform::Rect{0, 0, 335, 44});
        ProgramDashboardCells::configureActivityContentCell(*cell, c.row);
        EXPECT_EQ(accessoriesOf(*cell), c.accessories);
        EXPECT_EQ(cell->titleLabel()->text(), "Row");
        // A missing text and an empty one count as the same here, so the cell may clear its
        // subtitle either way. The spoken value below is read alike.
        EXPECT_EQ(cell->subtitleLabel()->text().value_or(""), c.subtitle);
        // Comparing two truth values checks both directions: a locked row must have the secondary
        // colour, and a row that is done or open must not.
        EXPECT_EQ(cell->titleLabel()->textColor() == platform::SystemColor::secondaryLabel(), c.secondaryTitle);
        EXPECT_EQ(cell->accessibilityValue().value_or(""), c.spoken);
        // The label stays the bare title; the state is spoken through the value alone.
        EXPECT_EQ(cell->accessibilityLabel(), "Row");
    }

    // The date follows the learner's locale.
    platform::Locale::setCurrent("en_GB");
    // The row is configured after the locale has changed, from the same task that gave "Jul 16" in
    // the table; now the day comes first.
    auto cell = std::make_shared<ProgramActivityContentCell>(platform::Rect{0, 0, 335, 44});
    ProgramDashboardCells::configureActivityContentCell(*cell, rowOf(C::otherTasks, false, false, dated));
    EXPECT_EQ(cell->subtitleLabel()->text(), "16 Jul");
}

// One cell takes three rows in turn: a dated one, a locked one and a plain open one. Each leaves
// something behind that the next has to remove: first the date, then the lock and the secondary
// title colour.
TEST_F(ProgramDashboardRowsTest, AReusedRowKeepsNothingOfItsLastRow) {
    using C = NUVActivityType::Case;
    auto dated = taskEnding(utc(2026, 7, 16));
    auto cell = std::make_shared<ProgramActivityContentCell>(platform::Rect{0, 0, 335, 44});
    ProgramDashboardCells::configureActivityContentCell(*cell, rowOf(C::otherTasks, false, false, dated));
    // The date must be there first, or finding it gone after the next row would prove nothing.
    ASSERT_EQ(cell->subtitleLabel()->text(), "Jul 16");
    ProgramDashboardCells::configureActivityContentCell(*cell, rowOf(C::listTasks, false, true));
    EXPECT_EQ(cell->subtitleLabel()->text().value_or(""), "") << "the date is gone";
    EXPECT_EQ(cell->titleLabel()->textColor(), platform::SystemColor::secondaryLabel());
    // Unlocked: the chevron and the title's own colour come back.
    ProgramDashboardCells::configureActivityContentCell(*cell, rowOf(C::listTasks, false, false));
    // The whole list is compared, so this also shows that the lock was taken away and not just
    // joined by the chevron.
    EXPECT_EQ(accessoriesOf(*cell), Lines{"chevron"});
    EXPECT_EQ(cell->titleLabel()->textColor(), ProgramActivityContentCell::defaultTitleColor());
    EXPECT_EQ(cell->accessibilityValue().value_or(""), "");
}

// A plain column of rows; the workshops get the footnote and the further resources the heading.
std::shared_ptr<platform::CompositionalLayout> rowsTestLayout(const std::function<std::optional<Kind>(std::size_t)>& kindOf) {
    using platform::LayoutDimension;
    // The section provider asks kindOf each time a section is laid out, so the answer can change
    // once the data source has its sections. An index without a kind, or of another kind, gets a
    // plain section with no extra views.
    return std::make_shared<platform::CompositionalLayout>(
        [kindOf](std::size_t index, const platform::LayoutEnvironment&) -> std::optional<platform::LayoutSection> {
            // Item and group are both full width with an estimated height of 44, which makes one
            // row per group and lets each cell settle its real height.
            auto item = platform::LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(44)});
            platform::LayoutSection section(
                platform::LayoutGroup::vertical({LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(44)}, {item}));
            auto kind = kindOf(index);
            // The footnote starts from an estimated height of 1 and the heading below from 50;
            // both are estimates only, to be replaced by the measured height.
            if (kind == Kind::programWorkshops)
                section.boundarySupplementaryItems = {{{LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(1)},
                                                       ProgramDashboardCells::WorkshopFooterKind,
                                                       platform::BoundarySupplementaryItem::Alignment::Bottom, {}, 1}};
            if (kind == Kind::moreResources)
                section.boundarySupplementaryItems = {{{LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(50)},
                                                       ProgramDashboardCells::MoreResourcesHeaderKind,
                                                       platform::BoundarySupplementaryItem::Alignment::Top, {}, 1}};
            return section;
        });
}

// Runs from stored objects to drawn views: the program is saved, a snapshot is built from it and
// applied to the source, and the grid is then checked for cells, section order, outline toggling
// and the two supplementary views. Later steps rely on the section order asserted midway.
TEST_F(ProgramDashboardRowsTest, TheDataSourceDrawsEveryRowAndItsViews) {
    auto program = makeProgram(1);
    auto level = program->currentLevel();
    // No task is stored for this module, so its required count of 2 is met with placeholders.
    // Together with the header the group holds 3 items, and the first placeholder is titled "Task
    // 1" from the category item and its number.
    level->setTaskModules(Value(Array{Dictionary{{"moduleType", "list"}, {"requiredCount", 2}, {"moduleCategoryItem", "Task"}}}));
    level->setWorkshopCount(1);
    level->setMoreResourcesMessage(std::string("Keep going"));
    // The number 50 ties three records together: this metadata, the learner's record of the asset,
    // and the entity listed in the level's further resources below.
    auto meta = main()->insert<zova::NUVLearnAssetMetaData>();
    meta->setAssetID(50);
    meta->setTitle(std::string("Guide"));
    auto asset = main()->insert<zova::NUVLearnAssetUserData>();
    asset->setAssetID(50);
    asset->setLearnerID(learner());
    asset->setMetaData(meta);
    auto more = main()->insert<zova::NUVProgramLevelSection>();
    more->setEntities(Value(Array{Dictionary{{"entityId", 50}, {"entityType", "ASSET"}}}));
    program->setCurrentLevelResource(more);
    // Both groups start open. This is why the list header is expected to be expanded and why the
    // first toggle collapses it.
    auto expand = main()->insert<zova::NUVProgramSectionExpandStatus>();
    expand->setIsListTaskOpen(true);
    expand->setIsWorkShopOpen(true);
    save();

    std::shared_ptr<zova::ProgramDashboardDataSource> source;
    std::shared_ptr<ProgramDashboardDataController> controller;
    auto grid = std::make_shared<platform::GridView>(window->bounds(), rowsTestLayout([&](std::size_t index) {
        // The grid is made before the source, because the source needs the grid. Until the source
        // is assigned, the layout gets no kind and falls back to plain sections.
        return source ? source->sectionIdentifier(index) : std::nullopt;
    }));
    window->addSubview(grid);
    std::vector<std::string> handled;
    // The first two handlers record which kind of item was expanded or collapsed. The third hands
    // out the controller as it stands when asked; it is captured by reference because it is still
    // null here and is filled when the snapshot is applied.
    source = ProgramDashboardCells::configureDataSource(
        grid, {[&](const ProgramCellIdentifier& item) { handled.push_back("expand " + std::string(ProgramCellIdentifier::caseName(item.kind()))); },
               [&](const ProgramCellIdentifier& item) { handled.push_back("collapse " + std::string(ProgramCellIdentifier::caseName(item.kind()))); },
               [&] { return controller; }});
    // The details carry only the program and its own tasks. With the history empty and no streak
    // level, the sections expected below are just the overview, the journey, the two groups and
    // the further resources.
    std::optional<zova::ProgramWithDetails> details =
        zova::ProgramWithDetails{program->tasks().objects(), nullptr, std::nullopt, nullptr, program, nullptr};
    std::vector<zova::HistoryItem> history;
    std::shared_ptr<zova::NUVStreakLevel> streakLevel;
    ProgramDashboardSnapshot::apply(*source, controller, {program, details, history, streakLevel, expand, {}, {}});
    // The layout chooses a section's extra views by its kind, which the source can tell only now.
    // Asking it again is what brings in the footnote and the heading.
    grid->collectionViewLayout()->invalidateLayout();
    driver->runUntilIdle();

    const std::string described = platform::describe(*window);
    // One cell per row case that shows, and each section's views.
    for (const char* name : {"ProgramDashboardOverviewCellV2", "ProgramProgressJourneyCell", "ProgramDashboardActionCell",
                             "ProgramActivityHeaderCell", "ProgramActivityContentCell", "ProgramWorkshopFooterView"})
        EXPECT_NE(described.find(name), std::string::npos) << name << "\n" << described;
    // The marks show in the description by their symbol: no task open, so the placeholders are locked.
    EXPECT_NE(described.find("image=\"lock.fill\""), std::string::npos) << described;
    // This snapshot is a value of its own: it keeps the groups as they were before the toggles
    // below and is compared with a new one later.
    const auto snapshot = source->snapshot();
    // The order fixes the section numbers used from here on: 2 for the list tasks, 3 for the
    // workshops, 4 for the further resources. The case stops here if it differs, since the later
    // lookups would reach other sections.
    ASSERT_EQ(snapshot.sectionIdentifiers(), (std::vector<Kind>{Kind::programOverview, Kind::programJourney, Kind::programListTasks,
                                                                Kind::programWorkshops, Kind::moreResources}));

    // A group's header: exactly one outline accessory, of the header style.
    auto listSection = static_cast<std::size_t>(2);
    // Item 0 of a group is its header and the rows follow from item 1, one indentation level
    // deeper.
    auto header = std::dynamic_pointer_cast<zova::ProgramActivityHeaderCell>(grid->cellForItem({listSection, 0}));
    ASSERT_TRUE(header);
    EXPECT_EQ(accessoriesOf(*header), Lines{"outline header"});
    EXPECT_TRUE(header->isOutlineExpanded());
    auto row = std::dynamic_pointer_cast<ProgramActivityContentCell>(grid->cellForItem({listSection, 1}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->titleLabel()->text(), "Task 1");
    EXPECT_EQ(row->indentationLevel(), 1);

    // Collapsing and expanding the group run the screen's handlers with the header row.
    platform::ListDriver lists(*driver);
    ASSERT_TRUE(lists.toggleOutline(grid, {listSection, 0})) << lists.lastFailure();
    driver->runUntilIdle();
    // The earlier snapshot still has the header and two placeholders, 3 items, while a new one has
    // the header alone. The collapse therefore changed the source's own snapshot.
    EXPECT_EQ(snapshot.itemIdentifiers(Kind::programListTasks).size(), 3u);
    EXPECT_EQ(source->snapshot().itemIdentifiers(Kind::programListTasks).size(), 1u);
    ASSERT_TRUE(lists.toggleOutline(grid, {listSection, 0})) << lists.lastFailure();
    driver->runUntilIdle();
    // Both handlers receive the header's item, not a row's. The exact list also shows that
    // applying the first snapshot called neither of them and that each toggle called one once.
    EXPECT_EQ(handled, (Lines{"collapse programActivityHeaderCell", "expand programActivityHeaderCell"}));

    // The further resources' heading shows the level's message, or nothing once it has none.
    auto moreSection = static_cast<std::size_t>(4);
    // The further resources come last, so they are scrolled into view before their heading is
    // asked for as a live view.
    grid->scrollToItem({moreSection, 0}, 0, false);
    driver->runUntilIdle();
    auto heading = std::dynamic_pointer_cast<zova::ProgramMoreResourcesHeaderCell>(
        grid->supplementaryView(ProgramDashboardCells::MoreResourcesHeaderKind, {moreSection, 0}));
    ASSERT_TRUE(heading) << platform::describe(*window);
    EXPECT_EQ(heading->subTitle()->text(), "Keep going");
    // Two insets alone would be the height of a heading with nothing in it; anything above that is
    // room taken by the labels.
    EXPECT_GT(heading->frame().height(), 2 * zova::ProgramMoreResourcesHeaderCell::Inset) << "measured with its labels";
    auto footer = std::dynamic_pointer_cast<zova::ProgramWorkshopFooterView>(
        grid->supplementaryView(ProgramDashboardCells::WorkshopFooterKind, {3, 0}));
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->footerNoteLabel()->text(), zova::ProgramWorkshopFooterView::NoteText);

    // Only the level object changes: no new snapshot is applied. Reloading has the heading
    // configured again, and it must read the message from the level at that moment.
    level->setMoreResourcesMessage(std::nullopt);
    grid->reloadData();
    driver->runUntilIdle();
    // The heading is looked up again because a reload may bring another view. It must still be
    // there, since the section stays; only its text is empty.
    heading = std::dynamic_pointer_cast<zova::ProgramMoreResourcesHeaderCell>(
        grid->supplementaryView(ProgramDashboardCells::MoreResourcesHeaderKind, {moreSection, 0}));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->subTitle()->text().value_or(""), "");
}

}  // namespace programdashboardrowstest
