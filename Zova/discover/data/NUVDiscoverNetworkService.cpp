/*
 * Fetches Discover data from the server and brings the local store in line with it. A reply is
 * checked for its shape first. For spotlights, saved and liked content, rows the server no longer
 * lists are then deleted while the code waits, and the listed entries are imported in the
 * background, in that order. Recently viewed content is imported without a deletion here,
 * categories go to the session's learner details, and the user-entity call stores nothing. Where
 * an import runs, the caller's completion follows it.
 */
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"

#include <algorithm>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

namespace {

using DiscoverREST = NUVDiscoverNetworkService;
using Discover = DiscoverPersistentService;

// Errors about the content share one code, so it is the message that tells a malformed reply from
// a missing list.
platform::Error contentError(const char* message) {
    return NUVErrorAdditions::errorWithCode(DiscoverREST::InvalidResponseErrorCode, message);
}

// The member when it is a list whose every element is an object.
const platform::Array* objectArray(const platform::Dictionary& object, std::string_view key) {
    // An absent member, a member that is no list and a list with one non-object all give null. An
    // empty list passes, since all_of holds for no elements. Callers rely on the check when they
    // dereference each entry's dictionary. The pointer refers into the reply, so it must not
    // outlive it.
    const platform::Value* member = object.find(key);
    const platform::Array* list = member ? member->array() : nullptr;
    if (!list) return nullptr;
    bool allObjects = std::all_of(list->begin(), list->end(), [](const platform::Value& v) { return v.isDictionary(); });
    return allObjects ? list : nullptr;
}

std::optional<std::string> kindText(const platform::Dictionary& entry, std::string_view key) {
    return NUVJSONFields::textOf(entry[key]);
}

// A fetch whose reply is handled by one step; failures go to the caller as the HTTP layer gave them.
void fetchObject(const std::string& path, std::function<void(const platform::Dictionary&)> handle,
                 DiscoverREST::Completion completion) {
    DiscoverREST::sharedService()->GET(
        DiscoverREST::appendBaseName(path), platform::Value(),
        [handle = std::move(handle), completion](const DiscoverREST::TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            // The handler runs for object replies only; anything else ends here with an error and
            // leaves the store as it was.
            if (!object) return callIfGiven(completion, contentError(DiscoverREST::InvalidResponseMessage));
            handle(*object);
        },
        [completion](const DiscoverREST::TaskPointer&, const platform::Error& error) { callIfGiven(completion, error); });
}

}  // namespace

void NUVDiscoverNetworkService::fetchSpotlightsWithCompletion(SpotlightsCompletion completion) {
    sharedService()->GET(
        appendBaseName("spotlights"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) return callIfGiven(completion, std::nullopt, contentError(InvalidResponseMessage));
            const platform::Array* list = objectArray(*object, "spotlights");
            // Without a usable list nothing is deleted, so the stored spotlights outlast a
            // malformed reply.
            if (!list) return callIfGiven(completion, std::nullopt, contentError(SpotlightsMissingMessage));
            std::vector<std::int64_t> IDs;
            bool everyID = true;
            for (const platform::Value& entry : *list) {
                auto ID = NUVJSONFields::integerOf((*entry.dictionary())["spotlightId"]);
                if (!ID) everyID = false;
                else IDs.push_back(*ID);
            }
            // One entry without an ID could be any stored spotlight: keep them all.
            if (everyID) Discover::deleteSpotlightsNotIn(IDs);
            // The deletion above has finished by the time this import is started. The whole list
            // goes in, including entries without an ID.
            Discover::importSpotlights(*list, [completion](const std::optional<Spotlights>& stored) {
                // The notification is queued on the main queue, so the completion below may run
                // before observers hear of it.
                platform::DispatchQueue::main()->async([] {
                    platform::NotificationCenter::defaultCenter().post(SpotlightsFetchedNotification);
                });
                callIfGiven(completion, stored, std::nullopt);
            });
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, std::nullopt, error); });
}

void NUVDiscoverNetworkService::fetchCategoriesWithCompletion(Completion completion) {
    sharedService()->GET(
        appendBaseName("misc/categories"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // This reply is a bare list, unlike the other fetches here, which expect an object
            // around it.
            const platform::Array* list = reply ? reply->array() : nullptr;
            if (!list || !std::all_of(list->begin(), list->end(), [](const platform::Value& v) { return v.isDictionary(); }))
                return callIfGiven(completion, contentError(InvalidResponseMessage));
            std::vector<std::shared_ptr<const NUVCategory>> categories;
            // Entries from which no category can be made are dropped, and the rest still count.
            for (const platform::Value& entry : *list)
                if (auto category = NUVCategory::initWithDetails(*entry.dictionary())) categories.push_back(std::move(category));
            // With no usable category the learner keeps the ones already held.
            if (!categories.empty()) {
                platform::DispatchQueue::main()->async([categories = std::move(categories)] {
                    NUVAppSession& session = NUVAppSession::sharedSession();
                    // When the session reports that it updated nothing, there is nothing new to
                    // store.
                    if (!session.updateLearnerDetails([&](NUVLearnerDetails& details) { details.categories = categories; }))
                        return;
                    // The details are read back after the update, so that what is saved includes
                    // the new categories.
                    if (auto details = session.learnerDetails())
                        NUVLearnerDetailsPersistentService::saveLearnerDetails(*details, {}, {});
                });
            }
            // The caller does not wait for the categories to be stored.
            callIfGiven(completion, std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, error); });
}

