/*
 * Follows log files between the Upload and Backup folders through FileHandler. Packing moves the
 * non-empty logs of Upload into one uncompressed zip in Backup; restoring writes an archive's
 * entries back to Upload and then removes the archive. Making a FileHandler already does work: it
 * removes unfinished archives, restores finished ones and trims Upload. The order in a test
 * therefore matters: the writer that packs is made before the files are laid out, and another is
 * made later to play a restart. Failures are judged by what is left in both folders and by the
 * console.
 */
#include <gtest/gtest.h>

#include "Trackline/files/FileHandler.hpp"
#include "Trackline/files/UploadConfiguration.hpp"
#include "Trackline/zip/Archive.hpp"
#include "tests/Trackline/facade/TestSupport.hpp"
#include "tests/Trackline/support/LogFilesSupport.hpp"

namespace trackline::test {
namespace {

constexpr std::size_t MiB = 1048576;

class PackingTest : public LogFilesTest {
protected:
    void SetUp() override {
        LogFilesTest::SetUp();
        folder_->createFolders();
    }
    // Each call acts on Backup and Upload at once, in the constructor, so the place where a test
    // makes its writer is part of the test.
    std::unique_ptr<FileHandler> writer(bool current = false) {
        return std::make_unique<FileHandler>(UploadConfiguration::defaultConfiguration(), folder_, current);
    }
    // The one archive in Backup.
    std::string onlyArchive() {
        // EXPECT doesn't end the test, so an empty folder gives an empty path here instead of a
        // read past the vector.
        const auto names = namesIn(backup());
        EXPECT_EQ(names.size(), 1u);
        return names.empty() ? std::string() : backup() + "/" + names.front();
    }
    std::string stamped(int secondsAfter) {
        // Half a millisecond on top keeps the double clear of a millisecond boundary, so the
        // formatted name can't fall back to the one before.
        return FileHandler::timeStamp(platform::Date{1715006279.0 + secondsAfter + 0.0005}) + ".log";
    }
    bool consoleSays(std::string_view start) {
        for (const auto& line : console_.lines())
            if (line.starts_with("\"" + std::string(start))) return true;
        return false;
    }
    ConsoleCapture console_;
};

TEST_F(PackingTest, NonEmptyLogFilesGoNewestFirstIntoOneStoredArchive) {
    auto made = writer();
    writeInOrder({{upload() + "/older.log", "older records"},
                  {upload() + "/empty.log", ""},
                  {upload() + "/notes.txt", "not a log"},
                  {upload() + "/newer.log", "newer records"}});
    // empty.log is skipped for its size and notes.txt for its suffix; both stay in Upload.
    made->zipFilesForUpload();
    const auto archive = onlyArchive();
    EXPECT_TRUE(archive.ends_with(".zip")) << archive;
    EXPECT_EQ(modeOf(archive), 0600u);
    const auto entries = readZipFile(archive);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].name, "newer.log");
    EXPECT_EQ((*entries)[0].bytes, "newer records");
    EXPECT_EQ((*entries)[1].name, "older.log");
    EXPECT_EQ((*entries)[1].bytes, "older records");
    for (const auto& entry : *entries) EXPECT_EQ(entry.method, ZIP_CM_STORE);
    EXPECT_EQ(namesIn(upload()), (std::vector<std::string>{"empty.log", "notes.txt"}));

    made->zipFilesForUpload();  // nothing left to pack
    EXPECT_EQ(namesIn(backup()).size(), 1u);
}

