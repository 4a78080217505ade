#pragma once
// One dated meeting of a training event of the learner, with the course it teaches. One session
// per (learnerID, sessionID, eventID); it goes with its event, and its course with it.

#include <memory>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

namespace eventfields {
class EventImportLookup;
}
class NUVTrainingCourse;
class NUVTrainingEvent;

class NUVTrainingSession : public platform::ManagedObject {
    STORE_ENTITY(NUVTrainingSession, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, sessionID, setSessionID)
    STORE_ATTRIBUTE(Integer, eventID, setEventID)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, titleDesc, setTitleDesc)
    STORE_ATTRIBUTE(Integer, startDate, setStartDate)  // milliseconds since 1970
    STORE_ATTRIBUTE(Integer, endDate, setEndDate)
    STORE_ATTRIBUTE(Text, location, setLocation)
    STORE_ATTRIBUTE(Boolean, isActive, setIsActive)
    STORE_ATTRIBUTE(Boolean, sessionEnded, setSessionEnded)
    STORE_ATTRIBUTE(Boolean, postResourceActive, setPostResourceActive)
    STORE_TO_ONE(NUVTrainingCourse, course, setCourse, "session", Cascade)
    STORE_TO_ONE(NUVTrainingEvent, event, setEvent, "sessions", Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;

    // On the import's queue, inside the event import (the caller saves): each object found by its
    // 32-bit "id" among the event's sessions of the learner the import read (or inserted earlier
    // in it), or inserted, linked to the event and filled; objects without a usable id are
    // skipped. Sessions not listed are left alone.
    static void importSessions(const std::vector<const platform::Dictionary*>& sessions,
                               const std::shared_ptr<NUVTrainingEvent>& event, eventfields::EventImportLookup& lookup);
    // Rewrites every attribute from the object and imports its "course".
    void updateFromJSON(const platform::Dictionary& session, eventfields::EventImportLookup& lookup);

    // "postResourceActive" while the event's status is a post-work status.
    bool isPostResourceActive() const;
    // With a course: completed and nothing left to do; without one: the event was attended.
    bool isSessionCompleted() const;
};

}  // namespace zova