void NUVDiscoverNetworkService::fetchSavedContentWithCompletion(Completion completion) {
    fetchObject(
        "misc/saved/content",
        [completion](const platform::Dictionary& object) {
            const platform::Array* list = objectArray(object, "savedContent");
            // A missing list is an error and deletes nothing, whereas an empty list is a valid
            // answer.
            if (!list) return callIfGiven(completion, contentError(SavedContentMissingMessage));
            std::vector<Discover::ContentKey> keys;
            for (const platform::Value& value : *list) {
                const platform::Dictionary& entry = *value.dictionary();
                // An absent ID becomes 0, which is also how the deletion reads a row without one,
                // so such an entry can still keep its row.
                keys.push_back({NUVJSONFields::integerOf(entry["assetId"]).value_or(0),
                                NUVJSONFields::integerOf(entry["principalAssetId"]).value_or(0), kindText(entry, "sourceType")});
            }
            // An empty list is the server saying nothing is saved: every row goes, offline ones too.
            Discover::deleteSavedContentsNotIn(keys);
            // The import starts after the synchronous deletion has returned, and the completion
            // reports success once the import calls back.
            Discover::importSavedContents(*list, [completion] { callIfGiven(completion, std::nullopt); });
        },
        completion);
}

void NUVDiscoverNetworkService::fetchLikedContentWithCompletion(Completion completion) {
    fetchObject(
        "misc/liked/content",
        [completion](const platform::Dictionary& object) {
            const platform::Array* list = objectArray(object, "entities");
            // Here a missing list ends without an error, and the stored likes stay as they are.
            if (!list) return callIfGiven(completion, std::nullopt);
            std::vector<Discover::ContentKey> keys;
            platform::Array kept;
            for (const platform::Value& value : *list) {
                const platform::Dictionary& entry = *value.dictionary();
                auto assetID = NUVJSONFields::integerOf(entry["entityId"]);
                auto principalID = NUVJSONFields::integerOf(entry["entityPrincipalId"]);
                // An entry that names no item can neither keep a row nor become one.
                if (!assetID || !principalID) continue;
                keys.push_back({*assetID, *principalID, kindText(entry, "entityType")});
                // Keys and kept entries grow together, so the entries that protect rows from
                // deletion are the same ones that get imported.
                kept.push_back(value);
            }
            Discover::deleteLikedContentsNotIn(keys);
            Discover::importLikedContents(std::move(kept), [completion] { callIfGiven(completion, std::nullopt); });
        },
        completion);
}

void NUVDiscoverNetworkService::fetchRecentlyViewedWithCompletion(Completion completion) {
    fetchObject(
        "/misc/recent/viewed",
        [completion](const platform::Dictionary& object) {
            platform::Array assets;
            if (const platform::Dictionary* recent = object["recentlyViewedAssets"].dictionary()) {
                // One member that is not an object discards all the assets of the reply; the
                // learning-now part is still imported.
                bool allObjects = std::all_of(recent->begin(), recent->end(),
                                              [](const platform::Dictionary::Entry& e) { return e.second.isDictionary(); });
                if (allObjects)
                    for (const auto& [name, asset] : *recent)
                        if (NUVJSONFields::integerOf(asset["assetID"]) && NUVJSONFields::integerOf(asset["principalAssetID"]))
                            assets.push_back(asset);
            }
            // Stays empty when the reply has no learning-now object or no recommendations in it,
            // and the import runs all the same.
            platform::Dictionary recommendations;
            if (const platform::Dictionary* learningNow = object["learningNow"].dictionary())
                if (const platform::Dictionary* found = (*learningNow)["recommendations"].dictionary()) recommendations = *found;
            Discover::importRecentlyViewed(std::move(assets), std::move(recommendations),
                                           [completion] { callIfGiven(completion, std::nullopt); });
        },
        completion);
}

// Posts the body and hands the reply object to the caller unchanged. The completion gets either
// the object or an error, not both.
void NUVDiscoverNetworkService::fetchUserInfoForEntites(const platform::Dictionary& body, ReplyCompletion completion) {
    sharedService()->POST(
        appendBaseName("/misc/userEntityData"), body,
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) return callIfGiven(completion, std::nullopt, contentError(InvalidResponseMessage));
            callIfGiven(completion, *object, std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, std::nullopt, error); });
}

}  // namespace zova
