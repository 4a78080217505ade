#pragma once
// The course one session of a training event teaches, stored for the learner it was imported for,
// with its course work: resources (learning assets) and assessments (quizzes, polls, surveys),
// each split into "preWork" and "postWork" lists. One course per (learnerID, sessionID, eventID,
// courseID); it goes with its session.

#include <cstdint>
#include <memory>
#include <optional>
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
class NUVGuidedLearningUserData;
class NUVTrainingSession;

class NUVTrainingCourse : public platform::ManagedObject {
    STORE_ENTITY(NUVTrainingCourse, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, courseID, setCourseID)
    STORE_ATTRIBUTE(Integer, sessionID, setSessionID)
    STORE_ATTRIBUTE(Integer, eventID, setEventID)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, titleDesc, setTitleDesc)
    STORE_ATTRIBUTE(Text, partNumber, setPartNumber)
    STORE_ATTRIBUTE(Text, portraitImageURL, setPortraitImageURL)
    STORE_ATTRIBUTE(Text, landscapeImageURL, setLandscapeImageURL)
    STORE_ATTRIBUTE(Text, darkImageURL, setDarkImageURL)
    STORE_ATTRIBUTE(Text, status, setStatus)
    STORE_ATTRIBUTE(Boolean, isCompleted, setIsCompleted)
    STORE_ATTRIBUTE(Integer, principalCourseID, setPrincipalCourseID)
    STORE_ATTRIBUTE(Integer, incompleteResources, setIncompleteResources)
    STORE_ATTRIBUTE(Integer, incompleteAssessments, setIncompleteAssessments)
    // As received: any JSON value.
    STORE_ATTRIBUTE(Transformable, resources, setResources)
    STORE_ATTRIBUTE(Transformable, assessments, setAssessments)
    STORE_TRANSFORMABLE(badgeIDs, setBadgeIDs, "NUVArrayTransformer")
    // The owning session's "isActive" at import.
    STORE_ATTRIBUTE(Boolean, isPostWorkActive, setIsPostWorkActive)
    STORE_ATTRIBUTE(Integer, courseDuration, setCourseDuration)
    STORE_ATTRIBUTE(Integer, primaryCollectionPrincipalID, setPrimaryCollectionPrincipalID)
    STORE_TO_ONE(NUVTrainingSession, session, setSession, "course", Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Items = std::vector<platform::Dictionary>;

    // On the import's queue, inside the event import (the caller saves). Each object is found by
    // its 32-bit "id" among the session's courses of the learner the import read (or inserted
    // earlier in it), or inserted; objects without a usable id are skipped. Without a session it
    // reads all learners' courses of the ids itself: false when that read failed.
    [[nodiscard]] static bool createOrUpdate(const std::vector<const platform::Dictionary*>& courses,
                               const std::shared_ptr<NUVTrainingSession>& session, eventfields::EventImportLookup& lookup);
    // Rewrites every attribute from the object (a missing or mistyped value empties it).
    void updateFromJSON(const platform::Dictionary& course);

    // Copies of the stored items, each with "courseID" (and "isQSPEnabled" on assessments: false
    // for a closed event); empty when the stored value is not an object with a list of objects.
    Items courseWorkResources(bool postWork) const;
    Items sortedCourseWorkResources(bool postWork) const;
    Items courseWorkAssessments(bool postWork) const;
    // The assessments, then the sorted resources.
    Items courseWorkItems(bool postWork) const;
    // Pre-work and post-work resources together, by "displayPosition".
    Items sortedByDisplayPosition() const;
    // The "assetID"s of the list; empty when the list is missing, empty, or holds an item without
    // an integer "assetID".
    std::vector<std::int64_t> resourceAssetIDs(bool postWork) const;
    // Items still to do: a quiz not "isPassed", another kind not "isCompleted" (an item without
    // its flag is not counted).
    std::int64_t openAssessmentCount(bool postWork) const;
    static bool isAssessmentIncomplete(const platform::Dictionary& item);
    // Items whose "isCompleted" is false, quizzes too.
    std::int64_t incompleteAssessmentCount(bool postWork) const;
    // The asset IDs of the list, items without an integer "assetID" left out.
    std::vector<std::int64_t> courseWorkResourceIDs(bool postWork) const;

    // The session's "postResourceActive" while its event's status is a post-work status.
    static bool isPostWorkAvailable(const std::shared_ptr<NUVTrainingSession>& session);
    // Read the learner's asset records through the learn store's main context.
    bool hasPreWorkToDo() const;
    bool hasPostWorkToDo() const;
    // False for a waitlisted, declined or invited learner.
    bool isAccessible() const;

    // The learner's collections that list the course among their sections' entities (a collection
    // whose course entity IDs are not all integers lists none), read through the learn store.
    using Collection = std::shared_ptr<NUVGuidedLearningUserData>;
    using Collections = std::vector<Collection>;
    // The learner's record of the collection of primaryCollectionPrincipalID, when it lists the course.
    Collection primaryCollection() const;
    // Learning paths aside, newest change first, then by title; read in the course's own context.
    Collections collectionsContainingCourse() const;
    // The event screens' parent collections: the primary collection, then those containing the
    // course, each guidedLearningID once.
    Collections parentCollections() const;
    // The primary collection first (when given and listing the course), then the others that list
    // it, as above but in the main context.
    static Collections collectionsForCourse(std::int64_t courseID, std::optional<std::int64_t> primaryCollectionPrincipalID);

    // The event of the course's session is closed.
    bool isEventClosed() const;
    // The assets of the IDs the learner's records mark not completed (0 for none).
    static std::int64_t incompleteAssetCount(const std::vector<std::int64_t>& assetIDs);
    // The badge IDs of the learner's course records, duplicates kept; in the context, on its queue.
    static platform::Array badgeIDsOfLearner(std::int64_t learnerID, const Context& context);
};

}  // namespace zova
