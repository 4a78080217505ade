#pragma once
// Random (version 4) UUIDs; text form "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class UUID {
public:
    // A new random version-4 UUID.
    UUID();
    // Accepts either case; nothing for any other form.
    [[nodiscard]] static std::optional<UUID> parse(std::string_view text);

    // Canonical upper-case text.
    std::string uuidString() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    auto operator<=>(const UUID&) const = default;

private:
    explicit UUID(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace platform
