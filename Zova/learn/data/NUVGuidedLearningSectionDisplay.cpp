// Reading sections for display: the entities the learner has, each with its record, nested
// collections followed as far as they lead somewhere.

#include <algorithm>
#include <string>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVManagedObjectAdditions.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using DisplaySection = NUVGuidedLearningSection;
using DisplayAssetUser = NUVLearnAssetUserData;
using DisplayCollectionUser = NUVGuidedLearningUserData;
using DisplayCollection = NUVGuidedLearningMetaData;
// The IDs of the collections being read, outermost first.
using DisplayPath = std::vector<std::int64_t>;

bool displayIsAssetKind(const std::optional<std::string>& kind) { return kind == "ASSET" || kind == "COURSE"; }

template <class Test>
std::vector<std::int64_t> displayEntityIDs(const platform::Array& entities, Test test) {
    std::vector<std::int64_t> IDs;
    for (const auto& entry : entities) {
        const platform::Dictionary* fields = entry.dictionary();
        if (!fields || !test(NUVJSONFields::textOf((*fields)["entityType"]))) continue;
        if (auto ID = NUVJSONFields::integerOf((*fields)["entityId"])) IDs.push_back(*ID);
    }
    return IDs;
}

template <class Test>
std::vector<std::int64_t> displayTypedEntityIDs(const DisplaySection::Entities& entities, Test test) {
    std::vector<std::int64_t> IDs;
    for (const auto& entity : entities) {
        if (!test(entity.entityType())) continue;
        if (auto ID = entity.entityID()) IDs.push_back(*ID);
    }
    return IDs;
}

bool displayOnPath(const DisplayPath& path, std::int64_t ID) {
    return std::find(path.begin(), path.end(), ID) != path.end();
}

// Pushes an ID for the life of the guard unless it is there already.
class DisplayPathStep {
public:
    DisplayPathStep(DisplayPath& path, std::optional<std::int64_t> ID) : path_(path) {
        if (ID && !displayOnPath(path, *ID)) {
            path.push_back(*ID);
            pushed_ = true;
        }
    }
    ~DisplayPathStep() {
        if (pushed_) path_.pop_back();
    }
    DisplayPathStep(const DisplayPathStep&) = delete;
    DisplayPathStep& operator=(const DisplayPathStep&) = delete;

private:
    DisplayPath& path_;
    bool pushed_ = false;
};

DisplaySection::Entities displayRemoveMissing(const platform::Array& entities, const DisplaySection::AssetRecords& assets,
                                              const DisplaySection::CollectionRecords& collections,
                                              const DisplaySection::Context& context, DisplayPath& path);

DisplaySection::Entities displayFilter(const DisplaySection& section, const DisplaySection::Context& context,
                                       DisplayPath& path) {
    auto owner = section.metaData();
    DisplayPathStep step(path, owner ? owner->guidedLearningID() : std::nullopt);
    auto stored = section.entities();
    if (!stored || !stored->array()) return {};
    const platform::Array& entities = *stored->array();
    auto assets = DisplaySection::fetchAssets(DisplaySection::getAssetsFromEntities(entities), context)
                      .value_or(DisplaySection::AssetRecords{});
    auto collections =
        DisplaySection::fetchRecommendations(DisplaySection::getRecommendationsFromEntities(entities), context)
            .value_or(DisplaySection::CollectionRecords{});
    if (NUVAppSession::sharedSession().isTrainingMode()) {
        std::erase_if(assets, [](const auto& record) {
            auto asset = record->metaData();
            return !asset || !asset->visibleInTrainingMode().value_or(false);
        });
        std::erase_if(collections,
                      [](const auto& record) { return !record->visibleInTrainingMode().value_or(false); });
    }
    return displayRemoveMissing(entities, assets, collections, context, path);
}

bool displaySectionHoldsSomething(const DisplaySection& section, const DisplaySection::Context& context,
                                  DisplayPath& path) {
    return !displayFilter(section, context, path).empty();
}

bool displayCollectionEmpty(const std::shared_ptr<DisplayCollectionUser>& record, const DisplaySection::Context& context,
                            DisplayPath& path) {
    if (!record) return true;
    auto collection = record->guidedLearningMetaData();
    if (!collection) return true;
    auto ID = collection->guidedLearningID();
    if (ID && displayOnPath(path, *ID)) return true;
    DisplayPathStep step(path, ID);
    for (const auto& section : collection->guidedLearningSections().objects())
        if (section && displaySectionHoldsSomething(*section, context, path)) return false;
    return true;
}

DisplaySection::Entities displayRemoveMissing(const platform::Array& entities, const DisplaySection::AssetRecords& assets,
                                              const DisplaySection::CollectionRecords& collections,
                                              const DisplaySection::Context& context, DisplayPath& path) {
    DisplaySection::Entities kept;
    for (const auto& entry : entities) {
        const platform::Dictionary* fields = entry.dictionary();
        if (!fields) continue;
        DisplaySection::Entity entity{*fields, nullptr};
        auto ID = entity.entityID();
        if (!ID) continue;
        if (displayIsAssetKind(entity.entityType())) {
            auto found = std::find_if(assets.begin(), assets.end(),
                                      [&](const auto& record) { return record && record->assetID() == *ID; });
            if (found != assets.end()) entity.entity = *found;
        } else {
            auto found = std::find_if(collections.begin(), collections.end(), [&](const auto& record) {
                if (!record) return false;
                if (record->guidedLearningID() == *ID) return true;
                auto collection = record->guidedLearningMetaData();
                return collection && collection->principalID() == *ID;
            });
            if (found != collections.end() && !displayCollectionEmpty(*found, context, path)) entity.entity = *found;
        }
        if (entity.entity) kept.push_back(std::move(entity));
    }
    return kept;
}

