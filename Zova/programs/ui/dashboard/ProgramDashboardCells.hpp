#pragma once
// The dashboard's cells and supplementary views: one registration per row case, the diffable data
// source keyed by section kind and row, the further-resources header and the workshop footer, the
// activity groups' outline accessory and the activity rows' accessories, due date and spoken
// value. The outline handlers call back into the screen (hold it weakly). Main thread only.

#include <functional>
#include <memory>

#include "Zova/programs/ui/dashboard/ProgramDashboardSnapshot.hpp"

namespace platform {
class GridListCell;
class GridView;
}

namespace zova {

class ProgramActivityContentCell;
class ProgramDashboardDataController;

class ProgramDashboardCells {
public:
    // The element kinds of the two supplementary views the layout declares.
    static constexpr const char* MoreResourcesHeaderKind = "ProgramMoreResourcesHeaderCell";
    static constexpr const char* WorkshopFooterKind = "ProgramWorkshopFooterView";
    // The template of an open other task's due date.
    static constexpr const char* DueDateTemplate = "MMM d";

    struct Callbacks {
        // Before a row expands or collapses (the screen records the group's section key).
        std::function<void(const ProgramCellIdentifier&)> willExpandItem;
        std::function<void(const ProgramCellIdentifier&)> willCollapseItem;
        // The screen's data controller now (none before the first build): the header's message.
        std::function<std::shared_ptr<ProgramDashboardDataController>()> dataController;
    };

    // Registers every cell and supplementary view and makes the collection view's data source
    // (the collection view holds it weakly: keep it).
    static std::shared_ptr<ProgramDashboardDataSource> configureDataSource(const std::shared_ptr<platform::GridView>& collectionView,
                                                                           Callbacks callbacks);

    // An activity row: title, due date, accessories by kind and state, spoken value.
    static void configureActivityContentCell(ProgramActivityContentCell& cell, const ProgramActivityDetail& detail);
    // An activity group's header: exactly one outline disclosure of the header style.
    static void configureHeaderAccessories(platform::GridListCell& cell);
};

}  // namespace zova
