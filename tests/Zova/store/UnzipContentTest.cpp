/*
 * Exercises the unpacking of content packages against real zip files that the tests write with
 * libzip. A test writes an archive into the package folder, in some cases alters its raw bytes,
 * unpacks it and inspects the folder. Success through the service removes the archive and leaves
 * the entries beside it; failure has to leave the folder and the archive as they were. Two tests
 * set a size bound, one through the service and one by calling the extractor directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "StoreTestSupport.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/internal/ZipExtractor.hpp"

using zova::NUVPersistentService;

namespace {

// A name ending in "/" becomes a folder entry, for which writeZip ignores the content.
struct ZipEntry {
    std::string name;
    std::string content;
    bool symbolicLink = false;  // content is the link's target
};

// Builds the archive anew, dropping what the path held. The entries must stay alive until the
// function returns, as libzip reads their buffers in zip_close and not when they are added.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& entry : entries) {
        zip_int64_t index;
        if (entry.name.ends_with("/")) {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
            ASSERT_NE(source, nullptr);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        }
        ASSERT_GE(index, 0) << entry.name << ": " << zip_strerror(archive);
        // Unix mode bits sit in the upper half of the external attributes: S_IFLNK | 0777 is
        // 0xA1FF, stored as 0xA1FF0000. This is what makes the entry a link and its content the
        // target.
        if (entry.symbolicLink)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// A missing file or bytes that are no text give "", the same as an empty file, so a match with
// non-empty text also proves that the file is there.
std::string readText(const std::string& path) {
    auto bytes = platform::readFile(path);
    return bytes ? platform::Text::fromData(*bytes).value_or("") : "";
}

// Puts the package folder two levels below the container, so that an entry climbing out of it
// lands in a folder the tests can inspect.
class UnzipContentTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        outside_ = containerPath() + "/outside";
        folder_ = outside_ + "/package";
        ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(folder_, true));
        archive_ = folder_ + "/package.zip";
    }

    // Folders are listed as entries of their own. A failed listing gives an empty list, which
    // cannot pass the checks, as they expect at least package.zip.
    std::vector<std::string> folderContents() const {
        return platform::FileManager::defaultManager().subpathsOfDirectory(folder_).value_or(std::vector<std::string>{});
    }

    std::string outside_;
    std::string folder_;
    std::string archive_;
};

TEST_F(UnzipContentTest, APackageUnpacksNextToItselfAndTheArchiveGoes) {
    writeZip(archive_, {{"index.html", "<html/>"}, {"css/", ""}, {"css/site.css", "body{}"},
                        {"js/lib/app.js", "run()"}, {"manifest.json", "{}"}});
    platform::Error error;
    ASSERT_TRUE(NUVPersistentService::unzipContent(archive_, &error));
    EXPECT_EQ(readText(folder_ + "/index.html"), "<html/>");
    EXPECT_EQ(readText(folder_ + "/css/site.css"), "body{}");
    EXPECT_EQ(readText(folder_ + "/js/lib/app.js"), "run()");
    EXPECT_FALSE(exists(archive_));

    // Unpacking a newer version over the old one replaces its files.
    writeZip(archive_, {{"index.html", "<html>2</html>"}});
    ASSERT_TRUE(NUVPersistentService::unzipContent(archive_, &error));
    EXPECT_EQ(readText(folder_ + "/index.html"), "<html>2</html>");
}

TEST_F(UnzipContentTest, AHostileArchiveWritesNothingAndReportsAnError) {
    const std::vector<std::vector<ZipEntry>> archives = {
        {{"index.html", "ok"}, {"../x", "escaped"}},
        {{"index.html", "ok"}, {"a/../../x", "escaped"}},
        {{"index.html", "ok"}, {"/etc/x", "absolute"}},
        {{"index.html", "ok"}, {"link", "/etc/passwd", true}},
        {{"index.html", "ok"}, {"a//x", "empty component"}},
        {{"index.html", "ok"}, {"./x", "dot"}},
        {{"index.html", "ok"}, {"package.zip", "the archive itself"}},
    };
    for (const auto& entries : archives) {
        SCOPED_TRACE(entries.back().name);
        writeZip(archive_, entries);
        platform::Error error;
        EXPECT_FALSE(NUVPersistentService::unzipContent(archive_, &error));
        EXPECT_EQ(error.domain, zova::NUVDomain);
        EXPECT_EQ(error.code, 9000);
        EXPECT_NE(error.localizedDescription(), "");
        // The sound index.html comes first in each archive, so its absence shows that one bad
        // entry stops the whole package. The archive itself is kept.
        EXPECT_EQ(folderContents(), std::vector<std::string>{"package.zip"});
        // Matters for the entry named package.zip: the listing above would look the same if it had
        // replaced the archive.
        EXPECT_NE(readText(archive_), entries.back().content);
        EXPECT_FALSE(exists(outside_ + "/x"));
        EXPECT_FALSE(exists(containerPath() + "/x"));
    }
}

TEST_F(UnzipContentTest, NothingIsWrittenThroughALinkInThePackageFolder) {
    std::string shared = outside_ + "/shared";
    ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(shared, true));
    ASSERT_TRUE(platform::FileManager::defaultManager().createSymbolicLink(folder_ + "/shared", shared));
    // The link's target does not exist; a write that followed the link would create it in shared,
    // which the check for an empty folder would reveal.
    ASSERT_TRUE(platform::FileManager::defaultManager().createSymbolicLink(folder_ + "/page.html", shared + "/page.html"));

    const std::vector<ZipEntry> cases[] = {
        {{"shared/x", "through the link"}},
        {{"shared/deeper/x", "through the link"}},
        {{"page.html", "over the link"}},
        {{"shared", "over the link"}},
    };
    for (const auto& entries : cases) {
        SCOPED_TRACE(entries.front().name);
        writeZip(archive_, entries);
        platform::Error error;
        EXPECT_FALSE(NUVPersistentService::unzipContent(archive_, &error));
        EXPECT_EQ(error.code, 9000);
        EXPECT_EQ(platform::FileManager::defaultManager().contentsOfDirectory(shared), std::vector<std::string>{});
        EXPECT_EQ(platform::FileManager::defaultManager().destinationOfSymbolicLink(folder_ + "/shared"), shared);
    }
}

TEST_F(UnzipContentTest, WhatIsNotAReadableArchiveFailsWithAnError) {
    platform::Error error;
    EXPECT_FALSE(NUVPersistentService::unzipContent(folder_ + "/missing.zip", &error));
    EXPECT_EQ(error.code, 9000);

    ASSERT_TRUE(platform::writeFileAtomically(archive_, platform::Text::data("not a zip")));
    error = {};
    EXPECT_FALSE(NUVPersistentService::unzipContent(archive_, &error));
    EXPECT_EQ(error.code, 9000);
    EXPECT_TRUE(exists(archive_));
}

TEST_F(UnzipContentTest, UnpackingStopsBeforeTheWrittenBytesPassTheFreeSpace) {
    writeZip(archive_, {{"a.txt", std::string(600, 'a')}, {"b.txt", std::string(600, 'b')}});
    std::string failure;
    // Called below the service so that the test can choose the free space. Two files of 600 bytes
    // need 1200: at 1000 the second would pass the bound, and the first must not remain either. At
    // exactly 1200 the same archive unpacks.
    EXPECT_FALSE(zova::detail::extractZipArchive(archive_, folder_, 1000, UINT64_MAX, failure));
    EXPECT_NE(failure.find("free space"), std::string::npos) << failure;
    EXPECT_EQ(folderContents(), std::vector<std::string>{"package.zip"});

    failure.clear();
    EXPECT_TRUE(zova::detail::extractZipArchive(archive_, folder_, 1200, UINT64_MAX, failure)) << failure;
    EXPECT_EQ(readText(folder_ + "/b.txt"), std::string(600, 'b'));
}

// The archive's bytes with every occurrence of marker replaced.
void patchArchive(const std::string& path, std::string_view marker, std::string_view replacement) {
    auto bytes = platform::readFile(path);
    ASSERT_TRUE(bytes);
    // Offsets and lengths in the archive are not adjusted, so the replacement has to be as long as
    // the marker. Names appear in both the local header and the central directory, and both copies
    // change.
    std::string text(bytes->begin(), bytes->end());
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + replacement.size()))
        text.replace(at, marker.size(), replacement);
    ASSERT_TRUE(platform::writeFileAtomically(path, platform::Data(text.begin(), text.end())));
}

// Forges the uncompressed size that the named entry states, in its central record and its local
// header (an archive without a comment).
void stateUncompressedSize(const std::string& path, const std::string& name, std::uint32_t size) {
    auto bytes = platform::readFile(path);
    ASSERT_TRUE(bytes);
    auto& b = *bytes;
    const auto read16 = [&](std::size_t at) { return std::size_t{b[at]} | std::size_t{b[at + 1]} << 8; };
    const auto read32 = [&](std::size_t at) { return read16(at) | read16(at + 2) << 16; };
    const auto write32 = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
    };
    // Without a comment the end record is the last 22 bytes; the signature check stops the test if
    // an archive breaks that assumption.
    const std::size_t end = b.size() - 22;
    ASSERT_EQ(read32(end), 0x06054b50u);
    std::size_t record = read32(end + 16);
    for (std::size_t i = 0; i < read16(end + 10); ++i) {
        ASSERT_EQ(read32(record), 0x02014b50u);
        const std::size_t nameLength = read16(record + 28);
        if (std::string(b.begin() + record + 46, b.begin() + record + 46 + nameLength) == name) {
            write32(record + 24);
            // Offset 42 of the central record points to the entry's local header, which repeats
            // the size at its offset 22. Changing both keeps them in agreement.
            write32(read32(record + 42) + 22);
            ASSERT_TRUE(platform::writeFileAtomically(path, b));
            return;
        }
        // Each record is 46 fixed bytes followed by name, extra field and comment, whose lengths
        // can differ from entry to entry.
        record += 46 + nameLength + read16(record + 30) + read16(record + 32);
    }
    FAIL() << "no entry " << name;
}

// The limit is set on the service and outlasts a test, so TearDown restores the default before
// other tests unpack.
class UnzipLimitTest : public UnzipContentTest {
protected:
    void TearDown() override {
        NUVPersistentService::setUnzipLimit(NUVPersistentService::DefaultUnzipLimit);
        UnzipContentTest::TearDown();
    }
};

TEST_F(UnzipLimitTest, AnArchiveDeclaringMoreThanTheLimitIsRefused) {
    writeZip(archive_, {{"a.txt", std::string(600, 'a')}, {"b.txt", std::string(600, 'b')}});
    // One byte below the 1200 that the two entries declare together; a limit of exactly 1200 lets
    // them through.
    NUVPersistentService::setUnzipLimit(1199);
    platform::Error error;
    EXPECT_FALSE(NUVPersistentService::unzipContent(archive_, &error));
    EXPECT_EQ(error.domain, zova::NUVDomain);
    EXPECT_EQ(error.code, 9000);
    EXPECT_NE(error.localizedDescription().find("limit"), std::string::npos) << error.localizedDescription();
    EXPECT_EQ(folderContents(), std::vector<std::string>{"package.zip"});

    NUVPersistentService::setUnzipLimit(1200);
    EXPECT_TRUE(NUVPersistentService::unzipContent(archive_, &error));
    EXPECT_EQ(readText(folder_ + "/b.txt"), std::string(600, 'b'));
}

TEST_F(UnzipContentTest, AnEntryHoldingOtherThanItDeclaresFailsAndTheFolderStaysAsItWas) {
    // An earlier version of the package.
    writeZip(archive_, {{"index.html", "v1"}, {"css/site.css", "body{}"}});
    ASSERT_TRUE(NUVPersistentService::unzipContent(archive_, nullptr));

    // The damaged entry comes last, behind entries that replace a file and make folders. Its
    // mebibyte of zeros deflates to about a kilobyte.
    const std::string zeros(1 << 20, '\0');
    // The real size is 1048576: 4096 states too little, 1048577 one byte too much.
    const std::pair<const char*, std::uint32_t> stated[] = {{"more than it declares", 4096},
                                                            {"fewer than it declares", (1u << 20) + 1}};
    for (const auto& [what, size] : stated) {
        SCOPED_TRACE(what);
        writeZip(archive_, {{"index.html", "v2"}, {"new/deep/page.html", "new"}, {"css/more.css", "p{}"},
                            {"new/bomb", zeros}});
        stateUncompressedSize(archive_, "new/bomb", size);
        platform::Error error;
        EXPECT_FALSE(NUVPersistentService::unzipContent(archive_, &error));
        EXPECT_EQ(error.domain, zova::NUVDomain);
        EXPECT_EQ(error.code, 9000);
        // Stopped by the size the entry declares, whatever the checksum says later.
        EXPECT_NE(error.localizedDescription().find("declares"), std::string::npos) << error.localizedDescription();
        // No new folder, no css/more.css and index.html still at v1: the entries ahead of the
        // damaged one leave no trace.
        EXPECT_EQ(folderContents(), (std::vector<std::string>{"css", "css/site.css", "index.html", "package.zip"}));
        EXPECT_EQ(readText(folder_ + "/index.html"), "v1");
    }
}

TEST_F(UnzipContentTest, WhatUnpackingMakesIsPrivateToTheUser) {
    writeZip(archive_,
             {{"index.html", "<html/>"}, {"css/", ""}, {"css/site.css", "body{}"}, {"js/lib/app.js", "run()"}});
    ASSERT_TRUE(NUVPersistentService::unzipContent(archive_, nullptr));
    // lstat reports a link itself rather than its target. For a missing path the zeroed status
    // stays, and mode 0 fails the checks.
    const auto mode = [&](const std::string& relative) {
        struct stat status {};
        ::lstat((folder_ + "/" + relative).c_str(), &status);
        return status.st_mode & 07777;
    };
    for (const char* file : {"index.html", "css/site.css", "js/lib/app.js"}) EXPECT_EQ(mode(file), 0600u) << file;
    for (const char* made : {"css", "js", "js/lib"}) EXPECT_EQ(mode(made), 0700u) << made;
}

TEST_F(UnzipContentTest, ZeroBytesInNamesReachNothingOutsideThePackageFolder) {
    // "#" becomes a zero byte: names that a reader stopping there would take for "..", "." or "a".
    ::chmod(outside_.c_str(), 0750);
    ::chmod(folder_.c_str(), 0750);
    for (const std::string marked : {"..#/", ".#/", "a#/../../x"}) {
        SCOPED_TRACE(marked);
        writeZip(archive_, {{marked, marked.back() == '/' ? "" : "escaped"}});
        // Zero bytes go in afterwards because writeZip passes names as C strings, which would end
        // there. The explicit length matters too: made from the literal alone, the view would be
        // empty.
        patchArchive(archive_, "#", std::string_view("\0", 1));
        (void)NUVPersistentService::unzipContent(archive_, nullptr);
        // The result of unpacking is left open; what counts is that nothing outside changes. Mode
        // 0750 differs from the 0700 that unpacking gives folders, so treating ".." or "." as a
        // folder to make would show.
        struct stat status {};
        ::stat(outside_.c_str(), &status);
        EXPECT_EQ(status.st_mode & 07777, 0750u);
        ::stat(folder_.c_str(), &status);
        EXPECT_EQ(status.st_mode & 07777, 0750u);
        EXPECT_FALSE(exists(outside_ + "/x"));
        EXPECT_FALSE(exists(containerPath() + "/x"));
        EXPECT_FALSE(exists(folder_ + "/a"));
    }
}

}  // namespace
