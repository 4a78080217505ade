#pragma once
// Where one training event of the learner takes place. One venue per (venueID, eventID,
// learnerID); it goes with its event.

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

namespace eventfields {
class EventImportLookup;
}
class NUVTrainingEvent;

class NUVTrainingEventVenue : public platform::ManagedObject {
    STORE_ENTITY(NUVTrainingEventVenue, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, venueID, setVenueID)
    STORE_ATTRIBUTE(Integer, eventID, setEventID)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Text, addressLine1, setAddressLine1)
    STORE_ATTRIBUTE(Text, addressLine2, setAddressLine2)
    STORE_ATTRIBUTE(Text, city, setCity)
    STORE_ATTRIBUTE(Text, postalcode, setPostalcode)
    STORE_ATTRIBUTE(Text, country, setCountry)
    STORE_ATTRIBUTE(Text, countryCode, setCountryCode)
    STORE_ATTRIBUTE(Text, state, setState)
    STORE_ATTRIBUTE(Text, stateCode, setStateCode)
    STORE_ATTRIBUTE(Text, venueName, setVenueName)
    STORE_ATTRIBUTE(Text, formattedAddress, setFormattedAddress)
    STORE_TO_ONE(NUVTrainingEvent, event, setEvent, "venue", Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;

    // On the import's queue, inside the event import: finds (among what the import read or
    // inserted) or inserts the event's venue of the numeric "id" and links both ways. Without
    // such an id, or a learner, the event keeps its venue.
    static void createOrUpdate(const platform::Dictionary& venue, const std::shared_ptr<NUVTrainingEvent>& event,
                               eventfields::EventImportLookup& lookup);
    void updateFromJSON(const platform::Dictionary& venue);

    // The name and the formatted address; single-line joins every line with ", ".
    std::string locationText(bool singleLine) const;
    // Name, lines, city, state, country, postal code: each part present, joined by a line feed
    // (multi-line) or ", "; none when no part is present.
    std::optional<std::string> addressTextWithName(bool multiLine) const;
    // The same without the name, on one line.
    std::optional<std::string> fullAddressText() const;
};

}  // namespace zova
