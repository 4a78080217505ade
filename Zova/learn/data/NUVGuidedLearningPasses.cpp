// The progress and visibility passes the collection import runs over every stored collection.

#include <algorithm>
#include <string>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/internal/GuidedLearningPassIndex.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using GuidedPass = NUVGuidedLearningMetaData;
using PassCollectionUser = NUVGuidedLearningUserData;
using CollectionPath = std::vector<std::int64_t>;

// Assets and courses are treated alike: both are put to the index as asset IDs. A null kind is
// accepted so that callers can pass the result of find directly.
bool isAssetEntityKind(const platform::Value* kind) {
    return kind && (kind->textValue() == "ASSET" || kind->textValue() == "COURSE");
}
bool isCollectionEntityKind(const platform::Value* kind) { return kind && kind->textValue() == "RECOMMENDATION"; }

// The "entityId" values of the entities whose kind the test accepts.
template <class Test>
std::vector<std::int64_t> passEntityIDs(const platform::Array& entities, Test test) {
    std::vector<std::int64_t> IDs;
    for (const auto& entity : entities) {
        const platform::Dictionary* fields = entity.dictionary();
        // An entry that is no dictionary, fails the test or has no integer ID is skipped alone;
        // the other entries still count.
        if (!fields || !test(fields->find("entityType"))) continue;
        if (auto ID = NUVJSONFields::integerOf((*fields)["entityId"])) IDs.push_back(*ID);
    }
    return IDs;
}

// Goes through the relationship, which passCollections loads ahead, so the passes need no fetch
// per collection. Null means the learner has no record of the collection, and the passes then
// write nothing for it.
std::shared_ptr<PassCollectionUser> passLearnerRecordOf(const GuidedPass& collection, std::int64_t learnerID) {
    for (const auto& record : collection.guidedLearningUserData().objects())
        if (record->learnerID() == learnerID) return record;
    return nullptr;
}

// Declared ahead because sections and collections call each other: a section can list collections,
// whose sections are examined in turn.
bool passSectionVisible(const platform::Dictionary& section, bool trainingMode, const GuidedLearningPassIndex& index,
                        CollectionPath& path);

// One visible section is enough. The path holds the IDs from the outermost collection down to the
// one being examined; callers start with an empty one and get it back unchanged.
bool passCollectionVisible(const GuidedPass::Collection& collection, bool trainingMode, const GuidedLearningPassIndex& index,
                           CollectionPath& path) {
    if (!collection) return false;
    auto sections = collection->sections();
    if (!sections || !sections->array()) return false;
    auto ID = collection->guidedLearningID().value_or(0);
    // Ends the recursion on a cycle. If 1 lists 2 and 2 lists 1, the path grows to 1, 2, then 1 is
    // met again and counts as not visible, so only another entity can make either of them visible.
    if (std::find(path.begin(), path.end(), ID) != path.end()) return false;
    path.push_back(ID);
    bool visible = false;
    for (const auto& entry : *sections->array()) {
        const platform::Dictionary* section = entry.dictionary();
        if (section && passSectionVisible(*section, trainingMode, index, path)) {
            visible = true;
            break;
        }
    }
    // The loop above breaks instead of returning so that this line is reached on success too. Were
    // the ID left in the path, a collection reachable by two separate routes would be taken for a
    // cycle on the second.
    path.pop_back();
    return visible;
}

bool passSectionVisible(const platform::Dictionary& section, bool trainingMode, const GuidedLearningPassIndex& index,
                        CollectionPath& path) {
    const platform::Value* list = section.find("entities");
    if (!list || !list->array()) return false;
    // The section's assets are put to the index in one question first; nested collections are
    // followed only when that does not settle it.
    if (index.holdsAsset(passEntityIDs(*list->array(), isAssetEntityKind), trainingMode)) return true;
    // An ID for which the index has no collection is passed over, and the next one is tried.
    for (auto ID : passEntityIDs(*list->array(), isCollectionEntityKind))
        if (auto nested = index.collection(ID); nested && passCollectionVisible(nested, trainingMode, index, path)) return true;
    return false;
}

// Required entities are summed section by section, while the IDs to check are gathered over all
// sections and counted by the index at the end.
double passProgress(const GuidedPass& collection, const GuidedLearningPassIndex& index) {
    std::int64_t total = 0;
    std::vector<std::int64_t> assetIDs, collectionIDs;
    for (const auto& section : collection.guidedLearningSections().objects()) {
        bool mandatoryOnly = section->mandatoryCompletion().value_or(false);
        std::int64_t mandatory = 0;
        auto stored = section->entities();
        if (stored && stored->array())
            for (const auto& entity : *stored->array()) {
                const platform::Dictionary* fields = entity.dictionary();
                if (!fields) continue;
                bool isMandatory = NUVJSONFields::integerOf((*fields)["isMandatory"]) == 1;
                if (isMandatory) ++mandatory;
                // In a section that asks for its mandatory entities, completing an optional one
                // must not raise the progress, so its ID is not gathered.
                if (mandatoryOnly && !isMandatory) continue;
                const platform::Value* kind = fields->find("entityType");
                auto* into = isAssetEntityKind(kind) ? &assetIDs : isCollectionEntityKind(kind) ? &collectionIDs : nullptr;
                if (!into) continue;
                if (auto ID = NUVJSONFields::integerOf((*fields)["entityId"])) into->push_back(*ID);
            }
        // A mandatory-only section with 3 entities, 2 of them mandatory, adds 2; another section
        // adds its requiredForCompletion, say 1, however many entities it lists. The total is 3,
        // and 2 completed ones give about 0.667.
        total += mandatoryOnly ? mandatory : section->requiredForCompletion().value_or(0);
    }
    std::size_t done = index.completedAssets(assetIDs) + index.completedCollections(collectionIDs);
    // Keeps a collection that requires nothing at 0; the division below would give infinity or
    // not-a-number.
    if (total == 0) return 0.0;
    // Divided as float and then widened, so two thirds is stored as about 0.66666669, not the
    // closest double. Comparisons with an exact double have to allow for that.
    return static_cast<double>(static_cast<float>(done) / static_cast<float>(total));
}

