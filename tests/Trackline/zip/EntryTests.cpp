/*
 * Checks how the fixed-size records of a zip entry are parsed and written, and how an entry
 * combines them. Small builders lay out record bytes by hand and hand them to the readers with a
 * tail provider that supplies the variable-length part. The parsed central record, a local header
 * filled in directly and an optional data descriptor then go into Entry::make, which gives an
 * empty optional for entries it refuses. Most tests keep central and local values different on
 * purpose, so a result shows which record it was taken from.
 */
#include <gtest/gtest.h>

#include "Trackline/zip/Entry.hpp"
#include "Trackline/zip/ZipError.hpp"
#include "ZipTestSupport.hpp"

// The using-directives stay in this file, also in a unity build.
namespace entrytests {

using namespace trackline;
using namespace ziptest;

namespace {

using LFH = Entry::LocalFileHeader;
using CDS = Entry::CentralDirectoryStructure;

// Serves the bytes that follow a fixed record. It returns fewer bytes than asked for when the data
// runs out, and it is this shortfall that lets a test play a truncated file. The bytes are
// captured by value, so the provider may outlive the argument.
TailProvider tailOf(const Data& bytes) {
    return [bytes](std::size_t length) {
        return Data(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size())));
    };
}

// A local header laid out by hand: method 8, name "a.txt", extra field "XY".
Data localHeaderBytes() {
    // The result is exactly the 30 fixed bytes: 4 for the signature, 10 for five words, 12 for
    // three double words and 4 for two lengths. The name and extra field are only announced here,
    // as 5 and 2, so the caller's tail must hold 7 bytes.
    Data b;
    put32(b, 0x04034b50);
    put16(b, 20);
    put16(b, 0x0800);
    put16(b, 8);
    put16(b, 0x74BD);
    put16(b, 0x58A6);
    put32(b, 0xCAFEBABE);
    put32(b, 77);
    put32(b, 100);
    put16(b, 5);
    put16(b, 2);
    return b;
}

Data centralBytes(std::uint16_t versionMadeBy, std::uint16_t versionNeeded, std::uint16_t flags,
                  std::uint32_t external, std::uint32_t offset, std::uint16_t nameLength) {
    // These are the 46 fixed bytes of a central record. The extra field length is always 1 and the
    // comment length always 3, so a matching tail holds nameLength + 4 bytes. The sizes of 10
    // differ from those local() sets by default, which tells the two sources apart.
    Data b;
    put32(b, 0x02014b50);
    put16(b, versionMadeBy);
    put16(b, versionNeeded);
    put16(b, flags);
    put16(b, 0);
    put16(b, 0);
    put16(b, 0);
    put32(b, 0x11223344);
    put32(b, 10);
    put32(b, 10);
    put16(b, nameLength);
    put16(b, 1);
    put16(b, 3);
    put16(b, 0);
    put16(b, 0);
    put32(b, external);
    put32(b, offset);
    return b;
}

CDS central(const Data& name, std::uint16_t versionMadeBy = 0x0315, std::uint16_t versionNeeded = 20,
            std::uint16_t flags = 0x0800, std::uint32_t external = 0, std::uint32_t offset = 0) {
    // The tail order must be name, extra field, comment, with lengths that agree with
    // centralBytes: one byte "E" and three bytes "CMT".
    Data tail = name;
    tail.push_back('E');
    for (char c : std::string("CMT")) {
        tail.push_back(static_cast<std::uint8_t>(c));
    }
    const Data fixed = centralBytes(versionMadeBy, versionNeeded, flags, external, offset,
                                    static_cast<std::uint16_t>(name.size()));
    // The optional is dereferenced unchecked, so the arguments must describe a readable record.
    // Refusals by Entry::make come later and are not affected.
    return *CDS::read(fixed, tailOf(tail));
}

LFH local(std::uint16_t method = 0, std::uint32_t size = 100, std::uint16_t nameLength = 5,
          std::uint16_t flags = 0x0800) {
    // The header is filled in memory without parsing. Its name is a run of "n" and its checksum is
    // left at the default, so a path or checksum that matches the central record cannot have come
    // from here.
    LFH h;
    h.generalPurposeBitFlag = flags;
    h.compressionMethod = method;
    h.compressedSize = size;
    h.uncompressedSize = size;
    h.fileNameLength = nameLength;
    h.fileNameData = Data(nameLength, 'n');
    return h;
}

}  // namespace

