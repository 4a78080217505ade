/*
 * Runs the folder helpers against real files in a temporary container and compares names,
 * contents, modes and sizes afterwards. The captured console is the second witness: expected
 * outcomes leave it empty and a reported failure adds one line, so a test clears it before it
 * counts again. Folder works on the paths it is given, while AppFolder derives its own from the
 * application's name under one shared root, which is why some tests keep a second application's
 * folder beside the one under test.
 */
#include <gtest/gtest.h>

#include "Trackline/files/AppFolder.hpp"
#include "Trackline/files/Folder.hpp"
#include "Trackline/files/StorageMonitor.hpp"
#include "tests/Trackline/facade/TestSupport.hpp"
#include "tests/Trackline/support/LogFilesSupport.hpp"

namespace trackline::test {
namespace {

class FolderTest : public LogFilesTest {
protected:
    std::vector<std::string> names(const std::vector<std::string>& paths) {
        std::vector<std::string> result;
        for (const auto& path : paths) result.push_back(fs::path(path).filename().string());
        return result;
    }
    ConsoleCapture console_;
};

TEST_F(FolderTest, ListingsAreNewestFirstAndFilteredByExactSuffix) {
    const auto dir = container_.path() + "/listed";
    // Neither path exists yet; the second becomes a plain file below. Both must give empty lists
    // without an error.
    for (const auto& missing : {dir, container_.path() + "/not-a-folder.log"}) {
        EXPECT_TRUE(Folder::sortedFiles(missing).empty());
        EXPECT_TRUE(Folder::logFiles(missing).empty());
        EXPECT_TRUE(Folder::zipFiles(missing).empty());
        EXPECT_TRUE(Folder::fileNames(missing).empty());
    }
    writeText(container_.path() + "/not-a-folder.log", "x");
    EXPECT_TRUE(Folder::sortedFiles(container_.path() + "/not-a-folder.log").empty());
    fs::create_directories(dir);
    EXPECT_TRUE(Folder::sortedFiles(dir).empty());

    writeInOrder({{dir + "/b.log", "bbb"},
                  {dir + "/empty.log", ""},
                  {dir + "/c.zip", "zip"},
                  {dir + "/d.ZIP", "zip"},
                  {dir + "/e.Log", "log"},
                  {dir + "/.hidden.log", "hidden"},
                  {dir + "/x.y.log", "xy"}});
    // Once a file newer than x.y.log could be made, the file time has moved on, so the folder
    // created next can't tie with it in the sort.
    writeNewer(dir + "/probe", "", dir + "/x.y.log");
    fs::remove(dir + "/probe");
    fs::create_directory(dir + "/folder.zip");  // created last: the newest entry

    // .hidden.log is left out, while the empty file and the folder are listed.
    EXPECT_EQ(names(Folder::sortedFiles(dir)),
              (std::vector<std::string>{"folder.zip", "x.y.log", "e.Log", "d.ZIP", "c.zip", "empty.log", "b.log"}));
    EXPECT_EQ(Folder::fileNames(dir),
              (std::vector<std::string>{"folder.zip", "x.y.log", "e.Log", "d.ZIP", "c.zip", "empty.log", "b.log"}));
    // The suffix match heeds case, so d.ZIP drops out; a folder with the right suffix stays in.
    EXPECT_EQ(names(Folder::zipFiles(dir)), (std::vector<std::string>{"folder.zip", "c.zip"}));
    // empty.log has the right suffix but no bytes, and logFiles leaves such a file out.
    EXPECT_EQ(names(Folder::logFiles(dir)), (std::vector<std::string>{"x.y.log", "b.log"}));
    EXPECT_EQ(Folder::sortedFiles(dir).front(), dir + "/folder.zip");
    EXPECT_TRUE(console_.lines().empty());
}

TEST_F(FolderTest, MovesReplaceAndFailuresAreReported) {
    const auto from = container_.path() + "/from", to = container_.path() + "/to";
    writeText(from + "/a.log", "new");
    writeText(to + "/a.log", "old");
    EXPECT_TRUE(Folder::moveFile(from, "a.log", to));
    EXPECT_EQ(readText(to + "/a.log"), "new");
    EXPECT_FALSE(fs::exists(from + "/a.log"));

    EXPECT_FALSE(Folder::moveFile(from, "missing.log", to));
    ASSERT_EQ(console_.lines().size(), 1u);
    EXPECT_TRUE(console_.lines()[0].starts_with("\"Failed to move a file: ")) << console_.lines()[0];
    console_.clear();

    EXPECT_TRUE(Folder::deleteFile(to + "/a.log"));
    // The file went with the first call, so deleting it again is a failure with its own line.
    EXPECT_FALSE(Folder::deleteFile(to + "/a.log"));
    ASSERT_EQ(console_.lines().size(), 1u);
    EXPECT_TRUE(console_.lines()[0].starts_with("\"Failed to delete a file: ")) << console_.lines()[0];
}

TEST_F(FolderTest, FoldersAreMadeOnceAndPrivate) {
    folder_->createFolders();
    for (const auto& path : {AppFolder::rootFolder(), folder_->applicationFolder(), events(), upload(), backup()}) {
        EXPECT_TRUE(fs::is_directory(path)) << path;
        EXPECT_EQ(modeOf(path), 0700u) << path;
    }
    EXPECT_EQ(folder_->applicationFolder(), AppFolder::rootFolder() + "/TestApp");
    EXPECT_EQ(AppFolder::rootFolder(), container_.path() + "/Library/Application Support/Trackline");

    // What is there stays, a plain file in the place of a folder too.
    writeText(events() + "/kept.log", "kept");
    fs::remove_all(upload());
    writeText(upload(), "a file");
    folder_->createFolders();
    EXPECT_EQ(readText(events() + "/kept.log"), "kept");
    EXPECT_TRUE(fs::is_regular_file(upload()));
    EXPECT_TRUE(console_.lines().empty());

    // Shares the root with folder_; deleting one application's folder must not reach into the
    // other's.
    AppFolder other(std::make_shared<ApplicationInfo>("Other", "2", "a", "b"));
    other.createFolders();
    folder_->deleteAppFolder();
    EXPECT_FALSE(fs::exists(folder_->applicationFolder()));
    EXPECT_TRUE(fs::is_directory(other.eventsFolder()));
}

TEST_F(FolderTest, NamesThatAreNoSingleComponentNameNoFolder) {
    // Stands where a bad name would do harm: an empty name or "." joined to the root is the root
    // itself, so deleting that folder would take Sibling along.
    AppFolder sibling(std::make_shared<ApplicationInfo>("Sibling", "2", "a", "b"));
    sibling.createFolders();
    writeText(sibling.eventsFolder() + "/kept.log", "kept");
    // The explicit length keeps the NUL inside the name; without it the string would end after
    // "a".
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                   std::string("/"), std::string("a\0b", 3)}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(AppFolder::isSafeName(name));
        AppFolder folder(std::make_shared<ApplicationInfo>(name, "id", "a", "b"));
        EXPECT_FALSE(folder.hasSafeName());
        folder.createFolders();
        folder.deleteAppFolder();
        EXPECT_EQ(namesIn(AppFolder::rootFolder()), std::vector<std::string>{"Sibling"});
        EXPECT_EQ(readText(sibling.eventsFolder() + "/kept.log"), "kept");
    }
    for (const auto* name : {"a.b", "..a", "App Name", "..."}) EXPECT_TRUE(AppFolder::isSafeName(name)) << name;
}

