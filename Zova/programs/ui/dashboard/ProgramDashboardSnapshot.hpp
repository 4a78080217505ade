#pragma once
// The dashboard's rows from what the screen holds: the data controller (made from the program's
// details when the screen has none, then given the expand state, monthly streak and streak level
// and its activity groups rebuilt), and one outline per section: overview, journey, one group per
// activity kind with its rows (placeholders for the counts still to do, at most PlaceholderLimit
// per group), history and further resources. Groups open as the stored flags say. Sections are
// only ever added to the data source, never removed. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/lists/diffable/SectionSnapshot.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/ui/dashboard/ProgramCellIdentifier.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardSectionKind.hpp"
#include "Zova/programs/ui/journeys/HistoryItem.hpp"

namespace platform {
template <class Section, class Item>
class GridDiffableDataSource;
}

namespace zova {

class NUVProgram;
class NUVProgramSectionExpandStatus;
class NUVStreakLevel;
class ProgramDashboardDataController;

using ProgramDashboardDataSource = platform::GridDiffableDataSource<ProgramDashboardSectionKind, ProgramCellIdentifier>;

class ProgramDashboardSnapshot {
public:
    // Server counts are unchecked: a group never gets more placeholder rows than this.
    static constexpr std::int64_t PlaceholderLimit = 200;

    // What the screen holds, read for one build.
    struct Inputs {
        const std::shared_ptr<NUVProgram>& program;
        const std::optional<ProgramWithDetails>& programWithDetails;
        const std::vector<HistoryItem>& history;
        const std::shared_ptr<NUVStreakLevel>& streakLevel;
        const std::shared_ptr<NUVProgramSectionExpandStatus>& programSectionExpandStatus;
        // The view-journey and view-history rows' actions; none does nothing.
        std::function<void()> viewJourney;
        std::function<void()> viewHistory;
    };

    struct Section {
        ProgramDashboardSectionKind kind;
        platform::SectionSnapshot<ProgramCellIdentifier> rows;
    };

    // Makes the data controller from the details when there is none (without details: one without
    // a program), then brings it up to date and rebuilds its activity groups.
    static void updateDataController(std::shared_ptr<ProgramDashboardDataController>& controller, const Inputs& inputs);
    // The sections in display order, from an up-to-date data controller.
    static std::vector<Section> sections(const ProgramDashboardDataController& controller, const Inputs& inputs);
    // The whole build: the data controller, then every section applied to the data source with
    // animated differences (a section it lacks is added after the others).
    static void apply(ProgramDashboardDataSource& dataSource, std::shared_ptr<ProgramDashboardDataController>& controller,
                      const Inputs& inputs);

    // An activity group's section; none for the unknown kind.
    static std::optional<ProgramDashboardSectionKind> sectionKindOf(const NUVActivityType& kind);
};

}  // namespace zova
