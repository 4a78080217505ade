/*
 * Exercises FileManager against real files in a temporary container: creating, moving, copying,
 * removing, listing, attributes, dates and links. Tests build their paths with at(), and several
 * start from the small tree that makeTree lays down. Results are checked through the manager
 * itself, through the plain stream helpers, or through direct system calls where an independent
 * answer is needed. Failures go through expectPosixError, which pins down both the errno value and
 * the path being blamed.
 */
#include "Platform/storage/FileManager.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "StorageTestSupport.hpp"

namespace platform {
namespace {

using storagetest::readText;
using storagetest::writeText;

class FileManagerTest : public ::testing::Test {
protected:
    // Keeps test paths inside the container; relative must not start with a slash.
    std::string at(const std::string& relative) const { return container.path() + "/" + relative; }

    // base/ {file.txt "hello", dir/ {inner.txt "inner", deeper/ {}}, link -> dir}
    void makeTree(const std::string& base) {
        // Creating the deepest folder with intermediates also makes base and dir, which the writes
        // below need. A failed ASSERT here leaves only makeTree, not the calling test.
        ASSERT_TRUE(files.createDirectory(base + "/dir/deeper", true));
        writeText(base + "/file.txt", "hello");
        writeText(base + "/dir/inner.txt", "inner");
        // The target is relative, so a copied or moved tree has a link that leads to its own dir,
        // not back to the first one.
        ASSERT_TRUE(files.createSymbolicLink(base + "/link", "dir"));
    }

