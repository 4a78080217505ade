#pragma once
// The staging selection of the admin modes: whether staging is on, and for which region, locale,
// content scope and audiences. The session holds the current one; the request layer turns it
// into the staging headers. No lock: screens edit their own copy, the session keeps a snapshot.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/KeyedArchive.hpp"

namespace zova {

struct NUVAudience;

struct NUVProfileStagingAudienceSelection : platform::Archivable {
    static constexpr const char* ArchiveClassName = "NUVProfileStagingAudienceSelection";
    static constexpr const char* LocaleCodeKey = "localeCode";
    static constexpr const char* LocaleDescKey = "localeDesc";

    // Archive key "IsStagingON"; switched through setStagingON.
    bool isStagingOn = false;
    bool showSpotlightsAsPrimary = false;
    // "Published", "Staged" or "Both".
    std::optional<std::string> scope;
    std::optional<std::string> scopeTitle;
    // The region; changed through setGeo.
    std::optional<std::string> geo;
    // One locale entry of the region as the server sent it.
    std::optional<platform::Dictionary> locale;
    // The audiences of the region, as the settings screen shows them; never archived.
    std::optional<std::vector<std::shared_ptr<const NUVAudience>>> allAudienceForGeo;
    // Empty: every audience of the region.
    std::vector<std::shared_ptr<const NUVAudience>> selectedAudiences;

    // Off also empties the audiences and clears locale, scope and scope title.
    void setStagingON(bool on);
    // Another region (an absent one on either side counts as another) empties the audiences and
    // clears the locale first.
    void setGeo(std::optional<std::string> newGeo);
    // These store the value and nothing else.
    void setLocale(std::optional<platform::Dictionary> newLocale) { locale = std::move(newLocale); }
    void setScope(std::optional<std::string> newScope) { scope = std::move(newScope); }
    void setScopeTitle(std::optional<std::string> title) { scopeTitle = std::move(title); }
    void setShowSpotlightsAsPrimary(bool show) { showSpotlightsAsPrimary = show; }
    void setAllAudienceForGeo(std::optional<std::vector<std::shared_ptr<const NUVAudience>>> audiences) {
        allAudienceForGeo = std::move(audiences);
    }
    void setSelectedAudiences(std::vector<std::shared_ptr<const NUVAudience>> audiences) {
        selectedAudiences = std::move(audiences);
    }
    void addAudience(std::shared_ptr<const NUVAudience> audience);
    void addAudiences(const std::vector<std::shared_ptr<const NUVAudience>>& audiences);
    // Removes the last audience with that ID; none matching leaves the list.
    void removeAudience(std::int64_t audienceID);
    void removeAllAudience() { selectedAudiences.clear(); }
    bool containsAudience(std::int64_t audienceID) const;
    const std::vector<std::shared_ptr<const NUVAudience>>& userSelectedAudiences() const { return selectedAudiences; }
    // In list order; an audience without an ID is left out.
    std::vector<std::int64_t> allSelectedAudienceIDs() const;

    [[nodiscard]] static std::shared_ptr<NUVProfileStagingAudienceSelection> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
