#pragma once
// Every staging audience with its region and locales, as the staging screens ask for them; the
// audiences store archives it whole (only the list, under "audiences").
//
// The answers are cached on first use and never refreshed: the record is replaced whole when new
// audiences arrive, and the list's writer leaves the caches as they are. Any thread.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/KeyedArchive.hpp"
#include "Zova/session/NUVAudience.hpp"

namespace zova {

class NUVAudiences : public platform::Archivable {
public:
    static constexpr const char* ArchiveClassName = "NUVAudiences";
    static constexpr const char* AudiencesKey = "audiences";
    using Audiences = std::vector<std::shared_ptr<NUVAudience>>;

    // One audience per dictionary of "audiences", each with its region's "geoLocales" list sorted
    // by "localeDesc"; the list sorted by region, then title (plain, case-sensitive comparison;
    // a missing text first).
    [[nodiscard]] static std::shared_ptr<NUVAudiences> initWithData(const platform::Dictionary& reply);

    Audiences audiences() const;
    void setAudiences(Audiences audiences);

    // The regions, each once, in list order (audiences without one left out).
    std::vector<std::string> allGeos();
    // The titles, repeats included, in list order.
    std::vector<std::string> allAudienceTitles();
    // Computed on every call.
    Audiences allAudienceForGeo(const std::string& geo) const;
    std::vector<std::string> allAudienceTitlesForGeo(const std::string& geo);
    // The locale entries of the region's audiences without repeats, first seen first.
    std::vector<platform::Value> allLocalesForGeo(const std::string& geo);

    [[nodiscard]] static std::shared_ptr<NUVAudiences> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

private:
    Audiences audiencesInRegion(const std::string& geo) const;

    mutable std::mutex mutex_;
    Audiences audiences_;
    std::optional<std::vector<std::string>> allGeosArray_;
    std::optional<std::vector<std::string>> allAudienceTitlesArray_;
    std::map<std::string, std::vector<std::string>> allAudienceTitlesForGeoDictionary_;
    std::map<std::string, std::vector<platform::Value>> allLocalesForGeoDictionary_;
};

}  // namespace zova
