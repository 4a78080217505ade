/*
 * Checks an in-memory file through two routes: its own byte operations, and a C stdio stream
 * opened on it. Both routes act on the same bytes and the same offset, so the tests read the data
 * and offset fields directly after each step. The last test stacks whole archives on top, passing
 * the bytes of one archive to the next to create, read and update.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "Trackline/zip/Archive.hpp"
#include "Trackline/zip/MemoryFile.hpp"
#include "ZipTestSupport.hpp"

// The using-directives stay in this file, also in a unity build.
namespace memoryfiletests {

using namespace trackline;
using namespace ziptest;

namespace {

using Mode = Archive::AccessMode;

// The offset is assigned directly rather than through reposition, so a case can start beyond the
// end of the text.
std::shared_ptr<MemoryFile> fileOf(std::string_view text, std::int64_t offset = 0) {
    auto file = MemoryFile::make(bytesOf(text));
    file->offset = offset;
    return file;
}

}  // namespace

TEST(MemoryFileTest, ModesDecideWritingAndStart) {
    struct Case {
        std::string mode;
        bool writable;
        long start;
    };
    const std::vector<Case> cases = {
        {"r", false, 0}, {"rb", false, 0}, {"", false, 0}, {"rb+", true, 0},
        {"wb+", true, 0}, {"w", true, 0},  {"a", true, 6},
    };
    for (const auto& c : cases) {
        auto file = fileOf("abcdef");
        std::FILE* stream = file->openStream(c.mode);
        ASSERT_NE(stream, nullptr) << c.mode;
        EXPECT_EQ(std::ftell(stream), c.start) << c.mode;
        // stdio may hold the two bytes in its own buffer, so only the flush shows whether the file
        // accepted them.
        const bool wrote = std::fwrite("XY", 1, 2, stream) == 2 && std::fflush(stream) == 0;
        EXPECT_EQ(wrote, c.writable) << c.mode;
        std::fclose(stream);
        // No mode truncates, not even "w": a start of 0 turns "abcdef" into "XYcdef", while "a"
        // starts at 6 and yields "abcdefXY".
        EXPECT_EQ(file->data, bytesOf(c.writable ? (c.start == 0 ? "XYcdef" : "abcdefXY") : "abcdef")) << c.mode;
    }
}

TEST(MemoryFileTest, WritesOverwriteGrowAndFillGaps) {
    struct Case {
        std::int64_t offset;
        std::string bytes;
        Data expected;
        std::int64_t newOffset;
    };
    // The third case starts at 8 in a 6-byte file: bytes 6 and 7 are filled with zeros, XY lands
    // at 8 and 9, and the offset ends at 10.
    const std::vector<Case> cases = {
        {3, "VWXYZ", bytesOf("abcVWXYZ"), 8},
        {1, "XY", bytesOf("aXYdef"), 3},
        {8, "XY", Data{'a', 'b', 'c', 'd', 'e', 'f', 0, 0, 'X', 'Y'}, 10},
        {6, "gh", bytesOf("abcdefgh"), 8},
    };
    for (const auto& c : cases) {
        auto file = fileOf("abcdef", c.offset);
        EXPECT_EQ(file->writeBytes(bytesOf(c.bytes)), static_cast<std::int64_t>(c.bytes.size()));
        EXPECT_EQ(file->data, c.expected) << c.offset;
        EXPECT_EQ(file->offset, c.newOffset);
    }
}

TEST(MemoryFileTest, ReadsAndSeeks) {
    auto file = fileOf("abcdef", 4);
    std::uint8_t buffer[4] = {};
    // Only two bytes remain from offset 4, so a 4-byte buffer is filled in part. At the end a read
    // returns 0, not an error.
    EXPECT_EQ(file->readBytes(buffer), 2);
    EXPECT_EQ(buffer[0], 'e');
    EXPECT_EQ(buffer[1], 'f');
    EXPECT_EQ(file->readBytes(buffer), 0);

    auto hundred = MemoryFile::make(Data(100, 0));
    EXPECT_EQ(hundred->reposition(-22, SEEK_END), 78);
    EXPECT_EQ(hundred->reposition(2, SEEK_CUR), 80);
    EXPECT_EQ(hundred->reposition(5, SEEK_SET), 5);
    // From 5, a step of -6 would reach -1 and is refused, as is the unknown origin 17 below.
    // Neither failure moves the offset.
    EXPECT_EQ(hundred->reposition(-6, SEEK_CUR), -1);
    EXPECT_EQ(hundred->reposition(1, 17), -1);
    EXPECT_EQ(hundred->offset, 5);

    std::FILE* stream = hundred->openStream("rb");
    EXPECT_NE(std::fseek(stream, -1, SEEK_SET), 0);
    std::fclose(stream);
}

TEST(MemoryFileTest, ArchivesHeldInMemory) {
    auto created = Archive::open(Data(), Mode::create);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->url(), "memory:");
    Data empty;
    put32(empty, 0x06054b50);
    // An archive without entries is just its 22-byte end record: the signature followed by 18 zero
    // bytes.
    empty.resize(22, 0);
    EXPECT_EQ(*created->data(), empty);

    const Data text = logText(40000);
    created->addEntry("log.txt", Entry::EntryType::file, 40000, platform::Date{1714999079}, std::nullopt,
                      CompressionMethod::deflate, 16384, nullptr, [&](std::int64_t position, std::int64_t size) {
                          return Data(text.begin() + position, text.begin() + position + size);
                      });
    // The bytes are copied out because the archive that holds them is released next.
    const Data bytes = *created->data();
    created.reset();

    auto reader = Archive::open(bytes, Mode::read);
    ASSERT_TRUE(reader);
    Data out;
    const auto checksum = reader->extract(*(*reader)["log.txt"], 16384, false, nullptr,
                                          [&](ByteView chunk) { out.insert(out.end(), chunk.begin(), chunk.end()); });
    EXPECT_EQ(out, text);
    EXPECT_EQ(checksum, (*reader)["log.txt"]->checksum());
    reader.reset();

    auto updated = Archive::open(bytes, Mode::update);
    updated->addEntry("more", Entry::EntryType::file, 3, {}, std::nullopt, CompressionMethod::none, 16384, nullptr,
                      [](std::int64_t, std::int64_t) { return bytesOf("abc"); });
    // Reopening the updated bytes proves that the new entry and the old one are both reachable
    // from the rewritten directory.
    const auto again = Archive::open(*updated->data(), Mode::read);
    EXPECT_TRUE((*again)["log.txt"]);
    EXPECT_TRUE((*again)["more"]);
}

}  // namespace memoryfiletests
