#pragma once
// The older dashboard of one learning program, made only from the scene "ProgramDashboard" and
// given its program by ids: the overview card (a tap opens the level overview sheet), the
// progress journey with a "View Your Journey" row, the compliance circles on a rounded card with
// their header and footer (warning, "open active task"), and the open tasks on a rounded card with
// a "view history" footer while there is history.
//
// Every height outside the journey list is measured before the cells exist, on fresh sizing views
// from the very layout resources the cells come from (ProgramDashboardViewControllerLayout.cpp);
// while the screen reader runs the two card sections are kept until the data is rebuilt or the
// traits change. One class over files by concern: state, data source and actions here, the
// refresh in ...Refresh.cpp, the layout in ...Layout.cpp. Main thread only; store reads and back
// end answers reach the screen through the main queue, and a screen let go is not touched.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Platform/ui/lists/layouts/LayoutDimension.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"
#include "Zova/programs/data/ProgramComplianceKinds.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/programs/ui/dashboard/ProgramSectionHeaderDelegate.hpp"
#include "Zova/programs/ui/journeys/HistoryItem.hpp"

namespace platform {
class CompositionalLayout;
class ManagedObject;
class View;
struct LayoutEnvironment;
}  // namespace platform

namespace zova {

class ActivityDetailPresentationController;
class NUVProgram;
class NUVProgramTask;
class ProgramTaskCell;

class ProgramDashboardViewController : public platform::GridViewController,
                                       public ProgramComplianceKinds,
                                       public ProgramSectionHeaderDelegate {
public:
    enum class SectionKind { programOverview = 0, programProgressJourney = 1, complianceActivities = 2, programTasks = 3 };
    static std::optional<SectionKind> sectionKindFromRawValue(int raw);

    static constexpr const char* SceneName = "ProgramDashboard";
    static constexpr const char* SceneIdentifier = "ProgramDashboardViewController";

    // Reuse identifiers and element kinds.
    static constexpr const char* CircleCellIdentifier = "ComplianceActivityCircleItemCell";
    static constexpr const char* OlderOverviewCellIdentifier = "ProgramDashboardOverviewCell";
    static constexpr const char* TaskCellIdentifier = "ProgramTaskCell";
    static constexpr const char* NoItemCellIdentifier = "NoItemCollectionViewCell";
    static constexpr const char* OverviewCellIdentifier = "ProgramDashboardOverviewCellV2";
    static constexpr const char* ProgressCellIdentifier = "ProgramProgressCell";
    static constexpr const char* ActionCellIdentifier = "ProgramDashboardActionCell";
    static constexpr const char* HeaderKind = "section-header-element-kind";
    static constexpr const char* FooterKind = "section-footer-element-kind";
    static constexpr const char* RoundedFooterKind = "rounded-section-footer-element-kind";
    static constexpr const char* ComplianceHeaderIdentifier = "program-user-dashboard-header-reuse-identifier";
    static constexpr const char* TitleHeaderIdentifier = "title-supplementary-reuse-identifier";
    static constexpr const char* ComplianceFooterIdentifier = "program-user-dashboard-footer-reuse-identifier";
    static constexpr const char* RoundedFooterIdentifier = "rounded-footer-reuse-identifier";
    static constexpr const char* EmptyReusableIdentifier = "program-dashboard-empty-reusable";

    // Texts.
    static constexpr const char* NoActiveTasksKey = "VST.PROGRAM.NOACTIVE.TASKS.TITLE";
    static constexpr const char* OpenActiveTaskKey = "VST.PROGRAM.DASHBOARD.OPENACTIVETASK.TITLE";
    static constexpr const char* ViewHistoryKey = "VST.PROGRAM.DASHBOARD.VIEWHISTORY.TITLE";
    static constexpr const char* TasksHeaderKey = "VST.PROGRAMTASKS.TITLE";
    static constexpr const char* TasksHeaderEstimateKey = "VST.PROGRAM.DASHBOARD.ACTIVETASKS.TITLE";
    static constexpr const char* DoneTitleKey = "VST.DONE.TITLE";
    static constexpr const char* ViewJourneyTitle = "View Your Journey";
    static constexpr const char* ViewJourneyLogLine = "Show Program Journey Page";
    static constexpr const char* BackgroundColorName = "Program Dashboard Background";

    // Layout values.
    static constexpr double CompactSideInset = 20;
    static constexpr double InterSectionSpacing = 20;
    static constexpr double BottomContentInset = 20;
    static constexpr double NoItemMargin = 14;
    static constexpr double TaskSectionBottomInset = 8;
    static constexpr double EmptyFooterHeight = 16;
    static constexpr double OverviewSheetWidth = 540;
    static constexpr double OverviewSheetHeight = 620;

    ProgramDashboardViewController();
    explicit ProgramDashboardViewController(std::shared_ptr<platform::GridLayout> layout);
    ~ProgramDashboardViewController() override;
    std::string_view className() const override { return "ProgramDashboardViewController"; }

    // Adds the screen to its scene (from the app wiring; a second call changes nothing).
    static void registerScene();

    // ---- State ------------------------------------------------------------------------------------
    ActivityType activityType = ActivityType::monthly;
    std::vector<SectionKind> sections;
    // Tasks by display position, then the pending current sublevel.
    std::vector<std::shared_ptr<platform::ManagedObject>> programTasks;
    std::vector<ComplianceActivity> complianceActivities;
    // Newest first; rebuilt only by a refresh, a sublevel change or showHistory.
    std::vector<HistoryItem> history;
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController;
    bool isRefreshAlreadyInProgress = false;
    bool isRefreshRequired = true;
    std::optional<platform::LayoutSection> cachedProgramTasksLayout;
    std::optional<platform::LayoutSection> cachedComplianceActivitiesLayout;
    std::shared_ptr<NUVProgram> program;

    // ---- Operations --------------------------------------------------------------------------------
    // Reads the program from the store (background) and shows it; ids it does not hold change nothing.
    void setProgramWithUlmarProgramID(std::int64_t programID, std::int64_t storeID);
    void reloadSections();
    void buildHistory();
    void handleSublevelChange();
    void toggleRefreshRequired();
    void close();
    void openActiveComplianceTask();
    void showHistory();
    void infoButttonPressed(platform::Object* sender) override;
    void showProgramJourney();

    // ---- Layout (ProgramDashboardViewControllerLayout.cpp) ----------------------------------------
    std::shared_ptr<platform::CompositionalLayout> createLayout();
    platform::Size sizingTargetSize();
    double sideInset();
    platform::LayoutDimension headerHeight(SectionKind kind);
    platform::LayoutDimension footerHeight(SectionKind kind);
    platform::LayoutSection overviewSectionLayout();
    platform::LayoutSection progressJourneySectionLayout(const platform::LayoutEnvironment& environment);
    platform::LayoutSection complianceActivitiesSectionLayout();
    std::optional<platform::LayoutSection> programTasksSectionLayout();
    void configureTaskCell(ProgramTaskCell& cell, const platform::IndexPath& path);
    // Sizing views made so far (each measurement makes one).
    std::size_t sizingViewsMade() const { return sizingViewsMade_; }

    // ---- Controller and data source ---------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

    std::size_t numberOfSections(platform::GridView&) override { return sections.size(); }
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                       const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;

    std::string describeLine() const override;

private:
    void configureCollectionView();
    void openTask(const std::shared_ptr<NUVProgramTask>& task);
    void refreshFromServer();
    void refreshEnded();
    std::optional<std::pair<std::int64_t, std::int64_t>> programIdentifiers() const;
    std::weak_ptr<ProgramDashboardViewController> weakSelf();
    // The sizing views, each counted.
    template <class T>
    std::shared_ptr<T> sizingView(const char* layoutName, const char* failure);

    std::size_t sizingViewsMade_ = 0;
};

}  // namespace zova
