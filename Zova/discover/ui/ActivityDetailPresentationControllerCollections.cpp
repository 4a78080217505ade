// The routes of collections: a recommendation, a wrapper, and a program with its dashboard.

#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

// Without a navigation controller there is nothing to present the alert on, so the route ends
// silently. The alert's return value is not needed.
void collectionsShowUnavailable(const ActivityDetailPresentationController::Navigation& navigation) {
    if (navigation) (void)NUVCommonAlerts::showContentUnavailableAlert(navigation);
}

}  // namespace

// The object carried by the info wins over a store lookup. The parent may be null and is only
// passed on to the screen.
void ActivityDetailPresentationController::routeRecommendation(const ActivityEntityInfo& info, std::int64_t entityID,
                                                               const Navigation& navigation, bool modal,
                                                               const std::string& eventFrom, std::int64_t eventFromID) {
    auto collection = info.object<NUVGuidedLearningUserData>(ActivityEntityInfo::EntityKey);
    auto parent = info.object<NUVGuidedLearningUserData>(ActivityEntityInfo::ParentKey);
    // The store is asked by ID only when the info brought no collection, which is the usual case
    // for an info built by presentEntity.
    if (!collection) collection = NUVLearnPersistentService::fetchRecommendationForID(entityID);
    if (!collection) return collectionsShowUnavailable(navigation);

    // A field the record lacks stays out of the event rather than reading as 0.
    platform::Dictionary attributes{{"eventFromID", eventFromID}, {"eventFrom", eventFrom}};
    if (auto meta = collection->guidedLearningMetaData()) {
        if (auto id = meta->guidedLearningID()) attributes.set("recommendationID", *id);
        if (auto principal = meta->principalID()) attributes.set("principalRecommendationID", *principal);
    }
    // Captured before the screen is made, so the tap counts even when nothing can be shown. A
    // collection without metadata still sends eventFromID and eventFrom.
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::CollectionTappedEvent, attributes);

    pushOrWrap(ContentScreenHooks::makeCollectionDetail(collection, parent), navigation, modal, true);
}

// The ID is of no use here: a wrapper comes with the info or the route ends in the alert.
void ActivityDetailPresentationController::routeWrapper(const ActivityEntityInfo& info, const Navigation& navigation, bool modal) {
    auto wrapper = info.object<NUVGuidedLearningUserData>(ActivityEntityInfo::EntityKey);
    if (!wrapper) return collectionsShowUnavailable(navigation);
    auto screen = ContentScreenHooks::makeWrapperDetail(wrapper);
    if (!screen) return;
    // Set before the push that it applies to.
    screen->setHidesBottomBarWhenPushed(true);
    if (!navigation) return;
    if (!modal) return navigation->pushViewController(screen, true);
    // Only the modal form gets a done button, since a pushed screen has the navigation stack to go
    // back through. That extra step, taken between the push case and the wrapping, is why
    // pushOrWrap is not used.
    addDoneButton(*screen);
    navigation->present(platform::NavigationController::withRoot(screen), true);
}

void ActivityDetailPresentationController::routeProgram(const ActivityEntityInfo& info, const Navigation& navigation, bool modal) {
    // The info may hold the program as a const or as a plain object. These are different types to
    // the lookup, so each is asked for in turn.
    auto program = info.object<const NUVLearnerProgram>(ActivityEntityInfo::EntityKey);
    if (!program) program = info.object<NUVLearnerProgram>(ActivityEntityInfo::EntityKey);
    if (!program) return collectionsShowUnavailable(navigation);
    auto programID = program->programID();
    auto storeID = program->storeTrelbyId();
    // Read as integers: the program list may carry either as a decimal text.
    auto programNumber = programID ? NUVJSONFields::integerOrDecimalTextOf(*programID) : std::nullopt;
    auto storeNumber = storeID ? NUVJSONFields::integerOrDecimalTextOf(*storeID) : std::nullopt;
    // Both numbers are needed for the fetch. With either one absent or unreadable the route stops
    // without an alert, unlike the case of a missing program above.
    if (!programNumber || !storeNumber) return;
    // The router waits for the fetch, as the screen that asked keeps it anyway.
    auto self = std::static_pointer_cast<ActivityDetailPresentationController>(shared_from_this());
    NUVProgramPersistenceService::fetchProgramWithDetails(
        programNumber, storeNumber, [self, modal, navigation](const std::vector<ProgramWithDetails>& records) {
            self->presentProgramDashboard(records, modal, navigation);
        });
}

void ActivityDetailPresentationController::presentProgramDashboard(const std::optional<std::vector<ProgramWithDetails>>& records,
                                                                   bool modal, const Navigation& navigation) {
    // No result and an empty result are treated alike: nothing is shown. When several records come
    // back, only the first one feeds the dashboard.
    if (!records || records->empty()) return;
    auto screen = ContentScreenHooks::makeProgramDashboard(records->front());
    if (!screen || !navigation) return;
    if (modal) navigation->present(platform::NavigationController::withRoot(screen), true);
    else navigation->pushViewController(screen, true);
}

}  // namespace zova
