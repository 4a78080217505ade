// Our archives against an independent implementation, both ways.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <ctime>
#include <map>

#include "Trackline/zip/FileManagerHelpers.hpp"
#include "ZipTestSupport.hpp"

// The using-directives stay in this file, also in a unity build.
namespace interoptests {

using namespace trackline;
using namespace ziptest;

namespace {

using Mode = Archive::AccessMode;
namespace fs = std::filesystem;

// What libzip reports for one entry, in plain values that remain usable after the archive is
// closed.
struct Seen {
    Data bytes;
    std::uint16_t method = 0;
    std::uint8_t opsys = 0;
    std::uint32_t mode = 0;
    time_t modified = 0;
};

// Every entry as the other implementation reads it, after its consistency check.
std::map<std::string, Seen> readWithLibzip(const fs::path& path) {
    int error = 0;
    // ZIP_CHECKCONS makes libzip compare the central directory with the local headers and fail to
    // open on a mismatch, so a bad archive already shows up here.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(archive, nullptr) << "libzip error " << error;
    std::map<std::string, Seen> seen;
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded above and an empty map goes back. The callers' size checks then fail as well.
    if (archive == nullptr) {
        return seen;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        Seen entry;
        entry.method = stat.comp_method;
        entry.modified = stat.mtime;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes);
        entry.opsys = opsys;
        // Unix hosts keep the file mode in the upper 16 bits of the external attributes.
        entry.mode = attributes >> 16;
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        EXPECT_NE(file, nullptr) << stat.name;
        if (file != nullptr) {
            // The buffer must have its full size before the read, since libzip writes straight
            // into it.
            entry.bytes.resize(stat.size);
            EXPECT_EQ(zip_fread(file, entry.bytes.data(), stat.size), static_cast<zip_int64_t>(stat.size));
            // Reading to the end makes libzip compare the checksum.
            std::uint8_t extra;
            EXPECT_EQ(zip_fread(file, &extra, 1), 0) << stat.name;
            zip_fclose(file);
        }
        // Entries are keyed by name, so a duplicate name would replace the earlier one and make
        // the map smaller than the archive.
        seen[stat.name] = entry;
    }
    zip_close(archive);
    return seen;
}

// The mode of the item itself, file type bits included. lstat does not follow links, so a link
// reports its own mode and not that of its target.
mode_t lmode(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode;
}

// DOS times have a resolution of two seconds, so the expected time is rounded down: 1714999079
// becomes 1714999078.
time_t evenSeconds(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mtim.tv_sec - status.st_mtim.tv_sec % 2;
}

// Gives every test its own temporary folder. The time zone set here holds for the whole process,
// so tests that run later in it see UTC too.
class InteropTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The other side reads DOS dates in local time; the words are written in UTC.
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    TempFolder folder;
};


