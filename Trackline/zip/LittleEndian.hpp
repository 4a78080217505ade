/*
 * Reads and appends 16-bit and 32-bit integers one byte at a time, lowest byte first, so the
 * result depends on neither the host's byte order nor alignment.
 */
#pragma once
// Little-endian field access for the ZIP records.

#include <cstddef>
#include <cstdint>
#include <span>

#include "Platform/foundation/Value.hpp"

namespace trackline::le {

// Nothing checks bounds here, so at + 1 must lie inside the span. Bytes 34 12 give 0x1234.
inline std::uint16_t read16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::uint32_t read32(std::span<const std::uint8_t> b, std::size_t at) {
    // Widened before shifting, since a promoted int shifted by 24 could reach its sign bit.
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

inline void append16(platform::Data& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void append32(platform::Data& out, std::uint32_t v) {
    append16(out, static_cast<std::uint16_t>(v));
    append16(out, static_cast<std::uint16_t>(v >> 16));
}

inline void append(platform::Data& out, const platform::Data& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

}  // namespace trackline::le
