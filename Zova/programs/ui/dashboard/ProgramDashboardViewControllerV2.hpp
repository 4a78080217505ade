#pragma once
// The dashboard of one learning program: a grid of the overview card, the level progress, one
// group per activity kind of the current level, the history row and the level's further
// resources. It shows what is stored at once and keeps itself current: it reads the program and
// its history from the back end when its view loads, after any completion in the app and when the
// learner's sublevel changed, and remembers per program which groups the learner left open.
//
// An opener makes it, sets `program` and `programWithDetails` (the first stored record), and
// pushes it or presents it in a navigation controller of its own. One class over files by
// concern: the core (lifecycle, analytics) here, the refresh and its sources in ...Refresh.cpp,
// the layout in ...Layout.cpp (its sections built by ProgramDashboardLayout), what a tap opens in
// ...Selection.cpp, the rows by the snapshot and cell types of their own. Main thread only; back-end answers come to the main queue
// first, and a screen let go before they arrive is not touched.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"
#include "Zova/kit/ProductAnalyticsScreen.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/programs/ui/dashboard/ProgramCellIdentifier.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardSectionKind.hpp"
#include "Zova/programs/ui/journeys/HistoryItem.hpp"

namespace platform {
class CompositionalLayout;
}

namespace zova {

class ActivityEntityInfo;
class NUVProgram;
class NUVProgramSectionExpandStatus;
class NUVStreakLevel;
class ProgramDashboardDataController;

class ProgramDashboardViewControllerV2 : public platform::GridViewController, public ProductAnalyticsScreen {
public:
    using SectionKind = ProgramDashboardSectionKind;
    using ProgramCellIdentifier = zova::ProgramCellIdentifier;
    using DataSource = platform::GridDiffableDataSource<SectionKind, ProgramCellIdentifier>;

    static constexpr const char* AnalyticsStateName = "Program Dashboard";
    static constexpr const char* PageTitleKey = "page_title";
    static constexpr const char* DoneTitleKey = "VST.DONE.TITLE";
    static constexpr double BottomContentInset = 20;

    // The layout handed in does not matter: the screen installs its own when its view loads.
    ProgramDashboardViewControllerV2();
    explicit ProgramDashboardViewControllerV2(std::shared_ptr<platform::GridLayout> layout);
    ~ProgramDashboardViewControllerV2() override;
    std::string_view className() const override { return "ProgramDashboardViewControllerV2"; }

    // ---- State (set by the opener: program, programWithDetails) --------------------------------
    std::shared_ptr<NUVProgram> program;
    // The last details read from the store; none: the next refresh reads them again.
    std::optional<ProgramWithDetails> programWithDetails;
    // Newest first.
    std::vector<HistoryItem> history;
    // Made in viewDidLoad.
    std::shared_ptr<DataSource> dataSource;
    // Made from the details by the snapshot; dropped with them.
    std::shared_ptr<ProgramDashboardDataController> programDataController;
    // Read on every appearance.
    std::shared_ptr<NUVStreakLevel> streakLevel;
    // The stored open groups of this program: the snapshot opens these.
    std::shared_ptr<NUVProgramSectionExpandStatus> programSectionExpandStatus;
    // The working copy that is saved when the screen leaves.
    ProgramSectionStatus programSectionStatus;
    // Set by any expand or collapse; from then on every disappearance saves.
    bool didSectionExpandedOrCollapsed = false;

    // The refresh flags: wanted, running. Each store re-evaluates at once (see evaluateRefresh).
    bool refreshScreen() const { return refreshScreen_; }
    bool refreshInProgress() const { return refreshInProgress_; }
    // Sublevel checks asked for and not answered yet (a changed answer starts its refresh as it lands).
    int sublevelChecksPending() const { return sublevelChecksPending_; }

    // ---- Actions ----------------------------------------------------------------------------
    // Drops the details and the data controller and asks for a refresh.
    void toggleRefreshRequired();
    // The done button of a modally presented screen.
    void close();
    // The view-journey and view-history rows: each presents its screen in a navigation controller
    // of its own, also when no navigation controller holds the dashboard.
    void showJourney();
    void showHistory();

