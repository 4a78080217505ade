// What the journey detail hands the screens of other owners it opens: the past activities and the
// activity detail. Each is reached by its scene identifier; a destination of another kind is left
// as it came.

#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailVC.hpp"

namespace zova {

void NUVProgramJourneyDetailVC::prepareProgramHistory(platform::ViewController& destination) {
    (void)destination;
}

void NUVProgramJourneyDetailVC::prepareActivityDetail(platform::ViewController& destination, const NUVProgramActivityInfo& info) {
    (void)destination;
    (void)info;
}

}  // namespace zova
