/*
 * Turns a JSON table into a location source that answers from memory. fromFile checks the size and
 * reads the bytes, fromJSON checks the content and builds a provider, and installFromContainer
 * hands a good one to LocationManager. Loading is all or nothing: the first fault ends it and no
 * provider comes out. Afterwards only the fix counter changes, and it is atomic, so requests take
 * no lock. Addresses are normalised both on loading and on asking, so the two keys compare as
 * plain strings.
 */
#include "Platform/services/TableLocationProvider.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/services/Geocoder.hpp"
#include "Platform/services/LocationManager.hpp"
#include "Platform/services/SystemLog.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"

namespace platform {

namespace {

// The names are matched exactly, so "WhenInUse" is refused.
constexpr std::pair<const char*, LocationAuthorizationStatus> tableStatuses[] = {
    {"notDetermined", LocationAuthorizationStatus::NotDetermined},
    {"restricted", LocationAuthorizationStatus::Restricted},
    {"denied", LocationAuthorizationStatus::Denied},
    {"always", LocationAuthorizationStatus::AuthorizedAlways},
    {"whenInUse", LocationAuthorizationStatus::AuthorizedWhenInUse},
};

// Longer texts are refused: an address or a name is a line, not a document.
constexpr std::size_t MaximumTextBytes = 1000;

Error tableError(std::int64_t code, const std::string& what) {
    return makeError(TableLocationProvider::ErrorDomain, code, "Places table: " + what);
}

// Apostrophes and points that the word rules keep inside words ("o'neil", "st.gallen").
bool isPunctuationInsideWord(char32_t c) {
    return (c < 0x80 && c > 0x20 && c != 0x7F && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') &&
            !(c >= 'A' && c <= 'Z')) ||
           c == 0x00B7 || c == 0x2018 || c == 0x2019 || c == 0x2024 || c == 0x2027 || c == 0xFF07 || c == 0xFF0E;
}

// Works on UTF-16 units because marks such as U+2019 take several bytes in UTF-8. Surrogates are
// not among the dropped units, so characters beyond U+FFFF stay whole. A word made only of such
// marks comes back empty.
std::string withoutPunctuation(const std::string& word) {
    std::u16string units = Text::toUTF16(word);
    std::u16string kept;
    for (char16_t unit : units)
        if (!isPunctuationInsideWord(unit)) kept.push_back(unit);
    return Text::fromUTF16(kept);
}

// The reader of one object of the table: each field checked, the first fault kept.
class FieldReader {
public:
    // Holds references to the object and to the caller's fault, so both must outlive the reader.
    // The fault is shared with the loading loop, which is how a bad entry stops it.
    FieldReader(const Value& object, std::string where, std::optional<Error>& fault)
        : object_(object), where_(std::move(where)), fault_(fault) {
        if (!object.isDictionary()) fail("is not an object");
    }

    // An absent key and a null count the same, and are a fault only when required. Nothing is also
    // returned after a fault, so the caller must ask ok() before relying on the result.
    std::optional<std::string> text(const char* key, bool required = false) {
        const Value* value = object_.find(key);
        if (!value || value->isNull()) {
            if (required) fail("has no \"" + std::string(key) + "\"");
            return std::nullopt;
        }
        auto text = value->textValue();
        if (!text) return fail("\"" + std::string(key) + "\" is not text"), std::nullopt;
        if (text->size() > MaximumTextBytes) return fail("\"" + std::string(key) + "\" is too long"), std::nullopt;
        return text;
    }

    // Both bounds are allowed values. The fallback stands in for an absent or null field only; a
    // value of the wrong type or out of range is still a fault, and the 0 returned with it is a
    // mere placeholder.
    double number(const char* key, double low, double high, std::optional<double> fallback = std::nullopt) {
        const Value* value = object_.find(key);
        if (!value || value->isNull()) {
            if (!fallback) fail("has no \"" + std::string(key) + "\"");
            return fallback.value_or(0);
        }
        auto number = value->numberValue();
        // Written as "not within" rather than "below or above" so that NaN, for which every
        // comparison is false, is refused too.
        if (!number || !(*number >= low && *number <= high)) {
            fail("\"" + std::string(key) + "\" is not a number from " + std::to_string(int(low)) + " to " +
                 std::to_string(int(high)));
            return 0;
        }
        return *number;
    }

