/*
 * Opens the content a link names: assets, collections, wrappers and spotlights. The openers look
 * in the local store, and openPushResource and openCollectionByPartNumber also fetch from the back
 * end once and look again. What is found is checked for the fields it needs and goes through
 * presentEntity to the shared entityPresenter; a list of several assets and the wrapper list are
 * shown on the top navigation controller instead. Callbacks go through onMain before they show
 * something. When the look-up finds nothing, the openers other than openWrapperCollections end in
 * the content-missing alert.
 */
#include "Zova/shell/NUVDeepLinkRouter.hpp"

#include "Zova/shell/DeepLinkTargetSupport.hpp"

#include <charconv>
#include <utility>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Zova/collections/ui/CollectionWrapperListViewController.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/search/ui/AllAssetsListViewController.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace {

// Entity types passed to presentEntity. One class of stored collection is presented under two of
// them: as a recommendation by openCollectionByPartNumber and as a wrapper by openWrapper.
constexpr const char* LinkedAssetType = "ASSET";
constexpr const char* LinkedRecommendationType = "RECOMMENDATION";
constexpr const char* LinkedWrapperType = "wrapper";

using deeplinktargets::onMain;
using deeplinktargets::topNavigation;
// Takes no arguments so that the failure callbacks can hand it to onMain as it is.
void showContentMissingAlert() { deeplinktargets::showUnavailable(true); }

// The visible screen's navigation controller (the visible screen itself when it is one), else
// the current top screen's; none without either.
std::shared_ptr<platform::NavigationController> entityShowingNavigation() {
    if (auto visible = AppViewControllerHelpers::visibleViewController()) {
        // The cast comes first because a visible navigation controller is itself the answer; its
        // own navigationController() would name one around it, if there is one.
        if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(visible)) return navigation;
        if (auto navigation = visible->navigationController()) return navigation;
    }
    return topNavigation();
}

// A detail needs the asset's ID and a list row its title: an asset without either cannot be shown.
bool isPresentableAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    if (!asset || !asset->assetID()) return false;
    auto meta = asset->metaData();
    // The metadata and its title can each be missing, so both are tested before the text is read.
    return meta && meta->title() && !meta->title()->empty();
}

// Unlike an asset, a collection needs no title here; the ID is required because presentCollection
// dereferences it.
bool isPresentableCollection(const std::shared_ptr<NUVGuidedLearningUserData>& collection) {
    return collection && collection->guidedLearningID();
}

// The stored asset of the ID when it can be shown.
std::shared_ptr<NUVLearnAssetUserData> presentableAssetForID(std::int64_t assetID) {
    auto asset = NUVLearnPersistentService::fetchAssetForAssetID(assetID);
    // A stored asset that cannot be shown is reported as missing, so openPushResource fetches once
    // more, just as for one that is not in the store.
    if (asset && !isPresentableAsset(asset)) {
        platform::Log::info(NUVDeepLinkRouter::LogCategory, "asset " + std::to_string(assetID) + " has no ID or title");
        return nullptr;
    }
    return asset;
}

std::shared_ptr<NUVGuidedLearningUserData> presentableCollectionForPartNumber(const std::string& partNumber) {
    auto collection = NUVLearnPersistentService::fetchCollectionWithPartNumber(partNumber);
    // Null stands both for a part number not in the store and for a collection without an ID; the
    // log line tells them apart. On null, openCollectionByPartNumber fetches and openWrapper shows
    // the alert.
    if (collection && !isPresentableCollection(collection)) {
        platform::Log::info(NUVDeepLinkRouter::LogCategory, "collection " + partNumber + " has no ID");
        return nullptr;
    }
    return collection;
}

// The asset must have passed isPresentableAsset, since its ID is dereferenced without a check.
void presentLinkedAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    NUVDeepLinkRouter::presentEntity(LinkedAssetType, *asset->assetID(), asset, true);
}

// A link comes from outside: past this many part numbers the rest are dropped, so one link cannot
// make the look-up's query grow without end.
constexpr std::size_t MaxLinkedPartNumbers = 100;

// The link's list: each piece between commas up to its first "-", in order, duplicates and empty
// pieces kept.
std::vector<std::string> splitLinkPartNumbers(const std::string& text) {
    std::vector<std::string> partNumbers;
    std::size_t start = 0;
    // The condition fails only when another comma follows piece 100. A list of exactly 100 returns
    // from inside the loop, without the log line.
    while (partNumbers.size() < MaxLinkedPartNumbers) {
        auto comma = text.find(',', start);
        auto piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // "A12-3,B7" gives "A12" and "B7": the second piece has no "-", find returns npos, and
        // substr takes it whole. "A1,,B2" gives an empty middle piece.
        partNumbers.push_back(piece.substr(0, piece.find('-')));
        if (comma == std::string::npos) return partNumbers;
        // After a trailing comma start equals the text's length, which substr still accepts, and
        // one last empty piece is added.
        start = comma + 1;
    }
    platform::Log::info(NUVDeepLinkRouter::LogCategory, "a link named more than " + std::to_string(MaxLinkedPartNumbers) +
                                                            " part numbers; the rest are left out");
    return partNumbers;
}

