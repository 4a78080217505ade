// The dashboard's rows in their states ("programs.dashboard.rows"): every activity group's header
// and rows (done with and without a stored object, open, locked, a due date, workshop rows and
// placeholders), the compliance circles with the warning line, the history action and the
// further resources' three row kinds under their heading, laid out as the dashboard lays them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/SectionBackgroundDecorationView.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardCells.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardLayout.hpp"
#include "Zova/programs/ui/dashboard/ProgramWrapperCell.hpp"
#include "Zova/programs/ui/journeys/ProgramAction.hpp"
#include "Zova/search/ui/SearchCompactCell.hpp"
#include "Zova/store/NUVGalleryStore.hpp"

namespace zova {

namespace {

using RowsGalleryKind = ProgramDashboardSectionKind;
using RowsGalleryRow = ProgramCellIdentifier;
using RowsGalleryStatus = ProgramComplianceKinds::ActivityStatus;

// The model leaves out the achievement entities the history gallery needs, since the rows here use
// program records alone. Inserting another kind of record in fill means registering its entities
// here first.
const std::shared_ptr<platform::ManagedObjectContext>& rowsGalleryContext() {
    return galleryStoreContext("ProgramDashboardRowsGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerProgramEntities(builder);
    });
}

// Fills the header's numbers exactly as given; nothing compares them with the rows. The resources
// group, for example, claims a total of 3 over two rows, and the workshops group a total of 0 over
// two.
ProgramLevelActivity rowsGalleryGroup(NUVActivityType type, const char* title, std::int64_t required, std::int64_t total,
                                      std::int64_t done) {
    ProgramLevelActivity group;
    group.title = std::string(title);
    group.requiredForCompletion = required;
    group.totalCount = total;
    group.completedCount = done;
    group.taskType = std::move(type);
    return group;
}

// Builds one activity row. Leaving out the stored object gives a row that has a name and state but
// no record behind it, which is how the done, open and locked placeholders are made.
ProgramActivityDetail rowsGalleryRow(const char* name, NUVActivityType::Case kind, bool completed, bool locked,
                                     std::shared_ptr<platform::ManagedObject> stored = nullptr) {
    ProgramActivityDetail row;
    row.activityName = name;
    row.isCompleted = completed;
    row.isLocked = locked;
    row.managedObject = std::move(stored);
    row.activityType = NUVActivityType::ofCase(kind);
    return row;
}

// One group: its header over its rows, open.
platform::SectionSnapshot<RowsGalleryRow> rowsGalleryOutline(const ProgramLevelActivity& group, const std::vector<RowsGalleryRow>& rows) {
    // Puts the header at the top level and the rows beneath it as its children. A header without
    // rows is appended alone. Expanding comes last, since it names an item that must already be in
    // the outline, and a parent would otherwise start closed.
    platform::SectionSnapshot<RowsGalleryRow> outline;
    RowsGalleryRow header = RowsGalleryRow::programActivityHeaderCell(group);
    outline.append({header});
    if (!rows.empty()) outline.append(rows, header);
    outline.expand({header});
    return outline;
}

// The layout asks the data source which section an index shows, once the screen has one.
using RowsGalleryKindLookup = std::function<std::optional<RowsGalleryKind>(std::size_t)>;

// The layout has to be passed to the base constructor, yet it needs section kinds that are known
// only once the data source exists. A shared, at first empty, function bridges the gap: the layout
// holds the pointer from the start, and viewDidLoad puts the real lookup behind it.
class RowsGalleryScreen : public platform::GridViewController {
public:
    // Bases are initialised before members, so makeLayout copies the pointer before kindOf_ moves
    // it away. Both then own the same function object.
    explicit RowsGalleryScreen(std::shared_ptr<RowsGalleryKindLookup> lookup)
        : GridViewController(makeLayout(lookup)), kindOf_(std::move(lookup)) {}

