#pragma once
// A program's history as a list: one row per item, a task row (completed or missed) or a badge
// row, in the order the opener gives. The dashboards make it, hand it a copy of their history and
// push or present it. This is its least form; the rest of the history screens comes later in this
// class. Main thread only.

#include <vector>

#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/programs/ui/journeys/HistoryItem.hpp"

namespace zova {

class ProgramHistoryTableViewController : public platform::ListViewController {
public:
    ProgramHistoryTableViewController();
    ~ProgramHistoryTableViewController() override;
    std::string_view className() const override { return "ProgramHistoryTableViewController"; }

    // Newest first, as the dashboards build it.
    std::vector<HistoryItem> history;
};

}  // namespace zova
