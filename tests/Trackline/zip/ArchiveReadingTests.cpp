/*
 * Extracts entries to a byte callback and to a path on disk, and compares the returned checksum,
 * delivered bytes, permissions, modification time and progress units with what the entries state.
 * Raw entries come from unixEntry, are written as a.zip into a temporary folder, and are then
 * looked up by path in the opened archive. For damaged input, withStatedSizes patches the size
 * fields of a finished archive before it is opened. Several tests also assert what is left on disk
 * after a failed extraction, so they pin down the order in which extraction checks, creates and
 * writes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Trackline/zip/Archive.hpp"
#include "Trackline/zip/DosDateTime.hpp"
#include "Trackline/zip/FileManagerHelpers.hpp"
#include "ZipTestSupport.hpp"

// The using-directives stay in this file, also in a unity build.
namespace archivereadingtests {

using namespace trackline;
using namespace ziptest;

namespace {

using Mode = Archive::AccessMode;
namespace fs = std::filesystem;

// Packed DOS words with known fields: 22694 is 44 << 9 | 5 << 5 | 6 (years since 1980, month, day)
// and 29885 is 14 << 11 | 37 << 5 | 29 (hour, minute, two-second steps).
const std::uint16_t kDateWord = 22694;
const std::uint16_t kTimeWord = 29885;

// The mode carries the file type bits as well as the permissions: 0100644 is a regular file,
// 0040755 a folder, 0120777 a symbolic link.
RawEntry unixEntry(std::string_view name, std::string_view content, std::uint32_t mode, std::uint16_t method = 0) {
    auto entry = RawEntry::file(name, content, method);
    // The high byte 3 names Unix as the host system, which is what lets the upper half of the
    // external attributes be read as a Unix mode.
    entry.versionMadeBy = 0x0315;
    // For example 0100644 is 0x81A4, which gives attributes of 0x81A40000.
    entry.externalAttributes = mode << 16;
    entry.date = kDateWord;
    entry.time = kTimeWord;
    return entry;
}

// folder/a.zip holding the given entries, opened for reading.
std::shared_ptr<Archive> archiveOf(const TempFolder& folder, const std::vector<RawEntry>& entries) {
    writeFile(folder / "a.zip", buildArchive(entries));
    return Archive::open(folder / "a.zip", Mode::read);
}

// The mask drops the file type, so results compare directly with plain permissions such as 0751.
mode_t modeOf(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// Whole seconds are enough because DOS times step by two seconds. lstat does not follow links, so
// a link's own time can be told apart from its target's.
double modificationOf(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return static_cast<double>(status.st_mtim.tv_sec);
}

}  // namespace

TEST(ArchiveReadingTest, ZeroBufferIsRefusedBeforeAnything) {
    TempFolder folder;
    auto archive = archiveOf(folder, {unixEntry("f", "abc", 0100644)});
    // The odd total of -5 is a marker: an extraction that got as far as setting its total would
    // overwrite it.
    auto progress = TaskProgress::make(-5);
    int calls = 0;
    expectError<ArchiveError>([&] { archive->extract(*(*archive)["f"], 0, false, progress, [&](ByteView) { ++calls; }); },
                              ArchiveError::invalidBufferSize);
    expectError<ArchiveError>([&] { archive->extract(*(*archive)["f"], folder / "out", 0); },
                              ArchiveError::invalidBufferSize);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(progress->totalUnitCount(), -5);
    EXPECT_FALSE(fs::exists(folder / "out"));
}

TEST(ArchiveReadingTest, FilesGetTheirBytesPermissionsAndDate) {
    TempFolder folder;
    const Data big = logText(100000);
    auto archive = archiveOf(folder, {unixEntry("empty", "", 0100600), unixEntry("big", std::string(big.begin(), big.end()), 0100751, 8),
                                      unixEntry("sub/dir/", "", 0040700)});
    // An empty chunk adds 1 and a non-empty one 100, so a sum of 1 means exactly one call, made
    // with no bytes.
    int chunks = 0;
    EXPECT_EQ(archive->extract(*(*archive)["empty"], 16384, false, nullptr, [&](ByteView b) { chunks += b.empty() ? 1 : 100; }),
              0u);
    EXPECT_EQ(chunks, 1);

    // The folder "out" does not exist yet, so extracting to a path has to create the parent
    // folders as well.
    EXPECT_EQ(archive->extract(*(*archive)["empty"], folder / "out/empty"), 0u);
    EXPECT_TRUE(readFile(folder / "out/empty").empty());
    EXPECT_EQ(modeOf(folder / "out/empty"), 0600u);
    EXPECT_EQ(modificationOf(folder / "out/empty"), dateFromDosWords(kDateWord, kTimeWord).timeIntervalSince1970);

    auto progress = TaskProgress::make();
    EXPECT_EQ(archive->extract(*(*archive)["big"], folder / "out/big", 16384, false, progress), crcOf(big));
    EXPECT_EQ(readFile(folder / "out/big"), big);
    EXPECT_EQ(modeOf(folder / "out/big"), 0751u);
    // Progress counts uncompressed bytes: the entry is deflated, yet the total is its full 100000
    // bytes.
    EXPECT_EQ(progress->totalUnitCount(), 100000);
    EXPECT_EQ(progress->completedUnitCount(), 100000);

    auto folderProgress = TaskProgress::make();
    // The folder is there before extraction, which must accept it and still apply the entry's
    // 0700.
    fs::create_directories(folder / "out/sub/dir");
    // A folder has no data, so its checksum is 0, and it counts as a single unit of progress.
    EXPECT_EQ(archive->extract(*(*archive)["sub/dir/"], folder / "out/sub/dir/", 16384, false, folderProgress), 0u);
    EXPECT_EQ(modeOf(folder / "out/sub/dir"), 0700u);
    EXPECT_EQ(folderProgress->totalUnitCount(), 1);
    EXPECT_EQ(folderProgress->completedUnitCount(), 1);
}

TEST(ArchiveReadingTest, UnknownMethodCancellationAndSkippedChecksums) {
    TempFolder folder;
    auto odd = unixEntry("odd", "xyz", 0100644);
    // Neither 0 (stored) nor 8 (deflated), the two methods the other entries use.
    odd.method = 12;
    auto wrongCRC = unixEntry("wrong", "payload", 0100644);
    // The records state this checksum while the data stays intact, so the computed and the stated
    // value differ.
    wrongCRC.crcOverride = 0x12345678;
    auto archive = archiveOf(folder, {odd, unixEntry("f", "abc", 0100644, 8), unixEntry("d/", "", 0040755),
                                      unixEntry("l", "target", 0120777), wrongCRC});

    // The method is judged after the output file has been created, which is why an empty file
    // remains.
    expectError<ArchiveError>([&] { archive->extract(*(*archive)["odd"], folder / "odd"); },
                              ArchiveError::invalidCompressionMethod);
    EXPECT_TRUE(fs::exists(folder / "odd"));
    EXPECT_TRUE(readFile(folder / "odd").empty());

    // Cancelled before the start: the file entry fails before its first byte is written, while the
    // folder and the link below are still made in full with the same progress object.
    auto cancelled = TaskProgress::make();
    cancelled->cancel();
    expectError<ArchiveError>([&] { archive->extract(*(*archive)["f"], folder / "f", 16384, false, cancelled); },
                              ArchiveError::cancelledOperation);
    EXPECT_TRUE(readFile(folder / "f").empty());
    archive->extract(*(*archive)["d/"], folder / "d/", 16384, false, cancelled);
    archive->extract(*(*archive)["l"], folder / "l", 16384, false, cancelled);
    EXPECT_TRUE(fs::is_directory(folder / "d"));
    EXPECT_EQ(fs::read_symlink(folder / "l"), "target");

    const auto ignore = [](ByteView) {};
    // With the third argument true the checksum is not computed for file data and 0 comes back.
    // The link below still returns the checksum of its target text.
    EXPECT_EQ(archive->extract(*(*archive)["f"], 16384, true, nullptr, ignore), 0u);
    EXPECT_EQ(archive->extract(*(*archive)["d/"], 16384, true, nullptr, ignore), 0u);
    EXPECT_EQ(archive->extract(*(*archive)["l"], 16384, true, nullptr, ignore), crcOf(bytesOf("target")));
    // A checksum that does not match is returned, not judged.
    const auto wrong = (*archive)["wrong"];
    // The result is the checksum of the bytes actually written. A caller who wants to detect
    // damage has to compare it with checksum() itself.
    EXPECT_EQ(archive->extract(*wrong, folder / "wrong"), crcOf(bytesOf("payload")));
    EXPECT_NE(wrong->checksum(), crcOf(bytesOf("payload")));
}

TEST(ArchiveReadingTest, ExistingItemsAndLinkTargets) {
    TempFolder folder;
    auto badLink = unixEntry("bad", "", 0120777);
    // The byte 0xFF never occurs in UTF-8, so this target cannot be read as text.
    badLink.content = {'t', 0xFF};
    auto archive = archiveOf(folder, {unixEntry("f", "new", 0100644), unixEntry("l", "elsewhere", 0120777), badLink,
                                      unixEntry("d/", "", 0040711)});
    writeFile(folder / "f", bytesOf("old"));
    // An existing item is neither replaced nor truncated, and a link entry gets the same refusal
    // as a file entry.
    expectError<FileOperationError>([&] { archive->extract(*(*archive)["f"], folder / "f"); },
                                    FileOperationError::itemAlreadyExists);
    EXPECT_EQ(readFile(folder / "f"), bytesOf("old"));
    expectError<FileOperationError>([&] { archive->extract(*(*archive)["l"], folder / "f"); },
                                    FileOperationError::itemAlreadyExists);
    expectError<ArchiveError>([&] { archive->extract(*(*archive)["bad"], folder / "x/bad"); },
                              ArchiveError::invalidEntryPath);
    // The target is checked before the parent folder is made, so the refusal leaves no trace of
    // "x".
    EXPECT_FALSE(fs::exists(folder / "x"));

    // Folders are the exception to the rule above: one that already exists is accepted and takes
    // the entry's permissions.
    fs::create_directory(folder / "d");
    archive->extract(*(*archive)["d/"], folder / "d/");
    EXPECT_EQ(modeOf(folder / "d"), 0711u);
}

TEST(ArchiveReadingTest, LinkAttributesNeverReachTheLinkTarget) {
    TempFolder folder;
    writeFile(folder / "victim", bytesOf("keep"));
    ::chmod((folder / "victim").c_str(), 0600);
    const double before = modificationOf(folder / "victim");
    // The link's mode is 0777 and its target is the victim's full path, so a permission or time
    // call that followed the link would turn 0600 into 0777 or change the victim's date.
    auto archive = archiveOf(folder, {unixEntry("l", (folder / "victim").string(), 0120777)});
    archive->extract(*(*archive)["l"], folder / "l");
    EXPECT_EQ(modeOf(folder / "victim"), 0600u);
    EXPECT_EQ(modificationOf(folder / "victim"), before);
    // The link itself does take the entry's date.
    EXPECT_EQ(modificationOf(folder / "l"), dateFromDosWords(kDateWord, kTimeWord).timeIntervalSince1970);
}

namespace {

// ZIP fields are little-endian, so the lowest byte goes first: 0x12345678 is stored as 78 56 34
// 12. The four bytes from "at" must lie inside the data.
void put32At(Data& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// A one-entry archive whose records state other sizes than the data it holds.
Data withStatedSizes(Data archive, std::optional<std::uint32_t> compressed, std::optional<std::uint32_t> uncompressed) {
    // The end record is 22 bytes when there is no comment, and its offset 16 holds the directory
    // start. An archive with a comment would be read at the wrong place.
    const std::size_t central = get32(archive, archive.size() - 22 + 16);
    // The compressed size sits at 18 in the local header, which starts at 0 for the one entry, and
    // at 20 in the central record. The uncompressed size follows four bytes later in both. An
    // absent argument leaves its field as built.
    for (const std::size_t at : {std::size_t{18}, central + 20}) {
        if (compressed) {
            put32At(archive, at, *compressed);
        }
        if (uncompressed) {
            put32At(archive, at + 4, *uncompressed);
        }
    }
    return archive;
}

}  // namespace

TEST(ArchiveReadingTest, StoredDataEndingBeforeItsStatedSizeIsDamaged) {
    TempFolder folder;
    // Four gibibytes stated, five bytes present: the read runs into the directory and the end.
    writeFile(folder / "a.zip",
              withStatedSizes(buildArchive({unixEntry("f", "hello", 0100644)}), UINT32_MAX, UINT32_MAX));
    auto archive = Archive::open(folder / "a.zip", Mode::read);
    const auto entry = (*archive)["f"];
    ASSERT_TRUE(entry);
    Data delivered;
    expectError<CompressionError>(
        [&] {
            archive->extract(*entry, 16384, false, nullptr,
                             [&](ByteView bytes) { delivered.insert(delivered.end(), bytes.begin(), bytes.end()); });
        },
        CompressionError::corruptedData);
    // The bytes past "hello" are directory and end records taken for file data. The consumer has
    // therefore already received wrong bytes by the time the error is raised, and must discard
    // them.
    EXPECT_EQ(Data(delivered.begin(), delivered.begin() + 5), bytesOf("hello"));
    EXPECT_LT(delivered.size(), 16384u);

    expectError<CompressionError>([&] { archive->extract(*entry, folder / "out/f"); },
                                  CompressionError::corruptedData);
    // The partly written file stays, as after any failed extraction.
    EXPECT_TRUE(fs::exists(folder / "out/f"));
    // Unpacking the whole archive passes the same error on instead of skipping the entry.
    expectError<CompressionError>([&] { FileManagerHelpers::unzipItem(folder / "a.zip", folder / "unzipped"); },
                                  CompressionError::corruptedData);
}

TEST(ArchiveReadingTest, DeflatedDataInflatingPastItsStatedSizeStops) {
    TempFolder folder;
    const Data big = logText(200000);
    // The compressed size stays true, so the stream itself is whole; just the stated result of
    // 1000 bytes is far below the 200000 it inflates to.
    writeFile(folder / "a.zip",
              withStatedSizes(buildArchive({unixEntry("f", std::string(big.begin(), big.end()), 0100644, 8)}),
                              std::nullopt, 1000));
    auto archive = Archive::open(folder / "a.zip", Mode::read);
    expectError<CompressionError>([&] { archive->extract(*(*archive)["f"], folder / "out/f"); },
                                  CompressionError::corruptedData);
    // Output is cut off at the stated size, so a small forged size cannot fill the disk with the
    // rest of the stream.
    EXPECT_LE(fs::file_size(folder / "out/f"), 1000u);
    expectError<CompressionError>([&] { FileManagerHelpers::unzipItem(folder / "a.zip", folder / "unzipped"); },
                                  CompressionError::corruptedData);
    EXPECT_LE(fs::file_size(folder / "unzipped/f"), 1000u);

    // Exactly the stated size is fine.
    writeFile(folder / "b.zip", buildArchive({unixEntry("f", std::string(big.begin(), big.end()), 0100644, 8)}));
    FileManagerHelpers::unzipItem(folder / "b.zip", folder / "whole");
    EXPECT_EQ(readFile(folder / "whole/f"), big);
}

TEST(ArchiveReadingTest, LinkTargetLongerThanTheArchiveIsRefused) {
    TempFolder folder;
    // Both sizes exceed the whole file, which holds a six-byte target: one is the largest the
    // field can state, the other small enough to allocate without trouble.
    for (const std::uint32_t stated : {std::uint32_t{UINT32_MAX}, std::uint32_t{4096}}) {
        writeFile(folder / "a.zip",
                  withStatedSizes(buildArchive({unixEntry("l", "target", 0120777)}), stated, std::nullopt));
        auto archive = Archive::open(folder / "a.zip", Mode::read);
        const auto entry = (*archive)["l"];
        ASSERT_TRUE(entry);
        int calls = 0;
        expectError<DataError>([&] { archive->extract(*entry, 16384, false, nullptr, [&](ByteView) { ++calls; }); },
                               DataError::unreadableFile);
        // A link target is read completely before it is handed on, so the consumer sees nothing of
        // a short one.
        EXPECT_EQ(calls, 0);
        expectError<DataError>([&] { archive->extract(*entry, folder / "out/l"); }, DataError::unreadableFile);
        // fs::exists would follow a link and report one with a missing target as absent, so it
        // could not show that no link was made.
        EXPECT_FALSE(FileManagerHelpers::isItemPresent(folder / "out/l")) << stated;
    }
}

}  // namespace archivereadingtests
