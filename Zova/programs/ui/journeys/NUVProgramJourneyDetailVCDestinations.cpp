// What the journey detail hands the screens of other owners it opens: the past activities and the
// activity detail. Each is reached by its scene identifier; a destination of another kind, or an
// info without the expected object, is left as it came.

#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/NUVProgramActivityDetailVC.hpp"
#include "Zova/programs/ui/journeys/NUVProgramHistoryVC.hpp"
#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailVC.hpp"

namespace zova {

void NUVProgramJourneyDetailVC::prepareProgramHistory(platform::ViewController& destination) {
    if (auto* history = dynamic_cast<NUVProgramHistoryVC*>(&destination)) history->program = program;
}

void NUVProgramJourneyDetailVC::prepareActivityDetail(platform::ViewController& destination, const NUVProgramActivityInfo& info) {
    auto* detail = dynamic_cast<NUVProgramActivityDetailVC*>(&destination);
    if (!detail || !info.sectionType) return;
    if (*info.sectionType == NUVProgramSectionType::LevelUpActivities) {
        if (auto sublevel = std::dynamic_pointer_cast<NUVProgramSublevel>(info.object)) detail->subLevel = sublevel;
    } else if (auto task = std::dynamic_pointer_cast<NUVProgramTask>(info.object)) {
        detail->task = task;
    }
}

}  // namespace zova