TEST_F(PackingTest, AFailedPackingLeavesNoArchiveAndKeepsEveryFile) {
    auto made = writer();
    // Far beyond what a 32-bit archive holds, and sparse, so it costs no disk: its entry fails
    // after the newer file's is written.
    writeText(upload() + "/huge.log", "x");
    // 5 GiB is more than the 4 GiB a 32-bit size can express; ull keeps the shift from overflowing
    // an int.
    fs::resize_file(upload() + "/huge.log", 5ull << 30);
    writeNewer(upload() + "/good.log", "good records", upload() + "/huge.log");
    made->zipFilesForUpload();
    EXPECT_TRUE(namesIn(backup()).empty());
    // Files leave Upload only once the whole archive is finished, so good.log is still there
    // although its entry had been written.
    EXPECT_EQ(namesIn(upload()), (std::vector<std::string>{"good.log", "huge.log"}));
    EXPECT_EQ(readText(upload() + "/good.log"), "good records");
    EXPECT_TRUE(consoleSays("Error while zipping files: [file://"));
}

TEST_F(PackingTest, AnUnfinishedArchiveIsRemovedWhenAWriterIsMade) {
    writeText(upload() + "/kept.log", "records");
    writeText(backup() + "/01-01-2024T00-00-00-000.zip.part", "cut short");
    writer();
    EXPECT_TRUE(namesIn(backup()).empty());
    EXPECT_EQ(readText(upload() + "/kept.log"), "records");
}

TEST_F(PackingTest, ARestoreWithNamesLeavesOnlyTheOthers) {
    auto made = writer();
    writeInOrder({{upload() + "/a.log", "aaa"}, {upload() + "/b.log", "bbb"}, {upload() + "/c.log", "ccc"}});
    made->zipFilesForUpload();
    const auto archive = onlyArchive();
    writeText(upload() + "/unrelated.log", "not in the archive");
    // The names are entries not to bring back, so just b.log returns. unrelated.log is named and
    // present but no entry of this archive, so it stays; the name with a path matches nothing.
    made->restoreFiles(archive, {"a.log", "c.log", "unrelated.log", "../outside.log"});
    EXPECT_EQ(namesIn(upload()), (std::vector<std::string>{"b.log", "unrelated.log"}));
    EXPECT_EQ(readText(upload() + "/b.log"), "bbb");
    EXPECT_EQ(modeOf(upload() + "/b.log"), 0600u);
    EXPECT_TRUE(namesIn(backup()).empty());
}

TEST_F(PackingTest, AFailedRestoreRemovesWhatItWroteAndKeepsTheArchive) {
    auto made = writer();
    // Entries newest first: a, b, c.
    writeInOrder({{upload() + "/c.log", "cccccccc"}, {upload() + "/b.log", "bbbbbbbb"}, {upload() + "/a.log", "aaaaaaaa"}});
    made->zipFilesForUpload();
    const auto archive = onlyArchive();
    auto bytes = readText(archive);
    // Entries are stored uncompressed, so the text can be found and changed in the archive's
    // bytes; the length stays the same and the checksum alone gives the damage away.
    const auto at = bytes.find("cccccccc");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'X';  // the last entry no longer matches its checksum
    writeText(archive, bytes);
    writeText(upload() + "/a.log", "aaaaaaaa");  // already in place, as a cut-short restore leaves it

    made->restoreFiles(archive, {});
    // b.log was written by this restore and is taken back; a.log was there before with the right
    // contents, so it is not this restore's to remove.
    EXPECT_EQ(namesIn(upload()), std::vector<std::string>{"a.log"});
    EXPECT_EQ(namesIn(backup()), std::vector<std::string>{fs::path(archive).filename().string()});
    EXPECT_TRUE(consoleSays("Failed to restore files: file://"));
}

