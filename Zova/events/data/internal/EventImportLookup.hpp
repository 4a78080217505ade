#pragma once
// The learner's stored records of one events import, read once before it: the events of the
// reply's ids and their sessions, courses and venues, each kind in one fetch. Asking the store per
// event, session and course made the import's cost grow with the square of the list (every fetch
// also checks the import's unsaved objects). Records the import inserts join the maps.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Zova/events/data/internal/EventFields.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVTrainingCourse;
class NUVTrainingEvent;
class NUVTrainingEventVenue;
class NUVTrainingSession;

namespace eventfields {

class EventImportLookup {
public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using SessionKey = std::array<std::int64_t, 2>;  // event, session
    using CourseKey = std::array<std::int64_t, 3>;   // event, session, course
    using VenueKey = std::array<std::int64_t, 2>;    // event, venue

    EventImportLookup(Context context, std::int64_t learnerID) : context_(std::move(context)), learnerID_(learnerID) {}

    // Reads the four kinds for the event ids; false when one read failed (the maps are then
    // incomplete and the import must not go on).
    [[nodiscard]] bool load(const std::vector<std::int64_t>& eventIDs);

    const Context& context() const { return context_; }
    std::int64_t learnerID() const { return learnerID_; }

    Candidates<NUVTrainingEvent> events;
    Candidates<NUVTrainingSession, SessionKey> sessions;
    Candidates<NUVTrainingCourse, CourseKey> courses;
    Candidates<NUVTrainingEventVenue, VenueKey> venues;

private:
    Context context_;
    std::int64_t learnerID_;
};

}  // namespace eventfields
}  // namespace zova
