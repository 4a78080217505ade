#pragma once
// The client of the back end's event routes: the learner's events list, one event's details and
// the quizzes, surveys and polls active for given sessions. Fetched events go into the store
// through NUVTrainingEventsPersistentService; callers learn only whether the fetch worked. Class
// operations only, each answering its completion exactly once.
//
// Errors are in "NUVDomain": 204 "Retry fetching the events" (the list is not ready; a retry is
// armed), 9000 "Events list is missing", 9000 "Invalid response object", or the HTTP layer's
// error as it is (the cancellation outcome among them). Nothing is stored or deleted on an error.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace platform {
class Timer;
}

namespace zova {

class NUVTrainingEventsNetworksService : public NUVNetworkService {
public:
    using NUVNetworkService::NUVNetworkService;

    // Posted on the main thread on the default center, without object, after a list was stored.
    static constexpr const char* EventsFetchedNotification = "EventsFetchedNotification";
    static constexpr const char* EventsListPath = "/events/list";
    static constexpr const char* EventPathPrefix = "/events/";
    static constexpr const char* ActiveQuizPath = "/events/quiz";
    static constexpr std::int64_t RetryCode = 204;
    static constexpr const char* RetryMessage = "Retry fetching the events";
    static constexpr std::int64_t InvalidResponseCode = 9000;
    static constexpr const char* ListMissingMessage = "Events list is missing";
    static constexpr const char* InvalidResponseMessage = "Invalid response object";

    using Completion = std::function<void(const std::optional<platform::Error>& error)>;
    using ActiveQuizCompletion =
        std::function<void(const std::optional<platform::Array>& items, const std::optional<platform::Error>& error)>;

    // "/events/list?eventScope=DETAILS&", then "olderThan=N&" for N >= 1 and "limit=N" for N >= 1.
    static std::string eventsListPath(std::int64_t olderThan, std::int32_t limit);
    // The list: the learner's stored events it does not name are deleted (when every id is an
    // integer), the list is saved, the poller started (stopped for an empty list),
    // EventsFetchedNotification posted and the completion called, on the main thread. A 204
    // answers at once, on the HTTP completion queue, and arms the retry.
    static void fetchEventsDetailsWithOlderThan(std::int64_t olderThan, std::int32_t limit, Completion completion);
    // One event's reply object saved as a list of one; the completion on the save's queue.
    static void fetchEventDetailsWithEventID(std::int64_t eventID, Completion completion);
    // POST {"sessionIds": [...]}: the reply's "activeQuizEventIds" when it is a list of objects.
    static void fetchActiveQuizListWithSessoinIDs(const std::vector<std::int64_t>& sessionIDs,
                                                 ActiveQuizCompletion completion);
};

// Asks for the events list again every 30 s while the back end answers 204. Timers on the main
// run loop; arming cancels the pending timer, so retries never pile up.
class NUVEventsFetchRetryController : public std::enable_shared_from_this<NUVEventsFetchRetryController> {
public:
    static constexpr double RetryInterval = 30;

    static std::shared_ptr<NUVEventsFetchRetryController> sharedInstance();
    // Main thread.
    void start();
    void stop();
    bool isWaiting() const;

private:
    NUVEventsFetchRetryController() = default;
    void retry();
    std::shared_ptr<platform::Timer> pollTimer_;
};

}  // namespace zova
