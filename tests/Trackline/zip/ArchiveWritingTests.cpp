/*
 * Adds entries from byte providers and from items on disk, then checks the records, the stored
 * data and the progress steps. A new entry is written over the old central directory, with the
 * directory and the end record following it. A failure part-way therefore has to put the earlier
 * bytes back, and the tests compare the whole archive with a copy taken before. After such a
 * failure most of them add a further entry through the same archive object, to show that its
 * stream and its records still agree.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "Trackline/zip/Archive.hpp"
#include "Trackline/zip/DosDateTime.hpp"
#include "ZipTestSupport.hpp"

// The using-directives stay in this file, also in a unity build.
namespace archivewritingtests {

using namespace trackline;
using namespace ziptest;

namespace {

using Mode = Archive::AccessMode;
using Type = Entry::EntryType;

// The odd last second cannot be held in a DOS time, which counts in steps of two.
const platform::Date kDate{1714999079};  // 2024-05-06 14:37:59 UTC

// An archive at folder/a.zip that already holds one stored entry.
std::shared_ptr<Archive> seededArchive(const TempFolder& folder) {
    auto archive = Archive::open(folder / "a.zip", Mode::create);
    const Data seed = bytesOf("seed bytes");
    // The provider ignores the requested range. That works because the ten bytes fit into one
    // 16384-byte request, so it is asked for them once.
    archive->addEntry("seed.txt", Type::file, static_cast<std::uint32_t>(seed.size()), kDate, std::nullopt,
                      CompressionMethod::none, 16384, nullptr, [seed](std::int64_t, std::int64_t) { return seed; });
    return archive;
}

// Builds a provider that serves ranges of the given bytes and can log each request and the
// progress seen at that moment. It keeps a reference to the bytes, which must outlive it, and
// logging progress needs a non-null progress object.
Provider sliceProvider(const Data& bytes, std::vector<std::pair<std::int64_t, std::int64_t>>* requests = nullptr,
                       const std::shared_ptr<TaskProgress>& progress = nullptr,
                       std::vector<std::int64_t>* completedBefore = nullptr) {
    return [=, &bytes](std::int64_t position, std::int64_t size) {
        if (requests) {
            requests->emplace_back(position, size);
        }
        if (completedBefore) {
            completedBefore->push_back(progress->completedUnitCount());
        }
        const auto from = std::min<std::size_t>(static_cast<std::size_t>(position), bytes.size());
        // Both ends are clamped, so a request past the end yields fewer bytes or none: asked for
        // 400 of 300 bytes it returns 300. The test with a short source depends on this.
        const auto to = std::min<std::size_t>(from + static_cast<std::size_t>(size), bytes.size());
        return Data(bytes.begin() + from, bytes.begin() + to);
    };
}

// Announces exactly the number of bytes the provider holds, so a successful add needs no other
// setup.
void addBytes(Archive& archive, const std::string& path, const Data& bytes, CompressionMethod method,
              const std::shared_ptr<TaskProgress>& progress = nullptr, std::uint32_t bufferSize = 16384) {
    archive.addEntry(path, Type::file, static_cast<std::uint32_t>(bytes.size()), kDate, 0644, method, bufferSize,
                     progress, sliceProvider(bytes));
}

// Chunks arrive in order, so appending them gives back the uncompressed data.
Data entryBytes(Archive& archive, const Entry& entry) {
    Data out;
    archive.extract(entry, 16384, false, nullptr, [&](ByteView chunk) { out.insert(out.end(), chunk.begin(), chunk.end()); });
    return out;
}

}  // namespace

TEST(ArchiveWritingTest, ReadModeRefusesAndLeavesTheFile) {
    TempFolder folder;
    seededArchive(folder);
    const Data before = readFile(folder / "a.zip");
    auto archive = Archive::open(folder / "a.zip", Mode::read);
    expectError<ArchiveError>([&] { addBytes(*archive, "x", bytesOf("x"), CompressionMethod::none); },
                              ArchiveError::unwritableArchive);
    // The archive is closed before the comparison, so a write made on closing would show up too.
    archive.reset();
    EXPECT_EQ(readFile(folder / "a.zip"), before);
}

TEST(ArchiveWritingTest, FolderAndLinkEntriesFromDisk) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "logs");
    ::chmod((folder / "logs").c_str(), 0750);
    // The target does not exist. Adding the link must read the link itself and not try to open
    // what it points to.
    std::filesystem::create_symlink("some/target.log", folder / "link");
    auto archive = Archive::open(folder / "a.zip", Mode::create);
    auto progress = TaskProgress::make();
    // The item is found by joining the base folder and the path, and the entry gets a trailing
    // slash, as the lookup of "logs/" below shows.
    archive->addEntryRelativeTo("logs", folder.path(), CompressionMethod::deflate, 16384, progress);
    EXPECT_EQ(progress->totalUnitCount(), 1);
    EXPECT_EQ(progress->completedUnitCount(), 1);
    archive->addEntry("link", folder / "link", CompressionMethod::deflate);

    const auto directory = (*archive)["logs/"];
    ASSERT_TRUE(directory);
    const auto& central = directory->centralDirectoryStructure();
    // Deflate was requested, but folders and links are stored regardless.
    EXPECT_EQ(central.compressionMethod, 0);
    EXPECT_EQ(central.compressedSize, 0u);
    EXPECT_EQ(central.uncompressedSize, 0u);
    EXPECT_EQ(central.crc32, 0u);
    // 0040750 is 0x41E8, so the attributes are 0x41E80000: file type and permissions in the upper
    // half, nothing in the lower.
    EXPECT_EQ(central.externalFileAttributes, (S_IFDIR | 0750u) << 16);
    EXPECT_EQ(directory->type(), Type::directory);

    const auto link = (*archive)["link"];
    ASSERT_TRUE(link);
    EXPECT_EQ(link->type(), Type::symlink);
    EXPECT_EQ(link->localFileHeader().compressionMethod, 0);
    // The data of a link is its target text, and "some/target.log" has 15 characters.
    EXPECT_EQ(link->compressedSize(), 15);
    EXPECT_EQ(link->checksum(), crcOf(bytesOf("some/target.log")));
    EXPECT_EQ(entryBytes(*archive, *link), bytesOf("some/target.log"));
}

TEST(ArchiveWritingTest, EmptyFilesStoredAndDeflated) {
    TempFolder folder;
    auto archive = Archive::open(folder / "a.zip", Mode::create);
    int calls = 0;
    archive->addEntry("stored", Type::file, 0, kDate, std::nullopt, CompressionMethod::none, 16384, nullptr,
                      [&](std::int64_t, std::int64_t) { ++calls; return Data(); });
    // A stored entry announced with size 0 never asks its provider for data.
    EXPECT_EQ(calls, 0);
    addBytes(*archive, "deflated", {}, CompressionMethod::deflate);

    const auto stored = (*archive)["stored"];
    // A 30-byte header and the six letters of the name, with no data behind them.
    EXPECT_EQ(stored->localLength(), 30 + 6);
    EXPECT_EQ(stored->checksum(), 0u);
    const auto deflated = (*archive)["deflated"];
    EXPECT_EQ(deflated->localFileHeader().compressionMethod, 8);
    // Even an empty deflate stream has a block header (3 bits) and an end code (7 bits), and these
    // 10 bits take two bytes.
    EXPECT_EQ(deflated->compressedSize(), 2);
    EXPECT_EQ(deflated->uncompressedSize(), 0);
    EXPECT_TRUE(entryBytes(*archive, *deflated).empty());
}

TEST(ArchiveWritingTest, StoredDataMovesInBufferSizedChunks) {
    TempFolder folder;
    auto archive = Archive::open(folder / "a.zip", Mode::create);
    const Data bytes = noise(40000);
    auto progress = TaskProgress::make();
    std::vector<std::pair<std::int64_t, std::int64_t>> requests;
    std::vector<std::int64_t> completedBefore;
    archive->addEntry("big", Type::file, 40000, kDate, std::nullopt, CompressionMethod::none, 16384, progress,
                      sliceProvider(bytes, &requests, progress, &completedBefore));
    // 40000 is two full buffers of 16384 and a rest of 7232, and the last request is cut to that
    // rest.
    EXPECT_EQ(requests, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 16384}, {16384, 16384}, {32768, 7232}}));
    // Progress moves on after a chunk has been handled and before the next is requested, so a
    // provider sees exactly the bytes already dealt with.
    EXPECT_EQ(completedBefore, (std::vector<std::int64_t>{0, 16384, 32768}));
    EXPECT_EQ(progress->completedUnitCount(), 40000);
    EXPECT_EQ(progress->totalUnitCount(), 40000);
    const auto entry = (*archive)["big"];
    EXPECT_EQ(entry->checksum(), crcOf(bytes));
    EXPECT_EQ(entryBytes(*archive, *entry), bytes);
}

TEST(ArchiveWritingTest, EachAddGoesWhereTheDirectoryWas) {
    TempFolder folder;
    auto archive = Archive::open(folder / "a.zip", Mode::create);
    // The name "one" appears twice on purpose: adding does not replace an entry of the same name,
    // and both remain in the directory.
    const std::vector<std::pair<std::string, CompressionMethod>> adds = {
        {"one", CompressionMethod::none}, {"two", CompressionMethod::deflate}, {"one", CompressionMethod::none}};
    std::uint16_t count = 0;
    for (const auto& [name, method] : adds) {
        // A copy, because the add below changes the record that the archive hands out.
        const auto before = archive->endOfCentralDirectoryRecord();
        // The sizes are 5000, 5001 and 5002, so the content of "two" can be recognised at the end.
        addBytes(*archive, name, logText(5000 + count), method);
        const auto& after = archive->endOfCentralDirectoryRecord();
        // Starts as the first entry and is overwritten on each step, which leaves the one just
        // added.
        Entry last = *archive->entries().begin();
        for (const Entry& entry : archive->entries()) {
            last = entry;
        }
        // The new local header takes the place where the directory began, and the directory moves
        // up by the entry's local length.
        EXPECT_EQ(last.centralDirectoryStructure().relativeOffsetOfLocalHeader, before.offsetToStartOfCentralDirectory);
        EXPECT_EQ(after.offsetToStartOfCentralDirectory, before.offsetToStartOfCentralDirectory + last.localLength());
        // Incremented inside the check, so the line below already compares with the new count.
        EXPECT_EQ(after.totalNumberOfEntriesInCentralDirectory, ++count);
        EXPECT_EQ(after.totalNumberOfEntriesOnDisk, count);
        EXPECT_EQ(after.sizeOfCentralDirectory,
                  before.sizeOfCentralDirectory + last.centralDirectoryStructure().recordLength());
        // The file ends right after the 22-byte end record, so no remains of the longer or shorter
        // earlier directory are left.
        EXPECT_EQ(std::filesystem::file_size(folder / "a.zip"),
                  after.offsetToStartOfCentralDirectory + after.sizeOfCentralDirectory + 22);
    }
    int ones = 0;
    for (const Entry& entry : archive->entries()) {
        ones += entry.path() == "one" ? 1 : 0;
    }
    EXPECT_EQ(ones, 2);
    const auto reopened = Archive::open(folder / "a.zip", Mode::read);
    EXPECT_EQ(entryBytes(*reopened, *(*reopened)["two"]), logText(5001));
    EXPECT_EQ((*reopened)["two"]->centralDirectoryStructure().lastModFileDate, dosDate(kDate));
}

TEST(ArchiveWritingTest, CancelledProgressRollsFileDataBackButNotFoldersOrLinks) {
    TempFolder folder;
    auto archive = seededArchive(folder);
    const Data before = readFile(folder / "a.zip");
    auto cancelled = TaskProgress::make();
    cancelled->cancel();
    // Both methods are tried because stored and deflated data are written in different ways, and
    // each has to undo its own partial entry.
    for (const auto method : {CompressionMethod::none, CompressionMethod::deflate}) {
        expectError<ArchiveError>([&] { addBytes(*archive, "data", logText(100), method, cancelled); },
                                  ArchiveError::cancelledOperation);
        EXPECT_EQ(readFile(folder / "a.zip"), before);
    }
    // The record in memory must go back as well, or the next add would count an entry that is not
    // in the file.
    EXPECT_EQ(archive->endOfCentralDirectoryRecord().totalNumberOfEntriesInCentralDirectory, 1);

    std::filesystem::create_directory(folder / "dir");
    std::filesystem::create_symlink("t", folder / "link");
    // Cancellation is noticed while file data is moved. Folders, links and files without data have
    // no such step and are added normally.
    archive->addEntry("dir", folder / "dir", CompressionMethod::none, 16384, cancelled);
    archive->addEntry("link", folder / "link", CompressionMethod::none, 16384, cancelled);
    addBytes(*archive, "empty", {}, CompressionMethod::none, cancelled);
    EXPECT_TRUE((*archive)["dir/"]);
    EXPECT_TRUE((*archive)["link"]);
    EXPECT_TRUE((*archive)["empty"]);
}

TEST(ArchiveWritingTest, OtherFailuresRollBackToo) {
    // An archive in memory has no file to truncate, so its rollback is checked separately with the
    // same steps.
    for (const bool inMemory : {false, true}) {
        TempFolder folder;
        auto archive = inMemory ? Archive::open(Data(), Mode::create) : seededArchive(folder);
        if (inMemory) {
            addBytes(*archive, "seed.txt", bytesOf("seed bytes"), CompressionMethod::none);
        }
        // Reads the current contents anew on each call, from memory or from disk.
        const auto bytes = [&] { return inMemory ? *archive->data() : readFile(folder / "a.zip"); };
        const Data before = bytes();
        const Data data = logText(40000);
        int calls = 0;
        const Provider failing = [&](std::int64_t position, std::int64_t size) {
            // The first buffer has been delivered by the time of the second call, so there is
            // already partial data to undo.
            if (++calls == 2) {
                throw std::runtime_error("source went away");
            }
            return Data(data.begin() + position, data.begin() + position + size);
        };
        for (const auto method : {CompressionMethod::none, CompressionMethod::deflate}) {
            // Reset for each method, or the second one would start past the failing call and never
            // throw.
            calls = 0;
            EXPECT_THROW(archive->addEntry("f", Type::file, 40000, kDate, std::nullopt, method, 16384, nullptr, failing),
                         std::runtime_error);
            EXPECT_EQ(bytes(), before) << inMemory;
        }
        // A provider that delivers less than it announced would leave unreadable records.
        const Data shorter = logText(300);
        // 400 bytes are announced and 300 delivered. The sizes in the records would then not match
        // the data, so the add fails and is rolled back.
        for (const auto method : {CompressionMethod::none, CompressionMethod::deflate}) {
            expectError<DataError>(
                [&] {
                    archive->addEntry("f", Type::file, 400, kDate, std::nullopt, method, 16384, nullptr,
                                      sliceProvider(shorter));
                },
                DataError::unreadableFile);
            EXPECT_EQ(bytes(), before) << inMemory;
        }
        // The archive must be fit for use after four failed adds, and the earlier entry still
        // readable.
        addBytes(*archive, "after", bytesOf("fine"), CompressionMethod::deflate);
        EXPECT_EQ(entryBytes(*archive, *(*archive)["after"]), bytesOf("fine"));
        EXPECT_EQ(entryBytes(*archive, *(*archive)["seed.txt"]), bytesOf("seed bytes"));
    }
}

TEST(ArchiveWritingTest, FailedWriteIsRolledBackOnTheSameStream) {
    TempFolder folder;
    auto archive = seededArchive(folder);
    const Data before = readFile(folder / "a.zip");
    // The file may not grow by the new entry's data: the write fails part-way.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // Leaves room for about 20000 of the 100000 bytes. The soft limit alone is lowered, so the old
    // value can be set again afterwards.
    limited.rlim_cur = before.size() + 20000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    expectError<DataError>([&] { addBytes(*archive, "big", noise(100000), CompressionMethod::none); },
                           DataError::unwritableFile);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(readFile(folder / "a.zip"), before);
    // The failed write must not leave the stream in an error state, or this add would fail
    // although there is room again.
    addBytes(*archive, "small", bytesOf("ok"), CompressionMethod::none);
    EXPECT_EQ(entryBytes(*archive, *(*archive)["small"]), bytesOf("ok"));
}

TEST(ArchiveWritingTest, WhatTheFormatCannotHoldIsRefusedBeforeWriting) {
    TempFolder folder;
    auto archive = seededArchive(folder);
    const Data before = readFile(folder / "a.zip");
    // One more than the 65535 bytes that the 16-bit name length can state.
    expectError<ArchiveError>([&] { addBytes(*archive, std::string(65536, 'n'), bytesOf("x"), CompressionMethod::none); },
                              ArchiveError::invalidEntryPath);
    // A lone 0xFF is not valid UTF-8, so the path has no encoding that could be written.
    expectError<ArchiveError>([&] { addBytes(*archive, "bad\xFF", bytesOf("x"), CompressionMethod::none); },
                              ArchiveError::invalidEntryPath);
    expectError<ArchiveError>([&] { addBytes(*archive, "x", bytesOf("x"), CompressionMethod::none, nullptr, 0); },
                              ArchiveError::invalidBufferSize);
    writeFile(folder / "huge", {});
    // The file is extended without writing its contents. Its 4294967297 bytes are two more than a
    // 32-bit size field can hold.
    std::filesystem::resize_file(folder / "huge", (std::uintmax_t{1} << 32) + 1);
    expectError<ArchiveError>([&] { archive->addEntry("huge", folder / "huge"); }, ArchiveError::invalidEntrySize);
    expectError<FileOperationError>([&] { archive->addEntry("gone", folder / "gone"); },
                                    FileOperationError::missingItem);
    // Root may read files whatever their permission bits, so this case works for other users only.
    if (::geteuid() != 0) {
        writeFile(folder / "secret", bytesOf("s"));
        ::chmod((folder / "secret").c_str(), 0);
        expectError<FileOperationError>([&] { archive->addEntry("secret", folder / "secret"); },
                                        FileOperationError::unreadableItem);
    }
    EXPECT_EQ(readFile(folder / "a.zip"), before);
    archive.reset();

    // An end record that already counts 65535 entries.
    Data full;
    put32(full, 0x06054b50);
    put16(full, 0);
    put16(full, 0);
    // Both counts, for this disk and in total, are at the 16-bit maximum; counting one more entry
    // would wrap them to 0.
    put16(full, 0xFFFF);
    put16(full, 0xFFFF);
    put32(full, 0);
    put32(full, 0);
    put16(full, 0);
    writeFile(folder / "full.zip", full);
    // The archive opens although the counted entries are not there, so the limit is checked on
    // adding, from the end record.
    auto crowded = Archive::open(folder / "full.zip", Mode::update);
    expectError<ArchiveError>([&] { addBytes(*crowded, "x", bytesOf("x"), CompressionMethod::none); },
                              ArchiveError::invalidEntryCount);
    EXPECT_EQ(readFile(folder / "full.zip"), full);
}

TEST(ArchiveWritingTest, DirectorySizePastTheArchiveIsRefusedBeforeWriting) {
    for (const bool inMemory : {false, true}) {
        TempFolder folder;
        Data damaged = buildArchive({RawEntry::file("seed.txt", "seed bytes")});
        // The end record's directory size, forged: the whole directory is held in memory on adding.
        const std::size_t sizeField = damaged.size() - 22 + 12;
        // The size field is at offset 12 of the end record, and all four bytes become 0xFF: a
        // directory of 4294967295 bytes in a file of a few hundred at most.
        for (int i = 0; i < 4; ++i) {
            damaged[sizeField + i] = 0xFF;
        }
        writeFile(folder / "a.zip", damaged);
        auto archive = inMemory ? Archive::open(damaged, Mode::update) : Archive::open(folder / "a.zip", Mode::update);
        ASSERT_TRUE(archive);
        // Opening succeeds because the size is first needed when the directory has to be saved and
        // written again behind the new entry. The check must precede both the allocation and the
        // first write.
        expectError<DataError>([&] { addBytes(*archive, "new", bytesOf("x"), CompressionMethod::none); },
                               DataError::unreadableFile);
        // Compared with the damaged bytes, as the refusal must not repair or alter anything.
        EXPECT_EQ(inMemory ? *archive->data() : readFile(folder / "a.zip"), damaged) << inMemory;
    }
}

}  // namespace archivewritingtests