TEST(EntryRecordsTest, LocalHeaderFieldsAndByteForm) {
    const Data fixed = localHeaderBytes();
    const auto header = LFH::read(fixed, tailOf(bytesOf("a.txtXY")));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->compressionMethod, 8);
    EXPECT_EQ(header->lastModFileTime, 0x74BD);
    EXPECT_EQ(header->lastModFileDate, 0x58A6);
    EXPECT_EQ(header->crc32, 0xCAFEBABEu);
    EXPECT_EQ(header->compressedSize, 77u);
    EXPECT_EQ(header->uncompressedSize, 100u);
    EXPECT_EQ(header->fileNameData, bytesOf("a.txt"));
    EXPECT_EQ(header->extraFieldData, bytesOf("XY"));
    // Writing the header back must reproduce the input byte for byte: the 30 fixed bytes, then
    // name, then extra field.
    Data whole = fixed;
    for (char c : std::string("a.txtXY")) {
        whole.push_back(static_cast<std::uint8_t>(c));
    }
    EXPECT_EQ(header->data(), whole);
}

TEST(EntryRecordsTest, WrongLengthsSignaturesAndShortTailsGiveNoRecord) {
    const Data localFixed = localHeaderBytes();
    const Data centralFixed = centralBytes(0x0315, 20, 0, 0, 0, 2);
    // Cuts or zero-pads a good record, so that its length is the thing that is wrong. One byte
    // less and one byte more are both refused: the fixed part must be exactly 30 bytes for a local
    // header and 46 for a central one.
    const auto withLength = [](Data bytes, std::size_t length) {
        bytes.resize(length, 0);
        return bytes;
    };
    EXPECT_FALSE(LFH::read(withLength(localFixed, 29), tailOf(bytesOf("a.txtXY"))));
    EXPECT_FALSE(LFH::read(withLength(localFixed, 31), tailOf(bytesOf("a.txtXY"))));
    // The header announces 5 + 2 = 7 bytes but the tail has 6. A provider that returns nothing at
    // all must lead to the same result.
    EXPECT_FALSE(LFH::read(localFixed, tailOf(bytesOf("a.txtX"))));
    EXPECT_FALSE(LFH::read(localFixed, [](std::size_t) { return std::nullopt; }));
    EXPECT_FALSE(CDS::read(withLength(centralFixed, 45), tailOf(bytesOf("abECMT"))));
    EXPECT_FALSE(CDS::read(withLength(centralFixed, 47), tailOf(bytesOf("abECMT"))));
    EXPECT_FALSE(CDS::read(centralFixed, tailOf(bytesOf("abECM"))));
    Data badSignature = centralFixed;
    badSignature[0] = 0;
    EXPECT_FALSE(CDS::read(badSignature, tailOf(bytesOf("abECMT"))));

    // The same fixed bytes with a complete tail are accepted, which proves that the refusals above
    // come from the damage and not from the base record.
    const auto record = CDS::read(centralFixed, tailOf(bytesOf("abECMT")));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->fileNameData, bytesOf("ab"));
    EXPECT_EQ(record->extraFieldData, bytesOf("E"));
    EXPECT_EQ(record->fileCommentData, bytesOf("CMT"));
    EXPECT_EQ(record->recordLength(), 46 + 2 + 1 + 3);
}

TEST(EntryRecordsTest, VersionAndEncryptionDecideWhetherThereIsAnEntry) {
    struct Case {
        std::uint16_t versionNeeded;
        std::uint16_t centralFlags;
        std::uint16_t localFlags;
        bool accepted;
    };
    // Only the low byte of the needed version counts: 0x2C (44) passes, 0x2D (45) does not, and
    // the high byte 0x03 changes neither outcome. Bit 0 of the central flags refuses the entry,
    // while the same bit in the local flags is ignored.
    const std::vector<Case> cases = {
        {0x002C, 0, 0, true},       {0x002D, 0, 0, false}, {0x032D, 0, 0, false},
        {0x0314, 0, 0, true},       {20, 0x0001, 0, false}, {20, 0x0009, 0, false},
        {20, 0x0000, 0x0001, true},
    };
    for (const auto& c : cases) {
        const auto entry = Entry::make(central(bytesOf("x"), 0x0315, c.versionNeeded, c.centralFlags),
                                       local(0, 1, 1, c.localFlags), std::nullopt);
        EXPECT_EQ(entry.has_value(), c.accepted) << std::hex << c.versionNeeded << " " << c.centralFlags;
    }
}

