/*
 * Moves entry bytes from a provider to a consumer, either through zlib or unchanged, and computes
 * the CRC-32 on the way. Compression and decompression share one loop that asks for input only
 * when the last chunk is used up and hands on output after each zlib pass. The checksum covers the
 * uncompressed side in both directions. The block functions at the end do the reading and writing
 * on C streams.
 */
#include "Trackline/zip/ZipData.hpp"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace trackline {

std::uint32_t ZipData::crc32(ByteView bytes, std::uint32_t checksum) {
    // zlib answers a null buffer with its initial value, so an empty view could otherwise reset a
    // running checksum to 0.
    if (bytes.empty()) {
        return checksum;
    }
    // zlib's table-driven CRC-32 gives the same values as the byte-wise table loop, faster.
    return static_cast<std::uint32_t>(::crc32_z(checksum, bytes.data(), bytes.size()));
}

std::uint32_t ZipData::compress(std::int64_t size, std::int64_t bufferSize, const Provider& provider,
                                const Consumer& consumer) {
    return runCompressionStream(Operation::encode, size, bufferSize, false, provider, consumer);
}

std::uint32_t ZipData::decompress(std::int64_t size, std::int64_t bufferSize, bool skipCRC32,
                                  const Provider& provider, const Consumer& consumer) {
    return runCompressionStream(Operation::decode, size, bufferSize, skipCRC32, provider, consumer);
}

namespace {

// Owns a zlib stream for one call and releases it on every way out.
class ZStream {
public:
    explicit ZStream(ZipData::Operation operation) : encoding_(operation == ZipData::Operation::encode) {
        // Negative window bits select raw DEFLATE, without zlib's header and trailer, which is the
        // form ZIP entries hold.
        const int status = encoding_ ? deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                                                    Z_DEFAULT_STRATEGY)
                                     : inflateInit2(&stream_, -MAX_WBITS);
        if (status != Z_OK) {
            // A throwing constructor skips the destructor, so the end calls run only on a stream
            // that was set up.
            throw CompressionError(CompressionError::invalidStream);
        }
    }
    ~ZStream() { encoding_ ? deflateEnd(&stream_) : inflateEnd(&stream_); }
    ZStream(const ZStream&) = delete;
    ZStream& operator=(const ZStream&) = delete;

    z_stream* operator->() { return &stream_; }
    int process(bool finalize) {
        const int flush = finalize ? Z_FINISH : Z_NO_FLUSH;
        return encoding_ ? deflate(&stream_, flush) : inflate(&stream_, flush);
    }

private:
    bool encoding_;
    z_stream stream_{};
};

enum class Status { ok, end };

}  // namespace

std::uint32_t ZipData::runCompressionStream(Operation operation, std::int64_t size, std::int64_t bufferSize,
                                            bool skipCRC32, const Provider& provider, const Consumer& consumer) {
    // zlib counts the available input and output in unsigned 32-bit fields, so a larger buffer
    // could not be described to it.
    if (bufferSize < 1 || bufferSize > std::int64_t{UINT32_MAX}) {
        throw CompressionError(CompressionError::invalidStream);
    }
    const auto window = static_cast<std::size_t>(bufferSize);
    auto output = std::make_unique<std::uint8_t[]>(window);
    ZStream stream(operation);

    std::int64_t position = 0;
    std::uint32_t checksum = 0;
    platform::Data chunk;
    bool finalize = false;
    stream->avail_in = 0;
    Status status = Status::ok;
    do {
        if (stream->avail_in == 0) {
            // The provider may be asked for 0 bytes and must answer with an empty chunk: this
            // happens when size is a multiple of bufferSize, or when output is still pending after
            // the last input.
            chunk = provider(position, std::min(size - position, bufferSize));
            position += static_cast<std::int64_t>(chunk.size());
            // A chunk shorter than the buffer marks the end of the input. Size 10 with buffer 4
            // gives chunks of 4, 4 and 2, and the third finalises; size 8 gives 4, 4 and 0. A
            // provider that returns a short chunk early therefore ends the input there.
            finalize = static_cast<std::int64_t>(chunk.size()) < bufferSize;
            // zlib keeps this pointer between passes, so chunk has to stay untouched until
            // avail_in is back to 0.
            stream->next_in = chunk.data();
            stream->avail_in = static_cast<uInt>(chunk.size());
            if (operation == Operation::encode) {
                checksum = crc32(chunk, checksum);
            }
        }
        stream->next_out = output.get();
        stream->avail_out = static_cast<uInt>(window);
        const uInt inputBefore = stream->avail_in;
        const int result = stream.process(finalize);
        // These three tell a harmless buffer error from a dead end: the output window was full,
        // some bytes moved, or more input is still to come.
        const bool filledOutput = stream->avail_out == 0;
        const bool progressed = stream->avail_in != inputBefore || stream->avail_out != window;
        const bool awaitingInput = !finalize && stream->avail_in == 0;
        if (result == Z_STREAM_END) {
            status = Status::end;
        } else if (result == Z_OK || (result == Z_BUF_ERROR && (filledOutput || progressed || awaitingInput))) {
            // A buffer error only says this pass could not finish: no room left, or more input due.
            status = Status::ok;
        } else {
            // Includes finalised input all taken without progress: the data is truncated.
            throw CompressionError(CompressionError::corruptedData);
        }
        const ByteView produced(output.get(), window - stream->avail_out);
        // The view can be empty when a pass only took in input. It points into the reused output
        // window, so the next pass overwrites it.
        consumer(produced);
        if (operation == Operation::decode && !skipCRC32) {
            checksum = crc32(produced, checksum);
        }
    } while (status == Status::ok);
    return checksum;
}

std::uint32_t ZipData::passThrough(std::int64_t size, std::int64_t chunkSize, bool skipCRC32,
                                   const Provider& provider, const Consumer& consumer) {
    if (size < 1) {
        // The consumer is still called once for an empty entry, with no bytes.
        consumer(ByteView());
        return 0;
    }
    // A chunk size of zero would never advance done, and the loop would not end.
    if (chunkSize < 1) {
        throw std::invalid_argument("passThrough needs a positive chunk size");
    }
    std::int64_t chunk = std::min(size, chunkSize);
    std::int64_t done = 0;
    std::uint32_t checksum = 0;
    do {
        // The last chunk shrinks to the remainder: size 10 in chunks of 4 moves 4, 4 and 2.
        chunk = std::min(size - done, chunk);
        const platform::Data bytes = provider(done, chunk);
        consumer(bytes);
        if (!skipCRC32) {
            checksum = crc32(bytes, checksum);
        }
        // Data that ends before its stated size is damaged; going on would read whatever follows.
        if (static_cast<std::int64_t>(bytes.size()) != chunk) {
            throw CompressionError(CompressionError::corruptedData);
        }
        done += chunk;
    } while (done < size);
    return checksum;
}

platform::Data ZipData::readBlock(std::int64_t size, std::FILE* file) {
    platform::Data bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
    const std::size_t count = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    // The indicator stays set until it is cleared, so an error left by an earlier call on this
    // stream also throws here.
    if (std::ferror(file)) {
        throw DataError(DataError::unreadableFile);
    }
    bytes.resize(count);
    if (count == 0) {
        bytes.shrink_to_fit();
    }
    return bytes;
}

std::int64_t ZipData::writeBlock(ByteView bytes, std::FILE* file) {
    const std::size_t count = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Because stdio buffers, a failed write to the device may surface only at a later flush or
    // close.
    if (std::ferror(file)) {
        throw DataError(DataError::unwritableFile);
    }
    return static_cast<std::int64_t>(count);
}

}  // namespace trackline
