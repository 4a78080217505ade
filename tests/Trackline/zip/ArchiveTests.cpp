/*
 * Opens archives in each mode, finds their end record, walks the central directory, looks entries
 * up by path and computes progress totals. Most inputs are built byte by byte with buildArchive or
 * emptyRecord, so that record positions and lengths are known exactly. Opening reports failure
 * through an empty result, and a walk that meets an entry it cannot accept ends there, which
 * limits lookups in the same way.
 */
#include <gtest/gtest.h>

#include "Trackline/zip/Archive.hpp"
#include "ZipTestSupport.hpp"

// The using-directives stay in this file, also in a unity build.
namespace archivetests {

using namespace trackline;
using namespace ziptest;

namespace {

using Mode = Archive::AccessMode;

// Walks the archive as a caller would, so the list ends at the first refused entry.
std::vector<std::string> paths(const Archive& archive) {
    std::vector<std::string> names;
    for (const Entry& entry : archive.entries()) {
        names.push_back(entry.path());
    }
    return names;
}

// 22 bytes: the signature, zeros for disks, counts, size and offset, and the comment length at
// offset 20. The length is merely declared; the caller appends the comment bytes.
Data emptyRecord(std::uint16_t commentLength = 0) {
    Data record;
    put32(record, 0x06054b50);
    record.resize(20, 0);
    put16(record, commentLength);
    return record;
}

}  // namespace

TEST(ArchiveOpenTest, CreateReadAndUpdateModes) {
    TempFolder folder;
    const auto path = folder / "new.zip";
    ASSERT_TRUE(Archive::open(path, Mode::create));
    // Creating writes a valid empty archive at once, without waiting for a first entry.
    EXPECT_EQ(readFile(path), emptyRecord());

    const auto reopened = Archive::open(path, Mode::read);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(paths(*reopened).empty());
    EXPECT_EQ(reopened->accessMode(), Mode::read);
    // Bytes are available from archives held in memory; one backed by a file has none to give.
    EXPECT_FALSE(reopened->data());

    writeFile(folder / "taken.zip", bytesOf("not an archive at all, but here"));
    // Create mode refuses a path that is taken, whatever the file contains, and leaves its bytes
    // as they were.
    EXPECT_FALSE(Archive::open(folder / "taken.zip", Mode::create));
    EXPECT_EQ(readFile(folder / "taken.zip"), bytesOf("not an archive at all, but here"));
    EXPECT_FALSE(Archive::open(folder / "missing.zip", Mode::read));
    EXPECT_FALSE(Archive::open(folder / "missing.zip", Mode::update));

    // 21 bytes, one less than the smallest possible end record.
    Data short_ = emptyRecord();
    short_.pop_back();
    writeFile(folder / "short.zip", short_);
    EXPECT_FALSE(Archive::open(folder / "short.zip", Mode::read));
}

TEST(ArchiveOpenTest, EndRecordSearchWindow) {
    TempFolder folder;
    const auto open = [&](const Data& bytes) {
        writeFile(folder / "a.zip", bytes);
        return Archive::open(folder / "a.zip", Mode::read);
    };
    // 65535 is the longest comment the 16-bit length field can state.
    Data longComment = buildArchive({RawEntry::file("x", "y")}, Data(65535, 'c'));
    const auto withComment = open(longComment);
    ASSERT_TRUE(withComment);
    EXPECT_EQ(withComment->endOfCentralDirectoryRecord().zipFileCommentData.size(), 65535u);
    EXPECT_EQ(paths(*withComment), std::vector<std::string>{"x"});

    // After a record with a 10-byte comment, up to 65999 - 22 - 10 bytes of other data may follow.
    Data trailing = buildArchive({RawEntry::file("x", "y")}, Data(10, 'c'));
    // The record now starts 22 + 10 + 65967 = 65999 bytes before the end, the farthest place still
    // searched. One byte more puts it at 66000, out of reach.
    trailing.resize(trailing.size() + 65999 - 22 - 10, 't');
    EXPECT_TRUE(open(trailing));
    trailing.push_back('t');
    EXPECT_FALSE(open(trailing));
}

TEST(ArchiveOpenTest, SignatureInsideTheCommentIsTakenFirst) {
    TempFolder folder;
    // A fake record in the comment: no entries, and a comment length that fits what follows it.
    Data fake = emptyRecord(4);
    // The four bytes match the stated comment length, so the fake record ends exactly with the
    // file.
    fake.insert(fake.end(), {'t', 'a', 'i', 'l'});
    writeFile(folder / "fits.zip", buildArchive({RawEntry::file("x", "y")}, fake));
    const auto fits = Archive::open(folder / "fits.zip", Mode::read);
    ASSERT_TRUE(fits);
    // The search runs backwards from the end and meets the fake first, so the archive looks empty
    // although "x" is stored in it.
    EXPECT_TRUE(paths(*fits).empty());

    // States five comment bytes where four follow. The search does not go on to the genuine record
    // further up, and opening fails.
    Data tooLong = emptyRecord(5);
    tooLong.insert(tooLong.end(), {'t', 'a', 'i', 'l'});
    writeFile(folder / "long.zip", buildArchive({RawEntry::file("x", "y")}, tooLong));
    EXPECT_FALSE(Archive::open(folder / "long.zip", Mode::read));
}

TEST(ArchiveIterationTest, StopsAtARefusedEntry) {
    TempFolder folder;
    auto encrypted = RawEntry::file("c", "3");
    // Bit 0 of the flags marks an encrypted entry.
    encrypted.flags = 0x0001;
    auto zip64 = RawEntry::file("d", "4");
    // Version 45 is the one that Zip64 extensions ask for.
    zip64.versionNeeded = 45;
    writeFile(folder / "a.zip",
              buildArchive({RawEntry::file("a", "1"), RawEntry::file("b", "2"), encrypted, RawEntry::file("e", "5")}));
    const auto archive = Archive::open(folder / "a.zip", Mode::read);
    // The walk stops at the refused entry instead of stepping over it, so the readable "e" behind
    // it is neither listed nor found by name.
    EXPECT_EQ(paths(*archive), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE((*archive)["b"]);
    EXPECT_FALSE((*archive)["e"]);

    writeFile(folder / "b.zip", buildArchive({RawEntry::file("a", "1"), zip64, RawEntry::file("e", "5")}));
    EXPECT_EQ(paths(*Archive::open(folder / "b.zip", Mode::read)), std::vector<std::string>{"a"});
}

TEST(ArchiveIterationTest, AWalkThatStopsShortOfTheDeclaredCountSaysSo) {
    TempFolder folder;
    for (const auto& spoilt : archivesWithASpoiltSecondEntry()) {
        SCOPED_TRACE(spoilt.what);
        writeFile(folder / "a.zip", spoilt.bytes);
        const auto archive = Archive::open(folder / "a.zip", Mode::read);
        ASSERT_TRUE(archive);
        std::vector<std::string> names;
        // The range is kept in a variable because endedEarly is asked of the same object after the
        // loop has walked it.
        auto listed = archive->entries();
        for (const Entry& entry : listed) {
            names.push_back(entry.path());
        }
        EXPECT_EQ(names, std::vector<std::string>{"a"});
        EXPECT_TRUE(listed.endedEarly());
    }
    writeFile(folder / "whole.zip", buildArchive({RawEntry::file("a", "1"), RawEntry::file("b", "2")}));
    // The temporary pointer to the archive is gone after this statement, so the loop relies on the
    // iterator keeping what it reads from.
    auto iterator = Archive::open(folder / "whole.zip", Mode::read)->makeIterator();
    while (iterator.next()) {
    }
    EXPECT_FALSE(iterator.endedEarly());
}

TEST(ArchiveIterationTest, LookupWithAndWithoutPreferredEncoding) {
    TempFolder folder;
    auto flagged = RawEntry::file("", "1");
    // 0x81 is "ü" in code page 437, but in UTF-8 it is a continuation byte that cannot follow "n".
    // The flag 0x0800 claims UTF-8, so the two readings disagree.
    flagged.name = {'n', 0x81, '.', 't'};
    flagged.flags = 0x0800;
    writeFile(folder / "a.zip", buildArchive({RawEntry::file("plain", "0"), flagged}));

    // A preferred encoding wins over the entry's own flag.
    const auto dos = Archive::open(folder / "a.zip", Mode::read, TextEncoding::codePage437);
    EXPECT_TRUE((*dos)["n\u00FC.t"]);
    // Lookup compares the whole path: an added slash or a different case does not match.
    EXPECT_FALSE((*dos)["plain/"]);
    EXPECT_FALSE((*dos)["PLAIN"]);
    // Without a preference the flag decides, and as the name is not valid UTF-8 the code page
    // reading no longer applies.
    const auto own = Archive::open(folder / "a.zip", Mode::read);
    EXPECT_FALSE((*own)["n\u00FC.t"]);
    EXPECT_TRUE((*own)[""]);
}

TEST(ArchiveIterationTest, LookupMatchesCanonicallyEquivalentPaths) {
    TempFolder folder;
    // One name stored precomposed, one decomposed (i followed by a combining diaeresis).
    auto composed = RawEntry::file("caf\u00E9.txt", "1");
    composed.flags = 0x0800;
    auto decomposed = RawEntry::file("nai\u0308ve/", "");
    decomposed.flags = 0x0800;
    writeFile(folder / "a.zip", buildArchive({composed, decomposed}));
    const auto archive = Archive::open(folder / "a.zip", Mode::read);
    // The path asked for, and the stored spelling the entry must report, or nothing where no entry
    // should match.
    struct Case {
        std::string path;
        std::optional<std::string> found;
    };
    // The result keeps the spelling of the archive, so asking with "e" and U+0301 returns the
    // precomposed name. Equivalence covers composition alone: dropped accents, other case and a
    // missing slash do not match, and a path that is not valid UTF-8 finds nothing.
    const Case cases[] = {
        {"caf\u00E9.txt", "caf\u00E9.txt"},
        {"cafe\u0301.txt", "caf\u00E9.txt"},
        {"na\u00EFve/", "nai\u0308ve/"},
        {"nai\u0308ve/", "nai\u0308ve/"},
        {"cafe.txt", std::nullopt},
        {"CAF\u00C9.txt", std::nullopt},
        {"na\u00EFve", std::nullopt},
        {"caf\xFF.txt", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto entry = (*archive)[c.path];
        EXPECT_EQ(entry ? std::optional<std::string>(entry->path()) : std::nullopt, c.found) << c.path;
    }
}

TEST(ArchiveIterationTest, AccessModeFromRawValue) {
    EXPECT_EQ(Archive::accessModeFromRawValue(0), Mode::create);
    EXPECT_EQ(Archive::accessModeFromRawValue(1), Mode::read);
    EXPECT_EQ(Archive::accessModeFromRawValue(2), Mode::update);
    EXPECT_EQ(Archive::accessModeFromRawValue(3), std::nullopt);
    // The largest value checks that a raw value is compared in full and not narrowed first.
    EXPECT_EQ(Archive::accessModeFromRawValue(UINT32_MAX), std::nullopt);
}

TEST(ArchiveIterationTest, ProgressTotals) {
    TempFolder folder;
    writeFile(folder / "ten", bytesOf("0123456789"));
    std::filesystem::create_directory(folder / "dir");
    auto directory = RawEntry::file("d/", "");
    directory.externalAttributes = 0040755u << 16;
    writeFile(folder / "a.zip", buildArchive({RawEntry::file("f", "12345"), directory}));
    const auto archive = Archive::open(folder / "a.zip", Mode::read);
    // -1 means the size cannot be determined. A folder counts as 1, so its progress can still
    // reach completion, and a file counts its bytes.
    EXPECT_EQ(archive->totalUnitCountForAddingItem(folder / "missing"), -1);
    EXPECT_EQ(archive->totalUnitCountForAddingItem(folder / "dir"), 1);
    EXPECT_EQ(archive->totalUnitCountForAddingItem(folder / "ten"), 10);
    EXPECT_EQ(archive->totalUnitCountForReading(*(*archive)["f"]), 5);
    EXPECT_EQ(archive->totalUnitCountForReading(*(*archive)["d/"]), 1);
    // Directory start (31 + 30 + 2) minus the local length of "f" (31).
    EXPECT_EQ(archive->totalUnitCountForRemoving(*(*archive)["f"]), 32);
}

}  // namespace archivetests
