#pragma once
// What one import of the recommendations list looks up, each kind read once: the sections its
// entries name, the signed-in learner's records of its collections and the collections category.
// Every fetch on a context with unsaved changes also checks all of them, so one fetch per
// section or collection made the import quadratic. Records the import inserts join the index,
// so a later entry of the same list finds them as a fetch would. A failed read is not kept: the
// next look-up reads again and reports its own error, as the single fetches did.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVGuidedLearningSection;
class NUVGuidedLearningUserData;
class NUVLearnAssetCategory;

class GuidedLearningImportIndex {
public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Section = std::shared_ptr<NUVGuidedLearningSection>;
    using LearnerRecord = std::shared_ptr<NUVGuidedLearningUserData>;
    using Category = std::shared_ptr<NUVLearnAssetCategory>;

    // Reads nothing yet; the items are the list as received.
    GuidedLearningImportIndex(const platform::Array& items, Context context);

    // What a fetch of the sections with that ID (none: those without one) would give; nothing,
    // with *error, when the read failed.
    std::optional<std::vector<Section>> sections(std::optional<std::int64_t> sectionID, platform::Error* error);
    void addSection(const Section& section);
    // The same for the learner's records of one collection ID.
    std::optional<std::vector<LearnerRecord>> learnerRecords(std::int64_t learnerID, std::int64_t collectionID,
                                                             platform::Error* error);
    void addLearnerRecord(const LearnerRecord& record);
    // The categories with the collections category's principal ID.
    std::optional<std::vector<Category>> collectionsCategories(platform::Error* error);
    void addCollectionsCategory(const Category& category);

private:
    template <class Record>
    struct ByID {
        bool read = false;
        std::unordered_map<std::int64_t, std::vector<Record>> records;
        std::vector<Record> withoutID;
    };
    bool readSections(platform::Error* error);
    bool readLearnerRecords(std::int64_t learnerID, platform::Error* error);

    Context context_;
    std::vector<std::int64_t> sectionIDs_;
    bool sectionWithoutID_ = false;
    std::vector<std::int64_t> collectionIDs_;
    std::unordered_set<std::int64_t> listedCollections_;
    ByID<Section> sections_;
    std::optional<std::int64_t> learner_;
    ByID<LearnerRecord> learnerRecords_;
    std::optional<std::vector<Category>> categories_;
};

}  // namespace zova