TEST(EntryRecordsTest, KindFromHostAttributesAndName) {
    struct Case {
        std::uint8_t host;
        std::uint32_t external;
        std::string name;
        Entry::EntryType expected;
    };
    using T = Entry::EntryType;
    // For hosts 3 and 19 the type bits of the mode in the upper 16 bits win, even over a trailing
    // slash; without a mode the slash decides. For host 0, 0x10 means a directory unless 0x20 is
    // set too, and then the name decides. For host 10 the attributes are ignored and the name
    // alone counts.
    const std::vector<Case> cases = {
        {3, 0100000u << 16, "a/", T::file},       {3, 0, "a/", T::directory},
        {3, 0120777u << 16, "l", T::symlink},     {3, 0, "a", T::file},
        {19, 0040755u << 16, "a", T::directory},  {0, 0x10, "a", T::directory},
        {0, 0x11, "a", T::directory},             {0, 0x30, "a", T::file},
        {0, 0x30, "a/", T::directory},            {10, 0x10, "a", T::file},
        {10, 0040755u << 16, "a", T::file},       {10, 0, "a/", T::directory},
    };
    for (const auto& c : cases) {
        // The host goes into the high byte and 21 into the low one, so host 3 gives 0x0315. The
        // shift promotes to int, hence the cast.
        const auto entry = Entry::make(central(bytesOf(c.name), static_cast<std::uint16_t>(c.host << 8 | 21), 20,
                                               0x0800, c.external),
                                       local(), std::nullopt);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->type(), c.expected) << int(c.host) << " " << std::oct << c.external << " " << c.name;
    }
}

TEST(EntryRecordsTest, NamesDecodeAsUTF8OrCodePage437) {
    // 0xFF can never occur in UTF-8. With flag 0x0800 set the path becomes empty instead of partly
    // decoded, yet the type still comes from the mode. Asking for code page 437 explicitly
    // overrides the flag and maps the byte to U+00A0.
    const Data invalid = {'d', 0xFF, '/'};
    const auto utf8Flagged = Entry::make(central(invalid, 0x0315, 20, 0x0800, 0100644u << 16), local(), std::nullopt);
    EXPECT_EQ(utf8Flagged->path(), "");
    EXPECT_EQ(utf8Flagged->type(), Entry::EntryType::file);
    EXPECT_EQ(utf8Flagged->path(TextEncoding::codePage437), "d\u00A0/");

    // Without flag 0x0800 the name is read as code page 437 by default, where 0x81 is U+00FC.
    const auto dos = Entry::make(central(Data{'m', 0x81, 'n'}, 0x0015, 20, 0), local(), std::nullopt);
    EXPECT_EQ(dos->path(), "m\u00FCn");
}

TEST(EntryRecordsTest, DataDescriptorWithAndWithoutSignature) {
    Data signed_;
    put32(signed_, 0x08074b50);
    put32(signed_, 0xAABBCCDD);
    put32(signed_, 11);
    put32(signed_, 22);
    // A descriptor has no variable part, so the reader has to manage without a tail provider.
    const auto withSignature = Entry::DataDescriptor::read(signed_, nullptr);
    ASSERT_TRUE(withSignature);
    EXPECT_EQ(withSignature->crc32, 0xAABBCCDDu);
    EXPECT_EQ(withSignature->compressedSize, 11u);
    EXPECT_EQ(withSignature->uncompressedSize, 22u);

    // Without a signature the checksum comes first and the descriptor is 12 bytes long. The fourth
    // word stands for whatever follows in the file and must not be read as a field. It is still
    // needed, because the reader refuses 15 bytes.
    Data bare;
    put32(bare, 0x01020304);
    put32(bare, 33);
    put32(bare, 44);
    put32(bare, 0x504B0304);
    const auto withoutSignature = Entry::DataDescriptor::read(bare, nullptr);
    ASSERT_TRUE(withoutSignature);
    EXPECT_EQ(withoutSignature->crc32, 0x01020304u);
    EXPECT_EQ(withoutSignature->compressedSize, 33u);
    EXPECT_EQ(withoutSignature->uncompressedSize, 44u);
    EXPECT_FALSE(Entry::DataDescriptor::read(Data(15, 0), nullptr));
}

