#pragma once
// The sections of the program dashboard, in the order they may appear. The raw values are what
// the layout's section provider and the stored snapshots see; a value outside 0-8 names none.

#include <array>
#include <optional>

namespace zova {

enum class ProgramDashboardSectionKind : int {
    programOverview = 0,
    programJourney = 1,
    programCalendarTasks = 2,
    programListTasks = 3,
    programResources = 4,
    programOtherTasks = 5,
    programWorkshops = 6,
    programHistory = 7,
    moreResources = 8,
};

// Every case, in declaration order.
const std::array<ProgramDashboardSectionKind, 9>& allProgramDashboardSectionKinds();
std::optional<ProgramDashboardSectionKind> programDashboardSectionKindFromRawValue(int raw);
inline int rawValue(ProgramDashboardSectionKind kind) { return static_cast<int>(kind); }
// The case's name, for descriptions and log lines.
const char* programDashboardSectionKindName(ProgramDashboardSectionKind kind);

}  // namespace zova
