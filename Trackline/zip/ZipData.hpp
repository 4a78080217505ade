#pragma once
// The byte movers of the ZIP code: CRC-32, one raw DEFLATE loop that pulls input from a provider
// and pushes output to a consumer, its stored counterpart, and whole-block I/O on C streams.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>

#include "Platform/foundation/Value.hpp"
#include "Trackline/zip/ZipError.hpp"

namespace trackline {

using ByteView = std::span<const std::uint8_t>;

// Asked for the input chunk at (position, size); may throw.
using Provider = std::function<platform::Data(std::int64_t position, std::int64_t size)>;
// Given each output chunk; the bytes are only valid during the call. May throw.
using Consumer = std::function<void(ByteView bytes)>;

struct ZipData {
    using DataError = trackline::DataError;
    using CompressionError = trackline::CompressionError;

    // The running CRC-32 (ISO-HDLC, as ZIP uses it): feed a message in pieces, starting from 0.
    static std::uint32_t crc32(ByteView bytes, std::uint32_t checksum);

    // Raw DEFLATE encoding of size input bytes; returns the CRC-32 of the input.
    static std::uint32_t compress(std::int64_t size, std::int64_t bufferSize, const Provider& provider,
                                  const Consumer& consumer);
    // Decoding of size compressed bytes; returns the CRC-32 of the output, 0 with skipCRC32.
    static std::uint32_t decompress(std::int64_t size, std::int64_t bufferSize, bool skipCRC32,
                                    const Provider& provider, const Consumer& consumer);

    // Moves size bytes unchanged in chunks; returns their CRC-32, 0 with skipCRC32. A chunk that
    // comes back other than the size asked reaches the consumer, then fails with corruptedData.
    static std::uint32_t passThrough(std::int64_t size, std::int64_t chunkSize, bool skipCRC32,
                                     const Provider& provider, const Consumer& consumer);

    // Up to size bytes from the stream's position; fewer near the end. Throws unreadableFile when
    // the stream's error indicator is set afterwards.
    static platform::Data readBlock(std::int64_t size, std::FILE* file);
    // Throws unwritableFile when the stream's error indicator is set afterwards.
    static std::int64_t writeBlock(ByteView bytes, std::FILE* file);

    enum class Operation { encode, decode };
    static std::uint32_t runCompressionStream(Operation operation, std::int64_t size, std::int64_t bufferSize,
                                              bool skipCRC32, const Provider& provider, const Consumer& consumer);
};

}  // namespace trackline
