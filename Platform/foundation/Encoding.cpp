/*
 * Converts bytes to and from Base64 and hex text, and computes SHA-1 and SHA-256 digests through
 * OpenSSL. The overloads taking Data wrap their bytes in a view and forward to the string_view
 * ones, which do the work. Decoders check the length first and stop at the first bad character, so
 * a caller gets the whole result or nothing; empty text decodes to empty data.
 */
#include "Platform/foundation/Encoding.hpp"

#include <openssl/evp.h>

namespace platform {
namespace {

std::string_view view(const Data& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Data digest(const EVP_MD* md, std::string_view bytes) {
    Data out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), out.data(), &length, md, nullptr);
    // The buffer starts at the largest digest size and is cut to what was written: 20 bytes for
    // SHA-1, 32 for SHA-256.
    out.resize(length);
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

namespace Base64 {

std::string encode(const Data& bytes) { return encode(view(bytes)); }

std::string encode(std::string_view bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes become four characters, rounded up: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to unsigned keeps a byte of 0x80 or more from spreading its sign over the upper
        // bits. A lone "M" (0x4D) gives n = 0x4D0000, digits 19 and 16, and so "TQ==".
        std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<std::uint8_t>(bytes[i + 2]);
        out.push_back(alphabet[(n >> 18) & 63]);
        out.push_back(alphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? alphabet[n & 63] : '=');
    }
    return out;
}

std::optional<Data> decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    Data out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Padding counts in the last group alone; an "=" anywhere else reaches base64Digit and
        // fails. "TQ==" has padding 2, so two digits are read: 19 << 18 | 16 << 12 = 0x4D0000, and
        // one byte, 0x4D, is output.
        int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        std::uint32_t n = 0;
        for (int k = 0; k < 4 - padding; ++k) {
            int d = base64Digit(text[i + static_cast<std::size_t>(k)]);
            if (d < 0) return std::nullopt;
            n |= static_cast<std::uint32_t>(d) << (18 - 6 * k);
        }
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (padding < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
}

}  // namespace Base64

namespace Hex {

std::string encode(const Data& bytes) { return encode(view(bytes)); }

std::string encode(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        out.push_back(digits[(static_cast<std::uint8_t>(c) >> 4) & 0xF]);
        out.push_back(digits[static_cast<std::uint8_t>(c) & 0xF]);
    }
    return out;
}

std::optional<Data> decode(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    Data out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
        // Both digits are checked before they are joined, as -1 would corrupt the byte. "4d" gives
        // 4 << 4 | 13 = 77.
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return out;
}

}  // namespace Hex

namespace Digest {

Data sha1(const Data& bytes) { return sha1(view(bytes)); }
Data sha1(std::string_view bytes) { return digest(EVP_sha1(), bytes); }
Data sha256(const Data& bytes) { return sha256(view(bytes)); }
Data sha256(std::string_view bytes) { return digest(EVP_sha256(), bytes); }

}  // namespace Digest

}  // namespace platform
