#pragma once
// The client of the back end's programs area: the program list (all programs, or one) with the
// level journeys, course assets and monthly streaks that go with it, one program's history, the
// history summary for web content, opt-in and opt-out, and the staging list. Replies are read by
// key and handed to the program imports through NUVProgramPersistenceService. Class operations
// only; the service holds nothing between calls.
//
// Every operation answers its completion exactly once. A transport failure gets the HTTP layer's
// error and changes nothing; a reply of the wrong shape is no error: the completion gets nothing
// and nothing of it is stored. After cancel-all, or during a logout, the HTTP layer answers with
// NUVNetworkService::cancellationError(), which every operation passes on as it is, on the HTTP
// completion queue; a program list whose journey or streak request is the one cancelled ends there
// too (nothing imported, stored or posted).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

struct NUVLearnerProgram;

class NUVProgramsNetworkService : public NUVNetworkService {
public:
    // Posted on the main thread on the default center, without object.
    static constexpr const char* ProgramsFetchedNotification = "ProgramsFetchedNotification";
    static constexpr const char* UserOptedInProgramNotification = "UserOptedInProgramNotification";
    static constexpr const char* UserOptedOutOfProgramNotification = "UserOptedOutOfProgramNotification";
    // User info: ProgramIDKey and StoreIDKey, integers.
    static constexpr const char* StartFetchingProgramHistoryImagesNotification =
        "kStartFetchingProgramHistoryImagesNotification";
    static constexpr const char* ProgramIDKey = "programID";
    static constexpr const char* StoreIDKey = "storeTrelbyID";

    static constexpr const char* ProgramListPath = "/program/list";
    static constexpr const char* LevelJourneysPath = "/program/level-journeys";
    static constexpr const char* HistorySummaryPath = "misc/program/history";
    static constexpr const char* RegistrationPath = "program/registration";
    static constexpr const char* StagingListPath = "/program/stage";

    using LearnerPrograms = std::vector<std::shared_ptr<const NUVLearnerProgram>>;
    using Completion = std::function<void(const std::optional<platform::Error>& error)>;
    using HistoryInfoCompletion =
        std::function<void(const std::optional<platform::Array>& history, const std::optional<platform::Error>& error)>;
    using RegistrationCompletion =
        std::function<void(const std::optional<platform::Dictionary>& reply, const std::optional<platform::Error>& error)>;
    using StagingCompletion =
        std::function<void(const std::optional<LearnerPrograms>& programs, const std::optional<platform::Error>& error)>;

    // The learner's programs (a program id below 1), or one program (of the store, when the store
    // id is 1 or more). One chain, each step after the one before has ended: the list request,
    // the level journeys, the course assets, the monthly streaks of the listed programs, for the
    // whole list the removal of the programs it no longer names, the import on the background
    // context, the learner's program list (ordered by title; left alone in staging, when the
    // import could not read the stored programs, and by one program while the learner details
    // hold no list) and its save, ProgramsFetchedNotification, then
    // the completion on the main thread. A transport failure or an unusable reply completes on
    // the HTTP completion queue; a reply without a "recommendations" list posts nothing.
    static void fetchProgramsListWithProgramID(std::int64_t programID, std::int64_t storeID, Completion completion);
    // The journeys of every program of the learner, whatever the ids; the completion comes on the
    // background context's queue after the import, else on the HTTP completion queue.
    static void fetchJourneyDetailsWithProgramID(std::int64_t programID, std::int64_t storeID, Completion completion);
    // The program's completed tasks and sublevels (types "task" and "sublevel" in any case, with
    // "ulmarCompletion" the number 1) replace its history, with its badges; then
    // StartFetchingProgramHistoryImagesNotification is posted and the completion called.
    static void fetchProgramHistoryWithProgramID(std::int64_t programID, std::int64_t storeID, Completion completion);
    // The summary as received when it is a list of objects; nothing is stored. On the HTTP
    // completion queue.
    static void fetchProgramHistoryInfoWithCompletion(HistoryInfoCompletion completion);
    // Opt-in or opt-out: the reply's times stored on the program, the alerts regenerated, the
    // learner's list updated on an opt-out (the record moved to the end, marked not visible, then
    // ordered; no list stays none) and saved, the notification posted; the completion gets the
    // reply, on the main thread.
    static void selfProgramRegistrationWithOptIn(bool optIn, std::int64_t programID, std::int64_t storeID,
                                                 RegistrationCompletion completion);
    // Staged and published programs, on a fresh service with "Scope: BOTH" and "Stage: true"
    // (the shared service's headers stay as they are); ordered by title; nothing for none.
    static void fetchListOfProgramsForStagingWithCompletion(StagingCompletion completion);

    static std::string programListPath(std::int64_t programID, std::int64_t storeID);
    static std::string historyPath(std::int64_t programID, std::int64_t storeID);
    // By program title, ascending; equal titles keep their order.
    static void sortByTitle(LearnerPrograms& programs);
};

}  // namespace zova
