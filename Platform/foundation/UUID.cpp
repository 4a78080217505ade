#include "Platform/foundation/UUID.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <random>

#include "Platform/foundation/Encoding.hpp"

namespace platform {

UUID::UUID() {
    if (RAND_bytes(bytes_.data(), static_cast<int>(bytes_.size())) != 1) {
        // The system's entropy source as a fallback when the library's generator cannot seed.
        std::random_device device;
        for (auto& b : bytes_) b = static_cast<std::uint8_t>(device());
    }
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);  // version 4
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

std::optional<UUID> UUID::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (text[i] == '-')) return std::nullopt;
        if (!dash) digits.push_back(text[i]);
    }
    auto bytes = Hex::decode(digits);
    if (!bytes) return std::nullopt;
    std::array<std::uint8_t, 16> raw{};
    std::copy(bytes->begin(), bytes->end(), raw.begin());
    return UUID(raw);
}

std::string UUID::uuidString() const {
    std::string hex = Hex::encode(Data(bytes_.begin(), bytes_.end()));
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

}  // namespace platform
