/*
 * Fetches events and active quizzes from the server and passes events on to the persistent
 * service. A list reply is checked, events missing from it are deleted, the rest is saved, and
 * only then are the quiz poller, the observers and the caller told. A reply with the retry code
 * instead arms a one-shot timer, which asks for the list again and is armed anew by each further
 * such reply. The timer is started and stopped through the main queue.
 */
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"

#include <utility>

#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/events/data/NUVCourseActiveQSPController.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova {

namespace {

using EventsService = NUVTrainingEventsNetworksService;
using ListOutcome = NUVOutcomeOf<const std::optional<platform::Error>&>;

// Folds the two outcomes into the caller's single completion: success arrives as no error, failure
// as the error itself.
ListOutcome outcomeOf(EventsService::Completion completion) {
    return ListOutcome([completion] { callIfGiven(completion, std::nullopt); },
                   [completion](const std::optional<platform::Error>& error) { callIfGiven(completion, error); });
}

platform::Error serviceError(std::int64_t code, const char* message) { return NUVErrorAdditions::errorWithCode(code, message); }

// The list when every element is an object.
const platform::Array* eventObjectsOf(const platform::Value* value) {
    // One element that is not an object rejects the whole list, so callers can dereference each
    // element's dictionary without checking.
    const platform::Array* list = value ? value->array() : nullptr;
    if (!list) return nullptr;
    for (const platform::Value& element : *list)
        if (!element.dictionary()) return nullptr;
    return list;
}

// Every element's "id" when all are integers.
std::optional<std::vector<std::int64_t>> allIDs(const platform::Array& events) {
    std::vector<std::int64_t> IDs;
    IDs.reserve(events.size());
    for (const platform::Value& event : events) {
        auto ID = NUVJSONFields::integerOf((*event.dictionary())["id"]);
        // A partial list would be misleading, so one event without an integer id gives up on all
        // of them.
        if (!ID) return std::nullopt;
        IDs.push_back(*ID);
    }
    return IDs;
}

void handleList(const ListOutcome& outcome, const EventsService::TaskPointer& task, const std::optional<platform::Value>& reply) {
    auto response = task ? task->response() : nullptr;
    // Checked before the body, because this reply is a request to try later. The caller still gets
    // a failure at once; the retry runs on its own and does not call that completion again.
    if (response && response->statusCode == EventsService::RetryCode) {
        platform::DispatchQueue::main()->async([] { NUVEventsFetchRetryController::sharedInstance()->start(); });
        return outcome.fail(serviceError(EventsService::RetryCode, EventsService::RetryMessage));
    }
    const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
    if (!object) return outcome.fail(serviceError(EventsService::InvalidResponseCode, EventsService::InvalidResponseMessage));
    // An empty object and a missing or malformed "events" list end in the same error. An empty
    // list is valid and goes on.
    const platform::Array* events = object->empty() ? nullptr : eventObjectsOf(object->find("events"));
    if (!events) return outcome.fail(serviceError(EventsService::InvalidResponseCode, EventsService::ListMissingMessage));
    // Deletion needs every id: an event whose id could not be read would look missing. Without the
    // full set the deletion is skipped, and the save still goes ahead.
    if (auto IDs = allIDs(*events)) NUVTrainingEventsPersistentService::deleteMissingEvents(*IDs);
    bool any = !events->empty();
    // The rest waits for the save, so observers of the notification and the caller find the new
    // events stored. The poller runs only while the reply held events.
    NUVTrainingEventsPersistentService::saveFetchedEvents(*events, [outcome, any] {
        platform::DispatchQueue::main()->async([outcome, any] {
            auto poller = NUVCourseActiveQSPController::sharedInstance();
            if (any) poller->start();
            else poller->stop();
            platform::NotificationCenter::defaultCenter().post(EventsService::EventsFetchedNotification);
            outcome.succeed();
        });
    });
}

}  // namespace

// Values below 1 leave their parameter out: 500 and 20 give "olderThan=500&limit=20" after the
// scope, while -1 and 0 ask for the list without either bound.
std::string NUVTrainingEventsNetworksService::eventsListPath(std::int64_t olderThan, std::int32_t limit) {
    std::string path = appendBaseName(EventsListPath) + "?eventScope=DETAILS&";
    if (olderThan >= 1) path += "olderThan=" + std::to_string(olderThan) + "&";
    if (limit >= 1) path += "limit=" + std::to_string(limit);
    return path;
}

