/*
 * Drives the streaming compression, decompression, pass-through and block functions with recorded
 * sources and sinks. A provider hands out bytes by position and size, the function under test
 * transforms them, and a consumer collects the resulting chunks. The tests check the bytes and
 * checksums, and also the exact conversation: which ranges are requested, how often, and when
 * empty chunks are passed on. Expected values come from the zlib-based helpers in the support
 * header, so an encoder and decoder that share a mistake do not simply confirm each other.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "Trackline/zip/ZipData.hpp"
#include "ZipTestSupport.hpp"

// The using-directives stay in this file, also in a unity build.
namespace zipdatatests {

using namespace trackline;
using namespace ziptest;

namespace {

using Request = std::pair<std::int64_t, std::int64_t>;

// A provider over bytes in memory that records every request.
struct RecordingSource {
    Data bytes;
    std::vector<Request> requests;
    // The returned function refers to this object, which must therefore outlive it. Requests
    // beyond the end yield fewer bytes or none, and a negative size counts as zero, so a source
    // can run dry without failing.
    Provider provider() {
        return [this](std::int64_t position, std::int64_t size) {
            // Recorded before clamping, so the tests see what was asked for, not what was
            // delivered.
            requests.emplace_back(position, size);
            const auto from = std::min<std::size_t>(static_cast<std::size_t>(position), bytes.size());
            const auto to = std::min<std::size_t>(from + static_cast<std::size_t>(std::max<std::int64_t>(size, 0)),
                                                  bytes.size());
            return Data(bytes.begin() + from, bytes.begin() + to);
        };
    }
};

// Joins the chunks and counts the calls. The empty ones are counted apart because they leave no
// trace in bytes. Its consumer also refers to this object.
struct CollectingSink {
    Data bytes;
    int calls = 0;
    int emptyCalls = 0;
    Consumer consumer() {
        return [this](ByteView chunk) {
            ++calls;
            emptyCalls += chunk.empty() ? 1 : 0;
            bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        };
    }
};

Data compressed(const Data& input, std::int64_t bufferSize) {
    RecordingSource source{input, {}};
    CollectingSink sink;
    ZipData::compress(static_cast<std::int64_t>(input.size()), bufferSize, source.provider(), sink.consumer());
    return sink.bytes;
}

}  // namespace

TEST(ZipDataCRC32Test, KnownVectors) {
    struct Case {
        std::string text;
        std::uint32_t checksum;
        std::uint32_t expected;
    };
    // The last case shows that empty input returns the starting checksum unchanged.
    const std::vector<Case> cases = {
        {"123456789", 0, 0xCBF43926},
        {"abc", 0, 0x352441C2},
        {"", 0x12345678, 0x12345678},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZipData::crc32(bytesOf(c.text), c.checksum), c.expected) << c.text;
    }
    // The result for one piece is the starting value for the next: "12345" and then "6789" must
    // equal "123456789" in one go.
    const auto first = ZipData::crc32(bytesOf("12345"), 0);
    EXPECT_EQ(ZipData::crc32(bytesOf("6789"), first), 0xCBF43926u);
}

TEST(ZipDataCompressionTest, EmptyInputAsksOnceAndEncodesAnEmptyStream) {
    RecordingSource source;
    CollectingSink sink;
    EXPECT_EQ(ZipData::compress(0, 16384, source.provider(), sink.consumer()), 0u);
    // Even a size of zero costs one request, for zero bytes at position 0.
    EXPECT_EQ(source.requests, (std::vector<Request>{{0, 0}}));
    // These two bytes are a complete raw deflate stream: one final block that holds nothing but
    // its end mark.
    EXPECT_EQ(sink.bytes, (Data{0x03, 0x00}));
}

TEST(ZipDataCompressionTest, ExactMultipleOfBufferEndsWithAnEmptyRequest) {
    RecordingSource source{logText(2048), {}};
    CollectingSink sink;
    const auto checksum = ZipData::compress(2048, 1024, source.provider(), sink.consumer());
    // Two full buffers use up the 2048 bytes. The third request, of size 0, is where the end of
    // the input is noticed.
    EXPECT_EQ(source.requests, (std::vector<Request>{{0, 1024}, {1024, 1024}, {2048, 0}}));
    EXPECT_EQ(checksum, crcOf(source.bytes));

    RecordingSource back{sink.bytes, {}};
    CollectingSink plain;
    EXPECT_EQ(ZipData::decompress(static_cast<std::int64_t>(sink.bytes.size()), 1024, false, back.provider(),
                                  plain.consumer()),
              crcOf(source.bytes));
    EXPECT_EQ(plain.bytes, source.bytes);
}

TEST(ZipDataCompressionTest, IncompressibleInputIsAskedForOnceAndRoundTrips) {
    RecordingSource source{noise(200000), {}};
    CollectingSink sink;
    const auto checksum = ZipData::compress(200000, 16384, source.provider(), sink.consumer());
    EXPECT_EQ(checksum, crcOf(source.bytes));
    // Every byte is asked for exactly once, in order.
    std::int64_t next = 0;
    for (const auto& [position, size] : source.requests) {
        // Each request must begin where the last one ended. The minimum below counts only bytes
        // that exist, should the last request reach past 200000.
        EXPECT_EQ(position, next);
        next += std::min<std::int64_t>(size, 200000 - position);
    }
    EXPECT_EQ(next, 200000);
    // Noise cannot shrink, and the block headers come on top, so the output is larger than the
    // input.
    EXPECT_GT(sink.bytes.size(), 200000u);

    RecordingSource back{sink.bytes, {}};
    CollectingSink plain;
    // With the third argument true the result is 0 instead of a checksum, yet the decoded bytes
    // are still complete.
    EXPECT_EQ(ZipData::decompress(static_cast<std::int64_t>(sink.bytes.size()), 16384, true, back.provider(),
                                  plain.consumer()),
              0u);
    EXPECT_EQ(plain.bytes, source.bytes);
}

TEST(ZipDataCompressionTest, ChunkNotTakenInWholeIsReofferedWithoutAskingAgain) {
    const Data input = logText(300000);
    const Data encoded = rawDeflate(input);
    RecordingSource source{encoded, {}};
    CollectingSink sink;
    EXPECT_EQ(ZipData::decompress(static_cast<std::int64_t>(encoded.size()), 1024, false, source.provider(),
                                  sink.consumer()),
              crcOf(input));
    EXPECT_EQ(sink.bytes, input);
    // Each chunk expands past the 1024-byte window, so most passes reuse the current chunk.
    EXPECT_LE(source.requests.size(), encoded.size() / 1024 + 2);
    // At no more than 1024 bytes a call, 300000 bytes take at least 293 calls, so 290 leaves a
    // little slack.
    EXPECT_GE(sink.calls, 290);
}

TEST(ZipDataCompressionTest, ConsumerAlsoGetsEmptyChunks) {
    CollectingSink sink;
    // Zeros compress so well that the encoder takes in whole chunks without producing output, and
    // the consumer is called even then.
    RecordingSource source{Data(10000, 0), {}};
    ZipData::compress(10000, 1024, source.provider(), sink.consumer());
    EXPECT_GT(sink.emptyCalls, 0);
}

TEST(ZipDataCompressionTest, FullOutputWindowAtTheFinalChunkIsNoCorruption) {
    // Tiny input that expands far beyond the window: the finalising pass fills it again and again.
    const Data input(100000, 'z');
    const Data encoded = rawDeflate(input);
    // The encoded data must fit into one 256-byte chunk, so that the first chunk is also the last
    // and all 100000 bytes come out after the input has ended.
    ASSERT_LT(encoded.size(), 256u);
    RecordingSource source{encoded, {}};
    CollectingSink sink;
    EXPECT_EQ(ZipData::decompress(static_cast<std::int64_t>(encoded.size()), 256, false, source.provider(),
                                  sink.consumer()),
              crcOf(input));
    EXPECT_EQ(sink.bytes, input);
}

TEST(ZipDataCompressionTest, TruncatedOrGarbledInputFailsAndEnds) {
    const Data encoded = compressed(logText(50000), 16384);
    // The cases are a stream cut in half, bytes that begin with an invalid block type, and no
    // bytes at all.
    const std::vector<Data> broken = {
        Data(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(encoded.size() / 2)),
        Data(300, 0xFF),
        Data(),
    };
    for (const auto& input : broken) {
        RecordingSource source{input, {}};
        CollectingSink sink;
        // The stated size claims more than there is: the provider runs dry.
        expectError<CompressionError>(
            [&] { ZipData::decompress(static_cast<std::int64_t>(encoded.size()), 1024, false, source.provider(),
                                      sink.consumer()); },
            CompressionError::corruptedData);
        // A decoder that kept asking a dry provider would never return. The bound shows that it
        // gives up soon.
        EXPECT_LT(source.requests.size(), 200u);
    }
}

TEST(ZipDataCompressionTest, FailuresOfProviderAndConsumerPassUnchanged) {
    // Errors thrown inside either callback must reach the caller with their own type and code, not
    // wrapped as a compression error.
    const Provider failing = [](std::int64_t, std::int64_t) -> Data { throw DataError(DataError::unreadableFile); };
    expectError<DataError>([&] { ZipData::compress(10, 16, failing, [](ByteView) {}); }, DataError::unreadableFile);
    RecordingSource source{logText(10), {}};
    expectError<DataError>(
        [&] {
            ZipData::compress(10, 16, source.provider(),
                              [](ByteView) { throw DataError(DataError::unwritableFile); });
        },
        DataError::unwritableFile);
    // A buffer size of 0 could never make progress, so it is refused as an invalid stream.
    expectError<CompressionError>([&] { ZipData::compress(10, 0, source.provider(), [](ByteView) {}); },
                                  CompressionError::invalidStream);
}

TEST(ZipDataPassThroughTest, ChunksAndEmptyInput) {
    RecordingSource empty;
    CollectingSink emptySink;
    EXPECT_EQ(ZipData::passThrough(0, 4, false, empty.provider(), emptySink.consumer()), 0u);
    // Unlike compress, an empty pass-through makes no request at all, but the consumer still gets
    // one empty chunk.
    EXPECT_TRUE(empty.requests.empty());
    EXPECT_EQ(emptySink.calls, 1);
    EXPECT_EQ(emptySink.emptyCalls, 1);

    RecordingSource source{bytesOf("0123456789"), {}};
    CollectingSink sink;
    EXPECT_EQ(ZipData::passThrough(10, 4, false, source.provider(), sink.consumer()), crcOf(source.bytes));
    // Ten bytes in buffers of four are asked for as 4, 4 and 2: the last request is cut to what
    // remains.
    EXPECT_EQ(source.requests, (std::vector<Request>{{0, 4}, {4, 4}, {8, 2}}));
    EXPECT_EQ(sink.bytes, source.bytes);
    RecordingSource again{bytesOf("0123456789"), {}};
    EXPECT_EQ(ZipData::passThrough(10, 4, true, again.provider(), sink.consumer()), 0u);
}

TEST(ZipDataBlockTest, ReadsToTheEndAndReportsStreamErrors) {
    TempFolder folder;
    const auto path = folder / "block";
    writeFile(path, bytesOf("abcdef"));

    std::FILE* in = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(ZipData::readBlock(4, in), bytesOf("abcd"));
    // A short block and then an empty one mark the end of the file. Reaching the end is not an
    // error.
    EXPECT_EQ(ZipData::readBlock(4, in), bytesOf("ef"));
    EXPECT_TRUE(ZipData::readBlock(4, in).empty());
    // The stream was opened for reading only, so the write fails and sets the stream's error
    // indicator.
    expectError<DataError>([&] { ZipData::writeBlock(bytesOf("x"), in); }, DataError::unwritableFile);
    // The error indicator stays set: a later read fails although it could succeed.
    std::fseek(in, 0, SEEK_SET);
    // fseek clears only the end-of-file indicator, so the earlier failed write still shows here.
    expectError<DataError>([&] { ZipData::readBlock(1, in); }, DataError::unreadableFile);
    std::fclose(in);

    // Append mode keeps "abcdef" and allows no reading, which makes the readBlock below fail.
    std::FILE* out = std::fopen(path.c_str(), "ab");
    EXPECT_EQ(ZipData::writeBlock(bytesOf("gh"), out), 2);
    EXPECT_EQ(ZipData::writeBlock(ByteView(), out), 0);
    expectError<DataError>([&] { ZipData::readBlock(1, out); }, DataError::unreadableFile);
    std::fclose(out);
    // The file is checked only after fclose, which flushes what stdio still buffers.
    EXPECT_EQ(readFile(path), bytesOf("abcdefgh"));
}

}  // namespace zipdatatests
