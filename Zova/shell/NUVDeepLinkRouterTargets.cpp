/*
 * Turns the target a deep link names into a record and puts its screen up: a program, an event or
 * one of its sessions, a leaderboard, a short video or a profile screen. Programs, events and
 * videos by asset ID are first sought in what is already held; a miss leads to one fetch and a
 * second search, which ends in the screen or the unavailable message. Sessions are fetched first,
 * and part numbers are matched against stored videos alone. Look-ups may answer on other queues,
 * so results go through onMain before a screen is touched, with IDs and records captured by value.
 */
#include "Zova/shell/NUVDeepLinkRouter.hpp"

#include "Zova/shell/DeepLinkTargetSupport.hpp"

#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/achievements/ui/NUVProfileAchievementHistoryViewController.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardNetworkService.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/profile/ui/AccountInformationViewController.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using deeplinktargets::onMain;
using deeplinktargets::topNavigation;
// For completions that may run off the main queue; code already on it calls showUnavailable
// directly. The flag is handed through unchanged.
void targetsUnavailableLater(bool signOut) {
    onMain([signOut] { deeplinktargets::showUnavailable(signOut); });
}
// Without a top navigation the answer is false for every size class, so "not compact" does not
// mean "regular". Callers ask for the very class they treat specially.
bool targetsTopHasSizeClass(platform::SizeClass sizeClass) {
    auto navigation = topNavigation();
    return navigation && navigation->view()->traitCollection().horizontalSizeClass == sizeClass;
}

// The main context's copy of a record another context read, so the screens get records of the
// queue they run on; the record itself when the main context cannot give one.
template <class Record>
std::shared_ptr<Record> targetsMainCopy(const std::shared_ptr<Record>& record, const platform::ObjectID& ID) {
    // Without an object ID there is nothing to look the record up by in another context.
    if (!record || !ID) return record;
    const auto& main = NUVTrainingEventsPersistentService::store().mainObjectContext();
    if (!main) return record;
    std::shared_ptr<Record> copy;
    // The wait lets the block write to the local by reference. The cast gives null when the ID
    // leads to an object of another type, and the caller then gets the original record.
    main->performAndWait([&] { copy = std::dynamic_pointer_cast<Record>(main->existingObjectWithID(ID)); });
    return copy ? copy : record;
}

// What the events look-up found, read on the events context's queue.
struct EventLookUp {
    // Null when the store has no such event; the session then stays null too, as it is sought only
    // inside a found event.
    std::shared_ptr<NUVTrainingEvent> event;
    // Kept beside the record because the ID, unlike the record, can be taken to the main context
    // to find the same object there.
    platform::ObjectID eventID;
    std::shared_ptr<NUVTrainingSession> session;
    platform::ObjectID sessionID;
};

// On the events store's background context: the learner's event and, when a session ID is given,
// its first session of that ID; then the next step on the main queue. Nothing without the context.
void targetsLookUpEvent(std::int64_t eventID, std::optional<std::int64_t> sessionID,
                        std::function<void(const EventLookUp&)> next) {
    auto context = NUVTrainingEventsPersistentService::backgroundContext();
    if (!context) return;
    context->perform([context, eventID, sessionID, next = std::move(next)] {
        EventLookUp found;
        found.event = NUVTrainingEvent::fetchRequestForEventID(eventID, context);
        if (found.event) {
            found.eventID = found.event->objectID();
            // Without a session ID the sessions are not read at all, as when openEvent asks. An
            // event with no session list counts as having an empty one.
            if (sessionID)
                for (const auto& session : found.event->sessionsArray().value_or(NUVTrainingEvent::Sessions{}))
                    if (session && session->sessionID() == *sessionID) {
                        found.session = session;
                        found.sessionID = session->objectID();
                        // With duplicate session IDs the first in the event's own order wins.
                        break;
                    }
        }
        onMain([found = std::move(found), next] {
            // Inside this block the name onMain means this copy and hides the function that hops
            // queues. The copy keeps both IDs, while its records are exchanged for the main
            // context's.
            EventLookUp onMain = found;
            onMain.event = targetsMainCopy(found.event, found.eventID);
            onMain.session = targetsMainCopy(found.session, found.sessionID);
            next(onMain);
        });
    });
}

