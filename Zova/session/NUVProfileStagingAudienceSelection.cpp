/*
 * Keeps a staging selection consistent while it is edited, and moves it to and from a keyed
 * archive. Audiences and locale belong to one region, so changing the region or switching staging
 * off drops them, while the plain setters in the header cascade to nothing. Audiences are matched
 * by ID, not by pointer.
 */
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"

#include "Zova/session/NUVAudience.hpp"
#include "Zova/session/internal/ArchiveFields.hpp"

namespace zova {

namespace {

// An absent ID compares unequal to every number, so a null audience or one without an ID never
// matches, not even for 0.
bool hasID(const std::shared_ptr<const NUVAudience>& audience, std::int64_t audienceID) {
    return audience && audience->audienceID == audienceID;
}

}  // namespace

// Switching on only sets the flag. Switching off keeps the region, its audience list and the
// spotlight choice.
void NUVProfileStagingAudienceSelection::setStagingON(bool on) {
    isStagingOn = on;
    if (on) return;
    selectedAudiences.clear();
    locale.reset();
    scope.reset();
    scopeTitle.reset();
}

void NUVProfileStagingAudienceSelection::setGeo(std::optional<std::string> newGeo) {
    // Compared before the new region is stored, since afterwards both would be equal. Setting "US"
    // over "US" keeps the selection; setting nothing over nothing clears it.
    if (!geo || !newGeo || *geo != *newGeo) {
        selectedAudiences.clear();
        locale.reset();
    }
    geo = std::move(newGeo);
}

// Duplicates are not filtered out; an audience added twice has to be removed twice.
void NUVProfileStagingAudienceSelection::addAudience(std::shared_ptr<const NUVAudience> audience) {
    selectedAudiences.push_back(std::move(audience));
}

void NUVProfileStagingAudienceSelection::addAudiences(
    const std::vector<std::shared_ptr<const NUVAudience>>& audiences) {
    selectedAudiences.insert(selectedAudiences.end(), audiences.begin(), audiences.end());
}

void NUVProfileStagingAudienceSelection::removeAudience(std::int64_t audienceID) {
    for (auto it = selectedAudiences.rbegin(); it != selectedAudiences.rend(); ++it) {
        if (hasID(*it, audienceID)) {
            // A reverse iterator's base() lies one element further on, so the iterator is advanced
            // first to hit the match itself. With IDs 5, 7, 5, removing 5 erases index 2 and
            // leaves 5, 7. The return matters because erase invalidates the loop's iterator.
            selectedAudiences.erase(std::next(it).base());
            return;
        }
    }
}

bool NUVProfileStagingAudienceSelection::containsAudience(std::int64_t audienceID) const {
    for (const auto& audience : selectedAudiences)
        if (hasID(audience, audienceID)) return true;
    return false;
}

std::vector<std::int64_t> NUVProfileStagingAudienceSelection::allSelectedAudienceIDs() const {
    std::vector<std::int64_t> ids;
    for (const auto& audience : selectedAudiences)
        if (audience && audience->audienceID) ids.push_back(*audience->audienceID);
    return ids;
}

std::shared_ptr<NUVProfileStagingAudienceSelection> NUVProfileStagingAudienceSelection::initWithCoder(
    const platform::KeyedUnarchiver& coder) {
    // Fields are assigned directly rather than through setGeo or setStagingON, so the order of
    // decoding cannot wipe values already restored.
    auto selection = std::make_shared<NUVProfileStagingAudienceSelection>();
    selection->isStagingOn = coder.boolean("IsStagingON").value_or(false);
    selection->showSpotlightsAsPrimary = coder.boolean("showSpotlightsAsPrimary").value_or(false);
    selection->scope = coder.text("Scope");
    selection->scopeTitle = coder.text("ScopeTitle");
    selection->geo = coder.text("Geo");
    // A stored value that is not a dictionary leaves the locale without a value.
    if (const platform::Value* locale = coder.value("Locale"); locale && locale->dictionary())
        selection->locale = *locale->dictionary();
    if (auto audiences = coder.decodeObjects<NUVAudience>("SelectedAudiences"))
        selection->selectedAudiences.assign(audiences->begin(), audiences->end());
    return selection;
}

void NUVProfileStagingAudienceSelection::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("IsStagingON", isStagingOn);
    coder.encode("showSpotlightsAsPrimary", showSpotlightsAsPrimary);
    detail::encodeOptional(coder, "Scope", scope);
    detail::encodeOptional(coder, "ScopeTitle", scopeTitle);
    detail::encodeOptional(coder, "Geo", geo);
    if (locale) coder.encode("Locale", *locale);
    coder.encodeObjects("SelectedAudiences", selectedAudiences);
}

}  // namespace zova
