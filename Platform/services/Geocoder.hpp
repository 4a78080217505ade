#pragma once
// Places from addresses and addresses from positions, over the process's LocationProvider. Called
// on the main thread; every completion runs on the main queue, exactly once, also when the request
// is refused. One request at a time per geocoder (forward or reverse): a request while another is
// unanswered fails at once with ErrorBusy, and the running one still answers. Errors are in
// LocationManager's domain.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/services/Location.hpp"

namespace platform {

class Geocoder {
public:
    using Completion = std::function<void(const std::vector<Placemark>& places, const std::optional<Error>& error)>;
    // No place matched (or the text was blank): no placemarks with this code.
    static constexpr std::int64_t ErrorNoResult = 2;
    // This geocoder is still answering an earlier request.
    static constexpr std::int64_t ErrorBusy = 3;

    Geocoder();
    std::string_view className() const { return "Geocoder"; }

    // The places the address names, best first; none matching (or a blank text) is ErrorNoResult.
    void geocodeAddressString(const std::string& address, Completion completion);
    // The places at a position as the provider answers them (possibly none without an error).
    void reverseGeocodeLocation(const Location& location, Completion completion);
    // Whether a request is waiting for its answer.
    bool isGeocoding() const;

private:
    struct State;
    // Takes the one request slot, or answers `completion` with ErrorBusy; the completion to hand
    // the provider (it frees the slot and hops to main; with `noneIsNoResult` an answer without
    // places and without an error becomes ErrorNoResult).
    std::optional<Completion> begin(Completion completion, bool noneIsNoResult);
    std::shared_ptr<State> state_;
};

}  // namespace platform
