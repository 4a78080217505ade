#pragma once
// A location source read from a table of our own (JSON): the authorisation it grants, the fixes
// it gives (in turn, the last one again and again) and the places it knows. Tests give it their
// table; the app installs the container's "Library/Application Support/Places.json" at launch when
// there is one (the demo writes its tenant's venues there), and without one nothing changes.
//
//   {"authorization": "whenInUse",        notDetermined (default), restricted, denied, always, whenInUse
//    "fixes": [{"latitude": 47.3769, "longitude": 8.5417, "horizontalAccuracy": 20}],
//    "places": [{"address": "Rämistrasse 101, 8092 Zürich, Switzerland",
//                "latitude": 47.3769, "longitude": 8.5417, "name": "Main campus",
//                "thoroughfare": "Rämistrasse 101", "postalCode": "8092", "locality": "Zürich",
//                "administrativeArea": "ZH", "country": "Switzerland", "isoCountryCode": "CH"}]}
//
// Forward geocoding gives every place whose address is the same as the asked one after both are
// normalised (normalizedAddress), in table order. Reverse geocoding gives the nearest place within
// ReverseRadius metres, else ErrorNoResult. A fix carries the clock's time. Answers at once on the
// caller's thread; any thread.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/services/LocationProvider.hpp"

namespace platform {

class TableLocationProvider final : public LocationProvider {
public:
    static constexpr const char* ErrorDomain = "platform.PlacesTable";
    // Not JSON, or a field missing, of the wrong type or out of range.
    static constexpr std::int64_t ErrorInvalidTable = 1;
    // Larger than the limits below.
    static constexpr std::int64_t ErrorTableTooLarge = 2;
    static constexpr std::size_t MaximumFileBytes = 4 << 20;
    static constexpr std::size_t MaximumPlaces = 10000;
    static constexpr std::size_t MaximumFixes = 1000;
    static constexpr double ReverseRadius = 1000;
    static constexpr const char* FileName = "Places.json";

    // The table, or nothing with an error that names what is wrong.
    static std::shared_ptr<TableLocationProvider> fromJSON(std::string_view json, Error* error = nullptr);
    static std::shared_ptr<TableLocationProvider> fromFile(const std::string& path, Error* error = nullptr);
    // <container>/Library/Application Support/Places.json.
    static std::string containerTablePath();
    // Installs the container's table as the process's provider; false when there is none (nothing
    // changes) or it is damaged (nothing changes, the error is logged and given out).
    static bool installFromContainer(Error* error = nullptr);

    // Case folded (full lower case), the words as the text engine finds them with the punctuation
    // inside them dropped, one space between: "12 Rue de  Rivoli,Paris." is "12 rue de rivoli paris".
    static std::string normalizedAddress(std::string_view address);

    std::string_view className() const { return "TableLocationProvider"; }
    std::size_t placeCount() const { return places_.size(); }

    LocationAuthorizationStatus authorizationStatus() const override { return status_; }
    void requestLocation(FixCompletion completion) override;
    void reverseGeocode(const Location& location, PlacesCompletion completion) override;
    void geocodeAddress(const std::string& address, PlacesCompletion completion) override;

private:
    struct Entry {
        std::string key;
        Placemark place;
    };
    TableLocationProvider() = default;

    LocationAuthorizationStatus status_ = LocationAuthorizationStatus::NotDetermined;
    std::vector<Location> fixes_;
    std::vector<Entry> places_;
    std::atomic<std::size_t> nextFix_{0};
};

}  // namespace platform
