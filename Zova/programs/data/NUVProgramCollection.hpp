#pragma once
// The catalogue attributes programs, tasks and sublevels share: each is a "recommendation" of the
// back end. No record of the base alone is made. "Number" attributes of the back end are Integer
// here (times in milliseconds since 1970), its boolean numbers Boolean.

#include <memory>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVJSONFields;

class NUVProgramCollection : public platform::ManagedObject {
    STORE_ENTITY(NUVProgramCollection, platform::ManagedObject)
    STORE_ATTRIBUTE(Boolean, completed, setCompleted)
    STORE_ATTRIBUTE(Boolean, isViewed, setIsViewed)
    // Completion as the back end's program system reports it.
    STORE_ATTRIBUTE(Boolean, ulmarCompletion, setUlmarCompletion)
    STORE_ATTRIBUTE(Integer, expirationDate, setExpirationDate)
    STORE_ATTRIBUTE(Boolean, featured, setFeatured)
    // Image URLs are kept percent-encoded.
    STORE_ATTRIBUTE(Text, featuredImageURL, setFeaturedImageURL)
    STORE_ATTRIBUTE(Text, landscapeImageURL, setLandscapeImageURL)
    STORE_ATTRIBUTE(Integer, principalID, setPrincipalID)
    STORE_ATTRIBUTE(Integer, modifiedDate, setModifiedDate)
    STORE_ATTRIBUTE(Text, partNumber, setPartNumber)
    STORE_ATTRIBUTE(Text, portraitImageURL, setPortraitImageURL)
    STORE_ATTRIBUTE(Integer, publishDate, setPublishDate)
    // "PROGRAM", "TASK" or "SUBLEVEL", from "recommendationType".
    STORE_ATTRIBUTE(Text, recommedationtype, setRecommedationtype)
    // The item's identity within its parent.
    STORE_ATTRIBUTE(Integer, recommendationID, setRecommendationID)
    STORE_ATTRIBUTE(Boolean, sectionEnabled, setSectionEnabled)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, titleDesc, setTitleDesc)
    STORE_ATTRIBUTE(Text, additionalText, setAdditionalText)
    STORE_ATTRIBUTE(Integer, programEntryDate, setProgramEntryDate)
    STORE_ATTRIBUTE(Boolean, optInEnabled, setOptInEnabled)
    STORE_ATTRIBUTE(Boolean, optOutEnabled, setOptOutEnabled)

public:
    // Whether the signed-in learner holds a content record for at least one of the entity
    // references ("entityId" number, "entityType" text; malformed ones are skipped): an "ASSET"
    // by asset ID outside courses and collections, a "COURSE" by asset ID among courses, a
    // "RECOMMENDATION" by principal asset ID among collections. A failed count counts as
    // available; no learner, as not. Runs on the context's queue.
    static bool hasAvailableEntities(const platform::Array& entities,
                                     const std::shared_ptr<platform::ManagedObjectContext>& context);

protected:
    // The catalogue fields every program, task and sublevel item carries: titles HTML-decoded,
    // image URLs percent-encoded; a missing or mistyped value empties its attribute.
    void updateCatalogueDetails(const NUVJSONFields& fields);
    // A task's or sublevel's state as the back end reports it, and its "modifiedDate": a time
    // that differs from a stored one drops the record's cached image of the kind.
    void updateItemState(const NUVJSONFields& fields, std::int64_t imageKind);
};

}  // namespace zova
