/*
 * Turns a tapped learning-path entry into a screen and shows it. presentContentLocked is the gate:
 * it checks the lock first, then the badge, then the entry's kind. Badge and session details are
 * built here and go through presenterShow, which chooses sheet or push by width, while resources
 * and collections are handed to the router kept by the handler. The helpers read the entry's asset
 * record before its collection record, and that order has to stay the same across them.
 */
#include "Zova/programs/ui/journeys/LearnerPathDetailPresentationHandler.hpp"

#include <optional>
#include <string>
#include <utility>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/discover/data/BadgeOption.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/UnavailableSessionReader.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/ui/NUVProgramScreens.hpp"
#include "Zova/programs/ui/journeys/ContentLockedViewController.hpp"

namespace zova {

namespace {

using Style = platform::ViewController::ModalPresentationStyle;
using Badge = std::shared_ptr<NUVAchievementBadgeUserData>;

// The first badge the entry's record names (asset or collection), else none.
Badge presenterFirstBadge(const ZOVAEntity& entry) {
    // No list and an empty list both end as null. The asset record wins outright: if it has no
    // badges, the collection's are not tried.
    std::optional<std::vector<Badge>> badges;
    if (auto asset = entry.assetRecord()) badges = asset->badges();
    else if (auto collection = entry.collectionRecord()) badges = collection->badges();
    if (!badges || badges->empty()) return nullptr;
    return badges->front();
}

// Any size class other than Regular counts as narrow and leads to a push.
bool presenterIsRegular(platform::NavigationController& navigation) {
    return navigation.view()->traitCollection().horizontalSizeClass == platform::SizeClass::Regular;
}

// A form sheet of the kind's scaled size on a regular width, else a push.
void presenterShow(const std::shared_ptr<platform::ViewController>& screen, const LearnerPathDetailPresentationHandler::Navigation& navigation,
                   Modal sheetKind) {
    // Callers pass on a factory's result and the navigation controller unchecked; this line is
    // where a null of either kind ends quietly.
    if (!screen || !navigation) return;
    // A push puts the screen on the caller's own stack. The sheet gets a new navigation controller
    // instead, so what is opened inside it leaves the caller's stack alone.
    if (!presenterIsRegular(*navigation)) return navigation->pushViewController(screen, true);
    auto sheet = platform::NavigationController::withRoot(screen);
    sheet->setModalPresentationStyle(Style::FormSheet);
    sheet->setPreferredContentSize(modal::scaledSheetSize(sheetKind));
    navigation->present(sheet, true);
}

}  // namespace

LearnerPathDetailPresentationHandler::LearnerPathDetailPresentationHandler() = default;
LearnerPathDetailPresentationHandler::~LearnerPathDetailPresentationHandler() = default;

platform::CapturePoint<const ActivityEntityInfo&, const std::string&, std::int64_t>&
LearnerPathDetailPresentationHandler::routedCapture() {
    // Allocated once and never deleted, so it stays usable even while other statics are being
    // destroyed at exit. All handlers share it, which is why a notification also passes the
    // handler.
    static auto* point =
        new platform::CapturePoint<const ActivityEntityInfo&, const std::string&, std::int64_t>("LearnerPathDetail.routed");
    return *point;
}

// Returns a reference to the member, so it is valid only as long as the handler; copy the pointer
// to keep the router longer. Creation is not synchronised.
const std::shared_ptr<ActivityDetailPresentationController>& LearnerPathDetailPresentationHandler::activityPresentationController() {
    if (!activityPresentationController_) activityPresentationController_ = std::make_shared<ActivityDetailPresentationController>();
    return activityPresentationController_;
}

// The order of checks matters: a locked entry with a badge must get the locked sheet, so the lock
// is tested before the badge is looked up. An entry whose lock state is absent counts as unlocked.
void LearnerPathDetailPresentationHandler::presentContentLocked(const Entry& entry, const Navigation& presenter,
                                                                const std::string& eventFrom, std::int64_t eventFromID) {
    if (!entry) return;
    // A locked entry never reaches the router, whatever its kind.
    if (entry->isLocked.value_or(false)) return presentLocked(presenter);

    // Both the flag and an actual badge are needed. A flagged entry without badges therefore falls
    // through to its ordinary detail instead of opening nothing.
    const bool viaBadge = entry->showBadge && presenterFirstBadge(*entry);
    switch (entry->entityType) {
        case AssetType::Resource:
        case AssetType::Collection: {
            if (viaBadge) return presentBadgeDetail(*entry, presenter);
            ActivityEntityInfo info;
            info.set(ActivityEntityInfo::EntityTypeKey, assetTypeText(entry->entityType));
            info.set(ActivityEntityInfo::EntityIdKey, entry->entityID);
            // Typed, as the router reads it.
            if (auto asset = entry->assetRecord()) info.setObject(ActivityEntityInfo::EntityKey, asset);
            else if (auto collection = entry->collectionRecord()) info.setObject(ActivityEntityInfo::EntityKey, collection);
            // The capture is notified after the router call, with the same arguments. Badge,
            // session and locked paths don't notify it.
            activityPresentationController()->presentEntityInfo(info, presenter, false, eventFrom, eventFromID);
            routedCapture().notify(*this, info, eventFrom, eventFromID);
            return;
        }
        // Courses skip the router and the capture: without a badge to show they open the session
        // detail.
        case AssetType::Course:
            if (viaBadge) return presentBadgeDetail(*entry, presenter);
            return presentSessionDetail(*entry, presenter);
        // Unlocked entries of these kinds open nothing; locked ones have already got their sheet
        // above. With no default case, compilers can warn when a new kind is not handled.
        case AssetType::CollectionSection:
        case AssetType::ZovaPlus:
            return;
    }
}

// Uses a form sheet at every width, unlike presenterShow, which pushes on a narrow one.
void LearnerPathDetailPresentationHandler::presentLocked(const Navigation& navigation) {
    auto locked = std::dynamic_pointer_cast<ContentLockedViewController>(NUVStoryboardAdditions::instantiateContentLockedVC());
    if (!locked) return;
    auto sheet = platform::NavigationController::withRoot(locked);
    sheet->setModalPresentationStyle(Style::FormSheet);
    sheet->setPreferredContentSize(modal::scaledSheetSize(Modal::ContentLocked));
    // Made but not shown without a screen to show it from.
    if (navigation) navigation->present(sheet, true);
}

// Can be called without passing through presentContentLocked, so it repeats the record and badge
// checks itself; the lock and the badge flag are not looked at here.
void LearnerPathDetailPresentationHandler::presentBadgeDetail(const ZOVAEntity& entry, const Navigation& navigation) {
    NUVProgramScreens::UpNextOption upNext;
    if (auto asset = entry.assetRecord()) {
        auto meta = asset->metaData();
        // Earned here means that the record is completed, with an absent value read as false. It
        // is separate from the badge's own earned state, which picks the sheet size below.
        upNext.earned = asset->isCompleted().value_or(false);
        upNext.option = BadgeOption{asset, AssetType::Resource, meta ? std::string(meta->title().value_or("")) : std::string()};
    } else if (auto collection = entry.collectionRecord()) {
        auto meta = collection->guidedLearningMetaData();
        upNext.earned = collection->isCompleted().value_or(false);
        upNext.option =
            BadgeOption{collection, AssetType::Collection, meta ? std::string(meta->title().value_or("")) : std::string()};
    } else {
        return;
    }
    auto badge = presenterFirstBadge(entry);
    if (!badge) return;
    NUVProgramScreens::BadgeDetail detail;
    detail.badge = badge;
    detail.tableStyle = platform::ListView::Style::InsetGrouped;
    detail.upNext = std::move(upNext);
    auto screen = NUVProgramScreens::makeBadgeDetail(detail);
    // A completed asset whose badge is not yet earned gives upNext.earned = true but still the
    // unearned sheet size.
    const bool earned = badge->earnedBadge().value_or(false);
    presenterShow(screen, navigation, earned ? Modal::BadgeDetailEarned : Modal::BadgeDetail);
}

// Prefers an applicable session and falls back to the course asset's metadata. With neither, the
// detail is still passed on with no session set, and the factory decides what comes of it.
void LearnerPathDetailPresentationHandler::presentSessionDetail(const ZOVAEntity& entry, const Navigation& navigation) {
    NUVProgramScreens::SessionDetail detail;
    if (auto session = NUVTrainingEventsPersistentService::applicableSessionForCourse(entry.entityID).second) {
        detail.session = std::move(session);
        // Set only along with a found session; the fallback leaves the field at its default.
        detail.showLinkToEvent = true;
    } else if (auto asset = entry.assetRecord()) {
        if (auto meta = asset->metaData()) detail.unavailableSession = UnavailableSessionReader::fromCourseAsset(*meta, entry.entityID);
    }
    presenterShow(NUVProgramScreens::makeSessionDetail(detail), navigation, Modal::Event);
}

}  // namespace zova
