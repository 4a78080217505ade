/*
 * Takes batches of metrics events, checks each event's checksum and records every request, refused
 * ones included, for callers to inspect. A request is numbered, judged and recorded under one hold
 * of the lock, and may then wait until letThrough() or reset() releases it. One condition variable
 * carries both arrivals to waitForReceived() and releases to held requests, so each signal wakes
 * all waiters.
 */
#include "tools/backend/MetricsEndpoint.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "Platform/foundation/Encoding.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/storage/Bundle.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace zova::backend {

// Shared with the installed handler. The salt and reply stay as constructed; the other fields
// change under the mutex.
struct MetricsEndpoint::State {
    std::string salt;
    std::string reply;
    mutable std::mutex mutex;
    // The number of the latest request, so the first one is 1.
    std::size_t received = 0;
    std::map<std::size_t, BackendReply> failures;
    bool emptyBody = false;
    // Requests after this many wait until it grows or is gone.
    std::optional<std::size_t> passing;
    std::condition_variable changed;
    std::vector<MetricsBatch> batches;
};

namespace {

std::string errorReply(const char* code, const char* message) {
    return platform::JSON::write(platform::Dictionary{{"errorCode", code}, {"message", message}}).value_or("{}");
}

// The event's batch entry, or nothing when the body is not {"events": [objects...]}.
std::optional<std::vector<platform::Dictionary>> eventsOf(const std::string& body) {
    auto parsed = platform::JSON::parse(body);
    if (!parsed || !parsed->dictionary()) return std::nullopt;
    const platform::Array* events = (*parsed)["events"].array();
    if (!events) return std::nullopt;
    std::vector<platform::Dictionary> result;
    for (const auto& event : *events) {
        // One entry that is not an object spoils the whole batch, while an empty list is a valid
        // batch of none.
        if (!event.dictionary()) return std::nullopt;
        result.push_back(*event.dictionary());
    }
    return result;
}

}  // namespace

std::vector<std::string> MetricsBatch::uuids() const {
    std::vector<std::string> result;
    // A missing UUID gives an empty text, so the result keeps one entry for each event.
    for (const auto& event : events) result.push_back(event["UUID"].textValue().value_or(""));
    return result;
}

std::string MetricsEndpoint::bundleSalt() {
    // Without the key the salt is empty, and checksumMatches() then fails each event.
    return platform::Bundle::main()->infoDictionary()[SaltKey].textValue().value_or("");
}

std::string MetricsEndpoint::defaultReply() {
    std::string path = DemoTenant::defaultDataDirectory() + "/metrics.json";
    auto bytes = platform::readFile(path);
    if (!bytes) throw std::runtime_error("metrics endpoint: cannot read " + path);
    return std::string(bytes->begin(), bytes->end());
}

MetricsEndpoint::MetricsEndpoint(std::string salt, std::string reply) : state_(std::make_shared<State>()) {
    state_->salt = std::move(salt);
    state_->reply = std::move(reply);
}

bool MetricsEndpoint::checksumMatches(const platform::Dictionary& event, const std::string& salt) {
    auto checksum = event["checksum"].textValue();
    auto uuid = event["UUID"].textValue();
    auto timestamp = event["timestamp"].numberValue();
    if (!checksum || !uuid || !timestamp || salt.empty()) return false;
    // Name "open", salt "s", UUID "u1" and timestamp 12.9 give "opensu112": the fraction is cut
    // off, and a missing name counts as empty.
    std::string text = event["eventName"].textValue().value_or("") + salt + *uuid +
                       std::to_string(static_cast<long long>(*timestamp));
    return platform::Hex::encode(platform::Digest::sha1(text)) == *checksum;
}

