#pragma once
// A category of the categories endpoint, for browsing and search; archive keys are the field names.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/KeyedArchive.hpp"

namespace zova {

struct NUVCategory : platform::Archivable {
    static constexpr const char* ArchiveClassName = "NUVCategory";

    std::optional<std::int64_t> categoryCode;
    std::optional<std::string> categoryTitle;
    std::optional<std::string> categoryType;
    std::optional<std::int64_t> categoryOrder;
    std::optional<std::vector<std::string>> acceptedFileFormats;
    std::optional<std::string> translationKey;

    [[nodiscard]] static std::shared_ptr<NUVCategory> initWithDetails(const platform::Dictionary& details);
    // Present values of the field's type replace the fields (null, missing or another type leave
    // them); "acceptedFileFormats" is a text split at ",".
    void setCategoryDetails(const platform::Dictionary& details);

    [[nodiscard]] static std::shared_ptr<NUVCategory> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
