// The collections side of the learn client: the recommendations list with its courses, the
// learning paths' true positions, the recently viewed list, the rating reply and the collections
// bundled with the app.

#include <algorithm>
#include <utility>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"

namespace zova {

namespace {

using RecommendationsClient = NUVLearnNetworkService;
using RecommendationsStore = NUVLearnPersistentService;

// The list under the key; a missing or null value reads as an empty list, any other value that
// is no list as none.
std::optional<platform::Array> listOrEmpty(const platform::Dictionary& object, std::string_view key) {
    // A missing key and an explicit null are treated alike, so a server may leave the list out.
    // The empty optional is kept for a value of the wrong type, which lets callers fail before
    // they touch the store.
    const platform::Value* value = object.find(key);
    if (!value || value->isNull()) return platform::Array{};
    if (const platform::Array* list = value->array()) return *list;
    return std::nullopt;
}

// The entries the collection import can take: dictionaries with an integer "recommendationID".
platform::Array usableRecommendations(const platform::Array& listed) {
    // An unusable entry is dropped on its own and does not fail the reply. Callers build on this
    // filter: fetchRecommendationsSuccess dereferences the dictionary and the ID of each entry
    // that passed without checking again.
    platform::Array usable;
    usable.reserve(listed.size());
    for (const platform::Value& entry : listed)
        if (const platform::Dictionary* fields = entry.dictionary())
            if (NUVJSONFields(*fields).integer("recommendationID")) usable.push_back(entry);
    return usable;
}

// The block keeps the pointer and not a copy of the text, so name must outlive the call, as a
// constant does. The post is queued, and code after this call can run before the observers do.
void postOnMain(const char* name) {
    platform::DispatchQueue::main()->async([name] { platform::NotificationCenter::defaultCenter().post(name); });
}

// The comma is put in front of each ID but the first: 3, 7 and 12 give "3,7,12", and no IDs give
// an empty string.
std::string joinedIDs(const std::vector<std::int64_t>& IDs) {
    std::string joined;
    for (auto ID : IDs) joined += (joined.empty() ? "" : ",") + std::to_string(ID);
    return joined;
}

}  // namespace

// Runs as a chain in which each step starts in the callback of the one before: check the reply,
// drop stale collections, save the asset records of courses and collections, save the collections,
// then fetch the true positions. The outcome is copied into each callback, and each path through
// the chain has to end in succeed or fail, or the caller is left waiting.
void NUVLearnNetworkService::fetchRecommendationsSuccess(Done success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    sharedService()->GET(
        appendBaseName(RecommendationListPath), platform::Dictionary{},
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) return outcome.fail(invalidResponse());
            // Read as empty, a wrong-typed list would delete all the learner's collections.
            auto listed = listOrEmpty(*object, "recommendations");
            auto courses = listOrEmpty(*object, "courses");
            // Both lists are checked before the first store call, so a malformed reply leaves the
            // stored collections as they were.
            if (!listed || !courses) return outcome.fail(invalidResponse());
            platform::Array recommendations = usableRecommendations(*listed);

            // These are the IDs to keep. They come from every usable entry, also from those that
            // end up in neither of the two lists below, so a missing banner flag does not make a
            // collection stale.
            std::vector<std::int64_t> IDs;
            platform::Array featured, others;
            for (const platform::Value& entry : recommendations) {
                const platform::Dictionary& fields = *entry.dictionary();
                IDs.push_back(*NUVJSONFields(fields).integer("recommendationID"));
                // Only a flag or a number says which; an entry without one is in neither list.
                const platform::Value* banner = fields.find("featuredInBanner");
                auto inBanner = banner ? NUVJSONFields::numberFlagOf(*banner) : std::nullopt;
                // True goes to featured and false to others. An entry in neither list gets no
                // asset record from the conversion below, yet it is still saved as a collection
                // because recommendations holds it.
                if (inBanner) (*inBanner ? featured : others).push_back(entry);
            }
            // Nothing waits for this deletion: no completion is passed, and the saves below are
            // started without knowing its result.
            RecommendationsStore::deleteStaleGuidedLearnings(IDs, nullptr);

            platform::Array metaData = assetMetaDataFromCourse(platform::Value(*courses));
            // Pairs of pointers let one loop convert both lists without copying them. The flag
            // tells the conversion which list it was given, and the results are appended after the
            // course records.
            for (auto [list, flag] : {std::pair{&featured, true}, std::pair{&others, false}}) {
                platform::Array converted = assetMetaDataFromRecommendations(platform::Value(*list), flag);
                metaData.insert(metaData.end(), std::make_move_iterator(converted.begin()),
                                std::make_move_iterator(converted.end()));
            }
            // Noted as a flag so that the callback need not carry the whole course list along.
            bool hadCourses = !courses->empty();
            RecommendationsStore::saveAssetData(
                {}, std::move(metaData), std::nullopt, std::nullopt,
                // This save's errors do not fail the fetch.
                [outcome, hadCourses, recommendations = std::move(recommendations)](const std::vector<platform::Error>&) {
                    if (hadCourses) postOnMain(RecommendationsStore::StartFetchingLearnAssetsImagesNotification);
                    // saveRecommendationsData returns without calling back for an empty list, so
                    // going on would leave the caller without an answer. This path posts no
                    // CollectionsFetchedNotification.
                    if (recommendations.empty()) return outcome.succeed();
                    RecommendationsStore::saveRecommendationsData(recommendations, [outcome](const std::vector<platform::Error>& errors) {
                        // Unlike the errors of the asset save, an error here fails the fetch, and
                        // the true positions are then not requested.
                        if (!errors.empty()) return outcome.fail(saveError(errors));
                        // The learning paths are main-context records, read on the main thread (the
                        // learn context's queue must not wait for it: the main thread may be waiting
                        // for that queue).
                        platform::DispatchQueue::main()->async([outcome] {
                            fetchLearningPathTruePosition(RecommendationsStore::fetchLearningPathIDs(),
                                                          [outcome](const std::optional<platform::Error>&) {
                                                              // Its failure is not the fetch's.
                                                              postOnMain(CollectionsFetchedNotification);
                                                              // The notification above is only queued at this
                                                              // point, so the success block may run before its
                                                              // observers.
                                                              outcome.succeed();
                                                          });
                        });
                    });
                });
        },
        outcome.onFailure());
}

