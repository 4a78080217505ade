// Reading sections for display: the entities the learner has, each with its record, nested
// collections followed as far as they lead somewhere.

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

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
using DisplayAsset = NUVLearnAssetMetaData;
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

// Whether every entity with an ID is an asset (no nested collection to follow).
bool displayAssetsOnly(const platform::Array& entities) {
    return std::all_of(entities.begin(), entities.end(), [](const platform::Value& entry) {
        const platform::Dictionary* fields = entry.dictionary();
        return !fields || !NUVJSONFields::integerOf((*fields)["entityId"]) ||
               displayIsAssetKind(NUVJSONFields::textOf((*fields)["entityType"]));
    });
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

// The learner's records of the entities one read meets, by ID: the first one kept for an asset,
// a collection under its ID and its principal ID. Fetched records (in training mode only those
// visible there) answer a section only for the collections it lists, as a fetch of its own would
// have; records handed in by a caller answer as they are.
class DisplayIndex {
public:
    explicit DisplayIndex(bool fetched) : fetched_(fetched) {}

    void addAssets(const DisplaySection::AssetRecords& records) {
        const bool training = fetched_ && NUVAppSession::sharedSession().isTrainingMode();
        for (const auto& record : records) {
            if (!record || !record->assetID()) continue;
            if (training) {
                auto asset = record->metaData();
                if (!asset || !asset->visibleInTrainingMode().value_or(false)) continue;
            }
            assets_.emplace(*record->assetID(), record);
        }
    }
    void addCollections(const DisplaySection::CollectionRecords& records) {
        const bool training = fetched_ && NUVAppSession::sharedSession().isTrainingMode();
        for (const auto& record : records) {
            if (!record || (training && !record->visibleInTrainingMode().value_or(false))) continue;
            auto add = [&](std::optional<std::int64_t> key) {
                if (!key) return;
                auto& listed = collections_[*key];
                if (std::find(listed.begin(), listed.end(), record) == listed.end()) listed.push_back(record);
            };
            add(record->guidedLearningID());
            auto collection = record->guidedLearningMetaData();
            add(collection ? collection->principalID() : std::nullopt);
        }
    }
    std::shared_ptr<DisplayAssetUser> asset(std::int64_t ID) const {
        auto found = assets_.find(ID);
        return found == assets_.end() ? nullptr : found->second;
    }
    // The first record under the ID; when fetched, the first that is also one of the listed
    // collections (by either of its IDs).
    std::shared_ptr<DisplayCollectionUser> collection(std::int64_t ID, const std::vector<std::int64_t>& listed) const {
        auto found = collections_.find(ID);
        if (found == collections_.end()) return nullptr;
        if (!fetched_) return found->second.front();
        auto isListed = [&](std::optional<std::int64_t> key) {
            return key && std::find(listed.begin(), listed.end(), *key) != listed.end();
        };
        for (const auto& record : found->second) {
            auto collection = record->guidedLearningMetaData();
            if (isListed(record->guidedLearningID()) || (collection && isListed(collection->principalID()))) return record;
        }
        return nullptr;
    }

private:
    bool fetched_;
    std::unordered_map<std::int64_t, std::shared_ptr<DisplayAssetUser>> assets_;
    std::unordered_map<std::int64_t, std::vector<std::shared_ptr<DisplayCollectionUser>>> collections_;
};

// One read of sections: the records of every section's entities fetched together, one fetch per
// kind for the IDs not asked for yet, so fifty sections cost two fetches rather than a hundred.
// Nested collections are read the same way, one batch per collection.
class DisplayReader {
public:
    explicit DisplayReader(DisplaySection::Context context) : context_(std::move(context)) {}

    // The records of all the sections' entities not asked for yet: one fetch per kind.
    void prefetch(const DisplaySection::Sections& sections) {
        Wanted wanted;
        for (const auto& section : sections) {
            if (!section) continue;
            const auto& stored = section->entities();
            if (const platform::Array* entities = stored ? stored->array() : nullptr) ask(*entities, wanted);
        }
        fetch(wanted);
    }

    DisplaySection::Entities filter(const DisplaySection& section) {
        auto owner = section.metaData();
        DisplayPathStep step(path_, owner ? owner->guidedLearningID() : std::nullopt);
        const auto& held = section.entities();
        if (!held || !held->array()) return {};
        // A section not among those prefetched (one read alone) is fetched here.
        Wanted wanted;
        ask(*held->array(), wanted);
        // Of assets only, all asked for already, nothing below reads the store: the list is read
        // where it lies. Otherwise a copy: a read may read this section's record again (one shared
        // by a nested collection), which would replace the value a reference points into.
        if (wanted.assets.empty() && wanted.collections.empty() && displayAssetsOnly(*held->array()))
            return removeMissing(*held->array(), fetched_);
        auto stored = held;
        fetch(wanted);
        return removeMissing(*stored->array(), fetched_);
    }

    // Entities matched against the given index at this level; nested collections from fetches.
    DisplaySection::Entities removeMissing(const platform::Array& entities, const DisplayIndex& index) {
        const auto listedCollections = DisplaySection::getRecommendationsFromEntities(entities);
        DisplaySection::Entities kept;
        for (const auto& entry : entities) {
            const platform::Dictionary* fields = entry.dictionary();
            if (!fields) continue;
            DisplaySection::Entity entity{*fields, nullptr};
            auto ID = entity.entityID();
            if (!ID) continue;
            if (displayIsAssetKind(entity.entityType())) {
                // The asset itself is read when a row asks for it: a screen shows a few of
                // thousands, and the rest would be materialised for nothing.
                entity.entity = index.asset(*ID);
            } else if (auto found = index.collection(*ID, listedCollections); found && !collectionEmpty(found)) {
                entity.loaded = found->guidedLearningMetaData();
                entity.entity = std::move(found);
            }
            if (entity.entity) kept.push_back(std::move(entity));
        }
        return kept;
    }

    bool collectionEmpty(const std::shared_ptr<DisplayCollectionUser>& record) {
        if (!record) return true;
        auto collection = record->guidedLearningMetaData();
        if (!collection) return true;
        auto ID = collection->guidedLearningID();
        if (ID && displayOnPath(path_, *ID)) return true;
        DisplayPathStep step(path_, ID);
        auto sections = collection->guidedLearningSections().objects();
        prefetch(sections);
        for (const auto& section : sections)
            if (section && !filter(*section).empty()) return false;
        return true;
    }

private:
    struct Wanted {
        std::vector<std::int64_t> assets, collections;
    };
    void ask(const platform::Array& entities, Wanted& wanted) {
        for (auto ID : DisplaySection::getAssetsFromEntities(entities))
            if (askedAssets_.insert(ID).second) wanted.assets.push_back(ID);
        for (auto ID : DisplaySection::getRecommendationsFromEntities(entities))
            if (askedCollections_.insert(ID).second) wanted.collections.push_back(ID);
    }
    // The records, and their collections in one fetch each (read afterwards through the
    // records, they come from the context's own without a query while held). Assets are read
    // with them only where the training-mode filter reads every one.
    void fetch(const Wanted& wanted) {
        if (!wanted.assets.empty() && context_ && NUVAppSession::sharedSession().isTrainingMode()) {
            auto assets = context_->fetch<DisplayAsset>(platform::Fetch<DisplayAsset>(platform::in(DisplayAsset::assetIDKey, wanted.assets)));
            if (assets) held_.insert(held_.end(), assets->begin(), assets->end());
        }
        if (auto assets = DisplaySection::fetchAssets(wanted.assets, context_)) fetched_.addAssets(*assets);
        if (!wanted.collections.empty() && context_) {
            auto collections = context_->fetch<DisplayCollection>(
                platform::Fetch<DisplayCollection>(platform::in(DisplayCollection::guidedLearningIDKey, wanted.collections) ||
                                                   platform::in(DisplayCollection::principalIDKey, wanted.collections)));
            if (collections) held_.insert(held_.end(), collections->begin(), collections->end());
        }
        if (auto collections = DisplaySection::fetchRecommendations(wanted.collections, context_))
            fetched_.addCollections(*collections);
    }

    DisplaySection::Context context_;
    DisplayPath path_;
    DisplayIndex fetched_{true};
    std::vector<std::shared_ptr<platform::ManagedObject>> held_;
    std::unordered_set<std::int64_t> askedAssets_, askedCollections_;
};

// Every attribute but the entities (held apart, as read), JSON null where absent: the section's
// dictionary without copying its entity list only to drop it.
platform::Dictionary displaySectionValues(const DisplaySection& section) {
    platform::Dictionary values;
    for (const platform::PropertyDescription* property : section.entity().properties()) {
        if (!property->isAttribute() || property->name == DisplaySection::entitiesKey.keyPath()) continue;
        auto value = section.value(property->name);
        values.set(property->name, value ? std::move(*value) : platform::Value());
    }
    return values;
}

DisplaySection::Infos displayValidSections(const DisplaySection::Sections& sections, bool includeEmpty,
                                           const DisplaySection::Context& context) {
    DisplaySection::Infos infos;
    DisplayReader reader(context);
    reader.prefetch(sections);
    for (const auto& section : sections) {
        if (!section) continue;
        auto entities = reader.filter(*section);
        if (entities.empty() && !includeEmpty) continue;
        auto values = displaySectionValues(*section);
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
    DisplayReader reader(context);
    return reader.filter(*section);
}

NUVGuidedLearningSection::Entities NUVGuidedLearningSection::removeEntitiesNotInStore(const platform::Array& entities,
                                                                                    const AssetRecords& assets,
                                                                                    const CollectionRecords& collections,
                                                                                    const Context& context) {
    if (!context) return {};
    DisplayIndex given(false);
    given.addAssets(assets);
    given.addCollections(collections);
    DisplayReader reader(context);
    return reader.removeMissing(entities, given);
}

std::optional<NUVGuidedLearningSection::AssetRecords> NUVGuidedLearningSection::fetchAssets(
    const std::vector<std::int64_t>& assetIDs, const Context& context) {
    if (assetIDs.empty()) return std::nullopt;
    auto learner = NUVAppSession::sharedSession().learnerID();
    if (!context || !learner) return AssetRecords{};
    platform::Fetch<DisplayAssetUser> request(DisplayAssetUser::learnerIDKey == *learner &&
                                              platform::in(DisplayAssetUser::assetIDKey, assetIDs));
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
    DisplayReader reader(context);
    return reader.collectionEmpty(collection);
}

}  // namespace zova