TEST_F(InteropTest, OurArchivesPassTheIndependentCheck) {
    const Data big = noise(40000);
    writeFile(folder / "src/stored.txt", logText(5000));
    writeFile(folder / "src/deflated.txt", logText(7000));
    writeFile(folder / "src/big.bin", big);
    writeFile(folder / "src/empty", {});
    // The modes set below, 0700 and 0640, differ from the usual 0755 and 0644, so a default
    // written in place of the real mode would be noticed.
    fs::create_directories(folder / "src/dir");
    ::chmod((folder / "src/dir").c_str(), 0700);
    ::chmod((folder / "src/stored.txt").c_str(), 0640);
    fs::create_symlink("stored.txt", folder / "src/link");

    const auto path = folder / "ours.zip";
    auto archive = Archive::open(path, Mode::create);
    const auto src = folder / "src";
    archive->addEntryRelativeTo("stored.txt", src, CompressionMethod::none);
    archive->addEntryRelativeTo("deflated.txt", src, CompressionMethod::deflate);
    archive->addEntryRelativeTo("big.bin", src, CompressionMethod::none);
    archive->addEntry("big-deflated.bin", src / "big.bin", CompressionMethod::deflate);
    archive->addEntryRelativeTo("empty", src, CompressionMethod::none);
    // An empty file keeps the method that was asked for, unlike the directory and the link added
    // next, which are stored although deflate is requested.
    archive->addEntry("empty-deflated", src / "empty", CompressionMethod::deflate);
    archive->addEntryRelativeTo("dir", src, CompressionMethod::deflate);
    archive->addEntryRelativeTo("link", src, CompressionMethod::deflate);
    // A cancelled add and a removal on the way must leave a sound archive too.
    auto cancelled = TaskProgress::make();
    // Cancelled before the add begins, so the call has to throw and leave no entry called "never"
    // behind.
    cancelled->cancel();
    EXPECT_THROW(archive->addEntry("never", src / "big.bin", CompressionMethod::deflate, 16384, cancelled), ArchiveError);
    archive->addEntry("doomed", src / "deflated.txt", CompressionMethod::deflate);
    // The lookup gives an optional, which is dereferenced twice over: once for the archive pointer
    // and once for the entry.
    archive->remove(*(*archive)["doomed"]);
    // Lets go of our archive before libzip opens the same path.
    archive.reset();

    const auto seen = readWithLibzip(path);
    // Eight adds remain. A leftover of the cancelled or the removed entry would raise the count.
    ASSERT_EQ(seen.size(), 8u);
    struct Expected {
        std::string name;
        Data bytes;
        std::uint16_t method;
        fs::path source;
    };
    // The directory is expected under a name with a trailing slash, although it was added as
    // "dir". The link's content is its target text, not the bytes of the file it points to.
    const std::vector<Expected> expected = {
        {"stored.txt", logText(5000), ZIP_CM_STORE, src / "stored.txt"},
        {"deflated.txt", logText(7000), ZIP_CM_DEFLATE, src / "deflated.txt"},
        {"big.bin", big, ZIP_CM_STORE, src / "big.bin"},
        {"big-deflated.bin", big, ZIP_CM_DEFLATE, src / "big.bin"},
        {"empty", {}, ZIP_CM_STORE, src / "empty"},
        {"empty-deflated", {}, ZIP_CM_DEFLATE, src / "empty"},
        {"dir/", {}, ZIP_CM_STORE, src / "dir"},
        {"link", bytesOf("stored.txt"), ZIP_CM_STORE, src / "link"},
    };
    for (const auto& e : expected) {
        // Must be fatal, because at() throws for a name that is not there.
        ASSERT_TRUE(seen.count(e.name)) << e.name;
        const auto& s = seen.at(e.name);
        EXPECT_EQ(s.bytes, e.bytes) << e.name;
        EXPECT_EQ(s.method, e.method) << e.name;
        EXPECT_EQ(s.opsys, ZIP_OPSYS_UNIX) << e.name;
        // Compares the full mode, so the type bits for directory and link are checked along with
        // the permissions.
        EXPECT_EQ(s.mode, lmode(e.source)) << e.name;
        EXPECT_EQ(s.modified, evenSeconds(e.source)) << e.name;
    }
}

