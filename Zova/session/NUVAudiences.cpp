/*
 * Turns the server's reply into a sorted list of audiences and answers questions about it by
 * region. Building pairs each audience with the locale list of its region, sorts that list, then
 * sorts the audiences, and the later answers keep this order. The record's mutex covers the list
 * and the caches together, so an answer is computed and stored in one locked step. Regions and
 * titles are cached on first request, while the audiences of a region are gathered anew each time.
 */
#include "Zova/session/NUVAudiences.hpp"

#include <algorithm>

#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova {

namespace {

// An entry that is no dictionary, or has no description text, gives an empty optional, which
// compares less than any text and so sorts first.
std::optional<std::string> localeDescription(const platform::Value& entry) {
    const platform::Dictionary* locale = entry.dictionary();
    return locale ? NUVJSONFields(*locale).text("localeDesc") : std::nullopt;
}

}  // namespace

std::shared_ptr<NUVAudiences> NUVAudiences::initWithData(const platform::Dictionary& reply) {
    auto record = std::make_shared<NUVAudiences>();
    NUVJSONFields in(reply);
    const platform::Array* audiences = in.array("audiences");
    // A reply without the array yields an empty record, not a null pointer.
    if (!audiences) return record;
    const platform::Dictionary* geoLocales = in.dictionary("geoLocales");
    for (const platform::Value& element : *audiences) {
        const platform::Dictionary* data = element.dictionary();
        if (!data) continue;
        std::optional<platform::Value> locales;
        auto geo = NUVJSONFields(*data).text("geo");
        // The region's text is the key into the locale table. Without a region, a table or an
        // array under that key, the audience is still added, with no locales.
        if (geo && geoLocales)
            if (const platform::Array* list = NUVJSONFields(*geoLocales).array(*geo)) {
                // Sorted on a copy, since the reply is read-only and several audiences of one
                // region read the same list from it.
                platform::Array sorted = *list;
                std::stable_sort(sorted.begin(), sorted.end(), [](const platform::Value& a, const platform::Value& b) {
                    return localeDescription(a) < localeDescription(b);
                });
                locales = platform::Value(std::move(sorted));
            }
        // No lock is taken while building, because no other thread can hold this record before it
        // is returned.
        record->audiences_.push_back(NUVAudience::initWithData(*data, std::move(locales)));
    }
    std::stable_sort(record->audiences_.begin(), record->audiences_.end(),
                     [](const std::shared_ptr<NUVAudience>& a, const std::shared_ptr<NUVAudience>& b) {
                         // Title decides only within one region. For example EU/Beta, no
                         // region/Zeta and EU/Alpha end up as Zeta, Alpha, Beta.
                         if (a->geo != b->geo) return a->geo < b->geo;
                         return a->audienceTitle < b->audienceTitle;
                     });
    return record;
}

NUVAudiences::Audiences NUVAudiences::audiences() const {
    std::lock_guard lock(mutex_);
    return audiences_;
}

void NUVAudiences::setAudiences(Audiences audiences) {
    std::lock_guard lock(mutex_);
    audiences_ = std::move(audiences);
}

std::vector<std::string> NUVAudiences::allGeos() {
    std::lock_guard lock(mutex_);
    // The optional tells "not computed yet" from "computed and empty", so an empty result is not
    // worked out again.
    if (!allGeosArray_) {
        std::vector<std::string> geos;
        for (const auto& audience : audiences_)
            if (audience && audience->geo && std::find(geos.begin(), geos.end(), *audience->geo) == geos.end())
                geos.push_back(*audience->geo);
        allGeosArray_ = std::move(geos);
    }
    return *allGeosArray_;
}

std::vector<std::string> NUVAudiences::allAudienceTitles() {
    std::lock_guard lock(mutex_);
    if (!allAudienceTitlesArray_) {
        std::vector<std::string> titles;
        for (const auto& audience : audiences_)
            if (audience && audience->audienceTitle) titles.push_back(*audience->audienceTitle);
        allAudienceTitlesArray_ = std::move(titles);
    }
    return *allAudienceTitlesArray_;
}

// Takes no lock itself: the callers already hold the mutex, which is not recursive, so locking
// here again would be undefined behaviour. An audience without a region matches no text, not even
// an empty one.
NUVAudiences::Audiences NUVAudiences::audiencesInRegion(const std::string& geo) const {
    Audiences found;
    for (const auto& audience : audiences_)
        if (audience && audience->geo == geo) found.push_back(audience);
    return found;
}

NUVAudiences::Audiences NUVAudiences::allAudienceForGeo(const std::string& geo) const {
    std::lock_guard lock(mutex_);
    return audiencesInRegion(geo);
}

std::vector<std::string> NUVAudiences::allAudienceTitlesForGeo(const std::string& geo) {
    std::lock_guard lock(mutex_);
    auto cached = allAudienceTitlesForGeoDictionary_.find(geo);
    if (cached != allAudienceTitlesForGeoDictionary_.end()) return cached->second;
    std::vector<std::string> titles;
    // The region search has already dropped null pointers, so the audience can be used unchecked
    // here.
    for (const auto& audience : audiencesInRegion(geo))
        if (audience->audienceTitle) titles.push_back(*audience->audienceTitle);
    // A region that matches nothing is cached as well, with an empty list.
    return allAudienceTitlesForGeoDictionary_.emplace(geo, std::move(titles)).first->second;
}

std::vector<platform::Value> NUVAudiences::allLocalesForGeo(const std::string& geo) {
    std::lock_guard lock(mutex_);
    auto cached = allLocalesForGeoDictionary_.find(geo);
    if (cached != allLocalesForGeoDictionary_.end()) return cached->second;
    std::vector<platform::Value> locales;
    for (const auto& audience : audiencesInRegion(geo)) {
        // Locales that are missing or not an array add nothing, and the other audiences still
        // count.
        const platform::Array* list = audience->locales ? audience->locales->array() : nullptr;
        if (!list) continue;
        for (const platform::Value& entry : *list)
            if (std::find(locales.begin(), locales.end(), entry) == locales.end()) locales.push_back(entry);
    }
    return allLocalesForGeoDictionary_.emplace(geo, std::move(locales)).first->second;
}

std::shared_ptr<NUVAudiences> NUVAudiences::initWithCoder(const platform::KeyedUnarchiver& coder) {
    auto record = std::make_shared<NUVAudiences>();
    if (auto audiences = coder.decodeObjects<NUVAudience>(AudiencesKey)) record->audiences_ = std::move(*audiences);
    return record;
}

void NUVAudiences::encodeWithCoder(platform::KeyedArchiver& coder) const {
    // Holds the lock throughout encoding so the list cannot be replaced midway.
    std::lock_guard lock(mutex_);
    coder.encodeObjects(AudiencesKey, audiences_);
}

}  // namespace zova