    bool ok() const { return !fault_; }

private:
    void fail(const std::string& what) {
        // A second fix without a latitude reads: Places table: fix 2 has no "latitude".
        if (!fault_) fault_ = tableError(TableLocationProvider::ErrorInvalidTable, where_ + " " + what);
    }
    const Value& object_;
    std::string where_;
    std::optional<Error>& fault_;
};

// Null means either that there is no such list, which is allowed, or that it was refused; only the
// fault tells them apart. The result points into the table, which must outlive it. Exactly the
// limit is still accepted.
const Array* listOf(const Value& table, const char* key, std::size_t limit, std::optional<Error>& fault) {
    const Value* value = table.find(key);
    if (!value || value->isNull()) return nullptr;
    if (!value->isArray()) {
        fault = tableError(TableLocationProvider::ErrorInvalidTable, "\"" + std::string(key) + "\" is not a list");
        return nullptr;
    }
    if (value->array()->size() > limit) {
        fault = tableError(TableLocationProvider::ErrorTableTooLarge,
                           "more than " + std::to_string(limit) + " entries in \"" + key + "\"");
        return nullptr;
    }
    return value->array();
}

}  // namespace

std::string TableLocationProvider::normalizedAddress(std::string_view address) {
    std::string out;
    for (const auto& word : Text::words(Text::lowercased(address))) {
        std::string kept = withoutPunctuation(word);
        // Skipped before the space is added, so a key has no doubled or trailing space.
        if (kept.empty()) continue;
        if (!out.empty()) out += ' ';
        out += kept;
    }
    return out;
}

std::shared_ptr<TableLocationProvider> TableLocationProvider::fromJSON(std::string_view json, Error* error) {
    auto refuse = [&](Error fault) -> std::shared_ptr<TableLocationProvider> {
        if (error) *error = std::move(fault);
        return nullptr;
    };
    // Checked before parsing, so an oversized text costs no parse.
    if (json.size() > MaximumFileBytes)
        return refuse(tableError(ErrorTableTooLarge, "larger than " + std::to_string(MaximumFileBytes) + " bytes"));
    Error parseError;
    auto table = JSON::parse(json, &parseError);
    if (!table) return refuse(tableError(ErrorInvalidTable, "not JSON (" + parseError.localizedDescription() + ")"));
    if (!table->isDictionary()) return refuse(tableError(ErrorInvalidTable, "the table is not an object"));

    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<TableLocationProvider> provider(new TableLocationProvider());
    std::optional<Error> fault;
    // A table without this key keeps NotDetermined; a key that is there must hold one of the known
    // names.
    if (const Value* status = table->find("authorization")) {
        auto name = status->textValue();
        bool known = false;
        for (const auto& [text, value] : tableStatuses)
            if (name && *name == text) provider->status_ = value, known = true;
        if (!known) return refuse(tableError(ErrorInvalidTable, "\"authorization\" is not one of notDetermined, restricted, "
                                                                "denied, always, whenInUse"));
    }
    if (const Array* fixes = listOf(*table, "fixes", MaximumFixes, fault)) {
        for (std::size_t i = 0; i < fixes->size() && !fault; ++i) {
            FieldReader read((*fixes)[i], "fix " + std::to_string(i + 1), fault);
            Location fix;
            fix.latitude = read.number("latitude", -90, 90);
            fix.longitude = read.number("longitude", -180, 180);
            // Without an accuracy, the fix gets 10.
            fix.horizontalAccuracy = read.number("horizontalAccuracy", 0, 1e7, 10.0);
            if (read.ok()) provider->fixes_.push_back(fix);
        }
    }
    // The places are not looked at after a fault in the fixes: listOf assigns its fault
    // unconditionally and would replace the first one.
    if (const Array* places = !fault ? listOf(*table, "places", MaximumPlaces, fault) : nullptr) {
        provider->places_.reserve(places->size());
        for (std::size_t i = 0; i < places->size() && !fault; ++i) {
            FieldReader read((*places)[i], "place " + std::to_string(i + 1), fault);
            auto address = read.text("address", true);
            Location at;
            at.latitude = read.number("latitude", -90, 90);
            at.longitude = read.number("longitude", -180, 180);
            Placemark place;
            place.location = at;
            place.name = read.text("name");
            place.thoroughfare = read.text("thoroughfare");
            place.postalCode = read.text("postalCode");
            place.locality = read.text("locality");
            place.administrativeArea = read.text("administrativeArea");
            place.country = read.text("country");
            place.isoCountryCode = read.text("isoCountryCode");
            // Must come before the address is dereferenced: a missing address leaves it empty and
            // sets the fault.
            if (!read.ok()) break;
            std::string key = normalizedAddress(*address);
            // An address such as "--" is present but normalises to nothing. geocodeAddress never
            // matches an empty key, so the place could not be found by its address.
            if (key.empty()) return refuse(tableError(ErrorInvalidTable, "place " + std::to_string(i + 1) + " has an empty address"));
            provider->places_.push_back({std::move(key), std::move(place)});
        }
    }
    if (fault) return refuse(*fault);
    return provider;
}

std::shared_ptr<TableLocationProvider> TableLocationProvider::fromFile(const std::string& path, Error* error) {
    auto attributes = FileManager::defaultManager().attributesOfItem(path, error);
    if (!attributes) return nullptr;
    // Looks at the size first so that a huge file is not read into memory; fromJSON then checks
    // the bytes actually read.
    if (attributes->size > MaximumFileBytes) {
        if (error) *error = tableError(ErrorTableTooLarge, path + " is larger than " + std::to_string(MaximumFileBytes) + " bytes");
        return nullptr;
    }
    auto bytes = readFile(path, error);
    if (!bytes) return nullptr;
    return fromJSON(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error);
}

std::string TableLocationProvider::containerTablePath() {
    return AppContainer::root() + "/Library/Application Support/" + FileName;
}

// The caller can tell the two false results apart by the error: it is left untouched when there is
// no table and filled when the table is refused.
bool TableLocationProvider::installFromContainer(Error* error) {
    const std::string path = containerTablePath();
    if (!FileManager::defaultManager().fileExists(path)) return false;
    // Collected locally so that the log has the reason even when the caller passes no error.
    Error fault;
    auto provider = fromFile(path, &fault);
    if (!provider) {
        static const SystemLog channel("platform", "location");
        channel.error("The places table " + path + " is not used: " + fault.localizedDescription());
        if (error) *error = std::move(fault);
        return false;
    }
    LocationManager::setProvider(provider);
    return true;
}

void TableLocationProvider::requestLocation(FixCompletion completion) {
    // Must come first: with no fixes, size() - 1 below would wrap round to a huge index.
    if (fixes_.empty()) {
        completion(std::nullopt, makeError(LocationManager::ErrorDomain, LocationManager::ErrorLocationUnknown,
                                           "The places table holds no fix"));
        return;
    }
    // Past the end the last fix repeats.
    Location fix = fixes_[std::min(nextFix_.fetch_add(1), fixes_.size() - 1)];
    // The stamp goes on a copy, so the table's own fix stays as loaded. With three fixes,
    // successive requests use indexes 0, 1, 2, 2, 2.
    fix.timestamp = Clock::shared().now();
    completion(fix, std::nullopt);
}

void TableLocationProvider::reverseGeocode(const Location& location, PlacesCompletion completion) {
    const Placemark* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (const auto& entry : places_) {
        // Dereferenced without a check because fromJSON gives every entry a location.
        double distance = entry.place.location->distanceFrom(location);
        // A place at exactly ReverseRadius still counts. Of two equally near places the earlier in
        // the table wins, as a later one must be strictly nearer.
        if (distance <= ReverseRadius && distance < best) best = distance, nearest = &entry.place;
    }
    if (!nearest) {
        completion({}, makeError(LocationManager::ErrorDomain, Geocoder::ErrorNoResult, "No known place near the position"));
        return;
    }
    completion({*nearest}, std::nullopt);
}

// An unknown address gives an empty list and no error, unlike reverseGeocode. Places that share a
// key all come out, in table order.
void TableLocationProvider::geocodeAddress(const std::string& address, PlacesCompletion completion) {
    const std::string key = normalizedAddress(address);
    std::vector<Placemark> found;
    for (const auto& entry : places_)
        if (!key.empty() && entry.key == key) found.push_back(entry.place);
    completion(std::move(found), std::nullopt);
}

}  // namespace platform