// The whole text as a decimal number, else 0.
std::int64_t pushResourceAssetID(const std::string& text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "123" gives 123. "12a" stops at the "a", so end is not the text's end and the result is 0;
    // an empty text or a number too large for 64 bits sets error and gives 0 as well.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

void NUVDeepLinkRouter::openAssetsByPartNumbers(const std::string& partNumbers) {
    auto assets = NUVLearnPersistentService::getAssetsByPartNumbers(splitLinkPartNumbers(partNumbers));
    // A null result ends here. An empty list goes on to presentAssets, which shows the same alert.
    // The list is moved into the block so that it stays valid whenever the block runs.
    if (!assets) return showContentMissingAlert();
    onMain([assets = std::move(*assets)] { presentAssets(assets); });
}

// The number of assets left after the filter picks the screen. Three assets of which one has no
// title give a list of two; two of which one has no title open the other's detail directly.
void NUVDeepLinkRouter::presentAssets(const std::vector<std::shared_ptr<NUVLearnAssetUserData>>& assets) {
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> presentable;
    for (const auto& asset : assets)
        if (isPresentableAsset(asset)) presentable.push_back(asset);
    if (presentable.size() < assets.size())
        platform::Log::info(LogCategory, "skipped " + std::to_string(assets.size() - presentable.size()) +
                                             " asset(s) without an ID or title");
    if (presentable.empty()) return showContentMissingAlert();
    if (presentable.size() == 1) return presentLinkedAsset(presentable.front());
    auto navigation = topNavigation();
    // Without a navigation controller there is nothing to present the list from, so it is not
    // built.
    if (!navigation) return;
    std::vector<SearchItem> items;
    items.reserve(presentable.size());
    for (const auto& asset : presentable) items.push_back(SearchItem::forAsset(asset));
    auto list = std::make_shared<AllAssetsListViewController>(platform::ListView::Style::Plain);
    list->setResources(std::move(items));
    navigation->present(platform::NavigationController::withRoot(list), true);
}

void NUVDeepLinkRouter::openPushResource(const std::string& assetIDText) {
    // Text that is not a number becomes ID 0 and takes the same path: look-up, fetch, second
    // look-up, alert.
    const auto assetID = pushResourceAssetID(assetIDText);
    if (auto asset = presentableAssetForID(assetID)) return presentLinkedAsset(asset);
    // The success callback carries no asset, so the store is read again by ID. A second miss ends
    // in the alert and not in another fetch, so this cannot loop.
    NUVLearnNetworkService::fetchAssetsSuccess(
        [assetID] {
            onMain([assetID] {
                if (auto asset = presentableAssetForID(assetID)) return presentLinkedAsset(asset);
                showContentMissingAlert();
            });
        },
        [](const platform::Error&) { onMain(showContentMissingAlert); });
}

void NUVDeepLinkRouter::openCollectionByPartNumber(const std::string& partNumber) {
    if (auto collection = presentableCollectionForPartNumber(partNumber))
        return onMain([collection] { presentCollection(collection, LinkedRecommendationType); });
    // The part number is captured by value, because the caller's string may be gone when the reply
    // comes.
    NUVLearnNetworkService::fetchRecommendationsSuccess(
        [partNumber] {
            onMain([partNumber] {
                if (auto collection = presentableCollectionForPartNumber(partNumber))
                    return presentCollection(collection, LinkedRecommendationType);
                showContentMissingAlert();
            });
        },
        [](const platform::Error&) { onMain(showContentMissingAlert); });
}

void NUVDeepLinkRouter::openWrapper(const std::string& partNumber) {
    auto collection = presentableCollectionForPartNumber(partNumber);
    // A wrapper is looked up in the store alone; there is no fetch before the alert.
    if (!collection) return showContentMissingAlert();
    onMain([collection] { presentCollection(collection, LinkedWrapperType); });
}

void NUVDeepLinkRouter::presentCollection(const std::shared_ptr<NUVGuidedLearningUserData>& collection,
                                          const std::string& entityType) {
    // The openers in this file have already checked the collection; the test here covers other
    // callers, as the ID is dereferenced next.
    if (!isPresentableCollection(collection)) return showContentMissingAlert();
    presentEntity(entityType, *collection->guidedLearningID(), collection, true);
}

void NUVDeepLinkRouter::openSpotlight(const std::string& partNumber) {
    auto spotlight = DiscoverPersistentService::fetchSpotlightWithPartNumber(partNumber);
    if (!spotlight) return showContentMissingAlert();
    onMain([spotlight] { presentSpotlight(spotlight); });
}

void NUVDeepLinkRouter::presentSpotlight(const std::shared_ptr<NUVSpotlight>& spotlight) {
    if (!spotlight) return;
    auto entityID = spotlight->entityID();
    auto entityType = spotlight->entityType();
    auto spotlightID = spotlight->spotlightID();
    auto principalID = spotlight->principalID();
    // All four values are needed: entity ID and type say what to open, spotlight ID and principal
    // ID go into the metrics event. If one is missing, nothing is recorded or opened, and no alert
    // is shown.
    if (!entityID || !entityType || entityType->empty() || !spotlightID || !principalID) {
        platform::Log::info(LogCategory, "spotlight without its entity, ID or principal ID");
        return;
    }
    // A stored type of "ASSET" is passed on as "asset".
    auto type = platform::Text::lowercased(*entityType);
    // The "assetID" attribute holds the spotlight's own ID, not the ID of the entity that opens.
    platform::Dictionary attributes{{"assetID", *spotlightID}, {"principalAssetID", *principalID}, {"sourceType", "SPOTLIGHT"}};
    // The view is stored before the detail shows. The capture hands the record to the events'
    // context; a block queued there after it runs once the record is saved.
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::SpotlightViewedEvent, attributes, [type, id = *entityID, from = *spotlightID] {
        // The entity is passed empty, so the presenter gets just the type and the ID. "Discover"
        // and the spotlight's ID go along as the place the view came from.
        auto show = [type, id, from] {
            onMain([type, id, from] { presentEntity(type, id, {}, true, "Discover", from); });
        };
        // Without an events context there is no queue to wait on, so the detail is shown at once.
        // Either way show goes through onMain, as perform runs it on the context's side.
        if (auto events = NUVMetricsEventManager::sharedInstance().metricsEventObjectContext()) events->perform(show);
        else show();
    });
}

