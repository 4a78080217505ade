/*
 * Writes the three alert lists to the server and reads them back, using the same path and keys.
 * Writes go through a serial queue whose job blocks until its request is answered or times out, so
 * a later write normally starts after the earlier one has finished. Reads skip that queue and do
 * not wait for pending writes. Lists of the wrong shape are reported as none rather than in part.
 */
#include "Zova/alerts/data/NUVAlertsNetworkService.hpp"

#include <utility>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/api/NUVOutcome.hpp"

namespace zova {
namespace {

// A list that is none becomes an empty array, so the body carries all three keys in every write.
platform::Array alertIDsArray(const std::optional<NUVAlertsNetworkService::AlertIDs>& ids) {
    platform::Array array;
    if (ids) {
        array.reserve(ids->size());
        for (const auto& id : *ids) array.emplace_back(id);
    }
    return array;
}

// A list of texts only: one element of another type makes the whole list none.
std::optional<NUVAlertsNetworkService::AlertIDs> alertIDsOf(const platform::Value* value) {
    // A null pointer, meaning the key was absent, and a value that is not an array both give none.
    // An empty array gives an empty list instead, so the two cases stay distinct for the caller.
    const platform::Array* array = value ? value->array() : nullptr;
    if (!array) return std::nullopt;
    NUVAlertsNetworkService::AlertIDs ids;
    ids.reserve(array->size());
    for (const auto& element : *array) {
        const std::string* text = element.text();
        // For example, ["a", 5] gives none, not ["a"].
        if (!text) return std::nullopt;
        ids.push_back(*text);
    }
    return ids;
}

std::optional<platform::Array> badgeAlertsOf(const platform::Value* value) {
    const platform::Array* array = value ? value->array() : nullptr;
    if (!array) return std::nullopt;
    // Only the type of each element is checked; the fields inside the dictionaries are left to
    // whoever reads them.
    for (const auto& element : *array)
        if (!element.dictionary()) return std::nullopt;
    return *array;
}

}  // namespace

std::shared_ptr<platform::DispatchQueue> NUVAlertsNetworkService::updaterQueue() {
    // The platform's serial queues share one pool without priorities: the utility class of this
    // queue has nothing to select.
    static const std::shared_ptr<platform::DispatchQueue> queue = platform::DispatchQueue::serial(UpdaterQueueLabel);
    return queue;
}

void NUVAlertsNetworkService::updateAlerts(std::optional<AlertIDs> dismissedAlertIDs,
                                           std::optional<platform::Array> badgeAlerts,
                                           std::optional<AlertIDs> createdAlertIDs, UpdateCompletion completion) {
    // The arguments are moved into the job, so the call returns at once and later changes to the
    // caller's lists do not affect this write.
    updaterQueue()->async([dismissed = std::move(dismissedAlertIDs), badges = std::move(badgeAlerts),
                           created = std::move(createdAlertIDs), completion = std::move(completion)] {
        platform::Dictionary body{{DismissedAlertsKey, alertIDsArray(dismissed)},
                                  {BadgeAlertsKey, badges.value_or(platform::Array{})},
                                  {CreatedAlertsKey, alertIDsArray(created)}};
        // Shared between this job and both handlers, because a reply may arrive after the job has
        // timed out and ended; the semaphore must still exist then.
        auto answered = std::make_shared<platform::DispatchSemaphore>(0);
        // Counted from the start of this job, so time spent waiting behind earlier writes does not
        // use up the limit.
        auto deadline = platform::Clock::shared().now().addingTimeInterval(UpdateTimeout);
        // Both handlers run on the completion queue; the caller hears first, then the queue moves.
        sharedService()->POST(
            appendBaseName(AdhocAlertsStatePath), platform::Value(std::move(body)),
            [completion, answered](const TaskPointer&, const std::optional<platform::Value>&) {
                callIfGiven(completion, std::nullopt);
                answered->signal();
            },
            [completion, answered](const TaskPointer&, const platform::Error& error) {
                callIfGiven(completion, error);
                answered->signal();
            });
        // Blocks the updater queue, which is what holds back the next write. An error reply
        // signals too, so this branch means "answered", not "succeeded". On a timeout the request
        // is not cancelled: the queue moves on, and a late answer still reaches the completion.
        if (answered->waitUntil(deadline)) {
            NUVConsole::write(NUVConsole::Level::Info, CompletedMessage);
        } else {
            NUVConsole::write(NUVConsole::Level::Info,
                              std::string(TimedOutMessage) + platform::Clock::shared().now().description());
            NUVConsole::write(NUVConsole::Level::Info, CompletedWithTimeoutMessage);
        }
    });
}

void NUVAlertsNetworkService::fetchAdhocAlertsState(FetchCompletion completion) {
    sharedService()->GET(
        appendBaseName(AdhocAlertsStatePath), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* state = reply ? reply->dictionary() : nullptr;
            // A reply that is no dictionary is not reported as an error: the completion gets none
            // for all three lists and for the error.
            if (!state) return callIfGiven(completion, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
            // Each list is judged by itself, so a malformed one comes out as none while the other
            // two are still delivered.
            callIfGiven(completion, alertIDsOf(state->find(DismissedAlertsKey)), badgeAlertsOf(state->find(BadgeAlertsKey)),
                        alertIDsOf(state->find(CreatedAlertsKey)), std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) {
            callIfGiven(completion, std::nullopt, std::nullopt, std::nullopt, error);
        });
}

}  // namespace zova