void MetricsEndpoint::install(LocalBackend& backend, std::optional<std::string> authToken) const {
    backend.setHandler("POST", Path, [state = state_, authToken](const RecordedRequest& request) {
        MetricsBatch batch;
        batch.authToken = request.header("Auth-Token");
        std::unique_lock lock(state->mutex);
        // The lock stays held from here until the batch is recorded, so whoever sees the count
        // also finds the batch.
        std::size_t number = ++state->received;
        // Recorded on arrival; a held request is answered once let through.
        auto record = [&](BackendReply reply) {
            state->batches.push_back(std::move(batch));
            state->changed.notify_all();
            // Waiting gives up the lock, so other requests and the control methods can go on. With
            // passing at 2, requests 1 and 2 are answered and 3 waits.
            state->changed.wait(lock, [&state, number] { return !state->passing || number <= *state->passing; });
            return reply;
        };
        // Skipped when install() was given no token. A batch refused here is recorded without its
        // events.
        if (authToken && batch.authToken != authToken)
            return record(BackendReply::json(errorReply("UNAUTHORIZED", "Sign in first."), 401));
        auto events = eventsOf(request.body);
        if (!events) return record(BackendReply::json(errorReply("BAD_REQUEST", "Not a batch of events."), 400));
        batch.events = std::move(*events);
        for (const auto& event : batch.events)
            if (!checksumMatches(event, state->salt)) batch.invalidChecksums.push_back(event["UUID"].textValue().value_or(""));
        batch.checksumsValid = batch.invalidChecksums.empty();
        // Set failures come after the 401 and 400 checks and do not override them. The reply is
        // copied into record(), so reset() may clear the map during the wait.
        if (auto failure = state->failures.find(number); failure != state->failures.end()) return record(failure->second);
        // An event that fails the check is dropped, not the batch: a refusal would keep it in the
        // app and hold up every later batch behind it.
        batch.accepted = true;
        if (state->emptyBody) return record(BackendReply{});
        return record(BackendReply::json(state->reply));
    });
}

void MetricsEndpoint::failRequest(std::size_t number, BackendReply reply) const {
    std::lock_guard lock(state_->mutex);
    // A second reply for the same number replaces the first; a number already received is not
    // answered again.
    state_->failures[number] = std::move(reply);
}

void MetricsEndpoint::answerWithEmptyBody(bool empty) const {
    std::lock_guard lock(state_->mutex);
    state_->emptyBody = empty;
}

void MetricsEndpoint::letThrough(std::optional<std::size_t> count) const {
    {
        std::lock_guard lock(state_->mutex);
        // Zero holds every new request, and no value releases them all.
        state_->passing = count;
    }
    state_->changed.notify_all();
}

std::size_t MetricsEndpoint::received() const {
    std::lock_guard lock(state_->mutex);
    return state_->received;
}

bool MetricsEndpoint::waitForReceived(std::size_t count, double timeoutSeconds) const {
    std::unique_lock lock(state_->mutex);
    // True at once when the count is already reached, false when the time runs out first.
    return state_->changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                    [this, count] { return state_->received >= count; });
}

std::vector<MetricsBatch> MetricsEndpoint::batches() const {
    std::lock_guard lock(state_->mutex);
    return state_->batches;
}

std::vector<std::string> MetricsEndpoint::acceptedUUIDs() const {
    std::vector<std::string> result;
    // Works on the copy that batches() returns, without the lock. The filter goes by UUID: if two
    // events of a batch share one and either fails, both are left out.
    for (const auto& batch : batches())
        if (batch.accepted)
            for (auto& uuid : batch.uuids())
                if (std::find(batch.invalidChecksums.begin(), batch.invalidChecksums.end(), uuid) ==
                    batch.invalidChecksums.end())
                    result.push_back(std::move(uuid));
    return result;
}

void MetricsEndpoint::reset() const {
    std::lock_guard lock(state_->mutex);
    state_->received = 0;
    state_->failures.clear();
    state_->emptyBody = false;
    state_->batches.clear();
    // Dropping the limit frees the held requests, which still get their replies though their
    // batches are gone.
    state_->passing.reset();
    state_->changed.notify_all();
}

}  // namespace zova::backend
