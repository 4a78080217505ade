#pragma once
// Big-endian reads and writes over byte buffers, as ISO media boxes store their fields. Reads are
// checked against the buffer's end: a read past it gives nothing, never touches memory beyond.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct IsoBytes {
    static std::optional<std::uint64_t> read(const std::uint8_t* data, std::size_t size, std::size_t at, std::size_t width) {
        if (width > 8 || at > size || size - at < width) return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) value = (value << 8) | data[at + i];
        return value;
    }
    static std::optional<std::uint64_t> read(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width) {
        return read(bytes.data(), bytes.size(), at, width);
    }
    // Overwrites `width` bytes at `at`; false when they are not all inside.
    static bool put(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width, std::uint64_t value) {
        if (width > 8 || at > bytes.size() || bytes.size() - at < width) return false;
        for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
        return true;
    }
    static void append(std::vector<std::uint8_t>& bytes, std::size_t width, std::uint64_t value) {
        for (std::size_t i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * (width - 1 - i))));
    }
    static void append(std::vector<std::uint8_t>& bytes, const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
};

}  // namespace platform
