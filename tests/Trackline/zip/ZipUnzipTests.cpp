/*
 * Exercises zipping and unzipping of real files and folders, from names and progress totals to the
 * refusal of entries that would land outside the destination. Each test works in its own temporary
 * folder, mostly with hand-built archives whose order, modes and names an ordinary zip tool would
 * not produce. The tests on refused names and links look beyond the thrown error: they compare
 * modes, modification times and contents of the folders around, to show that nothing was touched
 * before the refusal. Trees written by zipItem are also unpacked again by unzipItem and compared
 * byte by byte.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "Trackline/zip/FileManagerHelpers.hpp"
#include "ZipTestSupport.hpp"

// The using-directives stay in this file, also in a unity build.
namespace zipunziptests {

using namespace trackline;
using namespace ziptest;

namespace {

using Mode = Archive::AccessMode;
namespace fs = std::filesystem;

std::vector<std::string> paths(const fs::path& archivePath) {
    std::vector<std::string> names;
    for (const Entry& entry : Archive::open(archivePath, Mode::read)->entries()) {
        names.push_back(entry.path());
    }
    return names;
}

// folder/logs with a.log and sub/b.log.
void makeLogs(const TempFolder& folder) {
    // The sizes 3000 and 5000 come back in the progress totals and round-trip checks of the tests
    // below.
    writeFile(folder / "logs/a.log", logText(3000));
    writeFile(folder / "logs/sub/b.log", logText(5000));
}

// The order in which the platform lists folder/logs, as entry names.
std::vector<std::string> listingOrder(const fs::path& logs, const std::string& prefix) {
    std::vector<std::string> names;
    // The standard leaves the listing order open, so the expected names are taken from a real
    // listing and not from a fixed list. The starting folder itself is not listed.
    for (const auto& item : fs::recursive_directory_iterator(logs)) {
        const std::string relative = item.path().lexically_relative(logs).string();
        // The trailing slash is what marks a folder among entry names.
        names.push_back(prefix + relative + (item.is_directory() ? "/" : ""));
    }
    return names;
}

}  // namespace

TEST(ZipItemTest, SingleFileIsNamedAfterItself) {
    TempFolder folder;
    writeFile(folder / "logs/one.log", logText(1234));
    // A single file has no parent to keep, so both settings give the same entry name.
    for (const bool keepParent : {true, false}) {
        const auto target = folder / (keepParent ? "kept.zip" : "plain.zip");
        auto progress = TaskProgress::make();
        FileManagerHelpers::zipItem(folder / "logs/one.log", target, keepParent, CompressionMethod::deflate, progress);
        EXPECT_EQ(paths(target), std::vector<std::string>{"one.log"});
        // Progress for a file counts its uncompressed bytes, also when the entry is deflated.
        EXPECT_EQ(progress->totalUnitCount(), 1234);
        EXPECT_EQ(progress->completedUnitCount(), 1234);
    }
}

TEST(ZipItemTest, FolderTreeWithAndWithoutItsParent) {
    TempFolder folder;
    makeLogs(folder);
    auto progress = TaskProgress::make();
    FileManagerHelpers::zipItem(folder / "logs", folder / "kept.zip", true, CompressionMethod::none, progress);
    EXPECT_EQ(paths(folder / "kept.zip"), listingOrder(folder / "logs", "logs/"));
    // The two files count their bytes and the folder sub counts 1. The logs folder has no entry
    // and adds nothing.
    EXPECT_EQ(progress->totalUnitCount(), 3000 + 5000 + 1);
    EXPECT_DOUBLE_EQ(progress->fractionCompleted(), 1.0);

    // A trailing slash on the source must not change the names.
    FileManagerHelpers::zipItem(folder / "logs/", folder / "plain.zip", false);
    const auto plain = paths(folder / "plain.zip");
    EXPECT_EQ(plain, listingOrder(folder / "logs", ""));
    // Fixed names guard against a mistake in listingOrder, which the comparison above would not
    // show.
    EXPECT_EQ(std::set<std::string>(plain.begin(), plain.end()), (std::set<std::string>{"a.log", "sub/", "sub/b.log"}));
}

TEST(ZipItemTest, EmptyFolderLinkToFolderAndRefusals) {
    TempFolder folder;
    fs::create_directory(folder / "empty");
    // Starts at 99 to show that the total is really set to 0 and not just left alone.
    auto progress = TaskProgress::make(99);
    FileManagerHelpers::zipItem(folder / "empty", folder / "empty.zip", true, CompressionMethod::none, progress);
    // Even with the parent kept, an empty folder yields no entry for itself.
    EXPECT_TRUE(paths(folder / "empty.zip").empty());
    EXPECT_EQ(progress->totalUnitCount(), 0);

    makeLogs(folder);
    // The source is itself a link. It is stored as one link entry under its own name, and the logs
    // behind it are not followed.
    fs::create_directory_symlink(folder / "logs", folder / "shortcut");
    FileManagerHelpers::zipItem(folder / "shortcut", folder / "link.zip");
    const auto archive = Archive::open(folder / "link.zip", Mode::read);
    EXPECT_EQ(paths(folder / "link.zip"), std::vector<std::string>{"shortcut"});
    EXPECT_EQ((*archive)["shortcut"]->type(), Entry::EntryType::symlink);

    // The target link.zip exists from the step above.
    expectError<FileOperationError>([&] { FileManagerHelpers::zipItem(folder / "logs", folder / "link.zip"); },
                                    FileOperationError::itemAlreadyExists);
    expectError<FileOperationError>([&] { FileManagerHelpers::zipItem(folder / "nothing", folder / "new.zip"); },
                                    FileOperationError::missingItem);
    // A missing source is reported without leaving an empty archive behind.
    EXPECT_FALSE(fs::exists(folder / "new.zip"));
}

TEST(UnzipItemTest, RoundTripPutsFoldersThenFilesThenLinks) {
    TempFolder folder;
    // Central directory order: link, file, folder. The link points into the folder's file.
    auto link = RawEntry::file("x/link", "../d/f");
    link.versionMadeBy = 0x0315;
    // 0120777 is the Unix mode of a symbolic link. The content of such an entry is the path the
    // link points to.
    link.externalAttributes = 0120777u << 16;
    auto file = RawEntry::file("d/f", "data");
    file.versionMadeBy = 0x0315;
    auto directory = RawEntry::file("x/", "");
    directory.versionMadeBy = 0x0315;
    directory.externalAttributes = 0040700u << 16;
    // The worst order for unpacking: the link comes first, before the file it points to and the
    // folder it lies in.
    writeFile(folder / "a.zip", buildArchive({link, file, directory}));
    auto progress = TaskProgress::make();
    FileManagerHelpers::unzipItem(folder / "a.zip", folder / "out", false, progress);
    // Reading follows the link from out/x through ../d/f to out/d/f, so this passes only if link
    // and file are both in place.
    EXPECT_EQ(readFile(folder / "out/x/link"), bytesOf("data"));
    struct stat status {};
    ::stat((folder / "out/x").c_str(), &status);
    // The folder ends up with the mode from its own entry, although that entry comes last.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // The link counts the 6 bytes of "../d/f", the file the 4 bytes of "data", and the folder 1.
    EXPECT_EQ(progress->totalUnitCount(), 6 + 4 + 1);
    EXPECT_DOUBLE_EQ(progress->fractionCompleted(), 1.0);

    makeLogs(folder);
    FileManagerHelpers::zipItem(folder / "logs", folder / "logs.zip", true, CompressionMethod::deflate);
    FileManagerHelpers::unzipItem(folder / "logs.zip", folder / "back");
    EXPECT_EQ(readFile(folder / "back/logs/a.log"), logText(3000));
    EXPECT_EQ(readFile(folder / "back/logs/sub/b.log"), logText(5000));
}

TEST(UnzipItemTest, EntriesMustLandStrictlyInsideTheDestination) {
    struct Case {
        std::string name;
        bool refused;
    };
    // Names are resolved as text below the destination. "a/../../x" climbs out, and "a/.." or "."
    // end at the destination itself, which is refused too. "a/../x" stays inside, and the absolute
    // "/abs/x" is placed below the destination.
    const std::vector<Case> cases = {
        {"../x", true}, {"a/../../x", true}, {"", true}, {".", true}, {"a/..", true}, {"./", true},
        {"a/../x", false}, {"/abs/x", false},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        // The folder gets the unusual mode 0750 next, so that replacing it or changing its mode
        // would show in the checks below.
        fs::create_directory(folder / "dest");
        ::chmod((folder / "dest").c_str(), 0750);
        writeFile(folder / "a.zip", buildArchive({RawEntry::file(c.name, "payload")}));
        if (c.refused) {
            try {
                FileManagerHelpers::unzipItem(folder / "a.zip", folder / "dest");
                ADD_FAILURE() << "accepted " << c.name;
            } catch (const FileOperationError& error) {
                EXPECT_EQ(error.code(), FileOperationError::entryOutsideDestination) << c.name;
                // The error reports the joined path unresolved, for example one ending in
                // dest/../x.
                EXPECT_EQ(error.path(), (folder / "dest").string() + "/" + c.name);
            }
            struct stat status {};
            ::stat((folder / "dest").c_str(), &status);
            EXPECT_TRUE(S_ISDIR(status.st_mode)) << c.name;
            EXPECT_EQ(status.st_mode & 0777, 0750u) << c.name;
            EXPECT_TRUE(fs::is_empty(folder / "dest")) << c.name;
            // This is where "../x" and "a/../../x" would have landed.
            EXPECT_FALSE(fs::exists(folder / "x")) << c.name;
        } else {
            FileManagerHelpers::unzipItem(folder / "a.zip", folder / "dest");
            const auto landed = c.name == "a/../x" ? folder / "dest/x" : folder / "dest/abs/x";
            EXPECT_EQ(readFile(landed), bytesOf("payload")) << c.name;
            // "a/.." cancels out in the text, so no folder a is made on the way.
            EXPECT_FALSE(fs::exists(folder / "dest/a")) << c.name;
        }
    }
}

TEST(UnzipItemTest, ContainmentRule) {
    EXPECT_TRUE(isContained("/d/x", "/d"));
    EXPECT_TRUE(isContained("/d/a/../x", "/d"));
    EXPECT_TRUE(isContained("/d/x", "/d/"));
    EXPECT_FALSE(isContained("/d/../x", "/d"));
    // Sharing leading characters is not enough: the match must end at a path separator.
    EXPECT_FALSE(isContained("/dx", "/d"));
    EXPECT_FALSE(isContained("/d/.", "/d"));
    // The folder does not contain itself, with or without a trailing dot.
    EXPECT_FALSE(isContained("/d", "/d"));
    // The length of 11 keeps the characters after the zero byte, which a plain literal would lose.
    EXPECT_FALSE(isContained(std::string("/d/x\0/../..", 11), "/d"));
}

namespace {

// Replaces the mode set by RawEntry::file, so an entry can be a folder, a link or a file with
// chosen permissions.
RawEntry unixItem(std::string_view name, std::string_view content, std::uint32_t mode) {
    auto entry = RawEntry::file(name, content);
    entry.versionMadeBy = 0x0315;
    entry.externalAttributes = mode << 16;
    return entry;
}

struct stat statusOf(const fs::path& path) {
    // lstat describes a link itself and not its target.
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

}  // namespace

TEST(UnzipItemTest, ZeroBytesInNamesAreOutsideTheDestination) {
    // The file system reads a name only up to its first zero byte.
    const std::vector<std::string> names = {
        std::string("..\0/", 4),         // would be the folder above the destination
        std::string(".\0/", 3),          // would be the destination itself
        std::string("a\0/../../x", 10),  // would be a file named a
        std::string("f\0", 2),
    };
    for (const auto& name : names) {
        TempFolder folder;
        // The destination sits one level deeper, so the folder above it is private to the test and
        // can be watched as well.
        fs::create_directories(folder / "top/dest");
        ::chmod((folder / "top").c_str(), 0750);
        ::chmod((folder / "top/dest").c_str(), 0750);
        // Taken after the modes are set, and the archive is written outside top, so a later
        // difference can only come from unpacking.
        const auto before = statusOf(folder / "top/dest");
        const auto topBefore = statusOf(folder / "top");
        writeFile(folder / "a.zip",
                  buildArchive({unixItem(name, "", name.back() == '/' ? 0040777u : 0100777u)}));
        try {
            FileManagerHelpers::unzipItem(folder / "a.zip", folder / "top/dest");
            ADD_FAILURE() << "accepted a name with a zero byte";
        } catch (const FileOperationError& error) {
            EXPECT_EQ(error.code(), FileOperationError::entryOutsideDestination);
            EXPECT_EQ(error.path(), (folder / "top/dest").string() + "/" + name);
        }
        for (const auto& [path, old] : {std::pair{folder / "top", topBefore}, std::pair{folder / "top/dest", before}}) {
            const auto now = statusOf(path);
            EXPECT_EQ(now.st_mode & 07777, 0750u) << path;
            // The modification time changes when an item is added or removed, so even something
            // created and then cleaned up would be noticed.
            EXPECT_EQ(now.st_mtim.tv_sec, old.st_mtim.tv_sec) << path;
            EXPECT_EQ(now.st_mtim.tv_nsec, old.st_mtim.tv_nsec) << path;
        }
        EXPECT_TRUE(fs::is_empty(folder / "top/dest"));
    }
}

TEST(UnzipItemTest, NothingIsMadeOrWrittenThroughALinkBelowTheDestination) {
    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
        bool linkAlreadyThere;  // dest/l points to the folder outside
    };
    // In the first case d becomes a link to the folder above dest, which is allowed by itself.
    // d/escape would then be created through it, outside dest. In the other cases the link l is on
    // disk before unpacking starts.
    const std::vector<Case> cases = {
        {"link made by an earlier entry", {unixItem("d", "..", 0120777), unixItem("d/escape", "x", 0120777)}, false},
        {"file through a link", {unixItem("l/f", "payload", 0100644)}, true},
        {"file deeper through a link", {unixItem("l/a/b/f", "payload", 0100644)}, true},
        {"folder through a link", {unixItem("l/sub/", "", 0040755)}, true},
        {"folder onto a link", {unixItem("l/", "", 0040777)}, true},
        {"link through a link", {unixItem("l/ln", "x", 0120777)}, true},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        fs::create_directories(folder / "dest");
        fs::create_directories(folder / "outside");
        ::chmod((folder / "outside").c_str(), 0750);
        if (c.linkAlreadyThere) {
            fs::create_directory_symlink(folder / "outside", folder / "dest/l");
        }
        // The archive lies beside outside and not in it, so the emptiness check below stays valid.
        writeFile(folder / "a.zip", buildArchive(c.entries));
        expectError<FileOperationError>([&] { FileManagerHelpers::unzipItem(folder / "a.zip", folder / "dest"); },
                                        FileOperationError::entryOutsideDestination);
        EXPECT_TRUE(fs::is_empty(folder / "outside")) << c.what;
        // The entry "l/" asks for 0777. Applied through the link, it would change the mode of
        // outside.
        EXPECT_EQ(statusOf(folder / "outside").st_mode & 07777, 0750u) << c.what;
        // The escaped link would point to a missing x. fs::exists follows links and would report
        // nothing there.
        EXPECT_FALSE(FileManagerHelpers::isItemPresent(folder / "escape")) << c.what;
    }

    // Real folders on the way, and a link that nothing goes through, are fine.
    TempFolder folder;
    // x/y has no entry of its own and must be made for its file. x/up points upwards but stays
    // inside dest, and no entry uses it as a folder.
    writeFile(folder / "a.zip", buildArchive({unixItem("x/", "", 0040755), unixItem("x/y/f", "data", 0100644),
                                              unixItem("x/up", "..", 0120777)}));
    FileManagerHelpers::unzipItem(folder / "a.zip", folder / "dest");
    EXPECT_EQ(readFile(folder / "dest/x/y/f"), bytesOf("data"));
    EXPECT_EQ(fs::read_symlink(folder / "dest/x/up"), "..");
}

TEST(UnzipItemTest, ASpoiltEntryUnpacksTheOnesBeforeItAndFails) {
    for (const auto& spoilt : archivesWithASpoiltSecondEntry()) {
        SCOPED_TRACE(spoilt.what);
        TempFolder folder;
        writeFile(folder / "a.zip", spoilt.bytes);
        // Three different kinds of damage must surface as the same error, not as an archive that
        // just seems shorter.
        expectError<ArchiveError>([&] { FileManagerHelpers::unzipItem(folder / "a.zip", folder / "out"); },
                                  ArchiveError::unreadableEntry);
        EXPECT_EQ(readFile(folder / "out/a"), bytesOf("1"));
        EXPECT_FALSE(fs::exists(folder / "out/b"));
        // The third entry is intact, but the walk ends at the second one.
        EXPECT_FALSE(fs::exists(folder / "out/c"));
    }
}

TEST(UnzipItemTest, ExistingItemStopsTheWalkAndEmptyArchives) {
    TempFolder folder;
    writeFile(folder / "a.zip", buildArchive({RawEntry::file("first", "1"), RawEntry::file("taken", "2"),
                                              RawEntry::file("third", "3")}));
    // Occupies the name of the second entry, with content of its own to show whether it gets
    // overwritten.
    writeFile(folder / "out/taken", bytesOf("mine"));
    expectError<FileOperationError>([&] { FileManagerHelpers::unzipItem(folder / "a.zip", folder / "out"); },
                                    FileOperationError::itemAlreadyExists);
    // What was unpacked before the failure stays; nothing is rolled back.
    EXPECT_EQ(readFile(folder / "out/first"), bytesOf("1"));
    EXPECT_EQ(readFile(folder / "out/taken"), bytesOf("mine"));
    EXPECT_FALSE(fs::exists(folder / "out/third"));

    (void)Archive::open(folder / "empty.zip", Mode::create);
    // The initial 7 shows that the total is set to 0 even when there is nothing to unpack.
    auto progress = TaskProgress::make(7);
    FileManagerHelpers::unzipItem(folder / "empty.zip", folder / "nothing", false, progress);
    EXPECT_EQ(progress->totalUnitCount(), 0);
    // Without entries not even the destination folder is created.
    EXPECT_FALSE(fs::exists(folder / "nothing"));

    expectError<FileOperationError>([&] { FileManagerHelpers::unzipItem(folder / "gone.zip", folder / "o"); },
                                    FileOperationError::missingItem);
    // These 24 bytes could hold a 22-byte end record, so the length alone does not rule the file
    // out as an archive.
    writeFile(folder / "junk.zip", bytesOf("junk junk junk junk junk"));
    expectError<ArchiveError>([&] { FileManagerHelpers::unzipItem(folder / "junk.zip", folder / "o"); },
                              ArchiveError::unreadableArchive);
}

}  // namespace zipunziptests