void NUVTrainingEventsNetworksService::fetchEventsDetailsWithOlderThan(std::int64_t olderThan, std::int32_t limit,
                                                                      Completion completion) {
    ListOutcome outcome = outcomeOf(std::move(completion));
    sharedService()->GET(
        eventsListPath(olderThan, limit), platform::Value(),
        [outcome](const TaskPointer& task, const std::optional<platform::Value>& reply) { handleList(outcome, task, reply); },
        outcome.onFailure());
}

void NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(std::int64_t eventID, Completion completion) {
    ListOutcome outcome = outcomeOf(std::move(completion));
    sharedService()->GET(
        appendBaseName(EventPathPrefix + std::to_string(eventID)), platform::Value(),
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object) return outcome.fail(serviceError(InvalidResponseCode, InvalidResponseMessage));
            // The reply is the event itself, so it is wrapped as a list of one to share the
            // import. Unlike the list fetch, this deletes nothing, posts no notification and
            // leaves the poller alone.
            NUVTrainingEventsPersistentService::saveFetchedEvents(platform::Array{*reply}, [outcome] { outcome.succeed(); });
        },
        outcome.onFailure());
}

void NUVTrainingEventsNetworksService::fetchActiveQuizListWithSessoinIDs(const std::vector<std::int64_t>& sessionIDs,
                                                                         ActiveQuizCompletion completion) {
    platform::Array IDs(sessionIDs.begin(), sessionIDs.end());
    sharedService()->POST(
        appendBaseName(ActiveQuizPath), platform::Value(platform::Dictionary{{"sessionIds", std::move(IDs)}}),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* object = reply ? reply->dictionary() : nullptr;
            if (!object)
                return callIfGiven(completion, std::nullopt, serviceError(InvalidResponseCode, InvalidResponseMessage));
            const platform::Array* items = eventObjectsOf(object->find("activeQuizEventIds"));
            // A missing or malformed quiz list is passed on as no list and no error, so the caller
            // has to handle both being absent.
            callIfGiven(completion, items ? std::optional<platform::Array>(*items) : std::nullopt, std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, std::nullopt, error); });
}

std::shared_ptr<NUVEventsFetchRetryController> NUVEventsFetchRetryController::sharedInstance() {
    // Held by a shared pointer because start and retry call weak_from_this, which gives a usable
    // pointer only for an object owned that way.
    static const std::shared_ptr<NUVEventsFetchRetryController> instance(new NUVEventsFetchRetryController());
    return instance;
}

void NUVEventsFetchRetryController::start() {
    // The earlier timer is cancelled first, so repeated retry replies leave one pending attempt,
    // counted from the latest.
    if (pollTimer_) pollTimer_->invalidate();
    std::weak_ptr<NUVEventsFetchRetryController> weak = weak_from_this();
    pollTimer_ = platform::Timer::scheduledTimerWithTimeInterval(RetryInterval, false, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->retry();
    });
}

void NUVEventsFetchRetryController::stop() {
    if (pollTimer_) pollTimer_->invalidate();
    pollTimer_.reset();
}

// False once the timer has been invalidated, even if the pointer is still held.
bool NUVEventsFetchRetryController::isWaiting() const { return pollTimer_ && pollTimer_->isValid(); }

// Asks for the list without bounds. The reply passes through handleList, which is what arms the
// next attempt.
void NUVEventsFetchRetryController::retry() {
    std::weak_ptr<NUVEventsFetchRetryController> weak = weak_from_this();
    NUVTrainingEventsNetworksService::fetchEventsDetailsWithOlderThan(-1, 0, [weak](const std::optional<platform::Error>& error) {
        // A 204 has armed the next try already; any other error ends the retries.
        if (error) return;
        // Returns to the main queue, where handleList also calls start, so the timer is not
        // changed from two threads at once.
        platform::DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock()) self->stop();
        });
    });
}

}  // namespace zova