TEST_F(InteropTest, ItsArchivesExtractByteIdenticalWithOurs) {
    const Data big = noise(40000);
    const Data text = logText(60000);
    const auto path = folder / "theirs.zip";
    int error = 0;
    // ZIP_EXCL makes the call fail if the file already exists, so the archive starts out empty.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    ASSERT_NE(archive, nullptr);
    const auto addBuffer = [&](const char* name, const Data& bytes, zip_int32_t method) {
        // The last argument 0 tells libzip not to free the buffer; it stays with the caller.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const auto index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
        // A failure here leaves the lambda and not the whole test.
        ASSERT_GE(index, 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0);
    };
    addBuffer("stored.bin", big, ZIP_CM_STORE);
    // No entry is added for "nested" itself, so extraction has to create the parent folder on its
    // own. The folder added further down does have an entry.
    addBuffer("nested/deflated.txt", text, ZIP_CM_DEFLATE);
    // libzip reads the buffers when the archive is closed: they live until then.
    const Data empty;
    const Data named = bytesOf("utf-8 name");
    addBuffer("empty", empty, ZIP_CM_DEFLATE);
    // The escapes are the UTF-8 bytes of U+00FC and U+00DF, spelled out so that the name does not
    // depend on the source encoding.
    addBuffer("gr\xC3\xBC\xC3\x9F.txt", named, ZIP_CM_DEFLATE);
    zip_dir_add(archive, "folder", ZIP_FL_ENC_UTF_8);
    const std::string comment = "their comment";
    zip_set_archive_comment(archive, comment.c_str(), static_cast<zip_uint16_t>(comment.size()));
    // libzip writes the file when it is closed, so nothing can be extracted before this succeeds.
    ASSERT_EQ(zip_close(archive), 0);

    FileManagerHelpers::unzipItem(path, folder / "out");
    EXPECT_EQ(readFile(folder / "out/stored.bin"), big);
    EXPECT_EQ(readFile(folder / "out/nested/deflated.txt"), text);
    EXPECT_TRUE(readFile(folder / "out/empty").empty());
    EXPECT_EQ(readFile(folder / "out/gr\xC3\xBC\xC3\x9F.txt"), bytesOf("utf-8 name"));
    EXPECT_TRUE(fs::is_directory(folder / "out/folder"));
    // The archive comment takes a different path from the entries: it is read from the end record,
    // so extraction alone would not check it.
    EXPECT_EQ(Archive::open(path, Mode::read)->endOfCentralDirectoryRecord().zipFileCommentData, bytesOf(comment));
}

TEST_F(InteropTest, HandMadeArchivesExtractByteIdentical) {
    const Data text = logText(20000);
    const std::string content(text.begin(), text.end());
    // Covers deflated content with both descriptor forms, and a stored entry with a descriptor.
    auto signedDeflated = RawEntry::file("signed.txt", content, 8);
    signedDeflated.descriptor = RawEntry::Descriptor::withSignature;
    auto bareDeflated = RawEntry::file("bare.txt", content, 8);
    bareDeflated.descriptor = RawEntry::Descriptor::withoutSignature;
    auto signedStored = RawEntry::file("stored.txt", "stored with a descriptor");
    signedStored.descriptor = RawEntry::Descriptor::withSignature;
    // The name is replaced by raw bytes on the next line, as 0x81 and 0xE1 are not UTF-8 here. In
    // code page 437 they are U+00FC and U+00DF, the letters expected in the extracted file name.
    auto dosName = RawEntry::file("", "code page 437");
    dosName.name = {'M', 0x81, 'n', 'z', 0xE1, '.', 't', 'x', 't'};
    // The high byte 0 marks a DOS host, so the attributes are DOS bits and carry no Unix mode.
    dosName.versionMadeBy = 0x0014;
    dosName.externalAttributes = 0x20;
    writeFile(folder / "hand.zip",
              buildArchive({signedDeflated, bareDeflated, signedStored, dosName}, bytesOf("a comment")));

    // The other implementation agrees that the hand-made archive is sound.
    EXPECT_EQ(readWithLibzip(folder / "hand.zip").size(), 4u);
    FileManagerHelpers::unzipItem(folder / "hand.zip", folder / "out");
    EXPECT_EQ(readFile(folder / "out/signed.txt"), text);
    EXPECT_EQ(readFile(folder / "out/bare.txt"), text);
    EXPECT_EQ(readFile(folder / "out/stored.txt"), bytesOf("stored with a descriptor"));
    EXPECT_EQ(readFile(folder / "out/M\u00FCnz\u00DF.txt"), bytesOf("code page 437"));

    const auto archive = Archive::open(folder / "hand.zip", Mode::read);
    const auto bare = (*archive)["bare.txt"];
    // Checks both the entry and its descriptor before they are used below. Without a signature the
    // descriptor has to be recognised by position alone.
    ASSERT_TRUE(bare && bare->dataDescriptor());
    // Checksum and size must match the uncompressed text, 20000 bytes long, and not the deflated
    // data.
    EXPECT_EQ(bare->checksum(), crcOf(text));
    EXPECT_EQ(bare->uncompressedSize(), 20000);
    EXPECT_EQ((*archive)["signed.txt"]->checksum(), crcOf(text));
}

}  // namespace

}  // namespace interoptests
