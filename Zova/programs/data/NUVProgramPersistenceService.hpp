#pragma once
// The one way the app reads and changes stored programs. Class operations only; every read is of
// the signed-in learner's records, and a fetch that fails counts as finding nothing.
//
// Each operation runs in one of three ways:
// - background, asynchronously: on the service's background context (made on the first use that
//   finds a learner signed in, then kept for the process); the completion comes on that context's
//   queue with its objects. Without a context it comes at once, on the caller's thread, with
//   nothing.
// - main, asynchronously: on the store's main context; the completion comes on the main thread.
// - main, synchronously: on the main context while the caller waits (inline on the main thread);
//   the value is returned. No program operation makes the main thread wait for another queue, so
//   these may be called from the HTTP completion queue and from a background context's queue.
//
// Objects a completion or a return hands over belong to the context they came from.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVActivityType;
class NUVMonthlyStreak;
class NUVPersistentStore;
class NUVProgramSectionExpandStatus;
class NUVProgramSublevel;
class NUVProgramTask;

// A program with what its dashboard shows beside it, all of the main context.
struct ProgramWithDetails {
    // Open ones first (completed unset, false, true), then by end date, then title; unset first.
    std::optional<std::vector<std::shared_ptr<NUVProgramTask>>> tasks;
    std::shared_ptr<NUVProgramSublevel> currentSublevel;
    std::optional<std::vector<std::shared_ptr<NUVProgramSublevel>>> futureSublevels;
    std::shared_ptr<NUVProgramLevelJourney> currentLevelJourney;
    std::shared_ptr<NUVProgram> program;
    std::shared_ptr<NUVMonthlyStreak> monthlyStreak;
};

class NUVProgramPersistenceService {
public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Program = std::shared_ptr<NUVProgram>;
    using Programs = std::vector<Program>;
    using Tasks = std::vector<std::shared_ptr<NUVProgramTask>>;
    using Sublevels = std::vector<std::shared_ptr<NUVProgramSublevel>>;
    // (ulmarProgramID, storeTrelbyID), an unset id as 0.
    using ProgramKey = std::pair<std::int64_t, std::int64_t>;
    using ProgramCompletion = std::function<void(const Program& program)>;  // none: no match
    using ProgramsCompletion = std::function<void(const std::optional<Programs>& programs)>;
    using Completion = std::function<void()>;
    using DetailsCompletion = std::function<void(const std::vector<ProgramWithDetails>& programs)>;
    using ActivitiesCompletion =
        std::function<void(const std::optional<Tasks>& tasks, const std::optional<Sublevels>& sublevels)>;

    // Posted on the main thread, without object or user info, after a completion the back end
    // reported has been saved (also when no record matched).
    static constexpr const char* TaskCompletedNotification = "TaskCompletedNotification";
    static constexpr const char* SublevelCompletedNotification = "SublevelCompletedNotification";

    // The store the program records live in: the app's unless a test gives its own (none goes
    // back to the app's). A new store also drops the background context.
    static void useStore(NUVPersistentStore* store);
    static NUVPersistentStore& store();
    // The background context the imports and the history storage run on; none until a learner is
    // signed in (a later call makes it then).
    static Context backgroundContext();

    // Reads.
    // Background: the first program of the id (any store).
    static void fetchProgramByUlmarProgramID(std::int64_t programID, ProgramCompletion completion);
    // Background: the first program of the id and store that has a task, else the first that has
    // a level; none when no match has either.
    static void fetchProgramByUlmarProgramID(std::int64_t programID, std::int64_t storeID, ProgramCompletion completion);
    // Main, synchronously: the first program of the id and store, whatever it holds.
    static Program fetchProgramByUlmarProgramID(std::int64_t programID, std::int64_t storeID);
    // Background: every program of the learner (possibly none); nothing without a learner.
    static void fetchAllPrograms(ProgramsCompletion completion);
    // The learner's programs with opt-in enabled; nothing without a learner. Main, asynchronously,
    // and main, synchronously.
    static void fetchOptInEligiblePrograms(ProgramsCompletion completion);
    static std::optional<Programs> fetchOptInEligiblePrograms();
    // Main, synchronously; false without a learner or when counting fails.
    static bool programExists(std::int64_t programID, std::int64_t storeID);
    // Main, synchronously: in the first program of the id and store, its first task of the task
    // id (a task without one never matches).
    static std::shared_ptr<NUVProgramTask> taskFromTaskIDWithUlmarTaskID(std::int64_t taskID, std::int64_t programID,
                                                                         std::int64_t storeID);
    // Main, synchronously: the first program's current level's current sublevel.
    static std::shared_ptr<NUVProgramSublevel> currentSublevelForUlmarProgramID(std::int64_t programID,
                                                                                std::int64_t storeID);
    // Main, synchronously: the learner's journey of the program and level, refreshed with its
    // pending changes kept.
    static std::shared_ptr<NUVProgramLevelJourney> fetchLevelJourney(std::int64_t programID, std::int64_t levelID);

