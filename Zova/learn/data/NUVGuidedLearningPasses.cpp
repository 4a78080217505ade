// The progress and visibility passes the collection import runs over every stored collection.

#include <algorithm>
#include <string>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using GuidedPass = NUVGuidedLearningMetaData;
using PassAssetUser = NUVLearnAssetUserData;
using PassCollectionUser = NUVGuidedLearningUserData;
using CollectionPath = std::vector<std::int64_t>;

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
        if (!fields || !test(fields->find("entityType"))) continue;
        if (auto ID = NUVJSONFields::integerOf((*fields)["entityId"])) IDs.push_back(*ID);
    }
    return IDs;
}

std::shared_ptr<PassCollectionUser> passLearnerRecordOf(const GuidedPass& collection, std::int64_t learnerID) {
    for (const auto& record : collection.guidedLearningUserData().objects())
        if (record->learnerID() == learnerID) return record;
    return nullptr;
}

bool passSectionVisible(const platform::Dictionary& section, bool trainingMode, const GuidedPass::Collections& all,
                    const GuidedPass::Context& context, CollectionPath& path);

bool passCollectionVisible(const GuidedPass::Collection& collection, bool trainingMode, const GuidedPass::Collections& all,
                       const GuidedPass::Context& context, CollectionPath& path) {
    if (!collection) return false;
    auto sections = collection->sections();
    if (!sections || !sections->array()) return false;
    auto ID = collection->guidedLearningID().value_or(0);
    if (std::find(path.begin(), path.end(), ID) != path.end()) return false;
    path.push_back(ID);
    bool visible = false;
    for (const auto& entry : *sections->array()) {
        const platform::Dictionary* section = entry.dictionary();
        if (section && passSectionVisible(*section, trainingMode, all, context, path)) {
            visible = true;
            break;
        }
    }
    path.pop_back();
    return visible;
}

bool passSectionVisible(const platform::Dictionary& section, bool trainingMode, const GuidedPass::Collections& all,
                    const GuidedPass::Context& context, CollectionPath& path) {
    const platform::Value* list = section.find("entities");
    if (!list || !list->array()) return false;
    auto assetIDs = passEntityIDs(*list->array(), isAssetEntityKind);
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!assetIDs.empty() && learnerID) {
        auto held = context->fetch<PassAssetUser>(
            platform::Fetch<PassAssetUser>(PassAssetUser::learnerIDKey == *learnerID && platform::in(PassAssetUser::assetIDKey, assetIDs)));
        if (held)
            for (const auto& record : *held) {
                auto asset = record->metaData();
                if (asset && (!trainingMode || asset->visibleInTrainingMode().value_or(false))) return true;
            }
    }
    for (auto ID : passEntityIDs(*list->array(), isCollectionEntityKind)) {
        auto nested = std::find_if(all.begin(), all.end(), [ID](const GuidedPass::Collection& c) { return c->guidedLearningID() == ID; });
        if (nested != all.end() && passCollectionVisible(*nested, trainingMode, all, context, path)) return true;
    }
    return false;
}

}  // namespace

double NUVGuidedLearningMetaData::calculateCollectionProgress(const Collection& collection, const Context& context) {
    if (!collection || !context) return 0.0;
    std::int64_t total = 0;
    platform::Array pool;
    for (const auto& section : collection->guidedLearningSections().objects()) {
        std::int64_t required = section->requiredForCompletion().value_or(0);
        platform::Array entities;
        if (auto stored = section->entities(); stored && stored->array()) entities = *stored->array();
        platform::Array mandatory;
        for (const auto& entity : entities) {
            const platform::Dictionary* fields = entity.dictionary();
            if (fields && NUVJSONFields::integerOf((*fields)["isMandatory"]) == 1) mandatory.push_back(entity);
        }
        if (section->mandatoryCompletion().value_or(false)) {
            required = static_cast<std::int64_t>(mandatory.size());
            pool.insert(pool.end(), mandatory.begin(), mandatory.end());
        } else {
            pool.insert(pool.end(), entities.begin(), entities.end());
        }
        total += required;
    }
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    std::size_t done = 0;
    if (learnerID) {
        auto assetIDs = passEntityIDs(pool, isAssetEntityKind);
        if (!assetIDs.empty())
            done += context->count(platform::Fetch<PassAssetUser>(PassAssetUser::learnerIDKey == *learnerID &&
                                                              PassAssetUser::isCompletedKey == true &&
                                                              platform::in(PassAssetUser::assetIDKey, assetIDs)))
                        .value_or(0);
        auto collectionIDs = passEntityIDs(pool, isCollectionEntityKind);
        if (!collectionIDs.empty())
            done += context->count(platform::Fetch<PassCollectionUser>(PassCollectionUser::learnerIDKey == *learnerID &&
                                                                   PassCollectionUser::isCompletedKey == true &&
                                                                   platform::in(PassCollectionUser::guidedLearningIDKey, collectionIDs)))
                        .value_or(0);
    }
    if (total == 0) return 0.0;
    return static_cast<double>(static_cast<float>(done) / static_cast<float>(total));
}

void NUVGuidedLearningMetaData::calculateProgressForAllCollectionsUsingContext(const Context& context) {
    if (!context) return;
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    auto all = context->fetch<GuidedPass>(platform::Fetch<GuidedPass>());
    if (!all || !learnerID) return;
    for (const auto& collection : *all) {
        auto type = collection->recommendationType();
        if (type == "WRAPPER" || type == "LEARNING") continue;
        auto record = passLearnerRecordOf(*collection, *learnerID);
        if (!record) continue;
        record->setProgress(calculateCollectionProgress(collection, context));
    }
}

void NUVGuidedLearningMetaData::checkAndUpdateVisibilityStatusInTrainingMode(bool trainingMode, const Context& context) {
    if (!context) return;
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    auto all = context->fetch<GuidedPass>(platform::Fetch<GuidedPass>());
    if (!all || !learnerID) return;
    for (const auto& collection : *all) {
        auto record = passLearnerRecordOf(*collection, *learnerID);
        if (!record) continue;
        bool visible = getVisibilityOfCollection(collection, trainingMode, *all, context);
        if (trainingMode) record->setVisibleInTrainingMode(visible);
        else record->setIsVisible(visible);
    }
}

bool NUVGuidedLearningMetaData::getVisibilityOfCollection(const Collection& collection, bool trainingMode,
                                                          const Collections& all, const Context& context) {
    if (!context) return false;
    CollectionPath path;
    return passCollectionVisible(collection, trainingMode, all, context, path);
}

bool NUVGuidedLearningMetaData::getVisibilityOfSection(const platform::Dictionary& section, bool trainingMode,
                                                       const Collections& all, const Context& context) {
    if (!context) return false;
    CollectionPath path;
    return passSectionVisible(section, trainingMode, all, context, path);
}

}  // namespace zova
