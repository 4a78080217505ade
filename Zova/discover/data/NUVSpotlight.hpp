#pragma once
// One featured item at the top of Discover: it points at one entity of the learning content and
// carries its own title, eyebrow, images and publishing times. One record per spotlight ID and
// learner.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVPersistentStore;

class NUVSpotlight : public platform::ManagedObject {
    STORE_ENTITY(NUVSpotlight, platform::ManagedObject)
public:
    // The numbered in-memory cache (NUVCache) of the spotlight pictures' stills, by file path.
    static constexpr std::size_t ImageCache = 0;
    STORE_ATTRIBUTE(Integer, principalID, setPrincipalID)
    STORE_ATTRIBUTE(Integer, spotlightID, setSpotlightID)
    STORE_ATTRIBUTE(Text, partNumber, setPartNumber)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, workingTitle, setWorkingTitle)
    STORE_ATTRIBUTE(Text, status, setStatus)
    STORE_ATTRIBUTE(Text, geoCode, setGeoCode)
    STORE_ATTRIBUTE(Text, entityType, setEntityType)
    STORE_ATTRIBUTE(Integer, entityID, setEntityID)
    STORE_ATTRIBUTE(Text, imageURL, setImageURL)
    STORE_ATTRIBUTE(Boolean, useContentTitle, setUseContentTitle)
    STORE_ATTRIBUTE(Integer, eyebrow, setEyebrow)
    STORE_ATTRIBUTE(Integer, displayPosition, setDisplayPosition)
    STORE_ATTRIBUTE(Integer, publishedTimestamp, setPublishedTimestamp)
    STORE_ATTRIBUTE(Integer, modifiedTimestamp, setModifiedTimestamp)
    STORE_ATTRIBUTE(Integer, expirationTimestamp, setExpirationTimestamp)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Boolean, visible, setVisible)
    STORE_ATTRIBUTE(Boolean, completed, setCompleted)
    STORE_ATTRIBUTE(Text, alternateTitle, setAlternateTitle)
    STORE_ATTRIBUTE(Text, alternateImageURL, setAlternateImageURL)
    STORE_ATTRIBUTE(Text, eyeBrowTitle, setEyeBrowTitle)
    STORE_ATTRIBUTE(Text, darkImageURL, setDarkImageURL)
    STORE_ATTRIBUTE(Text, alternateDarkImageURL, setAlternateDarkImageURL)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Spotlights = std::vector<std::shared_ptr<NUVSpotlight>>;
    using Completion = std::function<void(const std::optional<Spotlights>& spotlights)>;

    // Every attribute the reply carries is written (absent when missing or mistyped); a changed
    // "modifiedDate" first deletes both cached images and the cached video of the old URL. The
    // eyebrow title is looked up in the learner's "SpotlightEyebrow" categories.
    void updateFromJSON(const platform::Dictionary& spotlight);

    // On the context's queue: updates or inserts the learner's record of each item's integer
    // "spotlightId" (others are skipped) and resolves "asset" and "recommendation" entities
    // (any case) against the learner's state rows: found, visible with their title, images and
    // completion; not found, not visible. Three fetches whatever the length. Then the save
    // context is saved through the store (when given) and the completion gets the records in
    // list order, or nothing without a learner.
    static void saveFromJSON(const platform::Array& spotlights, const Context& context, NUVPersistentStore* store,
                             const Context& saveContext, const Completion& completion);
};

}  // namespace zova