    // ---- Operations ---------------------------------------------------------------------------
    // Starts watching the flags: from now on a wanted refresh starts when none runs.
    void bindRefresh();
    // Runs refreshProgram when a refresh is wanted, none runs and the flags are bound.
    void evaluateRefresh();
    void configureCollectionView();
    void configureDataSource();
    // Builds every section from what the screen holds and applies it (nothing before the data
    // source exists).
    void applySnapshot();
    void loadSectionExpandStatus();
    void loadStreakLevel();
    void checkSublevelChange();
    // Details (from the back end and the store), then the history, then the sections.
    void refreshProgram();
    // The outline handlers: record the group's key and mark the state for saving.
    void sectionExpanded(const ProgramCellIdentifier& item);
    void sectionCollapsed(const ProgramCellIdentifier& item);

    // One-shot sources: a value or none, or an error. Answers come on the main thread.
    struct DetailsAnswer {
        bool delivered = false;
        std::optional<ProgramWithDetails> details;
        std::optional<platform::Error> error;
    };
    struct HistoryAnswer {
        std::optional<std::vector<HistoryItem>> items;
        std::optional<platform::Error> error;
    };
    void programDetailsPublisher(std::function<void(DetailsAnswer)> answer);
    void historyPublisher(std::function<void(HistoryAnswer)> answer);
    // The program's stored history and badges as rows, newest first (then by title).
    std::vector<HistoryItem> buildHistoryItems() const;

    // ---- Layout (ProgramDashboardViewControllerV2Layout.cpp) -----------------------------------
    std::shared_ptr<platform::CompositionalLayout> makeLayout();
    // None when the screen is gone.
    std::optional<platform::LayoutSection> sectionLayout(std::size_t section, const platform::LayoutEnvironment& environment);
    // 20, or the readable guide's left edge in a regular width.
    double sideInset();

    // ---- Selection (ProgramDashboardViewControllerV2Selection.cpp) -----------------------------
    // Only task, resource and further-resource rows can be selected.
    bool shouldSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;
    // Pushes a row's collection or task list, hands an entity to the router, or only deselects. A
    // row whose task or asset the store deleted since the rows were built opens nothing.
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;
    // The action rows' handlers for the snapshot (they hold the screen weakly).
    std::function<void()> journeyAction();
    std::function<void()> historyAction();
    // After a tap handed an entity to the router, with the info it was handed.
    static platform::CapturePoint<const ActivityEntityInfo&>& entityInfoCapture();

    // ---- Controller callbacks -----------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

    // "Program Dashboard"; the common metadata with "page_title" the program's title.
    std::string productAnalyticsStateName() const override;
    platform::Dictionary productAnalyticsMetaData() const override;

    std::string describeLine() const override;

    // Until its data source takes over the grid the screen answers no sections, so a layout pass
    // in between asks for none.
    std::size_t numberOfSections(platform::GridView&) override { return 0; }

private:
    void setRefreshScreen(bool wanted);
    void setRefreshInProgress(bool running);
    void finishRefresh(const std::optional<platform::Error>& error);
    void addObservers();
    // The back-end ids (program, store), when the program has both.
    std::optional<std::pair<std::int64_t, std::int64_t>> programIdentifiers() const;
    std::weak_ptr<ProgramDashboardViewControllerV2> weakSelf();
    // Selection steps: push onto the holding navigation controller (nothing without one), and
    // hand an entity's info to a router made for this one tap.
    void pushScreen(const std::shared_ptr<platform::ViewController>& screen);
    void openEntityInfo(const ActivityEntityInfo& info);

    bool refreshScreen_ = true;
    bool refreshInProgress_ = false;
    int sublevelChecksPending_ = 0;
    bool refreshBound_ = false;
    std::vector<platform::NotificationCenter::Observation> observations_;
};

}  // namespace zova
