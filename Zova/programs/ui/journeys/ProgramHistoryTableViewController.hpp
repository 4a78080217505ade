#pragma once
// A program's history as a list: one section, one timeline row per item in the order the opener
// gives, a task row (completed or missed) or a badge row, each kind under its own reuse identifier
// so a reused row never mixes the two. The dashboards make it, hand it a copy of their history and
// push or present it; presented, it has a close button. A badge row opens the badge's detail;
// task rows open nothing. Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/programs/ui/journeys/HistoryItem.hpp"

namespace zova {

class NUVAchievementBadgeUserData;

class ProgramHistoryTableViewController : public platform::ListViewController {
public:
    static constexpr const char* TitleKey = "VST.PROGRAMS.HISTORY";
    static constexpr const char* CloseTitleKey = "VST.CLOSE.TITLE";
    static constexpr const char* CloseAction = "close";
    static constexpr double EstimatedRowHeight = 90;

    ProgramHistoryTableViewController();
    ~ProgramHistoryTableViewController() override;
    std::string_view className() const override { return "ProgramHistoryTableViewController"; }

    // Newest first, as the dashboards build it.
    std::vector<HistoryItem> history;

    // Dismisses the screen, animated.
    void close();
    // Pushed in a compact width, a form sheet in a regular one.
    void showBadgeDetail(const std::shared_ptr<NUVAchievementBadgeUserData>& badge);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;

    std::size_t numberOfRows(platform::ListView& list, std::size_t section) override;
    // A row whose record is not of its item's kind stays unfilled.
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;
};

}  // namespace zova
