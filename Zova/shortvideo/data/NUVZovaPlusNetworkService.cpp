/*
 * Fetches the short-video feed and its ratings with two GET requests and stores the replies
 * through the persistent service on its background context. Two further operations chain these
 * requests, one answering with just an error and the other with a built list. An optional list
 * carries the control flow between them: an empty list is a valid feed and goes on to the ratings,
 * while no list stops the chain, with or without an error. No state is kept here, so each
 * request's closures carry its completion along.
 */
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"

namespace zova {

namespace {

using FeedREST = NUVZovaPlusNetworkService;
using ShortVideos = NUVZovaPlusPersistentService;

constexpr int NoRatingsStatus = 406;

// The HTTP status of a failed task, when a response came.
std::optional<int> failureStatus(const FeedREST::TaskPointer& task) {
    // A missing task or response gives no status, which compares unequal to any code.
    auto response = task ? task->response() : nullptr;
    if (!response) return std::nullopt;
    return response->statusCode;
}

// A missing member or one of another type reads as an empty dictionary, so the import goes on with
// nothing to store. The result is a copy and can outlive the reply.
platform::Dictionary memberObject(const platform::Dictionary& reply, std::string_view key) {
    const platform::Dictionary* member = reply[key].dictionary();
    return member ? *member : platform::Dictionary{};
}

}  // namespace

void NUVZovaPlusNetworkService::fetchZovaPlusResponseWithCompletion(AssetsCompletion completion) {
    sharedService()->GET(
        appendBaseName("/zovaplus"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            const platform::Array* assets = object ? (*object)["assets"].array() : nullptr;
            // One item that isn't an object rejects the whole feed before anything is deleted or
            // stored. An empty array passes this test, so the steps below run with an empty ID
            // list.
            if (!assets || !std::all_of(assets->begin(), assets->end(), [](const platform::Value& v) { return v.isDictionary(); }))
                return callIfGiven(completion, Assets{}, std::nullopt);
            std::vector<std::int64_t> IDs;
            bool everyID = true;
            for (const platform::Value& asset : *assets) {
                auto ID = NUVJSONFields::numberOf(asset["assetID"]);
                // A boolean is refused even if it could be read as a number. For the IDs 7, true
                // and 9 the list becomes 7 and 9, everyID turns false and the deletion is skipped,
                // but all three assets still go to the import.
                if (!ID || asset["assetID"].isBool()) everyID = false;
                else IDs.push_back(*ID);
            }
            // An asset without an ID could be any stored one: delete nothing this time.
            if (everyID) ShortVideos::deleteAssetsNotInList(IDs);
            auto context = ShortVideos::backgroundContext();
            // No list and no error tells the chained operations to stop without reporting a
            // failure.
            if (!context) return callIfGiven(completion, std::nullopt, std::nullopt);
            // The hook is asked here, before the work moves to the context's queue, and its answer
            // travels into the closure by value.
            auto saved = ShortVideos::savedContentsHook()();
            std::optional<ShortVideos::SavedRows> savedRows = saved ? *saved : std::nullopt;
            // object points into the reply, which may be gone when the queued work runs, so the
            // dictionary is copied. Capturing context keeps it alive until then.
            context->perform([reply = *object, savedRows = std::move(savedRows), context, completion] {
                ShortVideos::saveAssets(reply, savedRows, context, &ShortVideos::store(),
                                        [completion](const Assets& stored) { callIfGiven(completion, stored, std::nullopt); });
            });
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, std::nullopt, error); });
}

void NUVZovaPlusNetworkService::fetchZovaPlusRatingsWithCompletion(RatingsCompletion completion) {
    sharedService()->GET(
        appendBaseName("/zovaplus/ratings"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) return callIfGiven(completion, Ratings{}, UserRatings{}, std::nullopt);
            auto context = ShortVideos::backgroundContext();
            if (!context) {
                // The saved assets are fetched on this path too, with no user ratings to pass on.
                ShortVideos::fetchSavedAssets(std::nullopt);
                return callIfGiven(completion, std::nullopt, std::nullopt, std::nullopt);
            }
            platform::Dictionary ratings = memberObject(*object, "zovaPlusRatings");
            platform::Dictionary userRatings = memberObject(*object, "userRatings");
            context->perform([ratings = std::move(ratings), userRatings = std::move(userRatings), context, completion] {
                // The user ratings are saved only from the completion of the first save, so the
                // final answer can carry both stored lists.
                ShortVideos::saveRatings(ratings, context, &ShortVideos::store(), [userRatings, context, completion](
                                                                                      const Ratings& storedRatings) {
                    ShortVideos::saveUserRatings(userRatings, context, &ShortVideos::store(),
                                                 [storedRatings, completion](const UserRatings& storedUserRatings) {
                                                     // This comes before the completion, so the fetch has
                                                     // been requested by the time the caller is answered.
                                                     ShortVideos::fetchSavedAssets(storedUserRatings);
                                                     callIfGiven(completion, storedRatings, storedUserRatings, std::nullopt);
                                                 });
                });
            });
        },
        [completion](const TaskPointer& task, const platform::Error& error) {
            // Cancellation is tested first, so a cancelled request stays an error even if its
            // response had status 406. A failure without a response is also passed on as an error.
            if (!NUVNetworkService::isCancellation(error) && failureStatus(task) == NoRatingsStatus)
                return callIfGiven(completion, Ratings{}, UserRatings{}, std::nullopt);
            callIfGiven(completion, std::nullopt, std::nullopt, error);
        });
}

void NUVZovaPlusNetworkService::fetchZovaPlusAssetsAndRatingsWithCompletion(Completion completion) {
    fetchZovaPlusResponseWithCompletion([completion](const std::optional<Assets>& assets,
                                                     const std::optional<platform::Error>& error) {
        // The error may be empty here, when there was no background context; the caller then sees
        // no error although no ratings were requested.
        if (!assets) return callIfGiven(completion, error);
        fetchZovaPlusRatingsWithCompletion(
            [completion](const std::optional<Ratings>&, const std::optional<UserRatings>&,
                         const std::optional<platform::Error>& ratingsError) { callIfGiven(completion, ratingsError); });
    });
}

void NUVZovaPlusNetworkService::fetchRatingsAfterAssets(const std::optional<Assets>& assets,
                                                        const std::optional<platform::Error>& error,
                                                        ItemsCompletion completion) {
    if (!assets) return callIfGiven(completion, std::nullopt, error);
    // The assets are captured by value, since the caller's reference need not last until the
    // ratings arrive.
    fetchZovaPlusRatingsWithCompletion([assets, completion](const std::optional<Ratings>& ratings,
                                                            const std::optional<UserRatings>& userRatings,
                                                            const std::optional<platform::Error>& ratingsError) {
        // Only an error stops the build. Ratings can be absent without one, and buildEntries then
        // receives empty optionals.
        if (ratingsError) return callIfGiven(completion, std::nullopt, ratingsError);
        // The records belong to the background context: read them on its queue, also after a 406.
        Items items;
        // Capturing by reference is sound only because performAndWait returns after the block has
        // run. With perform, items and the parameters could be gone by then.
        auto build = [&] { items = ShortVideos::buildEntries(assets, ratings, userRatings); };
        if (auto context = ShortVideos::backgroundContext()) context->performAndWait(build);
        else build();
        // The completion is called after the block has returned, so the caller's code doesn't run
        // inside it.
        callIfGiven(completion, items, std::nullopt);
    });
}

}  // namespace zova
