// Completion: an asset's completion carried on to the communications that point to it and to
// the collections whose sections it completes; the back end's awards of collections and courses.
// Everything runs on the main context's queue.

#include <algorithm>
#include <string>
#include <unordered_set>

#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/data/NUVSpecialCategoryID.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVManagedObjectAdditions.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

using Service = NUVLearnPersistentService;
using CompletionAssetUser = NUVLearnAssetUserData;
using CompletionCollection = NUVGuidedLearningMetaData;
using CompletionCollectionUser = NUVGuidedLearningUserData;
using Collections = std::vector<std::shared_ptr<NUVGuidedLearningMetaData>>;
using CompletionPath = std::vector<std::int64_t>;

constexpr std::int64_t CommunicationCompletedEventType = 1;
// Longer lists of asset IDs are counted without an IN list.
constexpr std::size_t LongCompletionCountList = 256;

std::optional<std::int64_t> completionLearner() {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) platform::Log::error("learn", "learnerID is nil");
    return learnerID;
}

const Service::Context& completionMainContext() { return Service::store().mainObjectContext(); }

void saveCompletionContext(const Service::Context& context) { Service::store().saveContext(context); }

// Assets and courses are both judged by the learner's asset records, while a nested collection is
// judged by evaluating its own sections. An entity of another kind, or with no kind at all, passes
// neither test and so adds nothing to the counts of a section.
bool isCountedAsset(const platform::Value* kind) {
    return kind && (kind->textValue() == "ASSET" || kind->textValue() == "COURSE");
}
bool isNestedCollection(const platform::Value* kind) { return kind && kind->textValue() == "RECOMMENDATION"; }

// Collects the IDs of the section's entities whose entityType passes the test, in list order and
// with duplicates kept. The test gets a null pointer when the type is absent and must cope with
// it. A missing or non-array entities field gives an empty list, and an entity without a readable
// entityId is left out.
template <class Test>
std::vector<std::int64_t> sectionEntityIDs(const platform::Dictionary& section, Test test) {
    std::vector<std::int64_t> IDs;
    const platform::Value* list = section.find("entities");
    if (!list || !list->array()) return IDs;
    for (const auto& entity : *list->array()) {
        const platform::Dictionary* fields = entity.dictionary();
        if (!fields || !test(fields->find("entityType"))) continue;
        if (auto ID = NUVJSONFields::integerOf((*fields)["entityId"])) IDs.push_back(*ID);
    }
    return IDs;
}

// An absent result means the fetch failed, an empty one that the learner has no record for these
// assets. Fetches directly, so it must run on the context's queue.
std::optional<std::vector<std::shared_ptr<CompletionAssetUser>>> learnerAssetRecords(
    std::int64_t learnerID, const std::vector<std::int64_t>& assetIDs, const Service::Context& context) {
    return context->fetch<CompletionAssetUser>(platform::Fetch<CompletionAssetUser>(
        CompletionAssetUser::learnerIDKey == learnerID && platform::in(CompletionAssetUser::assetIDKey, assetIDs)));
}

// Declared early because the evaluation is recursive: a collection checks its sections, a section
// counts its completed entities, and a nested collection among those is evaluated in turn. The
// path carried along is what ends the recursion when collections contain each other.
bool collectionComplete(std::int64_t collectionID, const Collections& collections, const Service::Context& context,
                        CompletionPath& path);

// Adds up the listed assets the learner has completed and the nested collections that evaluate as
// complete. If some records are found, those marked completed count; if no record is found, the
// fetch fails or nobody is signed in, each listed ID counts as done. For assets 11, 12 and 13 with
// records for 11 (completed) and 12 (not), the result is 1; with no records it is 3.
std::int64_t completedEntities(const platform::Dictionary& section, const Collections& collections,
                               const Service::Context& context, CompletionPath& path) {
    std::int64_t done = 0;
    auto assetIDs = sectionEntityIDs(section, isCountedAsset);
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!assetIDs.empty() && learnerID) {
        auto records = learnerAssetRecords(*learnerID, assetIDs, context);
        if (records && !records->empty()) {
            for (const auto& record : *records)
                if (record->isCompleted().value_or(false)) ++done;
        } else {
            done += static_cast<std::int64_t>(assetIDs.size());
        }
    } else if (!assetIDs.empty()) {
        done += static_cast<std::int64_t>(assetIDs.size());
    }
    // This is more than a count: evaluating a nested collection can mark its sections, save and
    // post notifications.
    for (auto ID : sectionEntityIDs(section, isNestedCollection))
        if (collectionComplete(ID, collections, context, path)) ++done;
    return done;
}