void NUVDeepLinkRouter::openWrapperCollections() {
    auto list = std::make_shared<CollectionWrapperListViewController>(std::make_shared<platform::GridLayout>());
    auto wrappers = NUVLearnPersistentService::fetchWrapperCollections();
    // A null result stops here without an alert, while an empty list is still pushed.
    if (!wrappers) return;
    list->setWrapperCollections(std::move(*wrappers));
    list->reloadWrappers();
    // Pushed on the current stack, so the learner goes back from it, whereas the asset list is
    // presented over the screen.
    if (auto navigation = topNavigation()) navigation->pushViewController(list, true);
}

void NUVDeepLinkRouter::presentEntity(const std::string& entityType, std::int64_t entityID, std::any entity, bool modal,
                                      const std::string& eventFrom, std::int64_t eventFromID) {
    auto info = ActivityEntityInfo::forEntity(entityType, entityID);
    info.setObject(ActivityEntityInfo::EntityKey, std::move(entity));
    // The navigation controller is looked up at this moment, after any delay or fetch, and can be
    // null.
    entityPresenter().presentEntityInfo(info, entityShowingNavigation(), modal, eventFrom, eventFromID);
}

void NUVDeepLinkRouter::presentEventSession(std::int64_t eventID, const std::shared_ptr<NUVTrainingEvent>& event,
                                            std::int64_t sessionID, const std::shared_ptr<NUVTrainingSession>& session,
                                            bool modal, const std::string& eventFrom, std::int64_t eventFromID,
                                            const std::optional<std::string>& workWord) {
    // The session is the entity here, so its ID goes into forEntity; the event's ID and object
    // travel beside it under keys of their own.
    auto info = ActivityEntityInfo::forEntity("eventSession", sessionID);
    info.set("eventID", eventID);
    info.setObject(ActivityEntityInfo::EntityKey, session);
    info.setObject(ActivityEntityInfo::EventKey, event);
    // Without a work word the key is left out altogether, not set to an empty text.
    if (workWord) info.set(ActivityEntityInfo::SessionPathKey, *workWord);
    entityPresenter().presentEntityInfo(info, entityShowingNavigation(), modal, eventFrom, eventFromID);
}

ActivityDetailPresentationController& NUVDeepLinkRouter::entityPresenter() {
    // Kept for the process and never destroyed, so exit does not release store objects after their
    // store; shared, as the router's buttons and pagers hold it weakly.
    static auto* presenter = new std::shared_ptr<ActivityDetailPresentationController>(
        std::make_shared<ActivityDetailPresentationController>());
    // Two dereferences: the first reaches the shared pointer on the heap, the second the presenter
    // it owns.
    return **presenter;
}

}  // namespace zova