void progressPass(const GuidedPass::Collections& all, std::int64_t learnerID, const GuidedLearningPassIndex& index) {
    for (const auto& collection : all) {
        auto type = collection->recommendationType();
        // A collection without a type equals neither text and so gets its progress like an
        // ordinary one.
        if (type == "WRAPPER" || type == "LEARNING") continue;
        auto record = passLearnerRecordOf(*collection, learnerID);
        if (!record) continue;
        record->setProgress(passProgress(*collection, index));
    }
}

void visibilityPass(bool trainingMode, const GuidedPass::Collections& all, std::int64_t learnerID,
                    const GuidedLearningPassIndex& index) {
    for (const auto& collection : all) {
        auto record = passLearnerRecordOf(*collection, learnerID);
        if (!record) continue;
        // Each collection starts with a path of its own, since a cycle is judged from that
        // collection downwards.
        CollectionPath path;
        bool visible = passCollectionVisible(collection, trainingMode, index, path);
        // Each mode writes its own field, so a pass in one mode leaves the other mode's result
        // standing.
        if (trainingMode) record->setVisibleInTrainingMode(visible);
        else record->setIsVisible(visible);
    }
}

// Every collection with the records the passes read of it loaded in one go.
std::optional<GuidedPass::Collections> passCollections(const GuidedPass::Context& context) {
    platform::Fetch<GuidedPass> request;
    request.relationshipKeyPathsForPrefetching = {"guidedLearningSections", "guidedLearningUserData"};
    return context->fetch<GuidedPass>(request);
}

}  // namespace

// The index is built without a collection list, because passProgress only asks for completion
// counts and does not look up nested collections.
double NUVGuidedLearningMetaData::calculateCollectionProgress(const Collection& collection, const Context& context) {
    if (!collection || !context) return 0.0;
    return passProgress(*collection, GuidedLearningPassIndex({}, NUVAppSession::sharedSession().learnerID(), context));
}

void NUVGuidedLearningMetaData::calculateProgressForAllCollectionsUsingContext(const Context& context) {
    if (!context) return;
    // Both the learner and the fetched list are checked before either is dereferenced; if one is
    // missing, stored progress stays as it was.
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    auto all = passCollections(context);
    if (!all || !learnerID) return;
    progressPass(*all, *learnerID, GuidedLearningPassIndex(*all, learnerID, context));
}

void NUVGuidedLearningMetaData::checkAndUpdateVisibilityStatusInTrainingMode(bool trainingMode, const Context& context) {
    if (!context) return;
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    auto all = passCollections(context);
    // Without a learner or after a failed fetch the stored visibility is kept, not reset to false.
    if (!all || !learnerID) return;
    visibilityPass(trainingMode, *all, *learnerID, GuidedLearningPassIndex(*all, learnerID, context));
}

void NUVGuidedLearningMetaData::runImportPasses(const Context& context) {
    if (!context) return;
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    auto all = passCollections(context);
    if (!all || !learnerID) return;
    // The progress pass changes nothing the visibility pass reads.
    GuidedLearningPassIndex index(*all, learnerID, context);
    // Both passes share one index, which is built only after the import has linked its records.
    progressPass(*all, *learnerID, index);
    visibilityPass(false, *all, *learnerID, index);
}

// Builds a new index on each call, so judging many collections this way repeats that work;
// visibilityPass shares a single index instead.
bool NUVGuidedLearningMetaData::getVisibilityOfCollection(const Collection& collection, bool trainingMode,
                                                          const Collections& all, const Context& context) {
    if (!context) return false;
    CollectionPath path;
    return passCollectionVisible(collection, trainingMode,
                                 GuidedLearningPassIndex(all, NUVAppSession::sharedSession().learnerID(), context), path);
}

bool NUVGuidedLearningMetaData::getVisibilityOfSection(const platform::Dictionary& section, bool trainingMode,
                                                       const Collections& all, const Context& context) {
    if (!context) return false;
    // The collection that owns the section is not known here, so it is not on the path. A nested
    // entry that leads back to it is followed once before the cycle is noticed.
    CollectionPath path;
    return passSectionVisible(section, trainingMode,
                              GuidedLearningPassIndex(all, NUVAppSession::sharedSession().learnerID(), context), path);
}

}  // namespace zova
