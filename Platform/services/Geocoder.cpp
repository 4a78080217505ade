/*
 * Passes address and position lookups to the process's location provider and brings each answer
 * back to the main queue. Both kinds of request first claim a single busy flag through begin,
 * which returns a wrapped completion or refuses. Calling that wrapper is the only thing that frees
 * the flag, so every path that gets one must call it.
 */
#include "Platform/services/Geocoder.hpp"

#include <atomic>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/LocationManager.hpp"

namespace platform {

// Held by shared pointer and captured in the wrapped completion, so an answer that arrives after
// the Geocoder is gone still has a valid flag to clear.
struct Geocoder::State {
    std::atomic<bool> busy{false};
};

namespace {

// Used for refusals; it leaves the busy flag alone because that belongs to the request still
// running.
void answerOnMain(Geocoder::Completion completion, std::vector<Placemark> places, std::optional<Error> error) {
    DispatchQueue::main()->async([completion = std::move(completion), places = std::move(places),
                                  error = std::move(error)] {
        if (completion) completion(places, error);
    });
}

Error noResult() {
    return makeError(LocationManager::ErrorDomain, Geocoder::ErrorNoResult, "No place matches the request");
}

}  // namespace

Geocoder::Geocoder() : state_(std::make_shared<State>()) {}

bool Geocoder::isGeocoding() const { return state_->busy.load(); }

std::optional<Geocoder::Completion> Geocoder::begin(Completion completion, bool noneIsNoResult) {
    // The exchange tests and claims in one step, so two callers cannot both get the slot. When it
    // was already taken, writing true again changes nothing.
    if (state_->busy.exchange(true)) {
        answerOnMain(std::move(completion), {},
                     makeError(LocationManager::ErrorDomain, ErrorBusy, "The geocoder is answering another request"));
        return std::nullopt;
    }
    // The slot is freed on main just before the caller hears the answer, so its completion may
    // start the next request.
    return [state = state_, completion = std::move(completion), noneIsNoResult](const std::vector<Placemark>& places,
                                                                const std::optional<Error>& error) {
        DispatchQueue::main()->async([state, completion, places, error, noneIsNoResult] {
            // Cleared before the null check, so a request made without a completion frees the slot
            // too.
            state->busy = false;
            if (!completion) return;
            if (!error && places.empty() && noneIsNoResult) completion({}, noResult());
            else completion(error ? std::vector<Placemark>{} : places, error);
        });
    };
}

void Geocoder::geocodeAddressString(const std::string& address, Completion completion) {
    auto finish = begin(std::move(completion), true);
    if (!finish) return;
    // Blank text never reaches the provider. It still goes through finish, which frees the slot
    // and turns the empty answer into ErrorNoResult.
    if (Text::trimmingWhitespaceAndNewlines(address).empty()) {
        (*finish)({}, std::nullopt);
        return;
    }
    LocationManager::provider()->geocodeAddress(
        address, [finish = std::move(*finish)](std::vector<Placemark> places, std::optional<Error> error) {
            finish(places, error);
        });
}

void Geocoder::reverseGeocodeLocation(const Location& location, Completion completion) {
    // With false, an empty answer without an error reaches the caller unchanged.
    auto finish = begin(std::move(completion), false);
    if (!finish) return;
    LocationManager::provider()->reverseGeocode(
        location, [finish = std::move(*finish)](std::vector<Placemark> places, std::optional<Error> error) {
            finish(places, error);
        });
}

}  // namespace platform