    // Main, asynchronously: the learner's program of the program and store (both given), else all
    // the learner's programs, by title (localized, case ignored); one record per program and store
    // (the first title), none for a program without tasks and levels or one the learner does not
    // see. Every object of the main context is refreshed (pending changes kept) before the
    // completion, which comes once on the main thread, with nothing when there is no main context.
    static void fetchProgramWithDetails(std::optional<std::int64_t> programID, std::optional<std::int64_t> storeID,
                                        DetailsCompletion completion);
    // Main, synchronously: the learner's stored expand state of the program; none without one.
    static std::shared_ptr<NUVProgramSectionExpandStatus> fetchProgramSectionExpandStatus(std::int64_t programID);

    // Changes.
    // Main, asynchronously: the learner's expand state of the program becomes the kinds; saved.
    static void saveProgramSectionExpandStatus(const std::vector<NUVActivityType>& kinds,
                                               std::optional<std::int64_t> programID);
    // In the caller's block on the context: the imports, saving the context through the store.
    static void saveProgramList(const platform::Array& items, const Context& context, NUVPersistentStore* store,
                                const NUVProgram::ImportCompletion& completion);
    static void saveLevelJourneys(const platform::Array& journeys, const Context& context, NUVPersistentStore* store,
                                  const NUVProgramLevelJourney::ImportCompletion& completion);
    // Main, synchronously: deletes the learner's programs whose ids are none of the keys (with
    // their levels, sublevels, tasks and history) and saves. No keys: every program goes.
    static void deleteProgramsNotInList(const std::vector<ProgramKey>& keys);
    // Replaces the history of the program of the id and store (found as the background lookup with
    // a store finds it) by the items, in order, and its history badges by the badges; an item
    // without a numeric "recommendationID" is skipped. On the given context (the background one),
    // which is saved through the store when one is given; the completion comes on its queue. No
    // program: nothing changes. Without a background context the given context is saved through
    // the store (when both are given) and the completion is called at once.
    static void saveProgramHistory(std::int64_t programID, std::int64_t storeID, std::optional<platform::Array> badges,
                                   const Context& context, platform::Array items, NUVPersistentStore* store,
                                   Completion completion);
    // Main, asynchronously: the given times (milliseconds) on the first program of the id and
    // store, saved; then the completion.
    static void updateOptInOutTimestamps(std::int64_t programID, std::int64_t storeID, std::optional<std::int64_t> optIn,
                                         std::optional<std::int64_t> optOut, Completion completion);
    // Main, asynchronously: in every store's program of the id, the first task of the task id and
    // recommendation id is marked completed; saved; then TaskCompletedNotification. Without a
    // learner nothing happens and nothing is posted.
    static void markTaskCompletedWithRecommendationID(std::int64_t recommendationID, std::int64_t taskID,
                                                      std::int64_t programID);
    // The same for the sublevel of the ids in each program's first level of the level id;
    // SublevelCompletedNotification.
    static void markSublevelCompletedWithRecommendationID(std::int64_t recommendationID, std::int64_t levelID,
                                                          std::int64_t sublevelID, std::int64_t programID);
    // Main, synchronously (the completion runs before the call returns): the visible tasks of each
    // program the learner sees, and its current sublevel unless that is hidden or completed on the
    // back end. Two empty lists without a learner; two nothings without a main context.
    static void getAllActivitiesForUserWithCompletionBlock(const ActivitiesCompletion& completion);
};

}  // namespace zova