// One entry's header damaged: the walk of the directory stops there. What was read before it is
// restored, and the archive stays in Backup for the rest, through a restore and a new writer.
TEST_F(PackingTest, ADamagedEntryHeaderRestoresTheEntriesBeforeItAndKeepsTheArchive) {
    struct Case {
        const char* what;
        int occurrence;          // of the damaged entry's name: 0 in its local header, 1 in its central record
        std::size_t nameOffset;  // where the name starts in that header
    };
    // A zip's local header has 30 fixed bytes before the name and its central record has 46, so
    // stepping back that far from the name lands on the signature.
    const Case cases[] = {{"local header", 0, 30}, {"central record", 1, 46}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto made = writer();
        // Entries newest first: a, b, c.
        writeInOrder({{upload() + "/c.log", "cccccccc"}, {upload() + "/b.log", "bbbbbbbb"}, {upload() + "/a.log", "aaaaaaaa"}});
        made->zipFilesForUpload();
        const auto archive = onlyArchive();
        auto bytes = readText(archive);
        auto at = bytes.find("b.log");
        // The name occurs once in front of the entry's data and again in the directory at the end
        // of the archive; searching from at + 1 finds the second.
        if (c.occurrence == 1) at = bytes.find("b.log", at + 1);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(bytes.substr(at - c.nameOffset, 2), "PK");
        bytes[at - c.nameOffset] = 'X';  // the signature
        writeText(archive, bytes);

        console_.clear();
        // a.log is named, yet it is expected back in Upload: this archive can't be read to its
        // end, and the names don't hold back what was read.
        made->restoreFiles(archive, {"a.log"});
        EXPECT_EQ(namesIn(upload()), std::vector<std::string>{"a.log"});
        EXPECT_EQ(readText(upload() + "/a.log"), "aaaaaaaa");
        EXPECT_EQ(modeOf(upload() + "/a.log"), 0600u);
        EXPECT_EQ(namesIn(backup()), std::vector<std::string>{fs::path(archive).filename().string()});
        EXPECT_EQ(readText(archive), bytes);
        ASSERT_TRUE(consoleSays("Failed to restore files: file://"));
        EXPECT_NE(console_.lines().back().find("unreadableEntry"), std::string::npos) << console_.lines().back();

        writer();  // restores Backup again at its creation
        EXPECT_EQ(namesIn(upload()), std::vector<std::string>{"a.log"});
        EXPECT_EQ(namesIn(backup()).size(), 1u);
        // The next case's writer would restore this archive, and onlyArchive expects a single one.
        fs::remove(archive);
        fs::remove(upload() + "/a.log");
    }
}

TEST_F(PackingTest, FilesAlreadyInUploadCountAsRestored) {
    auto made = writer();
    writeInOrder({{upload() + "/a.log", std::string(3000, 'a')}, {upload() + "/b.log", std::string(3000, 'b')}});
    made->zipFilesForUpload();
    // Cut short after packing, before the files went: a is still there; b was torn by a restore
    // that did not finish.
    writeText(upload() + "/a.log", std::string(3000, 'a'));
    // 1000 of the entry's 3000 bytes, so this file can't count as restored and has to be replaced
    // from the archive.
    writeText(upload() + "/b.log", std::string(1000, 'b'));
    writer();  // restores the archive
    EXPECT_TRUE(namesIn(backup()).empty());
    EXPECT_EQ(namesIn(upload()), (std::vector<std::string>{"a.log", "b.log"}));
    EXPECT_EQ(readText(upload() + "/a.log"), std::string(3000, 'a'));
    EXPECT_EQ(readText(upload() + "/b.log"), std::string(3000, 'b'));
}

TEST_F(PackingTest, AWriterRestoresEveryArchiveOfBackup) {
    auto made = writer();
    writeText(upload() + "/a.log", "aaa");
    made->zipFilesForUpload();
    // The same writer packs both times; making another in between would restore the first archive
    // and leave one instead of two.
    writeText(upload() + "/b.log", "bbb");
    made->zipFilesForUpload();
    ASSERT_EQ(namesIn(backup()).size(), 2u);
    writer();
    EXPECT_TRUE(namesIn(backup()).empty());
    EXPECT_EQ(namesIn(upload()), (std::vector<std::string>{"a.log", "b.log"}));
}