    void viewDidLoad() override {
        GridViewController::viewDidLoad();
        setTitle(std::string("Rows"));
        auto grid = gridView();
        grid->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        // Weak, because the screen owns the lookup function and the data source that store these
        // closures; a strong pointer would make a cycle and keep the screen alive. The lookup is
        // assigned through the pointer, not to it, so the layout sees it too.
        std::weak_ptr<RowsGalleryScreen> weak = std::static_pointer_cast<RowsGalleryScreen>(shared_from_this());
        *kindOf_ = [weak](std::size_t index) -> std::optional<RowsGalleryKind> {
            // Gives no kind when the screen is gone or has no data source yet.
            auto screen = weak.lock();
            return screen && screen->source_ ? screen->source_->sectionIdentifier(index) : std::nullopt;
        };
        // Of the callbacks, only the last is filled. It reads controller_ when it is called, so it
        // may be set up here although fill creates the controller later.
        source_ = ProgramDashboardCells::configureDataSource(grid, {{}, {}, [weak]() -> std::shared_ptr<ProgramDashboardDataController> {
                                                                         auto screen = weak.lock();
                                                                         return screen ? screen->controller_ : nullptr;
                                                                     }});
        // Comes last, as fill applies its sections to source_ straight away.
        fill();
    }

private:
    // Static because it runs while the object is still being constructed and must not touch its
    // members. Everything it needs comes through the shared lookup.
    static std::shared_ptr<platform::CompositionalLayout> makeLayout(const std::shared_ptr<RowsGalleryKindLookup>& lookup) {
        auto layout = std::make_shared<platform::CompositionalLayout>(
            [lookup](std::size_t index, const platform::LayoutEnvironment& environment) -> std::optional<platform::LayoutSection> {
                // Calling an empty std::function throws, so the lookup is tested first. Until
                // viewDidLoad has filled it, the index has no kind and the layout gets no section.
                auto kind = *lookup ? (*lookup)(index) : std::nullopt;
                if (!kind) return std::nullopt;
                // The compliance grid goes to the calendar tasks' section alone; other kinds pass
                // an empty optional.
                std::optional<ProgramDashboardLayout::ComplianceGrid> compliance;
                if (*kind == RowsGalleryKind::programCalendarTasks) compliance = ProgramDashboardLayout::ComplianceGrid{6, 6, true, false};
                return ProgramDashboardLayout::section(*kind, environment, ProgramDashboardLayout::CompactSideInset, compliance);
            });
        // The background view is registered on the layout itself, under the constant that
        // ProgramDashboardLayout provides for it.
        layout->registerDecorationView<SectionBackgroundDecorationView>(ProgramDashboardLayout::BackgroundDecorationKind);
        return layout;
    }