TEST(EntryRecordsTest, ChecksumSizesAndLocalLength) {
    // The length is 30 + 5 + 100 = 135, so it uses the local size of 100 and not the central 10.
    // The checksum, in contrast, is the central one.
    const auto plain = Entry::make(central(bytesOf("a.txt")), local(0, 100, 5), std::nullopt);
    EXPECT_EQ(plain->localLength(), 135);
    EXPECT_EQ(plain->checksum(), 0x11223344u);

    Entry::DataDescriptor descriptor;
    descriptor.crc32 = 0x99;
    descriptor.compressedSize = 100;
    descriptor.uncompressedSize = 100;
    // 0x0808 is 0x0800 with bit 3 added, which makes the descriptor the source of checksum and
    // sizes. The local size is 0 here, so 30 + 5 + 100 + 16 = 151 works out only with the
    // descriptor's 100 and its own 16 bytes.
    const auto described = Entry::make(central(bytesOf("a.txt"), 0x0315, 20, 0x0808), local(0, 0, 5), descriptor);
    EXPECT_EQ(described->localLength(), 151);
    EXPECT_EQ(described->checksum(), 0x99u);
    EXPECT_EQ(described->uncompressedSize(), 100);

    // Bit 3 is set but no descriptor is given. The entry is still made; its checksum is 0 rather
    // than the central value, and its size falls back to the local 7.
    const auto missingDescriptor =
        Entry::make(central(bytesOf("a.txt"), 0x0315, 20, 0x0808), local(8, 7, 5), std::nullopt);
    EXPECT_EQ(missingDescriptor->checksum(), 0u);
    EXPECT_EQ(missingDescriptor->compressedSize(), 7);
}

TEST(EntryRecordsTest, EqualityLooksAtPathChecksumAndOffsetOnly) {
    auto deflatedLocal = local(8, 50, 1);
    const auto a = Entry::make(central(bytesOf("p"), 0x0315, 20, 0x0800, 0, 40), local(0, 100, 1), std::nullopt);
    // Differs from the first entry in host, external attributes, method and sizes, but shares
    // path, central checksum and offset 40, so the two are equal. Moving the offset to 41 is
    // enough to make them differ.
    const auto b = Entry::make(central(bytesOf("p"), 0x0015, 20, 0x0800, 7, 40), deflatedLocal, std::nullopt);
    const auto moved = Entry::make(central(bytesOf("p"), 0x0315, 20, 0x0800, 0, 41), local(0, 100, 1), std::nullopt);
    EXPECT_EQ(*a, *b);
    EXPECT_NE(*a, *moved);

    // Paths are compared as Unicode text: precomposed and decomposed forms are the same path.
    const auto composed = Entry::make(central(bytesOf("\u00E9"), 0x0315, 20, 0x0800, 0, 40), local(0, 100, 2),
                                      std::nullopt);
    const auto decomposed = Entry::make(central(bytesOf("e\u0301"), 0x0315, 20, 0x0800, 0, 40), local(0, 100, 3),
                                        std::nullopt);
    // The bare letter guards against a comparison that drops accents altogether.
    const auto plain = Entry::make(central(bytesOf("e"), 0x0315, 20, 0x0800, 0, 40), local(0, 100, 1), std::nullopt);
    EXPECT_EQ(*composed, *decomposed);
    EXPECT_NE(*composed, *plain);
}

TEST(EntryRecordsTest, EntryTypeFromRawValue) {
    EXPECT_EQ(Entry::entryTypeFromRawValue(0), Entry::EntryType::file);
    EXPECT_EQ(Entry::entryTypeFromRawValue(1), Entry::EntryType::directory);
    EXPECT_EQ(Entry::entryTypeFromRawValue(2), Entry::EntryType::symlink);
    // The values on either side of the valid range 0 to 2 give no type.
    EXPECT_EQ(Entry::entryTypeFromRawValue(3), std::nullopt);
    EXPECT_EQ(Entry::entryTypeFromRawValue(-1), std::nullopt);
}

TEST(EntryRecordsTest, CentralRecordsMadeFromAHeaderAndMoved) {
    auto header = local(8, 9, 5);
    // Length and bytes are separate fields and have to be set together.
    header.extraFieldLength = 2;
    header.extraFieldData = bytesOf("XY");
    // The extra field is local to the header: the central record drops both its length and its
    // bytes, so the written form is 46 + 5 = 51 bytes. The offset is taken over as given.
    const CDS made(header, 0100644u << 16, 300);
    EXPECT_EQ(made.versionMadeBy, 0x0315);
    EXPECT_EQ(made.compressionMethod, 8);
    EXPECT_EQ(made.fileNameData, header.fileNameData);
    EXPECT_EQ(made.extraFieldLength, 0);
    EXPECT_TRUE(made.extraFieldData.empty());
    EXPECT_EQ(made.relativeOffsetOfLocalHeader, 300u);
    EXPECT_EQ(made.data().size(), 46u + 5u);

    // The second argument is subtracted from the offset: 300 - 300 = 0 is the smallest result
    // allowed, and 301 is one step too far.
    EXPECT_EQ(CDS(made, 300).relativeOffsetOfLocalHeader, 0u);
    // A reduction beyond the offset only comes from a damaged archive: refused, never wrapped.
    expectError<ArchiveError>([&] { CDS(made, 301); }, ArchiveError::invalidEntryOffset);
}

}  // namespace entrytests