// Counts what the learner can actually reach rather than what the section lists: assets with a
// record for this learner, plus listed nested collections found in the given collections. A
// section naming assets 11, 12 and 13 with records for two of them, and nested collection 40 that
// is present, gives 3. A failed count adds 0.
std::int64_t availableEntities(const platform::Dictionary& section, const Collections& collections,
                               const Service::Context& context) {
    std::int64_t available = 0;
    auto assetIDs = sectionEntityIDs(section, isCountedAsset);
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!assetIDs.empty() && learnerID)
        available += static_cast<std::int64_t>(
            context->count(platform::Fetch<CompletionAssetUser>(CompletionAssetUser::learnerIDKey == *learnerID &&
                                                                platform::in(CompletionAssetUser::assetIDKey, assetIDs)))
                .value_or(0));
    auto nestedIDs = sectionEntityIDs(section, isNestedCollection);
    for (const auto& collection : collections)
        if (collection->guidedLearningID() &&
            std::find(nestedIDs.begin(), nestedIDs.end(), *collection->guidedLearningID()) != nestedIDs.end())
            ++available;
    return available;
}

// The requirement is capped by what is available, so a section asking for more than the learner
// has can still be finished. With 3 required, 2 available and 2 done, min(2, 3) is 2 and the
// section is complete. A missing requirement reads as 0, and with 0 required or 0 available the
// section is complete at once.
bool sectionComplete(const platform::Dictionary& section, const Collections& collections, const Service::Context& context,
                     CompletionPath& path) {
    auto required = NUVJSONFields::integerOf(section["requiredForCompletion"]).value_or(0);
    auto available = availableEntities(section, collections, context);
    auto done = completedEntities(section, collections, context, path);
    return done >= std::min(available, required);
}

// True when each section of the collection is complete; an unknown collection or one without
// sections gives false. It also acts along the way: completed sections are marked, saved and
// announced, and while offline the learner's record and experience points are updated. It touches
// managed objects directly, so it must run on the context's queue.
bool collectionComplete(std::int64_t collectionID, const Collections& collections, const Service::Context& context,
                        CompletionPath& path) {
    auto found = std::find_if(collections.begin(), collections.end(),
                              [collectionID](const auto& c) { return c->guidedLearningID() == collectionID; });
    if (found == collections.end()) return false;
    const auto& collection = *found;
    auto sections = collection->guidedLearningSections().objects();
    if (sections.empty()) return false;
    // A collection that contains itself, directly or further down, is not complete on that path.
    if (std::find(path.begin(), path.end(), collectionID) != path.end()) return false;
    // The path is a stack of the collections now being evaluated, so each push needs the pop after
    // the loop. With path 1, 2 and a section of 2 naming 1, the inner call returns false instead
    // of recursing forever. Because of the pop, a collection shared by two branches is still
    // evaluated in both.
    path.push_back(collectionID);
    std::size_t completed = 0;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The loop does not stop at the first incomplete section, since later ones may still need
    // marking. A section that evaluates as incomplete keeps the mark it had.
    for (const auto& section : sections) {
        auto fields = NUVManagedObjectAdditions::dictionaryRepresentation(*section);
        if (!sectionComplete(fields, collections, context, path)) continue;
        section->setCompleted(true);
        // The save is requested before the post, so the mark is already handed over when observers
        // react. Sections marked on an earlier run are announced again, so observers can receive
        // the same pair of IDs more than once.
        saveCompletionContext(context);
        center.post(Service::RecommedationSectionCompletedNotification, nullptr,
                    platform::Value(platform::Dictionary{{"guidedLearningID", collectionID},
                                                         {"sectionID", section->sectionID().value_or(0)}}));
        ++completed;
    }
    path.pop_back();
    std::shared_ptr<CompletionCollectionUser> record;
    // A collection can be linked to records of several learners, so the one of the signed-in
    // learner is picked. Without a learner or a matching record the pointer stays null, and the
    // completion step below changes nothing.
    if (auto learnerID = NUVAppSession::sharedSession().learnerID())
        for (const auto& candidate : collection->guidedLearningUserData().objects())
            if (candidate->learnerID() == *learnerID) {
                record = candidate;
                break;
            }
    auto reachability = NUVReachabilityController::sharedController();
    // A missing reachability controller counts as offline. The learner's record is changed here
    // only while offline; online, this function leaves the flag alone, and
    // markGuidedLearningCompleted is the way the back end's awards set it.
    bool online = reachability && reachability->isNetworkAvailable();
    bool all = completed >= sections.size();
    if (!all) {
        if (!online && record) record->setIsCompleted(false);
    } else if (!online && record && !record->isCompleted().value_or(false)) {
        record->setIsCompleted(true);
        center.post(Service::RecommedationCompletedNotification, nullptr,
                    platform::Value(platform::Dictionary{{"guidedLearningID", collectionID}}));
        NUVAchievementController::sharedController().awardLocalExperiencePointsForGuidedLearning(
            collectionID, collection->experiencePoints().value_or(0));
    }
    // The answer rests on the sections alone, so it is the same online and offline and whether or
    // not a learner's record was found.
    return all;
}