    // Works in three steps: inserts the program, level and two tasks, builds the controller over
    // the program, then applies the sections from top to bottom. The controller has to exist
    // before the first section is applied, as cells may ask for it.
    void fill() {
        using C = NUVActivityType::Case;
        auto context = rowsGalleryContext();
        auto program = context->insert<NUVProgram>();
        program->setTitle(std::string("Store leaders"));
        auto level = context->insert<NUVProgramLevel>();
        level->setMoreResourcesMessage(std::string("Take these further once the level is done."));
        // Makes this the program's current level, through which its message about further
        // resources can be reached.
        program->setCurrentLevel(level);
        // The task with a due date. Its end is 3 × 86,400,000 = 259,200,000 milliseconds from now.
        // The product is worked out as an int, which has room for 24 days; 25 would overflow, so a
        // longer span needs a 64-bit factor.
        auto dated = context->insert<NUVProgramTask>();
        dated->setProgram(program);
        // Three days on, as the server sends it (a wall-clock time in UTC).
        dated->setEndDate(static_cast<std::int64_t>(platform::Clock::shared().now().millisecondsSince1970()) + 3 * 86'400'000);
        // A task record without dates. It stands behind two finished rows, one among the required
        // tasks and one among the others.
        auto stored = context->insert<NUVProgramTask>();
        stored->setProgram(program);
        controller_ = std::make_shared<ProgramDashboardDataController>(program, nullptr, nullptr,
                                                                       ProgramDashboardDataController::Sublevels{}, std::nullopt);

        std::vector<RowsGalleryRow> circles;
        // Statuses and months are paired by position, and the loop counts to 6. A period added or
        // removed has to change both arrays and the loop bound.
        const RowsGalleryStatus statuses[] = {RowsGalleryStatus::complete, RowsGalleryStatus::pastComplete, RowsGalleryStatus::missed, RowsGalleryStatus::active, RowsGalleryStatus::inactive, RowsGalleryStatus::inactive};
        const char* months[] = {"Feb", "Mar", "Apr", "May", "Jun", "Jul"};
        for (int i = 0; i < 6; ++i) {
            ComplianceActivity period;
            period.title = months[i];
            // The month serves as the ID as well, which keeps the periods distinct: May, Jun and
            // Jul differ although Jun and Jul share a status. Items in a diffable snapshot must be
            // unique.
            period.activityID = months[i];
            period.activityStaus = statuses[i];
            circles.push_back(RowsGalleryRow::programComplainceActivityCell(period));
        }
        // Added to the same list as the circles, so it becomes the seventh child of the monthly
        // header and closes with it.
        circles.push_back(RowsGalleryRow::programWarningMessageCell("You have missed two months in a row. Complete this month's task to stay on track."));

        platform::DiffableSnapshot<RowsGalleryKind, RowsGalleryRow> empty;
        // Starts from an empty snapshot, without animation. The sections then arrive one by one,
        // in the order of the calls below.
        source_->apply(empty, false);
        // Two done out of six matches the statuses above: Feb is complete and Mar pastComplete,
        // while the other four do not count as done.
        apply(RowsGalleryKind::programCalendarTasks, rowsGalleryOutline(rowsGalleryGroup(NUVActivityType::calendarTasks(), "Monthly tasks", 0, 6, 2), circles));
        // Covers four states in turn: done with a record, done without one, open, and locked. Two
        // of the four are done, as the header says.
        apply(RowsGalleryKind::programListTasks,
              rowsGalleryOutline(rowsGalleryGroup(NUVActivityType::listTasks(), "Required tasks", 4, 4, 2),
                                 {RowsGalleryRow::programActivityListCell(rowsGalleryRow("Greet every customer", C::listTasks, true, false, stored)),
                                  RowsGalleryRow::programActivityListCell(rowsGalleryRow("Returns and refunds", C::listTasks, true, false)),
                                  RowsGalleryRow::programActivityListCell(rowsGalleryRow("Task 3", C::listTasks, false, false)),
                                  RowsGalleryRow::programActivityListCell(rowsGalleryRow("Task 4", C::listTasks, false, true))}));
        // The first row is open and carries the dated task, so it is the one with a due date; the
        // second is done, which makes one of two.
        apply(RowsGalleryKind::programOtherTasks,
              rowsGalleryOutline(rowsGalleryGroup(NUVActivityType::otherTasks(), "Other tasks", 0, 2, 1),
                                 {RowsGalleryRow::programActivityListCell(rowsGalleryRow("Stock rotation check", C::otherTasks, false, false, dated)),
                                  RowsGalleryRow::programActivityListCell(rowsGalleryRow("Allergen basics", C::otherTasks, true, false, stored))}));
        apply(RowsGalleryKind::programResources,
              rowsGalleryOutline(rowsGalleryGroup(NUVActivityType::resources(), "Resources", 3, 3, 1),
                                 {RowsGalleryRow::programActivityListCell(rowsGalleryRow("Fire safety", C::resources, true, false)),
                                  RowsGalleryRow::programActivityListCell(rowsGalleryRow("Resource 2", C::resources, false, true))}));
        // The rows give the header its one completed workshop and one that is still open.
        apply(RowsGalleryKind::programWorkshops,
              rowsGalleryOutline(rowsGalleryGroup(NUVActivityType::workshops(), "Workshops", 2, 0, 1),
                                 {RowsGalleryRow::programActivityListCell(rowsGalleryRow("Store opening workshop", C::workshops, true, false)),
                                  RowsGalleryRow::programActivityListCell(rowsGalleryRow("Workshop 2", C::workshops, false, false))}));
        platform::SectionSnapshot<RowsGalleryRow> history;
        // A flat section: the action has no header above it, so nothing needs expanding. Its
        // handler is left empty.
        history.append({RowsGalleryRow::programActionCell(ProgramAction{"View history", {}})});
        apply(RowsGalleryKind::programHistory, history);
        platform::SectionSnapshot<RowsGalleryRow> more;
        // One row of each kind, all without a stored entity. The kind is decided by the factory
        // function called, as the three take the same set of values.
        more.append({RowsGalleryRow::programResourcesCell({"Customer greetings in five steps", std::nullopt, std::nullopt, true, 12, nullptr}),
                     RowsGalleryRow::programCollectionsCell({"Store leaders' essentials", std::nullopt, std::nullopt, false, 0, nullptr}),
                     RowsGalleryRow::programWrapperCell({"Seasonal campaigns", std::nullopt, std::nullopt, false, 0, nullptr})});
        apply(RowsGalleryKind::moreResources, more);
    }
    // Takes the kind first so the calls above read as a list of sections. The final false turns
    // animation off, so the rows are in place at once.
    void apply(RowsGalleryKind kind, const platform::SectionSnapshot<RowsGalleryRow>& rows) { source_->apply(rows, kind, false); }

    // Shared with the layout's closure; replacing this pointer after construction would cut the
    // layout off from later lookups.
    std::shared_ptr<RowsGalleryKindLookup> kindOf_;
    std::shared_ptr<ProgramDashboardDataSource> source_;
    // The screen keeps the controller alive; the data source's callback reaches it through the
    // weak screen pointer.
    std::shared_ptr<ProgramDashboardDataController> controller_;
};

}  // namespace

// The wrapper row's layout registered here also serves the separate wrapper screen of the history
// gallery.
void registerDashboardRowsLayouts() {
    ProgramWrapperCell::registerLayout();
    registerSearchCompactCellLayouts();
}

void registerDashboardRowsGallery(platform::ScreenCatalogue& catalogue) {
    // Each opening gets its own lookup object, so one screen's layout cannot end up asking another
    // screen's data source.
    catalogue.registerScreen("programs.dashboard.rows", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(
            std::make_shared<RowsGalleryScreen>(std::make_shared<RowsGalleryKindLookup>())));
    });
}

}  // namespace zova
