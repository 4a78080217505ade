#pragma once
// One section of a collection (or of a program task or sublevel): a titled group of entities with
// the count of them that completes it. One record per section ID, shared by whatever names it;
// the caller links it.

#include <functional>
#include <memory>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class GuidedLearningImportIndex;
class NUVGuidedLearningMetaData;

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
};

}  // namespace zova
