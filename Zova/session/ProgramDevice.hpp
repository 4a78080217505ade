#pragma once
// One device registered to the learner for a program; the JSON and archive keys are the field names.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/KeyedArchive.hpp"

namespace zova {

struct ProgramDevice : platform::Archivable {
    static constexpr const char* ArchiveClassName = "ProgramDevice";

    std::optional<std::string> deviceType;
    // Encrypted, as the back end stores it.
    std::optional<std::string> serialNumber;
    std::optional<platform::Array> IMEIList;
    std::optional<std::int64_t> registeredDate;

    // A missing key leaves a field empty; a null or a value of another type clears it.
    [[nodiscard]] static std::shared_ptr<ProgramDevice> initWithDetails(const platform::Dictionary& details);

    [[nodiscard]] static std::shared_ptr<ProgramDevice> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