// The part number up to its first "-"; none stays none.
std::optional<std::string> targetsPartNumberStem(const std::optional<std::string>& partNumber) {
    if (!partNumber) return std::nullopt;
    // Without a "-" find gives npos and substr keeps the whole text: "AB12-3-4" gives "AB12",
    // "AB12" stays "AB12", and "-3" gives an empty stem.
    return partNumber->substr(0, partNumber->find('-'));
}

// Keeps the order of the items, so a caller that takes the front gets the first match.
std::vector<ZovaPlusEntry> targetsItemsWithAssetID(const std::vector<ZovaPlusEntry>& items, std::int64_t assetID) {
    std::vector<ZovaPlusEntry> kept;
    for (const auto& item : items) {
        auto ID = item.zovaPlusAsset ? item.zovaPlusAsset->assetID() : std::nullopt;
        // An item with no asset, or whose asset has no ID, counts as ID 0: it is kept when 0 is
        // asked for and dropped when 42 is.
        if (ID ? *ID == assetID : assetID == 0) kept.push_back(item);
    }
    return kept;
}

}  // namespace

// ---- programs

void NUVDeepLinkRouter::openProgram(std::int64_t programID, std::int64_t storeID) {
    // Its own stack on a compact screen, pushed on a regular one.
    bool modal = targetsTopHasSizeClass(platform::SizeClass::Compact);
    // A program the session already holds is presented within this call, with no fetch.
    if (auto program = findLearnerProgram(programID, storeID)) {
        presentEntity("program", programID, program, modal);
        return;
    }
    // The whole list: no program and no store named.
    NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, [programID, storeID, modal](const std::optional<platform::Error>&) {
        // The fetch's error is not looked at; a second search of the session's programs decides.
        // The modal choice was made before the fetch, so a size change during the wait does not
        // alter it.
        onMain([programID, storeID, modal] {
            if (auto program = findLearnerProgram(programID, storeID))
                presentEntity("program", programID, program, modal);
            else
                deeplinktargets::showUnavailable(true);
        });
    });
}

// Both the program and the store must match, and the first such program in the learner's list is
// taken. Missing details or a missing list give null, which openProgram takes as a reason to
// fetch.
std::shared_ptr<const NUVLearnerProgram> NUVDeepLinkRouter::findLearnerProgram(std::int64_t programID, std::int64_t storeID) {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details || !details->learnerPrograms) return nullptr;
    // An absent or unreadable value becomes none, and none equals no integer, so a program lacking
    // either ID is passed over even when 0 or -1 is asked for.
    auto integer = [](const std::optional<platform::Value>& value) {
        return value ? NUVJSONFields::integerOrDecimalTextOf(*value) : std::nullopt;
    };
    for (const auto& program : *details->learnerPrograms)
        if (program && integer(program->programID()) == programID && integer(program->storeTrelbyId()) == storeID)
            return program;
    return nullptr;
}

// ---- events

void NUVDeepLinkRouter::openEvent(std::int64_t eventID) {
    // The look-up answers on the main queue, so a stored event can be presented right here.
    targetsLookUpEvent(eventID, std::nullopt, [eventID](const EventLookUp& found) {
        if (found.event) {
            presentEntity("event", eventID, found.event, true);
            return;
        }
        // The whole list, without an older-than time or a limit.
        NUVTrainingEventsNetworksService::fetchEventsDetailsWithOlderThan(
            -1, 0, [eventID](const std::optional<platform::Error>& error) {
                // A failed fetch passes true to the message, while a fetch that worked but brought
                // no such event passes false.
                if (error) return targetsUnavailableLater(true);
                // The completion carries just an error, so the event has to be read from the store
                // again. This second look-up does not fetch, so an unknown ID ends in the message
                // and not in a loop.
                targetsLookUpEvent(eventID, std::nullopt, [eventID](const EventLookUp& fetched) {
                    if (fetched.event)
                        presentEntity("event", eventID, fetched.event, true);
                    else
                        deeplinktargets::showUnavailable(false);
                });
            });
    });
}