// The IDs are part of the request path itself, comma separated after TruePositionPath. They are
// also handed to the store with the reply, which tells it which learning paths were asked about.
void NUVLearnNetworkService::fetchLearningPathTruePosition(const std::vector<std::int64_t>& principalIDs,
                                                           Completion completion) {
    // Folds the two ways to end into the one completion: success passes no error, failure passes
    // the error.
    NUVOutcome<> outcome([completion] { callIfGiven(completion, std::nullopt); },
                         [completion](const platform::Error& error) { callIfGiven(completion, error); });
    sharedService()->GET(
        appendBaseName(std::string(TruePositionPath) + joinedIDs(principalIDs)), platform::Dictionary{},
        [outcome, principalIDs](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            // A reply without "truePositions" counts as an empty list and still reaches
            // setTruePositions, while a value of another type fails the call.
            auto positions = object ? listOrEmpty(*object, "truePositions") : std::nullopt;
            if (!positions) return outcome.fail(invalidResponse());
            RecommendationsStore::setTruePositions(*positions, principalIDs, [outcome] { outcome.succeed(); });
        },
        outcome.onFailure());
}

// The server sends only asset IDs and times, so the reply is first put in order and then matched
// with the stored records on the main thread. A failure hands over an empty list and no
// recommendation together with the error.
void NUVLearnNetworkService::fetchRecentlyViewedCompletion(RecentlyViewedCompletion completion) {
    using Records = std::vector<std::shared_ptr<NUVLearnAssetUserData>>;
    NUVOutcome<const Records&, const std::shared_ptr<NUVGuidedLearningUserData>&> outcome(
        [completion](const Records& assets, const std::shared_ptr<NUVGuidedLearningUserData>& recommendation) {
            callIfGiven(completion, assets, recommendation, std::nullopt);
        },
        [completion](const platform::Error& error) { callIfGiven(completion, Records{}, nullptr, error); });
    sharedService()->GET(
        appendBaseName(RecentlyViewedPath), platform::Dictionary{},
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) return outcome.fail(invalidResponse());
            struct Viewed {
                std::int64_t assetID;
                std::int64_t timestamp;
            };
            std::vector<Viewed> viewed;
            // The entries come as a dictionary whose keys are not used. If it is missing, the
            // result is an empty list and not a failure, and an entry without an integer "assetID"
            // is skipped.
            if (const platform::Dictionary* entries = NUVJSONFields(*object).dictionary("recentlyViewedAssets"))
                for (const auto& [key, entry] : *entries) {
                    const platform::Dictionary* fields = entry.dictionary();
                    if (!fields) continue;
                    NUVJSONFields read(*fields);
                    if (auto ID = read.integer("assetID"))
                        viewed.push_back({*ID, read.integer("recentlyViewedTimestamp").value_or(0)});
                }
            // Newest first. Asset 7 at 100, asset 3 at 300 and asset 9 without a time, which reads
            // as 0, come out as 3, 7, 9. Equal times keep the order in which the dictionary gave
            // them.
            std::stable_sort(viewed.begin(), viewed.end(),
                             [](const Viewed& a, const Viewed& b) { return a.timestamp > b.timestamp; });
            std::vector<std::int64_t> IDs;
            IDs.reserve(viewed.size());
            for (const Viewed& entry : viewed) IDs.push_back(entry.assetID);
            auto last = NUVJSONFields(*object).integer("lastVisitedRecommendation");
            // Main-context records: read, and handed over, on the main thread.
            platform::DispatchQueue::main()->async([outcome, IDs = std::move(IDs), last] {
                // The fetch is not relied on to return the records in the order of the IDs, so the
                // loop below rebuilds the viewed order. An ID with no stored record is left out,
                // which can make the result shorter than the reply.
                auto stored = RecommendationsStore::fetchAssetsForAssetIDs(IDs);
                Records ordered;
                ordered.reserve(IDs.size());
                for (std::int64_t ID : IDs) {
                    auto found = std::find_if(stored.begin(), stored.end(), [ID](const auto& record) { return record->assetID() == ID; });
                    if (found != stored.end()) ordered.push_back(*found);
                }
                outcome.succeed(ordered, last ? RecommendationsStore::fetchRecommendationForID(*last) : nullptr);
            });
        },
        outcome.onFailure());
}

