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

struct ZipEntry {
    std::string name;
    std::string content;
    bool symbolicLink = false;  // content is the link's target
};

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
        if (entry.symbolicLink)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

std::string readText(const std::string& path) {
    auto bytes = platform::readFile(path);
    return bytes ? platform::Text::fromData(*bytes).value_or("") : "";
}

class UnzipContentTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        outside_ = containerPath() + "/outside";
        folder_ = outside_ + "/package";
        ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(folder_, true));
        archive_ = folder_ + "/package.zip";
    }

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
        EXPECT_EQ(folderContents(), std::vector<std::string>{"package.zip"});
        EXPECT_NE(readText(archive_), entries.back().content);
        EXPECT_FALSE(exists(outside_ + "/x"));
        EXPECT_FALSE(exists(containerPath() + "/x"));
    }
}

TEST_F(UnzipContentTest, NothingIsWrittenThroughALinkInThePackageFolder) {
    std::string shared = outside_ + "/shared";
    ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(shared, true));
    ASSERT_TRUE(platform::FileManager::defaultManager().createSymbolicLink(folder_ + "/shared", shared));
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
    EXPECT_FALSE(zova::detail::extractZipArchive(archive_, folder_, 1000, failure));
    EXPECT_NE(failure.find("free space"), std::string::npos) << failure;
    EXPECT_EQ(readText(folder_ + "/a.txt").size(), 600u);

    failure.clear();
    EXPECT_TRUE(zova::detail::extractZipArchive(archive_, folder_, 1200, failure)) << failure;
    EXPECT_EQ(readText(folder_ + "/b.txt"), std::string(600, 'b'));
}

}  // namespace