// True when at least one record is found and none of those found is incomplete. An asset without a
// record does not weigh in: for IDs 1 and 2 with a single completed record for 1 the answer is
// true, with no records it is false. checkForCommunicationCompletion calls this from a block
// already on the same context, so performAndWait has to work when nested there.
bool assetsCompletedOn(const std::vector<std::int64_t>& assetIDs, const Service::Context& context) {
    auto learnerID = completionLearner();
    if (!learnerID) return false;
    bool answer = false;
    // Capturing locals by reference is sound here because performAndWait returns after the block
    // has finished; with perform the block could outlive them.
    context->performAndWait([&] {
        auto records = learnerAssetRecords(*learnerID, assetIDs, context);
        if (!records || records->empty()) return;
        answer = std::all_of(records->begin(), records->end(),
                             [](const auto& record) { return record->isCompleted().value_or(false); });
    });
    return answer;
}

}  // namespace

// Does nothing in training or admin mode. Otherwise it marks the learner's records of the asset,
// takes the asset out of the New category, posts the notification, saves, and then starts the two
// checks that carry the completion further.
void NUVLearnPersistentService::markAssetCompleted(std::int64_t assetID) {
    if (NUVAppSession::sharedSession().isTrainingOrAdminMode()) return;
    auto learnerID = completionLearner();
    if (!learnerID) return;
    auto context = completionMainContext();
    context->perform([assetID, learnerID = *learnerID, context] {
        auto records = learnerAssetRecords(learnerID, {assetID}, context);
        auto& center = platform::NotificationCenter::defaultCenter();
        if (records)
            for (const auto& record : *records) {
                record->setIsCompleted(true);
                NUVLearnAssetCategory::removeAsset(record->metaData(), NUVSpecialCategoryNew, context, nullptr, nullptr);
                auto asset = record->metaData();
                // The payload tells two gaps apart: an asset without a principal ID gives 0, while
                // a record without an asset gives a null value.
                center.post(LearnAssetCompletedNotification, nullptr,
                            platform::Value(platform::Dictionary{
                                {"assetID", record->assetID().value_or(assetID)},
                                {"principalAssetID", asset ? platform::Value(asset->principalAssetID().value_or(0))
                                                           : platform::Value()}}));
            }
        saveCompletionContext(context);
        // Both checks judge by the completion flags, so they come after the flags are set and the
        // save is requested. They are started even when no record was found for the asset.
        checkForCommunicationCompletion(assetID);
        checkAndUpdateGuidedLearningCompletion();
    });
}

// Completes those open communications of the learner that relate to the given asset and whose
// related assets now pass assetsCompletedOn. With related assets 5 and 9, finishing 5 while the
// record of 9 is open changes nothing; finishing 9 later completes the communication, captures the
// event and awards its points.
void NUVLearnPersistentService::checkForCommunicationCompletion(std::int64_t assetID) {
    auto learnerID = completionLearner();
    if (!learnerID) return;
    auto context = completionMainContext();
    context->perform([assetID, learnerID = *learnerID, context] {
        using State = NUVCommunicationAssetUserData;
        auto states = context->fetch<State>(
            platform::Fetch<State>(State::learnerIDKey == learnerID && State::isCompletedKey != true));
        if (states)
            for (const auto& state : *states) {
                auto communication = state->metaData();
                // Repeats the fetch's condition on the object itself, so a record that already
                // carries the flag gets no second event or award.
                if (!communication || state->isCompleted().value_or(false)) continue;
                auto relation = communication->assetRelation();
                if (!relation || !relation->array()) continue;
                std::vector<std::int64_t> related;
                for (const auto& value : *relation->array())
                    if (auto ID = NUVJSONFields::integerOf(value)) related.push_back(*ID);
                // Testing the list in memory first spares a fetch for the communications that have
                // nothing to do with this asset.
                if (std::find(related.begin(), related.end(), assetID) == related.end()) continue;
                if (!assetsCompletedOn(related, context)) continue;
                state->setIsCompleted(true);
                auto principal = communication->principalAssetID().value_or(0);
                NUVMetricsEvent::captureEvent(CommunicationCompletedEventType,
                                              platform::Dictionary{{"assetID", state->assetID().value_or(0)},
                                                                   {"principalAssetID", principal}});
                NUVAchievementController::sharedController().awardLocalExperiencePointsForCommunication(
                    state->assetID().value_or(0), principal, communication->experiencePoints().value_or(0));
            }
        saveCompletionContext(context);
    });
}