DisplaySection::Infos displayValidSections(const DisplaySection::Sections& sections, bool includeEmpty,
                                           const DisplaySection::Context& context) {
    DisplaySection::Infos infos;
    DisplayPath path;
    for (const auto& section : sections) {
        if (!section) continue;
        auto entities = displayFilter(*section, context, path);
        if (entities.empty() && !includeEmpty) continue;
        auto values = DisplaySection::getSectionDictionaryFromGuidedLearningSection(*section);
        values.erase("entities");
        infos.push_back(DisplaySection::Info{std::move(values), std::move(entities)});
    }
    return infos;
}

}  // namespace

NUVGuidedLearningSection::Infos NUVGuidedLearningSection::fetchSections(const Sections& sections, bool includeEmptySections,
                                                                       const InfosCompletion& completion) {
    Infos infos;
    const auto& main = NUVLearnPersistentService::store().mainObjectContext();
    if (!main) {
        if (completion) completion(infos);
        return infos;
    }
    main->performAndWait([&] {
        infos = displayValidSections(sections, includeEmptySections, main);
        if (infos.size() >= 2) infos = sortSections(std::move(infos));
        if (completion) completion(infos);
    });
    return infos;
}

NUVGuidedLearningSection::Infos NUVGuidedLearningSection::fetchValidSections(const Sections& sections,
                                                                            bool includeEmptySections,
                                                                            const Context& context) {
    if (!context) return {};
    return displayValidSections(sections, includeEmptySections, context);
}

NUVGuidedLearningSection::Entities NUVGuidedLearningSection::filterOutMissingEntitiesFromSection(const Section& section,
                                                                                               const Context& context) {
    if (!section || !context) return {};
    DisplayPath path;
    return displayFilter(*section, context, path);
}

NUVGuidedLearningSection::Entities NUVGuidedLearningSection::removeEntitiesNotInStore(const platform::Array& entities,
                                                                                    const AssetRecords& assets,
                                                                                    const CollectionRecords& collections,
                                                                                    const Context& context) {
    if (!context) return {};
    DisplayPath path;
    return displayRemoveMissing(entities, assets, collections, context, path);
}

std::optional<NUVGuidedLearningSection::AssetRecords> NUVGuidedLearningSection::fetchAssets(
    const std::vector<std::int64_t>& assetIDs, const Context& context) {
    if (assetIDs.empty()) return std::nullopt;
    auto learner = NUVAppSession::sharedSession().learnerID();
    if (!context || !learner) return AssetRecords{};
    platform::Fetch<DisplayAssetUser> request(DisplayAssetUser::learnerIDKey == *learner &&
                                              platform::in(DisplayAssetUser::assetIDKey, assetIDs));
    request.relationshipKeyPathsForPrefetching = {"metaData"};
    return context->fetch<DisplayAssetUser>(request).value_or(AssetRecords{});
}

std::optional<NUVGuidedLearningSection::CollectionRecords> NUVGuidedLearningSection::fetchRecommendations(
    const std::vector<std::int64_t>& collectionIDs, const Context& context) {
    if (collectionIDs.empty() || !context) return std::nullopt;
    auto learner = NUVAppSession::sharedSession().learnerID();
    if (!learner) return CollectionRecords{};
    platform::Fetch<DisplayCollectionUser> request(
        DisplayCollectionUser::learnerIDKey == *learner &&
        (platform::in(DisplayCollectionUser::guidedLearningIDKey, collectionIDs) ||
         platform::in(DisplayCollectionUser::guidedLearningMetaDataKey / DisplayCollection::principalIDKey, collectionIDs)));
    request.relationshipKeyPathsForPrefetching = {"guidedLearningMetaData"};
    auto found = context->fetch<DisplayCollectionUser>(request);
    if (!found) return std::nullopt;
    return std::move(*found);
}

std::vector<std::int64_t> NUVGuidedLearningSection::getAssetsFromEntities(const platform::Array& entities) {
    return displayEntityIDs(entities, displayIsAssetKind);
}

std::vector<std::int64_t> NUVGuidedLearningSection::getRecommendationsFromEntities(const platform::Array& entities) {
    return displayEntityIDs(entities, [](const auto& kind) { return kind == "RECOMMENDATION"; });
}

std::vector<std::int64_t> NUVGuidedLearningSection::getCourseIDsFromEntities(const platform::Array& entities) {
    return displayEntityIDs(entities, [](const auto& kind) { return kind == "COURSE"; });
}

std::vector<std::int64_t> NUVGuidedLearningSection::getAssetsFromEntities(const Entities& entities) {
    return displayTypedEntityIDs(entities, displayIsAssetKind);
}

std::vector<std::int64_t> NUVGuidedLearningSection::getRecommendationsFromEntities(const Entities& entities) {
    return displayTypedEntityIDs(entities, [](const auto& kind) { return kind == "RECOMMENDATION"; });
}

std::vector<std::int64_t> NUVGuidedLearningSection::getCourseIDsFromEntities(const Entities& entities) {
    return displayTypedEntityIDs(entities, [](const auto& kind) { return kind == "COURSE"; });
}

platform::Dictionary NUVGuidedLearningSection::getSectionDictionaryFromGuidedLearningSection(
    const NUVGuidedLearningSection& section) {
    return NUVManagedObjectAdditions::dictionaryRepresentation(section);
}

bool NUVGuidedLearningSection::isGuidedLearningCollectionEmpty(const std::shared_ptr<NUVGuidedLearningUserData>& collection,
                                                               const Context& context) {
    if (!context) return true;
    DisplayPath path;
    return displayCollectionEmpty(collection, context, path);
}

}  // namespace zova