void NUVDeepLinkRouter::openEventSession(std::int64_t eventID, std::int64_t sessionID, const std::optional<std::string>& workWord) {
    // The details are always asked: a stored event may lack the session or hold an old one.
    NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(
        eventID, [eventID, sessionID, workWord](const std::optional<platform::Error>& error) {
            if (error) return targetsUnavailableLater(true);
            targetsLookUpEvent(eventID, sessionID, [eventID, sessionID, workWord](const EventLookUp& found) {
                // A session is set only when its event was found, so this one check covers both
                // records.
                if (!found.session) return deeplinktargets::showUnavailable(false);
                presentEventSession(eventID, found.event, sessionID, found.session, true, "", 0, workWord);
            });
        });
}

// ---- leaderboards

void NUVDeepLinkRouter::refreshLeaderboardsAndOpen(const std::string& partNumber, std::int64_t audienceID, bool improveMyRank) {
    NUVLeaderboardNetworkService::fetchLeaderboards(
        [partNumber, audienceID, improveMyRank](const std::optional<NUVLeaderboardNetworkService::Errors>&) {
            // Whatever the refresh gave, the stored list decides.
            onMain([partNumber, audienceID, improveMyRank] { openLeaderboard(partNumber, audienceID, improveMyRank); });
        });
}

// Reads the stored boards without refreshing them; refreshLeaderboardsAndOpen comes here after its
// refresh.
void NUVDeepLinkRouter::openLeaderboard(const std::string& partNumber, std::int64_t audienceID, bool improveMyRank) {
    NUVLeaderboardPersistentService::getLeaderBoardForPartNumber(
        partNumber, audienceID, [improveMyRank](const NUVLeaderboard::Record& leaderboard, const std::optional<platform::Error>&) {
            // Without a learner ID nothing can name the board to its screen.
            bool presentable = leaderboard && leaderboard->learnerID();
            // A board that cannot be presented is replaced by null here, so it takes the same path
            // as a board that was not found.
            onMain([improveMyRank, leaderboard = presentable ? leaderboard : nullptr] {
                if (leaderboard)
                    presentLeaderboard(improveMyRank, leaderboard);
                else
                    deeplinktargets::showUnavailable(false);
            });
        });
}

void NUVDeepLinkRouter::presentLeaderboard(bool improveMyRank, const std::shared_ptr<NUVLeaderboard>& leaderboard) {
    if (!leaderboard) return;
    // openLeaderboard has already turned away boards without a learner ID, so the 0 can come up
    // only for a board handed in by another caller.
    presentEntity(improveMyRank ? "leaderboardIMR" : "leaderboard", leaderboard->learnerID().value_or(0), leaderboard, true);
}

// ---- short videos

void NUVDeepLinkRouter::openZovaPlusByPartNumber(const std::string& partNumber) {
    // Stored items are the sole source here: if none matches, zovaPlusItemsFetched shows the
    // message and starts no fetch.
    NUVZovaPlusPersistentService::fetchAssetsAndRatingsForPartNumber(partNumber, zovaPlusItemsFetched);
}

void NUVDeepLinkRouter::zovaPlusItemsFetched(const std::vector<ZovaPlusEntry>& items, const std::string& partNumber) {
    for (const auto& item : items)
        if (partNumberPrefixMatches(item, partNumber)) {
            // The item is captured as a copy because the list is just borrowed for this call,
            // while the block may run after it.
            onMain([item] { presentZovaPlusItem(item); });
            return;
        }
    targetsUnavailableLater(true);
}

// Compares whole stems and not leading characters: "AB12-1" matches "AB12-9", but "AB1" does not
// match "AB12". An item without a part number has no stem and matches nothing, not even an empty
// part number.
bool NUVDeepLinkRouter::partNumberPrefixMatches(const ZovaPlusEntry& item, const std::string& partNumber) {
    std::optional<std::string> stored;
    if (item.zovaPlusAsset) stored = item.zovaPlusAsset->partNumber();
    return targetsPartNumberStem(stored) == targetsPartNumberStem(partNumber);
}

