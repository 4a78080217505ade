/*
 * Reads and changes the learner's stored programs, with their tasks, levels, history and expand
 * state, on two contexts: the store's main one and a background one made on demand. An operation
 * picks its context, queues or waits for a block there, looks up the learner inside that block and
 * narrows its program queries by that id. Three templates and helpers carry the repeated patterns:
 * asynchronous background reads, main reads the caller waits for, and marking followed by a save
 * and a notification. The shared state is the store pointer and the background context, and
 * useStore resets both, so it has to come before the operations meant for the new store.
 */
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"

#include <algorithm>
#include <atomic>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/LazyContext.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSectionExpandStatus.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVMainContextWait.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"

namespace zova {

namespace {

using Persistence = NUVProgramPersistenceService;
using Context = Persistence::Context;
using Program = Persistence::Program;
using Programs = Persistence::Programs;

// Null stands for the app's shared store. Atomic because store() is reached from more than one
// queue; the pointer is not owned, so a store given here must outlive the work that uses it.
std::atomic<NUVPersistentStore*> programStore{nullptr};

// The store is looked up when the context is made, not when this object is, so a context made
// after useStore comes from the new store.
platform::LazyContext& background() {
    static auto* context = new platform::LazyContext([]() -> Context {  // lives for the process
        // The store's contexts keep the property-object-trump merge policy.
        return Persistence::store().newBackgroundContext();
    });
    return *context;
}

// Read afresh at each call: a queued block may run after the session has changed, so blocks ask
// again instead of trusting an id taken when they were queued.
std::optional<std::int64_t> learner() { return NUVAppSession::sharedSession().learnerID(); }
Context mainContext() { return Persistence::store().mainObjectContext(); }

// The program conditions all build on this one, so records of another learner in the same store
// stay out of the program reads and out of the deletion.
platform::Where<NUVProgram> ofLearner(std::int64_t learnerID) { return NUVProgram::learnerIDKey == learnerID; }
platform::Where<NUVProgram> ofProgram(std::int64_t learnerID, std::int64_t programID) {
    return NUVProgram::learnerIDKey == learnerID && NUVProgram::ulmarProgramIDKey == programID;
}
// The same program id can occur under several stores: with records (7, 1) and (7, 2), ofProgram
// for 7 matches both, while this with store 2 matches the second alone.
platform::Where<NUVProgram> ofProgramAndStore(std::int64_t learnerID, std::int64_t programID, std::int64_t storeID) {
    return ofProgram(learnerID, programID) && NUVProgram::storeTrelbyIDKey == storeID;
}

// A failed fetch and a fetch without matches both give an empty list, so callers cannot tell them
// apart. For deleteProgramsNotInList this means that a failed read deletes nothing.
Programs programsWhere(const Context& context, const platform::Where<NUVProgram>& where) {
    return context->fetch<NUVProgram>(platform::Fetch<NUVProgram>(where)).value_or(Programs{});
}

// The first program with a task, else the first with a level.
Program firstWithTasksOrLevels(const Programs& programs) {
    for (const auto& program : programs)
        if (program->tasks().count() > 0 || program->levels().count() >= 1) return program;
    return nullptr;
}

// Records holding neither tasks nor levels are passed over, so this can give null although
// programExists answers true for the same ids.
Program lookupWithStore(const Context& context, std::int64_t learnerID, std::int64_t programID, std::int64_t storeID) {
    return firstWithTasksOrLevels(programsWhere(context, ofProgramAndStore(learnerID, programID, storeID)));
}

// On the background context; the completion gets nothing at once without one.
template <class Result>
void onBackground(std::function<void(const Result&)> completion,
                  std::function<Result(const Context&, std::int64_t learnerID)> body) {
    Context context = Persistence::backgroundContext();
    if (!context) {
        if (completion) completion(Result{});
        return;
    }
    // The block keeps its own reference to the context and owns the completion and the body, since
    // the caller has usually returned by the time it runs. Without a learner the completion still
    // comes, with an empty result.
    context->perform([context, completion = std::move(completion), body = std::move(body)] {
        auto learnerID = learner();
        Result result = learnerID ? body(context, *learnerID) : Result{};
        if (completion) completion(result);
    });
}

// On the main context while the caller waits; `nothing` without a main context or a learner.
template <class Result>
Result onMainWaiting(Result nothing, const std::function<Result(const Context&, std::int64_t learnerID)>& body) {
    Context main = mainContext();
    if (!main) return nothing;
    Result result = nothing;
    // Capturing the local result and the body by reference is sound only because the call returns
    // after the block has run; an asynchronous call here would leave both dangling.
    storequeues::waitForMain(main, [&] {
        if (auto learnerID = learner()) result = body(main, *learnerID);
    });
    return result;
}

// The block keeps the pointer, not a copy of the text, so the name must live until the block runs.
// The callers pass the class's constant names, which last for the whole process.
void postOnMain(const char* name) {
    platform::DispatchQueue::main()->async([name] { platform::NotificationCenter::defaultCenter().post(name); });
}

// Main, asynchronously: the marking, the save, then the notification in a later main block.
void markOnMain(const char* notification, std::function<void(const Context&, std::int64_t learnerID)> mark) {
    Context main = mainContext();
    // Checked here so that nothing is queued without a learner, and again in the block, because
    // the learner may have signed out in between; in that case neither the save nor the
    // notification happens.
    if (!main || !learner()) return;
    main->perform([main, notification, mark = std::move(mark)] {
        auto learnerID = learner();
        if (!learnerID) return;
        mark(main, *learnerID);
        // Saving comes before posting, so that observers which read the programs again do so after
        // the marks have gone through the save.
        Persistence::store().saveContext(main);
        postOnMain(notification);
    });
}

// Unset values first, then false before true.
template <class Optional>
int compareOptional(const Optional& a, const Optional& b) {
    // Reached with at least one side unset: a set and b unset gives 1, a unset and b set gives -1,
    // both unset gives 0. The dereferences below rely on this return.
    if (!a || !b) return a ? 1 : (b ? -1 : 0);
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

// A later key counts only when the earlier ones compare as 0. A task with completed unset and a
// late end date therefore comes before one with completed false and an early end date. The sort is
// stable, so tasks equal in all three keys keep the order they were read in.
void sortForDetails(Persistence::Tasks& tasks) {
    std::stable_sort(tasks.begin(), tasks.end(), [](const auto& a, const auto& b) {
        if (int c = compareOptional(a->completed(), b->completed())) return c < 0;
        if (int c = compareOptional(a->endDate(), b->endDate())) return c < 0;
        return compareOptional(a->title(), b->title()) < 0;
    });
}

// Must run in a block on the main context, since it reads the program's objects directly. It sorts
// its own copy of the task list, not the record's relationship.
ProgramWithDetails detailsOf(const Context& main, const Program& program, std::int64_t learnerID) {
    ProgramWithDetails details;
    Persistence::Tasks tasks = program->tasks().objects();
    sortForDetails(tasks);
    details.tasks = std::move(tasks);
    details.currentSublevel = program->currentSublevel();
    details.futureSublevels = program->upcomingSublevels();
    std::int64_t programID = program->ulmarProgramID().value_or(0);
    auto streak = main->first(NUVMonthlyStreak::learnerIDKey == learnerID && NUVMonthlyStreak::programIDKey == programID);
    if (streak) details.monthlyStreak = *streak;
    auto level = program->currentLevel();
    // An unset program id or a missing level is looked up as 0, which normally finds no journey.
    // The nested wait inside fetchLevelJourney runs inline, as this code is already on the main
    // thread.
    details.currentLevelJourney = Persistence::fetchLevelJourney(programID, level ? level->ulmarLevelID().value_or(0) : 0);
    details.program = program;
    return details;
}

std::vector<ProgramWithDetails> gatherDetails(const Context& main, std::optional<std::int64_t> programID,
                                              std::optional<std::int64_t> storeID) {
    std::vector<ProgramWithDetails> result;
    auto learnerID = learner();
    if (!learnerID) return result;
    // Both ids are needed to narrow the read. With a program id but no store id, the whole list of
    // the learner's programs is read, just as with neither.
    auto where = programID && storeID ? ofProgramAndStore(*learnerID, *programID, *storeID) : ofLearner(*learnerID);
    Programs programs =
        main->fetch<NUVProgram>(platform::Fetch<NUVProgram>(where).sortedBy(NUVProgram::titleKey.localized()))
            .value_or(Programs{});
    // The tasks and levels of the programs read, in one read each, held while the records sort the
    // tasks and test the levels (else one read per object). One program asked for: its own only,
    // not the learner's other programs'.
    using Task = NUVProgramTask;
    using Level = NUVProgramLevel;
    platform::Where<Task> taskWhere = Task::programKey / NUVProgram::learnerIDKey == *learnerID;
    platform::Where<Level> levelWhere = Level::programKey / NUVProgram::learnerIDKey == *learnerID;
    if (programID && storeID) {
        // By the records' own keys: no join with the programs.
        if (programs.empty()) return result;
        // Builds one condition from the programs found: for P1 and P2 it becomes "program is P1 or
        // program is P2". The return for an empty list above is what makes front() valid here.
        taskWhere = Task::programKey == programs.front();
        levelWhere = Level::programKey == programs.front();
        for (std::size_t i = 1; i < programs.size(); ++i) {
            taskWhere = taskWhere || Task::programKey == programs[i];
            levelWhere = levelWhere || Level::programKey == programs[i];
        }
    }
    // These two results are not used by name again, but they must stay in scope until the loop has
    // finished: they keep the objects loaded while the programs' relationships are walked.
    auto tasks = main->fetch<Task>(platform::Fetch<Task>(taskWhere));
    auto levels = main->fetch<Level>(platform::Fetch<Level>(levelWhere));
    // The ids stay optional here, so an unset id and a stored 0 are different keys, unlike in
    // ProgramKey, where both become 0.
    std::vector<std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>> kept;
    for (const auto& program : programs) {
        // Skipped before its key is noted, so an empty record does not block a fuller duplicate:
        // with an empty (7, 1) followed by a (7, 1) that has tasks, the second is kept.
        if (program->tasks().count() == 0 && program->levels().count() == 0) continue;
        std::pair key{program->ulmarProgramID(), program->storeTrelbyID()};
        if (std::find(kept.begin(), kept.end(), key) != kept.end()) continue;
        kept.push_back(key);
        // An unseen program still holds its key: a duplicate after it stays out.
        if (program->isVisibleToLearner()) result.push_back(detailsOf(main, program, *learnerID));
    }
    return result;
}

}  // namespace

void NUVProgramPersistenceService::fetchProgramWithDetails(std::optional<std::int64_t> programID,
                                                           std::optional<std::int64_t> storeID,
                                                           DetailsCompletion completion) {
    Context main = mainContext();
    if (!main) {
        // The dashboard waits for this answer: it comes, empty.
        platform::DispatchQueue::main()->async([completion = std::move(completion)] {
            if (completion) completion({});
        });
        return;
    }
    main->perform([main, programID, storeID, completion = std::move(completion)] {
        // The details are gathered before the refresh and handed over after it, all in one block,
        // so no other main context block can run between these steps.
        auto result = gatherDetails(main, programID, storeID);
        main->refreshAllObjects(true);
        if (completion) completion(result);
    });
}

std::shared_ptr<NUVProgramSectionExpandStatus> NUVProgramPersistenceService::fetchProgramSectionExpandStatus(
    std::int64_t programID) {
    using Status = std::shared_ptr<NUVProgramSectionExpandStatus>;
    return onMainWaiting<Status>(nullptr, [&](const Context& main, std::int64_t learnerID) -> Status {
        auto found = main->first(NUVProgramSectionExpandStatus::programIdKey == programID &&
                                 NUVProgramSectionExpandStatus::learnerIDKey == learnerID);
        // The fetch can come back without a result, hence the test before the dereference; a
        // failure therefore looks the same as no stored state.
        return found ? *found : nullptr;
    });
}

void NUVProgramPersistenceService::saveProgramSectionExpandStatus(const std::vector<NUVActivityType>& kinds,
                                                                  std::optional<std::int64_t> programID) {
    Context main = mainContext();
    if (!main) return;
    // The kinds are copied into the block, because the caller's vector may be gone when it runs.
    main->perform([main, kinds, programID] {
        NUVProgramSectionExpandStatus::createOrUpdateExpandStatus(kinds, programID, main, store(), main);
    });
}

void NUVProgramPersistenceService::useStore(NUVPersistentStore* store) {
    // The store is replaced before the old context is dropped. In the other order, a call on
    // another thread could make a fresh context from the old store in between, and that one would
    // be kept.
    programStore = store;
    background().setContext(nullptr);
}

NUVPersistentStore& NUVProgramPersistenceService::store() {
    // Loaded once into a local, so that the null test and the dereference see the same pointer
    // even if useStore runs meanwhile.
    NUVPersistentStore* store = programStore.load();
    return store ? *store : NUVPersistentStore::sharedStore();
}

Context NUVProgramPersistenceService::backgroundContext() { return background().context(); }

void NUVProgramPersistenceService::fetchProgramByUlmarProgramID(std::int64_t programID, ProgramCompletion completion) {
    onBackground<Program>(std::move(completion), [programID](const Context& context, std::int64_t learnerID) {
        auto found = programsWhere(context, ofProgram(learnerID, programID));
        return found.empty() ? nullptr : found.front();
    });
}

void NUVProgramPersistenceService::fetchProgramByUlmarProgramID(std::int64_t programID, std::int64_t storeID,
                                                                ProgramCompletion completion) {
    onBackground<Program>(std::move(completion), [programID, storeID](const Context& context, std::int64_t learnerID) {
        return lookupWithStore(context, learnerID, programID, storeID);
    });
}

// Takes the first match even when it is empty, whereas the background overload skips records
// without tasks and levels. With duplicates of one program and store, the two can return different
// records.
Program NUVProgramPersistenceService::fetchProgramByUlmarProgramID(std::int64_t programID, std::int64_t storeID) {
    return onMainWaiting<Program>(nullptr, [&](const Context& main, std::int64_t learnerID) -> Program {
        auto found = programsWhere(main, ofProgramAndStore(learnerID, programID, storeID));
        return found.empty() ? nullptr : found.front();
    });
}

void NUVProgramPersistenceService::fetchAllPrograms(ProgramsCompletion completion) {
    // The optional separates two answers: nothing means there was no context or no learner, while
    // an empty list means the read ran and gave no programs.
    onBackground<std::optional<Programs>>(std::move(completion), [](const Context& context, std::int64_t learnerID) {
        return std::optional<Programs>(programsWhere(context, ofLearner(learnerID)));
    });
}

void NUVProgramPersistenceService::fetchOptInEligiblePrograms(ProgramsCompletion completion) {
    Context main = mainContext();
    if (!main) {
        // Without a main context the completion runs at once on the caller's thread, not on the
        // main one, so a caller must not count on the thread in this case.
        if (completion) completion(std::nullopt);
        return;
    }
    main->perform([main, completion = std::move(completion)] {
        std::optional<Programs> found;
        if (auto learnerID = learner())
            found = programsWhere(main, ofLearner(*learnerID) && NUVProgram::optInEnabledKey == true);
        if (completion) completion(found);
    });
}

std::optional<Programs> NUVProgramPersistenceService::fetchOptInEligiblePrograms() {
    return onMainWaiting<std::optional<Programs>>(std::nullopt, [](const Context& main, std::int64_t learnerID) {
        return std::optional<Programs>(programsWhere(main, ofLearner(learnerID) && NUVProgram::optInEnabledKey == true));
    });
}

bool NUVProgramPersistenceService::programExists(std::int64_t programID, std::int64_t storeID) {
    return onMainWaiting<bool>(false, [&](const Context& main, std::int64_t learnerID) {
        // Counts instead of fetching, as no record is needed. A program without tasks or levels
        // counts as existing.
        auto count = main->count(platform::Fetch<NUVProgram>(ofProgramAndStore(learnerID, programID, storeID)));
        return count && *count > 0;
    });
}

std::shared_ptr<NUVProgramTask> NUVProgramPersistenceService::taskFromTaskIDWithUlmarTaskID(std::int64_t taskID,
                                                                                            std::int64_t programID,
                                                                                            std::int64_t storeID) {
    using Task = std::shared_ptr<NUVProgramTask>;
    return onMainWaiting<Task>(nullptr, [&](const Context& main, std::int64_t learnerID) -> Task {
        auto found = programsWhere(main, ofProgramAndStore(learnerID, programID, storeID));
        if (found.empty()) return nullptr;
        // Only the first matching program is searched; a task held by a duplicate record after it
        // is not found.
        for (const auto& task : found.front()->tasks().objects())
            if (task->ulmarTaskID() == taskID) return task;
        return nullptr;
    });
}

std::shared_ptr<NUVProgramSublevel> NUVProgramPersistenceService::currentSublevelForUlmarProgramID(std::int64_t programID,
                                                                                                  std::int64_t storeID) {
    using Sublevel = std::shared_ptr<NUVProgramSublevel>;
    return onMainWaiting<Sublevel>(nullptr, [&](const Context& main, std::int64_t learnerID) -> Sublevel {
        auto found = programsWhere(main, ofProgramAndStore(learnerID, programID, storeID));
        if (found.empty()) return nullptr;
        // Null comes back at three points: no program, no current level, or a level without a
        // current sublevel.
        auto level = found.front()->currentLevel();
        return level ? level->currentSubLevel() : nullptr;
    });
}

std::shared_ptr<NUVProgramLevelJourney> NUVProgramPersistenceService::fetchLevelJourney(std::int64_t programID,
                                                                                      std::int64_t levelID) {
    using Journey = std::shared_ptr<NUVProgramLevelJourney>;
    return onMainWaiting<Journey>(nullptr, [&](const Context& main, std::int64_t learnerID) -> Journey {
        auto found = main->first(NUVProgramLevelJourney::programIdKey == programID &&
                                 NUVProgramLevelJourney::levelIdKey == levelID &&
                                 NUVProgramLevelJourney::learnerIDKey == learnerID);
        // Two tests, because the result may be absent or may hold a null pointer; either would
        // make the refresh below dereference or pass on nothing.
        if (!found || !*found) return nullptr;
        // Journeys are imported on a context the caller supplies, so the main context may still
        // hold older values for this one. The refresh comes before the object is handed over.
        main->refresh(*found, true);
        return *found;
    });
}

void NUVProgramPersistenceService::saveProgramList(const platform::Array& items, const Context& context,
                                                   NUVPersistentStore* store, const NUVProgram::ImportCompletion& completion) {
    // Passes straight through without switching queues, so the caller must already be running on
    // the context's queue.
    NUVProgram::insertOrUpdatePrograms(items, context, store, completion);
}

void NUVProgramPersistenceService::saveLevelJourneys(const platform::Array& journeys, const Context& context,
                                                     NUVPersistentStore* store,
                                                     const NUVProgramLevelJourney::ImportCompletion& completion) {
    NUVProgramLevelJourney::insertOrUpdateJourneys(journeys, context, store, completion);
}

void NUVProgramPersistenceService::deleteProgramsNotInList(const std::vector<ProgramKey>& keys) {
    (void)onMainWaiting<bool>(false, [&](const Context& main, std::int64_t learnerID) {
        for (const auto& program : programsWhere(main, ofLearner(learnerID))) {
            // Both ids must match a key. With the single key (7, 1), the record (7, 1) stays and
            // (7, 2) is deleted; a record with program 7 and no store id is compared as (7, 0).
            ProgramKey key{program->ulmarProgramID().value_or(0), program->storeTrelbyID().value_or(0)};
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) main->deleteObject(program);
        }
        // One save after the loop covers all the deletions, and it also runs when nothing was
        // deleted.
        store().saveContext(main);
        return true;
    });
}

void NUVProgramPersistenceService::saveProgramHistory(std::int64_t programID, std::int64_t storeID,
                                                      std::optional<platform::Array> badges, const Context& context,
                                                      platform::Array items, NUVPersistentStore* store,
                                                      Completion completion) {
    // The background context serves only as a condition here; the work itself runs on the context
    // passed in. The save in this branch happens directly on the calling thread, without being
    // queued.
    if (!backgroundContext() || !context) {
        // The caller's pending changes are saved all the same.
        if (store && context) store->saveContext(context);
        if (completion) completion();
        return;
    }
    // The store is captured as a plain pointer, so it must still exist when the block runs. The
    // badges, items and completion are moved in and belong to the block.
    context->perform([=, badges = std::move(badges), items = std::move(items), completion = std::move(completion)] {
        auto learnerID = learner();
        Program program = learnerID ? lookupWithStore(context, *learnerID, programID, storeID) : nullptr;
        if (program) {
            // Missing badges clear the stored ones instead of leaving them as they were.
            program->setHistoryBadges(badges ? std::optional<platform::Value>(*badges) : std::nullopt);
            // The old entries go before the new ones are inserted; deleting afterwards would take
            // the new entries along, since they hang on the same program.
            for (const auto& entry : program->history().objects()) context->deleteObject(entry);
            for (const platform::Value& element : items) {
                const platform::Dictionary* item = element.dictionary();
                // An element that is not a dictionary is skipped on its own and the rest still
                // count. The learner is asked for again with each item, so entries stop being
                // added once nobody is signed in.
                if (!item || !learner()) continue;
                // Every stored entry has a recommendation id: an item without one is skipped.
                auto recommendationID = NUVJSONFields(*item).number("recommendationID");
                if (!recommendationID) continue;
                auto entry = context->insert<NUVProgramHistory>();
                if (!entry) continue;
                entry->setRecommendationID(recommendationID);
                entry->setProgram(program);
                entry->updateWithJSON(*item);
            }
        }
        // Outside the program test, so changes the caller left pending on this context are saved
        // even when no learner or program was found.
        if (store) store->saveContext(context);
        if (completion) completion();
    });
}

void NUVProgramPersistenceService::updateOptInOutTimestamps(std::int64_t programID, std::int64_t storeID,
                                                            std::optional<std::int64_t> optIn,
                                                            std::optional<std::int64_t> optOut, Completion completion) {
    Context main = mainContext();
    // In this case the completion is called at once on the caller's thread; otherwise it comes
    // from the main context's block.
    if (!main || !learner()) {
        if (completion) completion();
        return;
    }
    main->perform([=, completion = std::move(completion)] {
        if (auto learnerID = learner()) {
            auto found = programsWhere(main, ofProgramAndStore(*learnerID, programID, storeID));
            if (!found.empty()) {
                // An unset time leaves the stored one alone: with optIn 1000 and optOut unset, the
                // opt-in time becomes 1000 and the opt-out time keeps its value.
                if (optIn) found.front()->setOptInTimestamp(optIn);
                if (optOut) found.front()->setOptOutTimestamp(optOut);
            }
            store().saveContext(main);
        }
        // Called even if the learner signed out before the block ran, so a caller waiting for it
        // is not left hanging; it reports no success or failure.
        if (completion) completion();
    });
}

void NUVProgramPersistenceService::markTaskCompletedWithRecommendationID(std::int64_t recommendationID,
                                                                         std::int64_t taskID, std::int64_t programID) {
    markOnMain(TaskCompletedNotification, [=](const Context& main, std::int64_t learnerID) {
        for (const auto& program : programsWhere(main, ofProgram(learnerID, programID)))
            for (const auto& task : program->tasks().objects())
                if (task->ulmarTaskID() == taskID && task->recommendationID() == recommendationID) {
                    // Both ids must match, as a task id may recur under another recommendation.
                    // The break leaves only the task loop, so the search goes on in the next
                    // program, and each matching program gets at most one mark.
                    task->setCompleted(true);
                    break;
                }
    });
}

void NUVProgramPersistenceService::markSublevelCompletedWithRecommendationID(std::int64_t recommendationID,
                                                                             std::int64_t levelID,
                                                                             std::int64_t sublevelID,
                                                                             std::int64_t programID) {
    markOnMain(SublevelCompletedNotification, [=](const Context& main, std::int64_t learnerID) {
        for (const auto& program : programsWhere(main, ofProgram(learnerID, programID))) {
            // Held in a local so that the iterator found below stays valid and begin and end
            // belong to the same list.
            auto levels = program->levels().objects();
            auto level = std::find_if(levels.begin(), levels.end(),
                                      [&](const auto& candidate) { return candidate->ulmarLevelID() == levelID; });
            // A program without the level is passed over and the others are still searched. If the
            // level is there but lacks the sublevel, later levels with the same id are not tried.
            if (level == levels.end()) continue;
            for (const auto& sublevel : (*level)->subLevels().objects())
                if (sublevel->ulmarSublevelID() == sublevelID && sublevel->recommendationID() == recommendationID) {
                    sublevel->setCompleted(true);
                    break;
                }
        }
    });
}

void NUVProgramPersistenceService::getAllActivitiesForUserWithCompletionBlock(const ActivitiesCompletion& completion) {
    Context main = mainContext();
    if (!main) {
        if (completion) completion(std::nullopt, std::nullopt);
        return;
    }
    // The block captures the caller's completion by reference, which holds because the call waits
    // for the block to end.
    storequeues::waitForMain(main, [&] {
        Tasks tasks;
        Sublevels sublevels;
        if (auto learnerID = learner()) {
            for (const auto& program : programsWhere(main, ofLearner(*learnerID))) {
                if (!program->isVisibleToLearner()) continue;
                // Tasks are appended program by program, in the order the programs were fetched; a
                // program with no visible task list adds none, but its sublevel is still
                // considered.
                if (auto visible = program->visibleTasks()) tasks.insert(tasks.end(), visible->begin(), visible->end());
                auto sublevel = program->currentSublevel();
                // Unset values count in the sublevel's favour: unset visibility means visible and
                // unset completion means not completed. The test is on ulmarCompletion, whereas
                // the marking operation above calls setCompleted.
                if (sublevel && sublevel->isVisible().value_or(true) && !sublevel->ulmarCompletion().value_or(false))
                    sublevels.push_back(std::move(sublevel));
            }
        }
        // Runs inside the block, so the objects are used on their own context. Both lists are
        // locals that end with this block, so a receiver that needs them later must copy them.
        if (completion) completion(tasks, sublevels);
    });
}

}  // namespace zova
