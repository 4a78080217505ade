#pragma once
// One program of the learner for one store as a list: a summary row, the open tasks (three, then
// a Show more row until the learner expands the list) with the open current sublevel last, and
// the history (the three newest entries, then a Show all history row opening the full list).
//
// An opener makes it, calls setProgramWithUlmarProgramID and pushes or presents it (presented it
// has Done). The program is looked up on the program store's background context and read on main
// from the main context's copy. The back end is asked again on the first appearance and on the
// next appearance after any task completion; a changed sublevel runs the task group and reloads.
// `sections` only grows: a kind once shown stays, possibly with no rows.
//
// One class over files by concern: lifecycle here, the look-up and refresh in ...Refresh.cpp, the
// rows and headers in ...Rows.cpp, what a tap opens in ...Selection.cpp. Main thread only; store
// and back-end answers reach it through the main queue, and a screen let go is not touched.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/programs/ui/journeys/HistoryItem.hpp"

namespace platform {
struct ObjectID;
}

namespace zova {

class ActivityDetailPresentationController;
class NUVAchievementBadgeUserData;
class NUVProgram;
class NUVProgramCollection;
class NUVProgramSublevel;

class ProgramDetailViewController : public platform::ListViewController {
public:
    enum class SectionKind : int { summary = 0, programTasks = 1, history = 2, showMore = 3 };
    // No kind for a raw value outside 0-3.
    static std::optional<SectionKind> sectionKindFromRawValue(int raw);
    static std::vector<SectionKind> allSectionKinds();

    static constexpr const char* SummaryCellIdentifier = "ProgramSummaryCell";
    static constexpr const char* DetailCellIdentifier = "ProgramDetailCell";
    static constexpr const char* BadgeCellIdentifier = "ProgramDetailHistoryBadgeCell";
    static constexpr const char* ShowMoreCellIdentifier = "ShowMoreCell";
    static constexpr const char* HeaderIdentifier = "SectionHeaderView";

    static constexpr const char* ShowMoreTitleKey = "VST.SHOWMORE.TITLE";
    static constexpr const char* ShowAllHistoryTitleKey = "VST.PROGRAMS.SHOWALLHISTORY.TITLE";
    static constexpr const char* SummaryTitleKey = "VST.PROGRAMS.SUMMARY.TITLE";
    static constexpr const char* ActiveTitleKey = "VST.PROGRAMS.ACTIVE.TITLE";
    static constexpr const char* HistoryTitleKey = "VST.PROGRAMS.HISTORY";
    static constexpr const char* DoneTitleKey = "VST.DONE.TITLE";
    static constexpr const char* CloseAction = "close";

    // Rows of a collapsed list: three tasks, then Show more.
    static constexpr std::size_t CollapsedTaskRows = 3;
    static constexpr std::size_t HistoryRows = 3;
    static constexpr double ShowMoreHeaderHeight = 8;

    explicit ProgramDetailViewController(platform::ListView::Style style = platform::ListView::Style::Plain);
    ~ProgramDetailViewController() override;
    std::string_view className() const override { return "ProgramDetailViewController"; }

    // ---- State ---------------------------------------------------------------------------------
    std::vector<SectionKind> sections{SectionKind::summary};
    // Each a NUVProgramTask or, last, the open current NUVProgramSublevel.
    std::vector<std::shared_ptr<NUVProgramCollection>> programTasks;
    // Newest first.
    std::vector<HistoryItem> history;
    // Made when the view loads; without it tasks and sublevels open nothing.
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController;
    bool shouldShowMoreProgramRow = true;
    bool isRefreshAlreadyInProgress = false;
    bool isRefreshRequired = true;
    // The main context's record.
    std::shared_ptr<NUVProgram> program;

    // ---- Entry points and actions --------------------------------------------------------------
    // Looks the program up in the store; ids it does not hold change nothing.
    void setProgramWithUlmarProgramID(std::int64_t programID, std::int64_t storeID);
    // Asks the back end whether the learner's sublevel changed; a change runs the task group,
    // then the history and the program are read again.
    void handleSublevelChange();
    // The next appearance asks the back end again.
    void toggleRefreshRequired();
    void close();

    // ---- Operations (ProgramDetailViewControllerRefresh.cpp) -----------------------------------
    void fetchProgram(std::int64_t programID, std::int64_t storeID);
    // The record found on the background context, read again on main by its identity.
    void applyFetchedProgram(const platform::ObjectID& identity);
    // The task rows from the program: open non-compliance tasks by end date, featured, title; then
    // the open current sublevel.
    void reloadProgram();
    // The history rows from the stored records and badges, newest first.
    void loadHistory();
    void refreshAfterSublevelChange();
    void finishRefresh();
    // The refresh of an appearance: started when one is due, none runs and the program has both
    // ids; otherwise (no refresh due) the program is read again from the store.
    void refreshIfRequired();
    // Visible sublevel (unset counts) not completed on the back end.
    static bool isOpenSublevel(const NUVProgramSublevel& sublevel);

    // ---- Rows (ProgramDetailViewControllerRows.cpp) --------------------------------------------
    std::string sectionTitle(SectionKind kind) const;
    // In ascending raw value, in place.
    void sortSections();

    std::size_t numberOfSections(platform::ListView&) override { return sections.size(); }
    std::size_t numberOfRows(platform::ListView& list, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::shared_ptr<platform::View> viewForHeader(platform::ListView& list, std::size_t section) override;
    std::optional<double> heightForHeader(platform::ListView& list, std::size_t section) override;

    // ---- Selection (ProgramDetailViewControllerSelection.cpp) ----------------------------------
    // History task rows cannot be selected.
    std::optional<platform::IndexPath> willSelectRow(platform::ListView& list, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;
    void showProgramSummary();
    void showBadgeDetail(const std::shared_ptr<NUVAchievementBadgeUserData>& badge);

    // ---- Controller callbacks ------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;

    std::string describeLine() const override;

private:
    // The back-end ids (program, store), when the program has both.
    std::optional<std::pair<std::int64_t, std::int64_t>> programIdentifiers() const;
    // The look-up again with the program's own ids (nothing without them).
    void reReadProgram();
    void pushScreen(const std::shared_ptr<platform::ViewController>& screen);
    void setRefreshIndicatorVisible(bool visible);
    std::weak_ptr<ProgramDetailViewController> weakSelf();
    // Between viewWillAppear and viewWillDisappear.
    bool isOnScreen() const;

    std::vector<platform::NotificationCenter::Observation> observations_;
    bool onScreen_ = false;
};

}  // namespace zova
