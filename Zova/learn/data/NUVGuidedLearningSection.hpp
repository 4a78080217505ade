#pragma once
// One section of a collection (or of a program task or sublevel): a titled group of entities with
// the count of them that completes it. One record per section ID, shared by whatever names it;
// the caller links it. The display half reads sections into NUVGuidedLearningSectionInfo lists
// holding only the entities the learner has, and answers the screens' questions about them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"
#include "Zova/learn/data/NUVGuidedLearningSectionInfo.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class GuidedLearningImportIndex;
class NUVGuidedLearningMetaData;
class NUVGuidedLearningUserData;
class NUVLearnAssetUserData;

class NUVGuidedLearningSection : public platform::ManagedObject {
    STORE_ENTITY(NUVGuidedLearningSection, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, sectionID, setSectionID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, titleDescription, setTitleDescription)
    STORE_ATTRIBUTE(Boolean, completed, setCompleted)
    STORE_ATTRIBUTE(Integer, displayPosition, setDisplayPosition)
    // Dictionaries with "entityType", "entityId" and "isMandatory", as received.
    STORE_TRANSFORMABLE(entities, setEntities, "NUVArrayTransformer")
    // 0 makes the section optional.
    STORE_ATTRIBUTE(Integer, requiredForCompletion, setRequiredForCompletion)
    STORE_ATTRIBUTE(Boolean, mandatoryCompletion, setMandatoryCompletion)
    STORE_ATTRIBUTE(Text, sectionType, setSectionType)
    // An empty list when none was sent.
    STORE_TRANSFORMABLE(badgeIDs, setBadgeIDs, "NUVArrayTransformer")
    STORE_TO_ONE(NUVGuidedLearningMetaData, metaData, setMetaData, "guidedLearningSections", Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Section = std::shared_ptr<NUVGuidedLearningSection>;
    using Errors = std::vector<platform::Error>;
    using Completion = std::function<void(const Section& section, const Errors& errors)>;

    // Queued on the context: creates or updates the record of the dictionary's "sectionId" and
    // answers in that unit of work (none with the errors on a failed fetch or two records).
    static void createOrUpdateGuidedLearniningSection(const platform::Dictionary& section, const Context& context,
                                                      Completion completion);
    // The same at once, on the context's queue (the collection import's in-place step).
    static Section createOrUpdateSectionInPlace(const platform::Dictionary& section, const Context& context,
                                                Errors& errors);
    // The same, looking the section up in the collection import's index (and adding to it).
    static Section createOrUpdateSectionInPlace(const platform::Dictionary& section, const Context& context,
                                                Errors& errors, GuidedLearningImportIndex* index);

    // ---- Display -------------------------------------------------------------------------------
    // A collection entity whose collection is already being read further up (one that holds
    // itself, directly or through others) counts as empty, so each cycle is cut where it closes.
    // A section linked to a collection reads with that collection already on the way.
    using Sections = std::vector<Section>;
    using Entity = NUVGuidedLearningSectionEntity;
    using Entities = std::vector<Entity>;
    using Info = NUVGuidedLearningSectionInfo;
    using Infos = std::vector<Info>;
    using AssetRecords = std::vector<std::shared_ptr<NUVLearnAssetUserData>>;
    using CollectionRecords = std::vector<std::shared_ptr<NUVGuidedLearningUserData>>;
    using InfosCompletion = std::function<void(const Infos& sections)>;
    using CountCompletion = std::function<void(std::size_t count)>;

    // The sections read on the store's main context, waiting for it from another thread; two or
    // more come sorted by display position. The records of all the sections' entities are
    // fetched together, one fetch per kind (and so for each nested collection followed). The
    // completion runs on the main context's queue before this returns; the same list is returned.
    static Infos fetchSections(const Sections& sections, bool includeEmptySections,
                               const InfosCompletion& completion = {});
    // In the given order, on the context's queue: a section without entities the learner has is
    // kept (with none) only when empty sections are wanted.
    static Infos fetchValidSections(const Sections& sections, bool includeEmptySections, const Context& context);
    // The section's entities the signed-in learner has, each with its record; in training mode
    // only what is visible there.
    static Entities filterOutMissingEntitiesFromSection(const Section& section, const Context& context);
    // Each entity dictionary, in order, with the first record of its ID: assets and courses among
    // the asset records, any other kind among the collection records (by collection or principal
    // ID) unless that collection is empty. Entities without a record are dropped.
    static Entities removeEntitiesNotInStore(const platform::Array& entities, const AssetRecords& assets,
                                             const CollectionRecords& collections, const Context& context);
    // The signed-in learner's records of those asset IDs; none for no IDs, an empty list when the
    // fetch fails. Their assets are read when asked for: the context holds records weakly, so
    // assets loaded with them would be dropped at once and read again one by one.
    static std::optional<AssetRecords> fetchAssets(const std::vector<std::int64_t>& assetIDs, const Context& context);
    // The signed-in learner's records of the collections with those collection or principal IDs,
    // their collections loaded with them; none for no IDs or a failed fetch.
    static std::optional<CollectionRecords> fetchRecommendations(const std::vector<std::int64_t>& collectionIDs,
                                                                 const Context& context);
    // The "entityId" values of the entities of type "ASSET" or "COURSE", "RECOMMENDATION", "COURSE".
    static std::vector<std::int64_t> getAssetsFromEntities(const platform::Array& entities);
    static std::vector<std::int64_t> getRecommendationsFromEntities(const platform::Array& entities);
    static std::vector<std::int64_t> getCourseIDsFromEntities(const platform::Array& entities);
    static std::vector<std::int64_t> getAssetsFromEntities(const Entities& entities);
    static std::vector<std::int64_t> getRecommendationsFromEntities(const Entities& entities);
    static std::vector<std::int64_t> getCourseIDsFromEntities(const Entities& entities);
    // Every attribute of the record under its name, JSON null where absent.
    static platform::Dictionary getSectionDictionaryFromGuidedLearningSection(const NUVGuidedLearningSection& section);
    // No linked section of the record's collection holds an entity the learner has.
    static bool isGuidedLearningCollectionEmpty(const std::shared_ptr<NUVGuidedLearningUserData>& collection,
                                                const Context& context);
    // By display position ascending, absent first, equal ones in the order given.
    static Infos sortSections(Infos sections);

    // Readers of a list of sections: an index outside the list gives none (0, false).
    static std::optional<std::string> titleForSection(const Infos& sections, std::ptrdiff_t index);
    static const Info* infoForSection(std::ptrdiff_t index, const Infos& sections);
    static std::optional<std::string> description(const Infos& sections, std::ptrdiff_t index);
    static const Entities* entitiesForSection(const Infos& sections, std::ptrdiff_t index);
    static std::size_t itemsForSection(const Infos& sections, std::ptrdiff_t index);
    // Some section needs fewer of its entities than it lists.
    static bool shouldDisplayInstructions(const Infos& sections);
    // "Optional", "Complete all" or "Complete N", localized; none when no section needs fewer
    // than it lists.
    static std::optional<std::string> instructions(const Infos& sections, std::ptrdiff_t index);

    // Sections marked completed; entities whose record is completed (asset or collection alike).
    // The completion runs before these return.
    // "completed" of the section at the index (false out of range or when absent).
    static bool completed(const Infos& sections, std::ptrdiff_t index);

    // ---- Lookups that nothing in the app asks for yet -------------------------------------------
    using CollectionsCompletion = std::function<void(const CollectionRecords& collections)>;
    using CollectionCompletion = std::function<void(const std::shared_ptr<NUVGuidedLearningUserData>& collection)>;
    // Queued on the context (the main one when none): keeps the records whose collection has a
    // linked section with an entity the learner has, in their order.
    static void removeEmptyCollections(const CollectionRecords& collections, const Context& context,
                                       CollectionsCompletion completion);
    // The learner's first collection whose part number begins with the text (in training mode
    // only one shown there), read later on the main context; none at once without a learner.
    static void fetchGuidedLearningByPartNumber(const std::string& partNumber, CollectionCompletion completion);
    // The stored training courses with those IDs (none for an empty list); read by entity name, as
    // courses are the events library's records.
    static std::optional<std::vector<std::shared_ptr<platform::ManagedObject>>> fetchCourses(
        const std::vector<std::int64_t>& courseIDs, const Context& context);

    static std::size_t completedSectionCount(const Infos& sections, const CountCompletion& completion = {});
    static std::size_t completedEntityCountForSection(const Info& section, const CountCompletion& completion = {});

    static constexpr const char* OptionalInstructionKey = "NUV.COLLECTIONS.OPTIONAL";
    static constexpr const char* CompleteAllInstructionKey = "NUV.COLLECTIONS.COMPLETE.ALL.TITLE";
    static constexpr const char* CompleteCriteriaInstructionKey = "NUV.COLLECTIONS.COMPLETE.CRITERIA.TITLE";
};

}  // namespace zova
