#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Trackline/zip/Archive.hpp"
#include "Trackline/zip/DosDateTime.hpp"
#include "ZipTestSupport.hpp"

using namespace trackline;
using namespace ziptest;

namespace {

using Mode = Archive::AccessMode;
namespace fs = std::filesystem;

const std::uint16_t kDateWord = 22694;
const std::uint16_t kTimeWord = 29885;

RawEntry unixEntry(std::string_view name, std::string_view content, std::uint32_t mode, std::uint16_t method = 0) {
    auto entry = RawEntry::file(name, content, method);
    entry.versionMadeBy = 0x0315;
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

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

double modificationOf(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return static_cast<double>(status.st_mtim.tv_sec);
}

}  // namespace

TEST(ArchiveReadingTest, ZeroBufferIsRefusedBeforeAnything) {
    TempFolder folder;
    auto archive = archiveOf(folder, {unixEntry("f", "abc", 0100644)});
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
    int chunks = 0;
    EXPECT_EQ(archive->extract(*(*archive)["empty"], 16384, false, nullptr, [&](ByteView b) { chunks += b.empty() ? 1 : 100; }),
              0u);
    EXPECT_EQ(chunks, 1);

    EXPECT_EQ(archive->extract(*(*archive)["empty"], folder / "out/empty"), 0u);
    EXPECT_TRUE(readFile(folder / "out/empty").empty());
    EXPECT_EQ(modeOf(folder / "out/empty"), 0600u);
    EXPECT_EQ(modificationOf(folder / "out/empty"), dateFromDosWords(kDateWord, kTimeWord).timeIntervalSince1970);

    auto progress = TaskProgress::make();
    EXPECT_EQ(archive->extract(*(*archive)["big"], folder / "out/big", 16384, false, progress), crcOf(big));
    EXPECT_EQ(readFile(folder / "out/big"), big);
    EXPECT_EQ(modeOf(folder / "out/big"), 0751u);
    EXPECT_EQ(progress->totalUnitCount(), 100000);
    EXPECT_EQ(progress->completedUnitCount(), 100000);

    auto folderProgress = TaskProgress::make();
    fs::create_directories(folder / "out/sub/dir");
    EXPECT_EQ(archive->extract(*(*archive)["sub/dir/"], folder / "out/sub/dir/", 16384, false, folderProgress), 0u);
    EXPECT_EQ(modeOf(folder / "out/sub/dir"), 0700u);
    EXPECT_EQ(folderProgress->totalUnitCount(), 1);
    EXPECT_EQ(folderProgress->completedUnitCount(), 1);
}

TEST(ArchiveReadingTest, UnknownMethodCancellationAndSkippedChecksums) {
    TempFolder folder;
    auto odd = unixEntry("odd", "xyz", 0100644);
    odd.method = 12;
    auto wrongCRC = unixEntry("wrong", "payload", 0100644);
    wrongCRC.crcOverride = 0x12345678;
    auto archive = archiveOf(folder, {odd, unixEntry("f", "abc", 0100644, 8), unixEntry("d/", "", 0040755),
                                      unixEntry("l", "target", 0120777), wrongCRC});

    expectError<ArchiveError>([&] { archive->extract(*(*archive)["odd"], folder / "odd"); },
                              ArchiveError::invalidCompressionMethod);
    EXPECT_TRUE(fs::exists(folder / "odd"));
    EXPECT_TRUE(readFile(folder / "odd").empty());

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
    EXPECT_EQ(archive->extract(*(*archive)["f"], 16384, true, nullptr, ignore), 0u);
    EXPECT_EQ(archive->extract(*(*archive)["d/"], 16384, true, nullptr, ignore), 0u);
    EXPECT_EQ(archive->extract(*(*archive)["l"], 16384, true, nullptr, ignore), crcOf(bytesOf("target")));
    // A checksum that does not match is returned, not judged.
    const auto wrong = (*archive)["wrong"];
    EXPECT_EQ(archive->extract(*wrong, folder / "wrong"), crcOf(bytesOf("payload")));
    EXPECT_NE(wrong->checksum(), crcOf(bytesOf("payload")));
}

TEST(ArchiveReadingTest, ExistingItemsAndLinkTargets) {
    TempFolder folder;
    auto badLink = unixEntry("bad", "", 0120777);
    badLink.content = {'t', 0xFF};
    auto archive = archiveOf(folder, {unixEntry("f", "new", 0100644), unixEntry("l", "elsewhere", 0120777), badLink,
                                      unixEntry("d/", "", 0040711)});
    writeFile(folder / "f", bytesOf("old"));
    expectError<FileOperationError>([&] { archive->extract(*(*archive)["f"], folder / "f"); },
                                    FileOperationError::itemAlreadyExists);
    EXPECT_EQ(readFile(folder / "f"), bytesOf("old"));
    expectError<FileOperationError>([&] { archive->extract(*(*archive)["l"], folder / "f"); },
                                    FileOperationError::itemAlreadyExists);
    expectError<ArchiveError>([&] { archive->extract(*(*archive)["bad"], folder / "x/bad"); },
                              ArchiveError::invalidEntryPath);
    EXPECT_FALSE(fs::exists(folder / "x"));

    fs::create_directory(folder / "d");
    archive->extract(*(*archive)["d/"], folder / "d/");
    EXPECT_EQ(modeOf(folder / "d"), 0711u);
}

TEST(ArchiveReadingTest, LinkAttributesNeverReachTheLinkTarget) {
    TempFolder folder;
    writeFile(folder / "victim", bytesOf("keep"));
    ::chmod((folder / "victim").c_str(), 0600);
    const double before = modificationOf(folder / "victim");
    auto archive = archiveOf(folder, {unixEntry("l", (folder / "victim").string(), 0120777)});
    archive->extract(*(*archive)["l"], folder / "l");
    EXPECT_EQ(modeOf(folder / "victim"), 0600u);
    EXPECT_EQ(modificationOf(folder / "victim"), before);
    EXPECT_EQ(modificationOf(folder / "l"), dateFromDosWords(kDateWord, kTimeWord).timeIntervalSince1970);
}
