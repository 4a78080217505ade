/*
 * Removes entries and checks that the archive is rebuilt without them: the remaining local parts
 * move down, their directory offsets follow, and the end record is rewritten. The helpers fill an
 * archive through add, read it back through content, and list names and offsets through members.
 * Refused or failed removals are compared byte for byte with a copy of the file taken beforehand,
 * and the folder is searched for leftovers of the rebuild. Several tests go on using the same
 * archive object afterwards, because removal must leave it open and consistent with the file.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "Trackline/zip/Archive.hpp"
#include "ZipTestSupport.hpp"

// The using-directives stay in this file, also in a unity build.
namespace archiveremovaltests {

using namespace trackline;
using namespace ziptest;

namespace {

using Mode = Archive::AccessMode;
namespace fs = std::filesystem;

// An entry's path with the start of its local header as the central directory states it, copied
// out so that it can be compared after the archive has changed.
struct Member {
    std::string name;
    std::uint32_t offset;
};

// The order is that of the central directory, so index 0 is the first entry still listed.
std::vector<Member> members(const Archive& archive) {
    std::vector<Member> out;
    for (const Entry& entry : archive.entries()) {
        out.push_back({entry.path(), entry.centralDirectoryStructure().relativeOffsetOfLocalHeader});
    }
    return out;
}

std::vector<std::string> names(const Archive& archive) {
    std::vector<std::string> out;
    for (const auto& member : members(archive)) {
        out.push_back(member.name);
    }
    return out;
}

// The lambda refers to the caller's bytes and does not clamp its range, so it relies on requests
// staying within the size announced here.
void add(Archive& archive, const std::string& name, const Data& bytes) {
    archive.addEntry(name, Entry::EntryType::file, static_cast<std::uint32_t>(bytes.size()), platform::Date{1.7e9},
                     std::nullopt, CompressionMethod::deflate, 16384, nullptr,
                     [&bytes](std::int64_t position, std::int64_t size) {
                         return Data(bytes.begin() + position, bytes.begin() + position + size);
                     });
}

// The lookup result is dereferenced unchecked, so the name must be in the archive.
Data content(Archive& archive, const std::string& name) {
    Data out;
    archive.extract(*archive[name], 16384, false, nullptr, [&](ByteView b) { out.insert(out.end(), b.begin(), b.end()); });
    return out;
}

// folder/a.zip holding one, two and three, written by this code.
std::shared_ptr<Archive> threeEntries(const TempFolder& folder) {
    auto archive = Archive::open(folder / "a.zip", Mode::create);
    add(*archive, "one", logText(30000));
    add(*archive, "two", noise(20000));
    add(*archive, "three", logText(100));
    return archive;
}

// Nothing but the archive itself in the folder: no rebuild folder left behind.
bool onlyTheArchive(const TempFolder& folder) {
    // Comparing the whole listing catches any extra item, whatever its name; with a single
    // expected name the unspecified listing order does not matter.
    std::vector<std::string> items;
    for (const auto& item : fs::directory_iterator(folder.path())) {
        items.push_back(item.path().filename().string());
    }
    return items == std::vector<std::string>{"a.zip"};
}

}  // namespace

TEST(ArchiveRemovalTest, FirstAndLastOfThree) {
    TempFolder folder;
    auto archive = threeEntries(folder);
    // Offsets and lengths are taken before the removal, since they cannot be read from the archive
    // once the entry has gone.
    const auto before = members(*archive);
    const auto oneLength = (*archive)["one"]->localLength();
    const auto twoLength = (*archive)["two"]->localLength();
    auto progress = TaskProgress::make();
    archive->remove(*(*archive)["one"], 16384, progress);
    const auto after = members(*archive);
    ASSERT_EQ(names(*archive), (std::vector<std::string>{"two", "three"}));
    // "two" moves into the place of "one" at 0, and "three" starts where "two" now ends.
    EXPECT_EQ(after[0].offset, 0u);
    EXPECT_EQ(after[1].offset, static_cast<std::uint32_t>(twoLength));
    EXPECT_EQ(before[1].offset, static_cast<std::uint32_t>(oneLength));
    EXPECT_EQ(progress->totalUnitCount(), progress->completedUnitCount());
    // The offset of "three" plus its length is the old directory start. Less the removed part,
    // that is the number of bytes copied, which is what progress counts.
    EXPECT_EQ(progress->totalUnitCount(), before[2].offset + (*archive)["three"]->localLength() - oneLength);
    EXPECT_EQ(content(*archive, "two"), noise(20000));
    EXPECT_TRUE(onlyTheArchive(folder));

    // A second archive object reads the directory from disk, so this checks the file and not just
    // the state held by the first.
    const auto reopened = Archive::open(folder / "a.zip", Mode::update);
    EXPECT_EQ(names(*reopened), (std::vector<std::string>{"two", "three"}));
    // Nothing follows the last entry, so the offset of "two" stays at 0.
    reopened->remove(*(*reopened)["three"]);
    EXPECT_EQ(members(*reopened)[0].offset, 0u);
    EXPECT_EQ(names(*reopened), std::vector<std::string>{"two"});
    // The archive keeps working after the rebuild.
    add(*reopened, "four", bytesOf("4444"));
    EXPECT_EQ(content(*reopened, "four"), bytesOf("4444"));
    EXPECT_EQ(content(*Archive::open(folder / "a.zip", Mode::read), "two"), noise(20000));
}

// With no entry left, the end record must still be valid: counts, size and offset drop to 0, while
// the comment is carried over.
TEST(ArchiveRemovalTest, OnlyEntryLeavesAnEmptyArchiveWithItsComment) {
    TempFolder folder;
    writeFile(folder / "a.zip", buildArchive({RawEntry::file("only", "x")}, bytesOf("the comment")));
    auto archive = Archive::open(folder / "a.zip", Mode::update);
    auto cancelled = TaskProgress::make();
    // Cancellation takes effect while data is copied. With nothing to copy it is not noticed, and
    // the removal succeeds.
    cancelled->cancel();
    // A stored entry of one byte still copies nothing when it is the one removed.
    archive->remove(*(*archive)["only"], 16384, cancelled);
    const auto& record = archive->endOfCentralDirectoryRecord();
    EXPECT_EQ(record.totalNumberOfEntriesInCentralDirectory, 0);
    EXPECT_EQ(record.sizeOfCentralDirectory, 0u);
    EXPECT_EQ(record.offsetToStartOfCentralDirectory, 0u);
    EXPECT_EQ(record.zipFileCommentData, bytesOf("the comment"));
    // Signature (4 bytes), zeros up to offset 20, then the comment length of 11: 22 bytes, or 33
    // with the comment.
    Data expected;
    put32(expected, 0x06054b50);
    expected.resize(20, 0);
    put16(expected, 11);
    const Data comment = bytesOf("the comment");
    expected.insert(expected.end(), comment.begin(), comment.end());
    EXPECT_EQ(readFile(folder / "a.zip"), expected);
}

// Each refusal must come before the file is replaced, so one comparison at the end covers them
// all, together with the record in memory and the folder listing.
TEST(ArchiveRemovalTest, RefusalsLeaveTheArchiveAlone) {
    TempFolder folder;
    auto archive = threeEntries(folder);
    const Data before = readFile(folder / "a.zip");
    // A copy, so that it keeps the old values whatever the removals below do to the archive.
    const auto record = archive->endOfCentralDirectoryRecord();

    auto cancelled = TaskProgress::make();
    cancelled->cancel();
    expectError<ArchiveError>([&] { archive->remove(*(*archive)["two"], 16384, cancelled); },
                              ArchiveError::cancelledOperation);

    // An entry of another archive, at an offset this one does not have.
    TempFolder other;
    writeFile(other / "b.zip", buildArchive({RawEntry::file("x", "1"), RawEntry::file("two", "2")}));
    // The name matches an entry here, but its offset is 32 (30 + 1 + 1), while "one" alone takes
    // more than 33 bytes in this archive. Entries are therefore not told apart by name alone.
    const auto stranger = (*Archive::open(other / "b.zip", Mode::read))["two"];
    expectError<ArchiveError>([&] { archive->remove(*stranger); }, ArchiveError::missingEntry);
    expectError<ArchiveError>([&] { archive->remove(*(*archive)["two"], 0); }, ArchiveError::invalidBufferSize);

    // A second object on the same file, opened for reading, so the refusal comes from the mode and
    // not from the entry.
    auto reader = Archive::open(folder / "a.zip", Mode::read);
    expectError<ArchiveError>([&] { reader->remove(*(*reader)["one"]); }, ArchiveError::unwritableArchive);

    EXPECT_EQ(readFile(folder / "a.zip"), before);
    EXPECT_EQ(archive->endOfCentralDirectoryRecord().offsetToStartOfCentralDirectory,
              record.offsetToStartOfCentralDirectory);
    EXPECT_TRUE(onlyTheArchive(folder));
    // The refused calls must not leave the open archive at a wrong position or without its stream.
    EXPECT_EQ(content(*archive, "three"), logText(100));
}

TEST(ArchiveRemovalTest, DamagedOffsetsAreRefusedNotWrapped) {
    TempFolder folder;
    // The second central record claims its local header at offset 0, inside the first entry:
    // removing the first would lower that offset by more than it holds.
    Data bytes = buildArchive({RawEntry::file("a", "0123456789"), RawEntry::file("b", "x")});
    // The directory start is at offset 16 of the 22-byte end record, which is 6 bytes before the
    // end when there is no comment.
    const std::size_t directory = get32(bytes, bytes.size() - 6);
    // The first central record is 46 fixed bytes plus the one-byte name "a".
    const std::size_t second = directory + 46 + 1;
    // The local header offset is at 42 in the record. It was 41 (30 + 1 + 10), so clearing its
    // lowest byte makes it 0. Subtracting the removed 41 from 0 would wrap to a huge unsigned
    // value.
    bytes[second + 42] = 0;
    writeFile(folder / "a.zip", bytes);
    auto archive = Archive::open(folder / "a.zip", Mode::update);
    std::vector<Entry> all;
    for (const Entry& entry : archive->entries()) {
        all.push_back(entry);
    }
    ASSERT_EQ(all.size(), 2u);
    expectError<ArchiveError>([&] { archive->remove(all[0]); }, ArchiveError::invalidEntryOffset);
    EXPECT_EQ(readFile(folder / "a.zip"), bytes);
    EXPECT_TRUE(onlyTheArchive(folder));

    // A local part that reaches past the directory start cannot be counted or removed.
    Data overlong = buildArchive({RawEntry::file("a", "0123456789")});
    // With 255 stated bytes the local part would end at 30 + 1 + 255 = 286, although the directory
    // starts at 41. The central record keeps the true size of 10, so the archive still opens.
    overlong[18] = 0xFF;  // local compressed size
    overlong[22] = 0xFF;  // local uncompressed size
    writeFile(folder / "a.zip", overlong);
    auto damaged = Archive::open(folder / "a.zip", Mode::update);
    const Entry entry = *damaged->entries().begin();
    // -1 stands for a count that cannot be given, so callers must test for it before using the
    // result as a progress total.
    EXPECT_EQ(damaged->totalUnitCountForRemoving(entry), -1);
    expectError<ArchiveError>([&] { damaged->remove(entry); }, ArchiveError::invalidEntryOffset);
    EXPECT_EQ(readFile(folder / "a.zip"), overlong);
}

// The rebuilt archive would keep only the entries before the spoilt one.
TEST(ArchiveRemovalTest, AnArchiveWhoseDirectoryStopsShortIsNotRebuilt) {
    for (const auto& spoilt : archivesWithASpoiltSecondEntry()) {
        SCOPED_TRACE(spoilt.what);
        TempFolder folder;
        writeFile(folder / "a.zip", spoilt.bytes);
        auto archive = Archive::open(folder / "a.zip", Mode::update);
        ASSERT_TRUE(archive);
        // The first entry is readable and would be a valid candidate by itself; the refusal has to
        // come from the state of the whole directory.
        const auto first = (*archive)["a"];
        ASSERT_TRUE(first);
        expectError<ArchiveError>([&] { archive->remove(*first); }, ArchiveError::unreadableEntry);
        EXPECT_EQ(readFile(folder / "a.zip"), spoilt.bytes);
        EXPECT_TRUE(onlyTheArchive(folder));
    }
}

// Without a file there is nothing to rename, so the archive has to take over the rebuilt bytes as
// its own data.
TEST(ArchiveRemovalTest, InMemoryArchiveTakesTheRebuiltBytes) {
    auto archive = Archive::open(Data(), Mode::create);
    add(*archive, "one", logText(500));
    add(*archive, "two", logText(700));
    archive->remove(*(*archive)["one"]);
    EXPECT_EQ(names(*archive), std::vector<std::string>{"two"});
    EXPECT_EQ(members(*archive)[0].offset, 0u);
    const auto reopened = Archive::open(*archive->data(), Mode::read);
    EXPECT_EQ(content(*reopened, "two"), logText(700));
    // What remains is the local part of "two", one central record (46 + 3 for the name) and the
    // 22-byte end record, with no slack from the old contents.
    EXPECT_EQ(archive->data()->size(), static_cast<std::size_t>((*reopened)["two"]->localLength() + 46 + 3 + 22));
}

TEST(ArchiveRemovalTest, FailedReplacementKeepsTheOriginalOpenAndIntact) {
    // A name too long for a rebuild folder beside it sends the rebuild to the temporary folder,
    // here on another volume, so the final rename fails.
    struct stat tmp {}, shm {};
    // A rename cannot cross file systems. The test means something just when the two folders are
    // on different devices, so it is skipped otherwise.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(fs::temp_directory_path().c_str(), &tmp) != 0 ||
        tmp.st_dev == shm.st_dev) {
        GTEST_SKIP() << "needs /dev/shm on a volume of its own";
    }
    TempFolder folder;
    const auto path = folder / std::string(250, 'z');
    auto archive = Archive::open(path, Mode::create);
    add(*archive, "one", logText(300));
    add(*archive, "two", logText(400));
    const Data before = readFile(path);
    const char* oldTemp = ::getenv("TMPDIR");
    // The value is copied because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string saved = oldTemp ? oldTemp : "";
    ::setenv("TMPDIR", "/dev/shm", 1);
    EXPECT_THROW(archive->remove(*(*archive)["one"]), std::system_error);
    // Restored right after the call, so later tests use the usual temporary folder; a variable
    // that was not set before is removed again and not left empty.
    oldTemp ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(names(*archive), (std::vector<std::string>{"one", "two"}));
    // Adding after the failure shows that the archive still writes to the original file and not to
    // the abandoned rebuild.
    add(*archive, "three", bytesOf("3"));
    EXPECT_EQ(content(*archive, "one"), logText(300));
    EXPECT_EQ(content(*archive, "three"), bytesOf("3"));
}

}  // namespace archiveremovaltests