// Stores the asset's overall figures first and the learner's own rating only once that has worked.
// Success passes on the reply as it came, which is why the callbacks hold a copy of it.
void NUVLearnNetworkService::processRatingsForAsset(std::int64_t assetID, const platform::Value& reply, double rating,
                                                    std::function<void(const platform::Value& reply)> success,
                                                    Failure failure) {
    NUVOutcome<const platform::Value&> outcome(std::move(success), std::move(failure));
    const platform::Dictionary* object = reply.dictionary();
    auto total = object ? NUVJSONFields(*object).integer("totalRating") : std::nullopt;
    auto average = object ? NUVJSONFields(*object).real("newRating") : std::nullopt;
    // Zeros would replace the asset's real figures.
    if (!total || !average) return outcome.fail(invalidResponse());
    // The average is rounded to float precision before it is stored as a double: 4.3 becomes about
    // 4.30000019. Comparing the stored value with the one in the reply for equality can therefore
    // fail.
    RecommendationsStore::updateRatingsForAsset(
        assetID, static_cast<double>(static_cast<float>(*average)), *total,
        [outcome, assetID, rating, reply](const std::optional<platform::Error>& error) {
            if (error) return outcome.fail(*error);
            // The false marks the rating as not made offline, since the server has answered it by
            // now.
            RecommendationsStore::updateUserAssetRating(
                assetID, rating, false, [outcome, reply] { outcome.succeed(reply); },
                [outcome](const platform::Error& failed) { outcome.fail(failed); });
        });
}

// Imports the collections in the bundled JSON through the same filter and store call as the fetch,
// but deletes no stale collections and requests no true positions.
void NUVLearnNetworkService::saveRecommendations(Done success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    std::optional<platform::Value> resource;
    if (auto path = platform::Bundle::main()->pathForResource(LearningPathResourceName, "json"))
        if (auto bytes = platform::readFile(*path)) resource = platform::JSON::parse(std::string(bytes->begin(), bytes->end()));
    const platform::Dictionary* object = resource ? resource->dictionary() : nullptr;
    const platform::Array* listed = object ? NUVJSONFields(*object).array("recommendations") : nullptr;
    // A missing or unreadable file, text that is no JSON and a missing list all end here. Unlike
    // in the fetch, an absent "recommendations" key is an error.
    if (!listed) return outcome.fail(invalidResponse());
    platform::Array recommendations = usableRecommendations(*listed);
    // The store does not answer an empty list.
    if (recommendations.empty()) return outcome.succeed();
    RecommendationsStore::saveRecommendationsData(std::move(recommendations), [outcome](const std::vector<platform::Error>& errors) {
        if (!errors.empty()) return outcome.fail(saveError(errors));
        postOnMain(CollectionsFetchedNotification);
        outcome.succeed();
    });
}

}  // namespace zova
