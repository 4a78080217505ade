/*
 * Turns a place, a position and an app label into a location JSON object, leaving out what is
 * missing and falling back to the device's locale for the country.
 */
#include "Zova/telemetry/reporter/TarvishReporterLocation.hpp"

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"

namespace zova {

TarvishReporterLocation::TarvishReporterLocation(std::optional<platform::Placemark> placemark,
                                                 std::optional<platform::Location> location,
                                                 std::optional<std::string> appLocation)
    : placemark_(std::move(placemark)), location_(std::move(location)), appLocation_(std::move(appLocation)) {}

platform::Dictionary TarvishReporterLocation::jsonValue() const {
    const platform::Locale locale = platform::Locale::current();
    platform::Dictionary json;
    if (appLocation_ && !appLocation_->empty()) json.set("appContext", *appLocation_);
    json.set("locale", locale.identifier());
    if (placemark_ && placemark_->locality) json.set("city", *placemark_->locality);
    const bool placeHasCountry = placemark_ && placemark_->isoCountryCode && !placemark_->isoCountryCode->empty();
    // An empty code counts as no country. A place with code "FR" gives "FR" even on a device set
    // to the US region; without it the locale's "US" is used.
    const std::string countryCode = placeHasCountry ? *placemark_->isoCountryCode : locale.regionCode();
    if (!countryCode.empty()) json.set("isoCountryCode", countryCode);
    // Looked up in a fixed locale, so the country's name stays in English whatever language the
    // device uses.
    const std::string country = platform::Locale("en_US").localizedStringForRegionCode(countryCode);
    if (!country.empty()) json.set("country", country);
    if (placeHasCountry && placemark_->administrativeArea) json.set("state", *placemark_->administrativeArea);
    if (location_ && location_->hasValidCoordinate()) {
        json.set("lat", location_->latitude);
        json.set("long", location_->longitude);
    }
    // The abbreviation is asked for the present moment, since zones can change it with daylight
    // saving.
    json.set("timezone", platform::TimeZone::defaultTimeZone().abbreviation(platform::Clock::shared().now()));
    return json;
}

}  // namespace zova