void NUVDeepLinkRouter::openZovaPlusByAssetID(std::int64_t assetID) {
    NUVZovaPlusPersistentService::fetchAssetsAndRatingsForAssetID(
        assetID, [](const std::vector<ZovaPlusEntry>& items, std::int64_t ID) { zovaPlusRatingsFetched(items, ID); });
}

// Second step of openZovaPlusByAssetID. No list and an empty list are treated alike, and both lead
// to the feed.
void NUVDeepLinkRouter::zovaPlusRatingsFetched(const std::optional<std::vector<ZovaPlusEntry>>& items, std::int64_t assetID) {
    auto kept = targetsItemsWithAssetID(items.value_or(std::vector<ZovaPlusEntry>{}), assetID);
    if (!kept.empty()) {
        onMain([item = kept.front()] { presentZovaPlusItem(item); });
        return;
    }
    // The feed, then its ratings; the items it stored are read again on the main context, where
    // the screens use them.
    NUVZovaPlusNetworkService::fetchZovaPlusResponseWithCompletion(
        [assetID](const std::optional<NUVZovaPlusNetworkService::Assets>& assets, const std::optional<platform::Error>& error) {
            // An error from the feed is not handled at this point but passed on with the assets;
            // the check is made on what the ratings step reports.
            NUVZovaPlusNetworkService::fetchRatingsAfterAssets(
                assets, error,
                [assetID](const std::optional<NUVZovaPlusNetworkService::Items>&, const std::optional<platform::Error>& failure) {
                    if (failure) return targetsUnavailableLater(true);
                    onMain([assetID] {
                        NUVZovaPlusPersistentService::fetchAssetsAndRatingsForAssetID(
                            assetID, [](const std::vector<ZovaPlusEntry>& stored, std::int64_t ID) {
                                // The same filter as before the fetch, so both passes agree on
                                // what a match is. A miss now ends in the message.
                                auto found = targetsItemsWithAssetID(stored, ID);
                                if (found.empty()) return deeplinktargets::showUnavailable(true);
                                presentZovaPlusItem(found.front());
                            });
                    });
                });
        });
}

void NUVDeepLinkRouter::presentZovaPlusItem(const ZovaPlusEntry& item) {
    // A missing asset or ID becomes 0, the same reading targetsItemsWithAssetID uses.
    std::int64_t assetID = item.zovaPlusAsset ? item.zovaPlusAsset->assetID().value_or(0) : 0;
    presentEntity("ZOVAPLUS", assetID, std::vector<ZovaPlusEntry>{item}, true, "Discover", 0);
}

// ---- the profile's screens

void NUVDeepLinkRouter::openExperienceHistory() {
    // With no navigation to present from, the link is dropped without a message.
    auto navigation = topNavigation();
    if (!navigation) return;
    auto history = std::make_shared<NUVProfileAchievementHistoryViewController>(platform::ListView::Style::Plain);
    navigation->present(platform::NavigationController::withRoot(history), true);
}

void NUVDeepLinkRouter::openAccountInformation() {
    // Without a top navigation this is false, so the plain grouped style is used.
    bool regular = targetsTopHasSizeClass(platform::SizeClass::Regular);
    auto screen = std::make_shared<AccountInformationViewController>(regular ? platform::ListView::Style::InsetGrouped
                                                                             : platform::ListView::Style::Grouped);
    // On a phone the profile switch has just presented the profile's stack over the top screen.
    auto top = currentTopViewController();
    // Null when nothing is presented or when what is presented is not a navigation stack; the top
    // navigation then takes the screen. Pushing onto the presented stack keeps the new screen from
    // landing underneath it.
    auto target = top ? std::dynamic_pointer_cast<platform::NavigationController>(top->presentedViewController()) : nullptr;
    if (!target) target = topNavigation();
    if (target) target->pushViewController(screen, true);
}

}  // namespace zova