TEST_F(PackingTest, OnlyPlainFilesWithBareNamesAreRestored) {
    auto made = writer();
    struct Case {
        const char* path;
        Entry::EntryType type;
    };
    const Case cases[] = {{"../escape.log", Entry::EntryType::file},
                          {"sub/inner.log", Entry::EntryType::file},
                          {"folder/", Entry::EntryType::directory},
                          {"link.log", Entry::EntryType::symlink},
                          {"..", Entry::EntryType::file}};
    const std::string contents = "records";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto archive = backup() + "/crafted.zip";
        {
            // The block ends before the restore, so the archive is closed and complete on disk
            // when it is read.
            auto crafted = Archive::open(archive, Archive::AccessMode::create);
            ASSERT_TRUE(crafted);
            // The good entry comes first, so a restore that writes as it goes has something to
            // take back when it meets the bad one.
            crafted->addEntry("good.log", Entry::EntryType::file, static_cast<std::uint32_t>(contents.size()),
                              platform::Date{0}, 0600, CompressionMethod::none, 16384, nullptr,
                              [&](std::int64_t, std::int64_t) { return platform::Data(contents.begin(), contents.end()); });
            // Serves as the link's target and as the contents of the file entries; a directory
            // entry has none, hence its size of 0.
            const std::string target = "/tmp/elsewhere";
            const auto size = c.type == Entry::EntryType::directory ? 0u : static_cast<std::uint32_t>(target.size());
            crafted->addEntry(c.path, c.type, size, platform::Date{0}, 0600, CompressionMethod::none, 16384, nullptr,
                              [&](std::int64_t, std::int64_t) { return platform::Data(target.begin(), target.end()); });
        }
        console_.clear();
        made->restoreFiles(archive, {});
        EXPECT_TRUE(namesIn(upload()).empty());
        // From Upload, ../escape.log would land here, beside the three folders.
        EXPECT_EQ(namesIn(folder_->applicationFolder()), (std::vector<std::string>{"Backup", "Events", "Upload"}));
        EXPECT_TRUE(fs::exists(archive));
        EXPECT_TRUE(consoleSays("Failed to restore files: "));
        fs::remove(archive);
    }
}

TEST_F(PackingTest, TheUploadTrimDeletesTheOldestByName) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::size_t>> files;  // in the order they are made
        std::vector<std::string> kept;
        std::size_t subfolderBytes = 0;
    };
    const auto s = [&](int i) { return stamped(i); };
    // One byte short of 5 MiB nothing is trimmed. At 6 MiB the trim goes on while three files (3
    // MiB) are left and stops at two (2 MiB). The first case makes its files in reverse, so s(5)
    // has the oldest file time and still survives: the stamp in the name decides. notes.log, made
    // last, goes before the dated ones. In the last case the sub-folder's 5 MiB count, but
    // deleting both small logs could not bring the total down far enough, so they stay.
    const Case cases[] = {
        {"six at a 5 MiB limit",
         {{s(5), MiB}, {s(4), MiB}, {s(3), MiB}, {s(2), MiB}, {s(1), MiB}, {s(0), MiB}},
         {s(4), s(5)}},
        {"one byte below the limit",
         {{s(0), MiB}, {s(1), MiB}, {s(2), MiB}, {s(3), MiB}, {s(4), MiB - 1}},
         {s(0), s(1), s(2), s(3), s(4)}},
        {"undated names first",
         {{s(0), MiB}, {s(1), MiB}, {s(2), MiB}, {s(3), MiB}, {s(4), MiB}, {"notes.log", MiB}},
         {s(3), s(4)}},
        {"a counted sub-folder keeps the target out of reach",
         {{s(0), 1024}, {s(1), 1024}},
         {s(0), s(1), "sub"},
         5 * MiB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(upload());
        fs::create_directories(upload());
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& [name, size] : c.files) files.emplace_back(upload() + "/" + name, std::string(size, 'x'));
        writeInOrder(files);
        if (c.subfolderBytes) writeText(upload() + "/sub/inner.log", std::string(c.subfolderBytes, 'x'));
        writer();
        auto kept = c.kept;
        // namesIn gives names in alphabetical order, while the cases list them by stamp.
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(namesIn(upload()), kept);
    }
}

}  // namespace
}  // namespace trackline::test