    TemporaryContainer container;
    FileManager& files = FileManager::defaultManager();
};

// The path names the item at fault, which need not be the first argument: a refused move blames
// the existing destination, a failed tree copy the entry inside the tree.
void expectPosixError(const Error& error, int code, const std::string& path) {
    EXPECT_EQ(error.domain, POSIXErrorDomain);
    EXPECT_EQ(error.code, code) << error.localizedDescription();
    EXPECT_EQ(error.userInfo[FileManager::FilePathKey], Value(path));
}

TEST_F(FileManagerTest, CreateDirectoryCases) {
    // With intermediates an existing folder counts as success, but a file at the same place is
    // still EEXIST. A file further up the path gives ENOTDIR instead, as in "f/sub" where "f" is a
    // file.
    struct Case {
        const char* name;
        const char* existing;  // "dir:x" or "file:x" made first
        const char* path;
        bool intermediates;
        int expectedErrno;  // 0: success
    } cases[] = {
        {"single level", nullptr, "a", false, 0},
        {"missing parent", nullptr, "a/b/c", false, ENOENT},
        {"with intermediates", nullptr, "a/b/c", true, 0},
        {"existing folder with intermediates", "dir:a", "a", true, 0},
        {"existing folder without intermediates", "dir:a", "a", false, EEXIST},
        {"trailing slash", nullptr, "a/b/", true, 0},
        {"file in the way", "file:f", "f", true, EEXIST},
        {"file as a parent", "file:f", "f/sub", true, ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A base folder per case lets the cases reuse names such as "a" without seeing each
        // other's leftovers.
        std::string base = at(std::string("case-") + c.name);
        ASSERT_TRUE(files.createDirectory(base, false));
        if (c.existing) {
            std::string existing = c.existing;
            // Takes what follows the colon, so "dir:a" makes base/a and "file:f" makes base/f.
            std::string path = base + "/" + existing.substr(existing.find(':') + 1);
            if (existing.starts_with("dir:")) ASSERT_TRUE(files.createDirectory(path, false));
            else writeText(path, "x");
        }
        Error error;
        std::string path = base + "/" + c.path;
        bool ok = files.createDirectory(path, c.intermediates, &error);
        EXPECT_EQ(ok, c.expectedErrno == 0);
        if (c.expectedErrno == 0) EXPECT_TRUE(files.isDirectory(path));
        else EXPECT_EQ(error.code, c.expectedErrno) << error.localizedDescription();
    }
}

TEST_F(FileManagerTest, NewFoldersAreTheUsersAlone) {
    mode_t umask = ::umask(0);  // nothing narrows what the manager asks for
    // The result is kept and asserted only after the mask is restored; an ASSERT here would return
    // early and leave the whole process with a mask of 0.
    bool made = files.createDirectory(at("a/b/c"), true);
    ::umask(umask);
    ASSERT_TRUE(made);
    for (const char* folder : {"a", "a/b", "a/b/c"}) {
        struct stat info {};
        ASSERT_EQ(::stat(at(folder).c_str(), &info), 0) << folder;
        // Masking with 0777 drops the file type bits. The parents made along the way must be as
        // private as the last folder.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
}

TEST_F(FileManagerTest, ExistsAndIsDirectoryFollowLinks) {
    makeTree(at("t"));
    // A link may be made to a target that does not exist; its text is only stored.
    ASSERT_TRUE(files.createSymbolicLink(at("t/dangling"), "nowhere"));
    EXPECT_TRUE(files.fileExists(at("t/file.txt")));
    EXPECT_FALSE(files.isDirectory(at("t/file.txt")));
    EXPECT_TRUE(files.isDirectory(at("t/link")));
    // The link itself is there, but the check follows it and finds nothing.
    EXPECT_FALSE(files.fileExists(at("t/dangling")));
    EXPECT_FALSE(files.fileExists(at("t/missing")));
}

TEST_F(FileManagerTest, RemoveDeletesTreeButNotLinkTargets) {
    ASSERT_TRUE(files.createDirectory(at("outside"), false));
    writeText(at("outside/keep.txt"), "keep");
    makeTree(at("t"));
    // Removal must delete this link without descending through it, or keep.txt outside the tree
    // would go too.
    ASSERT_TRUE(files.createSymbolicLink(at("t/out"), at("outside")));

    ASSERT_TRUE(files.removeItem(at("t")));
    EXPECT_FALSE(files.fileExists(at("t")));
    EXPECT_EQ(readText(at("outside/keep.txt")), "keep");

    Error error;
    // Removing something already gone is reported as a failure, not passed over.
    EXPECT_FALSE(files.removeItem(at("t"), &error));
    expectPosixError(error, ENOENT, at("t"));
}

TEST_F(FileManagerTest, MoveNeverReplacesAndReportsMissingSource) {
    writeText(at("a.txt"), "a");
    writeText(at("b.txt"), "b");
    Error error;
    EXPECT_FALSE(files.moveItem(at("a.txt"), at("b.txt"), &error));
    // Here the destination is blamed, because it is what stands in the way; the missing source
    // below is blamed itself.
    expectPosixError(error, EEXIST, at("b.txt"));
    EXPECT_EQ(readText(at("a.txt")), "a");
    EXPECT_EQ(readText(at("b.txt")), "b");

    ASSERT_TRUE(files.moveItem(at("a.txt"), at("c.txt")));
    EXPECT_FALSE(files.fileExists(at("a.txt")));
    EXPECT_EQ(readText(at("c.txt")), "a");

    // Reuses the same Error, so the check below also shows that the earlier EEXIST was
    // overwritten.
    EXPECT_FALSE(files.moveItem(at("a.txt"), at("d.txt"), &error));
    expectPosixError(error, ENOENT, at("a.txt"));
}

TEST_F(FileManagerTest, MoveAcrossFileSystemsCopiesTheTree) {
    struct stat here {}, shm {};
    // A plain rename cannot cross file systems, so the copying path is reached only if the two
    // device numbers differ; otherwise the test would prove nothing and is skipped.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(container.path().c_str(), &here) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    // The process id keeps parallel runs apart. This path lies outside the container, so the test
    // has to remove it itself.
    std::string target = "/dev/shm/zova-move-" + std::to_string(::getpid());
    makeTree(at("t"));
    ASSERT_TRUE(files.moveItem(at("t"), target));
    EXPECT_FALSE(files.fileExists(at("t")));
    EXPECT_EQ(readText(target + "/dir/inner.txt"), "inner");
    // The link arrives as a link with its text unchanged, not as a copy of the folder it leads to.
    EXPECT_EQ(files.destinationOfSymbolicLink(target + "/link"), "dir");
    (void)files.removeItem(target);
}

TEST_F(FileManagerTest, CopyReproducesTreeLinksAndModes) {
    makeTree(at("t"));
    // A newly created text file has no execute bits, so finding 0750 on the copy shows that the
    // mode was carried over.
    ASSERT_EQ(::chmod(at("t/file.txt").c_str(), 0750), 0);

    ASSERT_TRUE(files.copyItem(at("t"), at("copy")));
    // Compares the names and shape of the two trees; contents, modes and links are checked
    // separately below.
    EXPECT_EQ(files.subpathsOfDirectory(at("copy")), files.subpathsOfDirectory(at("t")));
    EXPECT_EQ(readText(at("copy/dir/inner.txt")), "inner");
    EXPECT_EQ(files.attributesOfItem(at("copy/file.txt"))->permissions, 0750u);
    // Attributes are those of the link itself, so a copy that had followed it would show Directory
    // here.
    EXPECT_EQ(files.attributesOfItem(at("copy/link"))->type, FileAttributes::Type::SymbolicLink);
    EXPECT_EQ(files.destinationOfSymbolicLink(at("copy/link")), "dir");
    // The copy stands on its own.
    writeText(at("copy/file.txt"), "changed");
    // Writing to the copy must not show through in the source, as it would if both were names of
    // one file.
    EXPECT_EQ(readText(at("t/file.txt")), "hello");

    Error error;
    // A refused copy must also leave the existing destination's text as it was.
    EXPECT_FALSE(files.copyItem(at("t/file.txt"), at("copy/file.txt"), &error));
    expectPosixError(error, EEXIST, at("copy/file.txt"));
    EXPECT_EQ(readText(at("copy/file.txt")), "changed");
}

TEST_F(FileManagerTest, FailedCopyLeavesNothingBehind) {
    makeTree(at("t"));
    // A pipe cannot be copied; it sorts after the files already copied.
    ASSERT_EQ(::mkfifo(at("t/zz-pipe").c_str(), 0600), 0);
    Error error;
    EXPECT_FALSE(files.copyItem(at("t"), at("copy"), &error));
    // The error blames the pipe inside the tree, not the root that was passed in.
    expectPosixError(error, ENOTSUP, at("t/zz-pipe"));
    // The files copied before the pipe was reached must be cleared away with their folder.
    EXPECT_FALSE(files.fileExists(at("copy")));
}

TEST_F(FileManagerTest, ListsAndEnumeratesSorted) {
    makeTree(at("t"));
    EXPECT_EQ(files.contentsOfDirectory(at("t")), (std::vector<std::string>{"dir", "file.txt", "link"}));
    // Depth first; the link to dir is not entered.
    EXPECT_EQ(files.subpathsOfDirectory(at("t")),
              (std::vector<std::string>{"dir", "dir/deeper", "dir/inner.txt", "file.txt", "link"}));
    // An empty folder yields an empty list, which is distinct from the absent result of a failed
    // listing.
    EXPECT_EQ(files.contentsOfDirectory(at("t/dir/deeper")), std::vector<std::string>{});

    Error error;
    // The listing returns an optional, so EXPECT_FALSE means "no result", not "no entries".
    EXPECT_FALSE(files.contentsOfDirectory(at("t/file.txt"), &error));
    expectPosixError(error, ENOTDIR, at("t/file.txt"));
    EXPECT_FALSE(files.subpathsOfDirectory(at("missing"), &error));
    expectPosixError(error, ENOENT, at("missing"));
}

TEST_F(FileManagerTest, AttributesDescribeTheItemItself) {
    makeTree(at("t"));
    struct Case {
        const char* path;
        FileAttributes::Type type;
    } cases[] = {
        {"t/file.txt", FileAttributes::Type::Regular},
        {"t/dir", FileAttributes::Type::Directory},
        {"t/link", FileAttributes::Type::SymbolicLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto attributes = files.attributesOfItem(at(c.path));
        ASSERT_TRUE(attributes);
        EXPECT_EQ(attributes->type, c.type);
    }
    // "hello" is five bytes long.
    EXPECT_EQ(files.attributesOfItem(at("t/file.txt"))->size, 5u);
    EXPECT_EQ(files.attributesOfItem(at("t/link"))->size, 3u);  // the link's own text, "dir"

    Error error;
    EXPECT_FALSE(files.attributesOfItem(at("missing"), &error));
    expectPosixError(error, ENOENT, at("missing"));
}

TEST_F(FileManagerTest, TheFileNumberNamesTheFileNotThePath) {
    writeText(at("a"), "x");
    writeText(at("b"), "x");
    // A hard link gives the same file a second name, so both paths must report one number.
    ASSERT_EQ(::link(at("a").c_str(), at("a-again").c_str()), 0);
    struct stat info {};
    ASSERT_EQ(::stat(at("a").c_str(), &info), 0);
    const auto a = files.attributesOfItem(at("a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->systemFileNumber, static_cast<std::uint64_t>(info.st_ino));
    EXPECT_NE(a->systemFileNumber, 0u);
    EXPECT_EQ(files.attributesOfItem(at("a-again"))->systemFileNumber, a->systemFileNumber) << "another name of one file";
    EXPECT_NE(files.attributesOfItem(at("b"))->systemFileNumber, a->systemFileNumber);
    // A file moved keeps its number; a copy is a new file.
    ASSERT_TRUE(files.moveItem(at("a"), at("moved")));
    // Both paths are in the same container, so the move is a rename and the file keeps its
    // identity.
    EXPECT_EQ(files.attributesOfItem(at("moved"))->systemFileNumber, a->systemFileNumber);
    ASSERT_TRUE(files.copyItem(at("moved"), at("copy")));
    // The moved file still exists at this point, so its number cannot have been handed to the
    // copy.
    EXPECT_NE(files.attributesOfItem(at("copy"))->systemFileNumber, a->systemFileNumber);
}

TEST_F(FileManagerTest, ModificationDateRoundTrips) {
    writeText(at("f"), "x");
    // Covers a fraction of a second, the epoch itself and a large whole number, each set on the
    // same file.
    for (double seconds : {1'500'000'000.25, 0.0, 2'000'000'000.0}) {
        SCOPED_TRACE(seconds);
        ASSERT_TRUE(files.setModificationDate(at("f"), Date{seconds}));
        // Doubles near 1.5 billion are about 0.00000024 apart, so the tolerance of a millionth
        // allows for rounding yet still catches a lost quarter second.
        EXPECT_NEAR(files.attributesOfItem(at("f"))->modificationDate.timeIntervalSince1970, seconds, 1e-6);
    }
    Error error;
    EXPECT_FALSE(files.setModificationDate(at("missing"), Date{0}, &error));
    expectPosixError(error, ENOENT, at("missing"));
}

TEST_F(FileManagerTest, TheCreationDateIsTheBirthTimeNotTheLastChange) {
    writeText(at("f"), "x");
    const auto made = files.attributesOfItem(at("f"))->creationDate;
    // The creation date is optional; without one there is nothing to compare.
    if (!made) GTEST_SKIP() << "this file system keeps no birth times";
    // Moves the modification date to 1970, and the write after it moves that date forward again. A
    // creation date taken from either change would no longer equal the first reading.
    ASSERT_TRUE(files.setModificationDate(at("f"), Date{0}));
    writeText(at("f"), "changed");
    const auto later = files.attributesOfItem(at("f"));
    EXPECT_EQ(later->creationDate, made);
    // Zero would mean the date had been taken from the modification date set above.
    EXPECT_GT(made->timeIntervalSince1970, 0);
}

TEST_F(FileManagerTest, FileSystemSpace) {
    auto space = files.attributesOfFileSystem(AppContainer::documentsPath());
    ASSERT_TRUE(space);
    EXPECT_GT(space->size, 0u);
    // Needs a little room on the machine's disk; on a full one this would fail.
    EXPECT_GT(space->freeSize, 0u);
    EXPECT_LE(space->freeSize, space->size);

    Error error;
    EXPECT_FALSE(files.attributesOfFileSystem(at("missing"), &error));
    expectPosixError(error, ENOENT, at("missing"));
}

TEST_F(FileManagerTest, SymbolicLinks) {
    writeText(at("target.txt"), "t");
    ASSERT_TRUE(files.createSymbolicLink(at("relative"), "target.txt"));
    ASSERT_TRUE(files.createSymbolicLink(at("absolute"), at("target.txt")));
    // The stored text comes back as written, neither resolved nor made absolute.
    EXPECT_EQ(files.destinationOfSymbolicLink(at("relative")), "target.txt");
    EXPECT_EQ(files.destinationOfSymbolicLink(at("absolute")), at("target.txt"));
    // Reading through the link resolves "target.txt" against the folder that holds the link.
    EXPECT_EQ(readText(at("relative")), "t");
    // Destinations longer than a first guess of the buffer.
    std::string longName(300, 'n');
    ASSERT_TRUE(files.createSymbolicLink(at("long"), longName));
    // readlink cuts off silently when its buffer is too small, so the full 300 characters are
    // compared. The target need not exist.
    EXPECT_EQ(files.destinationOfSymbolicLink(at("long")), longName);

    Error error;
    EXPECT_FALSE(files.createSymbolicLink(at("relative"), "elsewhere", &error));
    expectPosixError(error, EEXIST, at("relative"));
    // A regular file exists but has no destination, hence EINVAL and not ENOENT.
    EXPECT_FALSE(files.destinationOfSymbolicLink(at("target.txt"), &error));
    expectPosixError(error, EINVAL, at("target.txt"));
}

}  // namespace
}  // namespace platform
