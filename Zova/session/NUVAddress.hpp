/*
 * Holds an address as independent optional texts that can be rebuilt from JSON or an archive and
 * archived again.
 */
#pragma once
// The postal address of a store; the JSON and archive keys are the field names.

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/KeyedArchive.hpp"

namespace zova {

struct NUVAddress : platform::Archivable {
    static constexpr const char* ArchiveClassName = "NUVAddress";

    // Not composed from the other fields: it has its own key and can be absent while they are set,
    // or the reverse.
    std::optional<std::string> fullAddress;
    std::optional<std::string> addressLine1;
    std::optional<std::string> addressLine2;
    std::optional<std::string> city;
    std::optional<std::string> stateCode;
    std::optional<std::string> postalCode;
    std::optional<std::string> countryCode;

    // Returns a new record even when the data holds none of the keys; it is not null.
    [[nodiscard]] static std::shared_ptr<NUVAddress> initWithData(const platform::Dictionary& data);

    [[nodiscard]] static std::shared_ptr<NUVAddress> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