TEST_F(FolderTest, SizesCountEveryItemsOwnSize) {
    const auto dir = container_.path() + "/sized";
    writeText(dir + "/hundred.log", std::string(100, 'x'));
    fs::create_directories(dir + "/sub");
    // A directory's own size depends on the file system, so it is measured rather than written
    // down.
    const float folderOwn = AppFolder::fileSize(dir + "/sub");
    EXPECT_GT(folderOwn, 0);
    // The sum is divided by the unit: with a sub-folder of 4096 bytes, 4196 in units of one byte
    // and 2098 in units of two.
    EXPECT_EQ(AppFolder::folderSize(dir, Size::bytes(1)), 100 + folderOwn);
    EXPECT_EQ(AppFolder::folderSize(dir, Size::bytes(2)), (100 + folderOwn) / 2);
    EXPECT_EQ(AppFolder::fileSize(dir + "/missing"), 0);
    EXPECT_TRUE(console_.lines().empty());
    EXPECT_EQ(AppFolder::folderSize(dir + "/missing", Size::bytes(1)), 0);
    EXPECT_EQ(console_.lines().size(), 1u);  // the listing's error

    // Units are powers of 1024, and these values fit a float exactly, so plain equality holds.
    EXPECT_EQ(byteCount(Size::GB(1)), 1073741824.0f);
    EXPECT_EQ(byteCount(Size::TB(1)), 1099511627776.0f);
    EXPECT_EQ(byteCount(Size::MB(5)), 5242880.0f);
}

TEST_F(FolderTest, AFileOfExactlyTheLimitIsOverIt) {
    const StorageMonitor monitor(5242880, 5242880);
    const auto path = container_.path() + "/current.log";
    writeText(path, std::string(5242879, 'x'));
    EXPECT_FALSE(monitor.isFileSizeExceeded(path));
    // The typed argument picks the overload that takes a byte count; it must agree with the one
    // that reads the file.
    EXPECT_FALSE(monitor.isFileSizeExceeded(std::uint64_t{5242879}));
    writeText(path, std::string(5242880, 'x'));
    EXPECT_TRUE(monitor.isFileSizeExceeded(path));
    EXPECT_TRUE(monitor.isFileSizeExceeded(std::uint64_t{5242880}));
    EXPECT_TRUE(console_.lines().empty());
    // A missing file counts as within the limit, but the failed size lookup is reported.
    EXPECT_FALSE(monitor.isFileSizeExceeded(container_.path() + "/missing.log"));
    EXPECT_EQ(console_.lines().size(), 1u);
}

}  // namespace
}  // namespace trackline::test
