/*
 * Turns raw integers into dashboard section kinds and kinds into names. One fixed table lists the
 * kinds, and the raw-value lookup uses its input directly as an index into it, so the table's
 * order and the enum's values must stay in step.
 */
#include "Zova/programs/ui/dashboard/ProgramDashboardSectionKind.hpp"

namespace zova {

const std::array<ProgramDashboardSectionKind, 9>& allProgramDashboardSectionKinds() {
    using K = ProgramDashboardSectionKind;
    // Built on the first call and then shared, so the returned reference stays valid for later
    // callers.
    static const std::array<K, 9> kinds{K::programOverview,   K::programJourney,   K::programCalendarTasks,
                                        K::programListTasks,  K::programResources, K::programOtherTasks,
                                        K::programWorkshops,  K::programHistory,   K::moreResources};
    return kinds;
}

std::optional<ProgramDashboardSectionKind> programDashboardSectionKindFromRawValue(int raw) {
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index. 8 gives moreResources; 9 gives none.
    if (raw < 0 || raw >= static_cast<int>(allProgramDashboardSectionKinds().size())) return std::nullopt;
    return allProgramDashboardSectionKinds()[static_cast<std::size_t>(raw)];
}

const char* programDashboardSectionKindName(ProgramDashboardSectionKind kind) {
    switch (kind) {
        case ProgramDashboardSectionKind::programOverview: return "programOverview";
        case ProgramDashboardSectionKind::programJourney: return "programJourney";
        case ProgramDashboardSectionKind::programCalendarTasks: return "programCalendarTasks";
        case ProgramDashboardSectionKind::programListTasks: return "programListTasks";
        case ProgramDashboardSectionKind::programResources: return "programResources";
        case ProgramDashboardSectionKind::programOtherTasks: return "programOtherTasks";
        case ProgramDashboardSectionKind::programWorkshops: return "programWorkshops";
        case ProgramDashboardSectionKind::programHistory: return "programHistory";
        case ProgramDashboardSectionKind::moreResources: return "moreResources";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "unknown";
}

}  // namespace zova
