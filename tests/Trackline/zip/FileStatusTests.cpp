/*
 * Checks the conversions between zip metadata and file metadata, and the queries about items on
 * disk. Dates go to DOS words and back, and entries cut out of a hand-built archive yield
 * permissions and modification dates. The disk tests create real files and links in a temporary
 * folder and compare what the helpers report about them. Expected dates are built in UTC, so the
 * results do not depend on the machine's time zone.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "Trackline/zip/DosDateTime.hpp"
#include "Trackline/zip/FileManagerHelpers.hpp"
#include "ZipTestSupport.hpp"

// The using-directives stay in this file, also in a unity build.
namespace filestatustests {

using namespace trackline;
using namespace ziptest;

namespace {

platform::Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    // std::tm counts years from 1900 and months from 0. timegm reads the fields as UTC, where
    // mktime would apply the local zone.
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return platform::Date{static_cast<double>(timegm(&fields))};
}

// An entry from a host with the given external attributes and name.
Entry entryWith(std::uint8_t host, std::uint32_t external, const std::string& name, std::uint16_t date = 0,
                std::uint16_t time = 0) {
    RawEntry raw = RawEntry::file(name, "");
    raw.versionMadeBy = static_cast<std::uint16_t>(host << 8 | 20);
    raw.externalAttributes = external;
    raw.date = date;
    raw.time = time;
    // With one entry of empty content, the central record follows the local header and name
    // directly, at 30 + name.size(). Its own name starts 46 bytes later: for "f" the record is at
    // 31 and the name at 77. Content in the entry would shift both offsets.
    const Data archive = buildArchive({raw});
    Entry::CentralDirectoryStructure central =
        *Entry::CentralDirectoryStructure::read(std::span(archive).subspan(30 + name.size(), 46), [&](std::size_t n) {
            return Data(archive.begin() + 76 + static_cast<std::ptrdiff_t>(name.size()),
                        archive.begin() + 76 + static_cast<std::ptrdiff_t>(name.size() + n));
        });
    // The local header stays at its defaults, so attributes, name and date seen by the tests come
    // from the central record.
    return *Entry::make(central, Entry::LocalFileHeader(), std::nullopt);
}

}  // namespace

TEST(DosDateTimeTest, WordsOfKnownDates) {
    // The date word is (2024 - 1980) * 512 + 5 * 32 + 6 = 22694. The time word is 14 * 2048 + 37 *
    // 32 + 59 / 2 = 29885; halving the seconds is why 59 comes back as 58.
    const auto date = utc(2024, 5, 6, 14, 37, 59);
    EXPECT_EQ(dosDate(date), 22694);
    EXPECT_EQ(dosTime(date), 29885);
    EXPECT_EQ(dateFromDosWords(22694, 29885), utc(2024, 5, 6, 14, 37, 58));
    EXPECT_EQ(dosDate(platform::Date{utc(2024, 5, 6, 14, 37, 59).timeIntervalSince1970 + 0.9}), 22694);
    // Years outside the range are clamped while month and day stay: 1975 becomes 1980, giving 3 *
    // 32 + 4 = 100, and 2150 becomes 2099, giving 119 * 512 + 12 * 32 + 31 = 61343.
    EXPECT_EQ(dosDate(utc(1975, 3, 4)), 100);
    EXPECT_EQ(dosDate(utc(2150, 12, 31)), 61343);
}

TEST(DosDateTimeTest, OutOfRangeFieldsCarryOver) {
    // Month 0 and day 0 of 1980 each count one step back, to December 1979 and then to the last
    // day of November.
    EXPECT_EQ(dateFromDosWords(0, 0), utc(1979, 11, 30));
    // The five bits for seconds can hold 31, which means 62 seconds and rolls 10:15 over to
    // 10:16:02.
    const std::uint16_t sixtyTwoSeconds = (10 << 11) | (15 << 5) | 31;
    EXPECT_EQ(dateFromDosWords(22694, sixtyTwoSeconds), utc(2024, 5, 6, 10, 16, 2));
}

TEST(FileAttributesTest, PermissionsFromHostAndAttributes) {
    struct Case {
        std::uint8_t host;
        std::uint32_t external;
        std::string name;
        std::uint16_t expected;
    };
    // Hosts 3 and 19 supply the permissions through the mode, including the setuid bit. When the
    // mode has no permission bits, or the host is 0, the defaults apply: 0755 for directories and
    // 0644 for files and links.
    const std::vector<Case> cases = {
        {3, 0100755u << 16, "f", 0755},  {3, 0104755u << 16, "f", 04755}, {3, 0100000u << 16, "f", 0644},
        {3, 0040000u << 16, "d/", 0755}, {19, 0100600u << 16, "f", 0600}, {0, 0100755u << 16, "f", 0644},
        {0, 0x10, "d", 0755},            {3, 0120000u << 16, "l", 0644},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileManagerHelpers::attributesForEntry(entryWith(c.host, c.external, c.name)).posixPermissions,
                  c.expected)
            << int(c.host) << " " << std::oct << c.external;
    }
    EXPECT_EQ(entryWith(3, 0, "f", 22694, 29885).fileAttributes().modificationDate, utc(2024, 5, 6, 14, 37, 58));
}

TEST(FileStatusTest, KindSizeAndDateOfItemsOnDisk) {
    TempFolder folder;
    writeFile(folder / "dir/file", bytesOf("0123456789"));
    // The link points to a directory, so following it would report the wrong kind. Its size is the
    // length of the target path.
    std::filesystem::create_directory_symlink(folder / "dir", folder / "link");
    EXPECT_EQ(FileManagerHelpers::itemKind(folder / "dir"), Entry::EntryType::directory);
    EXPECT_EQ(FileManagerHelpers::itemKind(folder / "dir/file"), Entry::EntryType::file);
    EXPECT_EQ(FileManagerHelpers::itemKind(folder / "link"), Entry::EntryType::symlink);
    EXPECT_EQ(FileManagerHelpers::itemSize(folder / "dir/file"), 10u);
    EXPECT_EQ(FileManagerHelpers::itemSize(folder / "link"), (folder / "dir").string().size());

    // The first element is the access time, left untouched; the second sets the modification time.
    // Half a second is exact in a double, so a lost fraction would show.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1714999079, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "dir/file").c_str(), times, 0), 0);
    EXPECT_DOUBLE_EQ(FileManagerHelpers::itemModificationDate(folder / "dir/file").timeIntervalSince1970,
                     1714999079.5);

    // Asking for presence answers false, whereas asking for kind or size of a missing item throws.
    EXPECT_FALSE(FileManagerHelpers::isItemPresent(folder / "missing"));
    expectError<FileOperationError>([&] { FileManagerHelpers::itemKind(folder / "missing"); },
                                    FileOperationError::missingItem);
    expectError<FileOperationError>([&] { FileManagerHelpers::itemSize(folder / "missing"); },
                                    FileOperationError::missingItem);
}

TEST(FileStatusTest, ItemsBeyondThirtyTwoBitsAreRefused) {
    TempFolder folder;
    const auto big = folder / "big";
    writeFile(big, {});
    // 2^32 is one more than an unsigned 32-bit size can hold, and a plain narrowing would turn it
    // into 0.
    std::filesystem::resize_file(big, (std::uintmax_t{1} << 32));  // sparse
    expectError<ArchiveError>([&] { FileManagerHelpers::itemSize(big); }, ArchiveError::invalidEntrySize);
}

}  // namespace filestatustests
