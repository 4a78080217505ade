#pragma once
// One audience an administrator can stage as; the JSON and archive keys are the field names.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/KeyedArchive.hpp"

namespace zova {

struct NUVAudience : platform::Archivable {
    static constexpr const char* ArchiveClassName = "NUVAudience";

    std::optional<std::int64_t> audienceID;
    std::optional<std::string> audienceTitle;
    std::optional<std::string> audienceDesc;
    // The region.
    std::optional<std::string> geo;
    // The locale dictionaries of the audience's region, as the server sent them.
    std::optional<platform::Value> locales;

    [[nodiscard]] static std::shared_ptr<NUVAudience> initWithData(const platform::Dictionary& data,
                                                     std::optional<platform::Value> localeList);

    [[nodiscard]] static std::shared_ptr<NUVAudience> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