// Blocks the caller until the main context has answered. No learner, no records or a failed fetch
// all give false.
bool NUVLearnPersistentService::assetsCompleted(const std::vector<std::int64_t>& assetIDs) {
    return assetsCompletedOn(assetIDs, completionMainContext());
}

// Blocks until the count is done; a missing learner or a failed fetch gives 0. What is counted are
// the learner's records, so an asset without a record appears in neither the completed nor the
// open count.
std::int64_t NUVLearnPersistentService::getCompletionStatusCount(const std::vector<std::int64_t>& assetIDs, bool completed) {
    auto learnerID = completionLearner();
    if (!learnerID) return 0;
    auto context = completionMainContext();
    std::int64_t count = 0;
    context->performAndWait([&] {
        // A record whose flag was never set counts as not completed, so the open case has to
        // accept nil as well as false.
        auto flag = completed ? CompletionAssetUser::isCompletedKey == true
                              : (CompletionAssetUser::isCompletedKey == false || platform::isNil(CompletionAssetUser::isCompletedKey));
        // A list of 256 IDs still goes to the store as an IN list; from 257 on the counting is
        // done in memory below.
        if (assetIDs.size() <= LongCompletionCountList) {
            count = static_cast<std::int64_t>(
                context->count(platform::Fetch<CompletionAssetUser>(CompletionAssetUser::learnerIDKey == *learnerID &&
                                                                    platform::in(CompletionAssetUser::assetIDKey, assetIDs) && flag))
                    .value_or(0));
            return;
        }
        // The store prepares a long IN list in time quadratic in its length: read the asset IDs of
        // the learner's records with that completion once and count the listed ones here.
        auto rows = context->fetchDictionaries(
            platform::Fetch<CompletionAssetUser>(CompletionAssetUser::learnerIDKey == *learnerID && flag)
                .properties(CompletionAssetUser::assetIDKey));
        if (!rows) return;
        // The set makes each lookup quick and folds repeated IDs together, so a record counts once
        // however often its asset is listed, just as with an IN list.
        std::unordered_set<std::int64_t> listed(assetIDs.begin(), assetIDs.end());
        for (const auto& row : *rows)
            if (auto ID = row["assetID"].integerValue(); ID && listed.count(*ID)) ++count;
    });
    return count;
}

// Evaluates the collections the learner has records for, using one shared list, so a nested
// collection is found only if the learner has a record for it too. A nested collection is
// evaluated once inside its parent and once in its own right.
void NUVLearnPersistentService::checkAndUpdateGuidedLearningCompletion() {
    auto learnerID = completionLearner();
    if (!learnerID) return;
    auto context = completionMainContext();
    context->perform([learnerID = *learnerID, context] {
        auto mine = context->fetch<CompletionCollectionUser>(
            platform::Fetch<CompletionCollectionUser>(CompletionCollectionUser::learnerIDKey == learnerID));
        // Several records may point to the same collection; the search before each insertion keeps
        // it in the list once and so avoids evaluating it again from the loop below.
        Collections collections;
        if (mine)
            for (const auto& record : *mine)
                if (auto collection = record->guidedLearningMetaData();
                    collection && std::find(collections.begin(), collections.end(), collection) == collections.end())
                    collections.push_back(collection);
        for (const auto& collection : collections)
            if (auto ID = collection->guidedLearningID()) checkAndUpdateGuidedLearningCompletionForID(*ID, collections, context);
        // Needed even though the evaluation saves after each completed section: the completion
        // flag of a learner's record is set later than that and would otherwise stay unsaved.
        saveCompletionContext(context);
    });
}

// Starts with an empty path, as each top-level evaluation must, and has the effects of
// collectionComplete. It does not switch queues, so call it on the context's queue, as
// checkAndUpdateGuidedLearningCompletion does.
bool NUVLearnPersistentService::checkAndUpdateGuidedLearningCompletionForID(std::int64_t collectionID,
                                                                            const Collections& collections,
                                                                            const Context& context) {
    if (!context) return false;
    CompletionPath path;
    return collectionComplete(collectionID, collections, context, path);
}

// Judges a section given as a dictionary and does not mark that section itself, though nested
// collections it names may be marked and announced. Like the method above it does not switch
// queues.
bool NUVLearnPersistentService::checkGuidedLearningSectionCompletion(const platform::Dictionary& section,
                                                                     const Collections& collections,
                                                                     const Context& context) {
    if (!context) return false;
    CompletionPath path;
    return sectionComplete(section, collections, context, path);
}

// Waits on the context's queue, so it can be called from elsewhere, and changes nothing. A null
// context gives 0.
std::int64_t NUVLearnPersistentService::guidedLearningSectionAvailableEntityCount(const platform::Dictionary& section,
                                                                                 const Collections& collections,
                                                                                 const Context& context) {
    if (!context) return 0;
    std::int64_t count = 0;
    context->performAndWait([&] { count = availableEntities(section, collections, context); });
    return count;
}

// Waits for its answer like the available count, but is not a pure read: nested collections are
// evaluated in full, with their marking, saving and notifications.
std::int64_t NUVLearnPersistentService::guidedLearningSectionEntityCompletionCount(const platform::Dictionary& section,
                                                                                  const Collections& collections,
                                                                                  const Context& context) {
    if (!context) return 0;
    std::int64_t count = 0;
    context->performAndWait([&] {
        CompletionPath path;
        count = completedEntities(section, collections, context, path);
    });
    return count;
}

// Applies the back end's award without looking at the sections. Collections the learner has no
// record for are passed over, and no local experience points are given here, unlike the offline
// completion in collectionComplete.
void NUVLearnPersistentService::markGuidedLearningCompleted(const std::vector<std::int64_t>& collectionIDs) {
    auto learnerID = completionLearner();
    if (!learnerID) return;
    auto context = completionMainContext();
    context->perform([collectionIDs, learnerID = *learnerID, context] {
        auto records = context->fetch<CompletionCollectionUser>(platform::Fetch<CompletionCollectionUser>(
            CompletionCollectionUser::learnerIDKey == learnerID &&
            platform::in(CompletionCollectionUser::guidedLearningIDKey, collectionIDs)));
        auto& center = platform::NotificationCenter::defaultCenter();
        if (records)
            for (const auto& record : *records) {
                record->setIsCompleted(true);
                auto collection = record->guidedLearningMetaData();
                center.post(RecommedationCompletedNotification, nullptr,
                            platform::Value(platform::Dictionary{
                                {"guidedLearningID", record->guidedLearningID().value_or(0)},
                                {"principalAssetID", collection && collection->principalID()
                                                         ? platform::Value(*collection->principalID())
                                                         : platform::Value()}}));
            }
        saveCompletionContext(context);
    });
}

// Sets the flag without posting a notification or starting the follow-up checks that
// markAssetCompleted runs.
void NUVLearnPersistentService::markCoursesCompleted(const std::vector<std::int64_t>& courseIDs) {
    auto learnerID = completionLearner();
    if (!learnerID) return;
    auto context = completionMainContext();
    context->perform([courseIDs, learnerID = *learnerID, context] {
        auto records = learnerAssetRecords(learnerID, courseIDs, context);
        if (records)
            for (const auto& record : *records) {
                auto asset = record->metaData();
                // The IDs are matched against asset records in general, so the content type is
                // tested to keep other assets unchanged. A record without metadata cannot be
                // confirmed as a course and is left alone too.
                if (asset && asset->assetContentType() == "COURSE") record->setIsCompleted(true);
            }
        saveCompletionContext(context);
    });
}

// Hands the communications service a way to ask whether assets are completed. The installed
// function captures nothing, so no object has to be kept alive for it, but each call waits on the
// main context.
void NUVLearnPersistentService::installCompletionHooks() {
    NUVCommunicationPersistentService::assetsCompletedHook().install(
        [](const std::vector<std::int64_t>& assetIDs) { return NUVLearnPersistentService::assetsCompleted(assetIDs); });
}

}  // namespace zova
