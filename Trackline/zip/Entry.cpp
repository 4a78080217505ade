/*
 * Reads ZIP records from bytes, writes them back, and answers questions about one archive member
 * from its combined records. The two header readers check the fixed part, then fetch the variable
 * tail in one request and cut it up by the stored lengths. Entry::make joins the records into an
 * Entry or refuses them. From there the name and type come from the central record, while the
 * sizes come from the data descriptor if there is one and else from the local header.
 * fileAttributes hands over to FileManagerHelpers, which calls back into type().
 */
#include "Trackline/zip/Entry.hpp"

#include "Platform/foundation/Text.hpp"
#include "Trackline/zip/FileManagerHelpers.hpp"
#include "Trackline/zip/LittleEndian.hpp"
#include "Trackline/zip/ZipError.hpp"

namespace trackline {

namespace {

constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kDataDescriptorFlag = 0x0008;
constexpr std::uint8_t kHostMSDOS = 0;

// The tail, exactly as long as asked, or none.
std::optional<platform::Data> readTail(const TailProvider& tail, std::size_t length) {
    auto bytes = tail(length);
    if (!bytes || bytes->size() != length) {
        return std::nullopt;
    }
    return bytes;
}

// Does not check bounds: the caller keeps from + length within bytes. The record readers do so by
// slicing only a tail whose full length readTail has confirmed.
platform::Data slice(const platform::Data& bytes, std::size_t from, std::size_t length) {
    return platform::Data(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                          bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
}

}  // namespace

std::optional<Entry::EntryType> Entry::entryTypeFromRawValue(std::int64_t rawValue) {
    switch (rawValue) {
        case 0: return EntryType::file;
        case 1: return EntryType::directory;
        case 2: return EntryType::symlink;
        default: return std::nullopt;
    }
}

std::optional<Entry::LocalFileHeader> Entry::LocalFileHeader::read(std::span<const std::uint8_t> b,
                                                                   const TailProvider& tail) {
    // The size test has to come first, as the reads below use fixed offsets up to byte 29.
    if (b.size() != fixedSize || le::read32(b, 0) != localFileHeaderSignature) {
        return std::nullopt;
    }
    LocalFileHeader h;
    h.versionNeededToExtract = le::read16(b, 4);
    h.generalPurposeBitFlag = le::read16(b, 6);
    h.compressionMethod = le::read16(b, 8);
    h.lastModFileTime = le::read16(b, 10);
    h.lastModFileDate = le::read16(b, 12);
    h.crc32 = le::read32(b, 14);
    h.compressedSize = le::read32(b, 18);
    h.uncompressedSize = le::read32(b, 22);
    h.fileNameLength = le::read16(b, 26);
    h.extraFieldLength = le::read16(b, 28);
    // With a name length of 9 and an extra length of 28 this asks for 37 bytes; the name is then
    // bytes 0-8 and the extra field bytes 9-36.
    const auto rest = readTail(tail, std::size_t{h.fileNameLength} + h.extraFieldLength);
    if (!rest) {
        return std::nullopt;
    }
    h.fileNameData = slice(*rest, 0, h.fileNameLength);
    h.extraFieldData = slice(*rest, h.fileNameLength, h.extraFieldLength);
    return h;
}

// Writes the fields in the order read() expects them. The two lengths go out as stored, not
// measured from the data, so whoever changes fileNameData or extraFieldData must set them to
// match, or the record will not read back correctly.
platform::Data Entry::LocalFileHeader::data() const {
    platform::Data out;
    out.reserve(fixedSize + fileNameData.size() + extraFieldData.size());
    le::append32(out, localFileHeaderSignature);
    le::append16(out, versionNeededToExtract);
    le::append16(out, generalPurposeBitFlag);
    le::append16(out, compressionMethod);
    le::append16(out, lastModFileTime);
    le::append16(out, lastModFileDate);
    le::append32(out, crc32);
    le::append32(out, compressedSize);
    le::append32(out, uncompressedSize);
    le::append16(out, fileNameLength);
    le::append16(out, extraFieldLength);
    le::append(out, fileNameData);
    le::append(out, extraFieldData);
    return out;
}

// The high byte of 0x0315 is 3, kHostUNIX, so type() takes the upper half of
// externalFileAttributes as Unix mode bits. The local extra field is not taken over: its length
// stays at the default 0, in step with the empty extraFieldData.
Entry::CentralDirectoryStructure::CentralDirectoryStructure(const LocalFileHeader& lfh,
                                                            std::uint32_t externalFileAttributes,
                                                            std::uint32_t relativeOffsetOfLocalHeader)
    : versionMadeBy(0x0315),
      versionNeededToExtract(lfh.versionNeededToExtract),
      generalPurposeBitFlag(lfh.generalPurposeBitFlag),
      compressionMethod(lfh.compressionMethod),
      lastModFileTime(lfh.lastModFileTime),
      lastModFileDate(lfh.lastModFileDate),
      crc32(lfh.crc32),
      compressedSize(lfh.compressedSize),
      uncompressedSize(lfh.uncompressedSize),
      fileNameLength(lfh.fileNameLength),
      externalFileAttributes(externalFileAttributes),
      relativeOffsetOfLocalHeader(relativeOffsetOfLocalHeader),
      fileNameData(lfh.fileNameData) {}

Entry::CentralDirectoryStructure::CentralDirectoryStructure(const CentralDirectoryStructure& other,
                                                            std::uint32_t offsetReduction)
    : CentralDirectoryStructure(other) {
    // The offsets are unsigned, so an unchecked subtraction would wrap. Offset 500 reduced by 120
    // gives 380; reduced by 600 it throws instead of becoming 4294967196.
    if (offsetReduction > relativeOffsetOfLocalHeader) {
        throw ArchiveError(ArchiveError::invalidEntryOffset);
    }
    relativeOffsetOfLocalHeader -= offsetReduction;
}

std::optional<Entry::CentralDirectoryStructure> Entry::CentralDirectoryStructure::read(
    std::span<const std::uint8_t> b, const TailProvider& tail) {
    if (b.size() != fixedSize || le::read32(b, 0) != centralDirectorySignature) {
        return std::nullopt;
    }
    CentralDirectoryStructure c;
    c.versionMadeBy = le::read16(b, 4);
    c.versionNeededToExtract = le::read16(b, 6);
    c.generalPurposeBitFlag = le::read16(b, 8);
    c.compressionMethod = le::read16(b, 10);
    c.lastModFileTime = le::read16(b, 12);
    c.lastModFileDate = le::read16(b, 14);
    c.crc32 = le::read32(b, 16);
    c.compressedSize = le::read32(b, 20);
    c.uncompressedSize = le::read32(b, 24);
    c.fileNameLength = le::read16(b, 28);
    c.extraFieldLength = le::read16(b, 30);
    c.fileCommentLength = le::read16(b, 32);
    c.diskNumberStart = le::read16(b, 34);
    c.internalFileAttributes = le::read16(b, 36);
    c.externalFileAttributes = le::read32(b, 38);
    c.relativeOffsetOfLocalHeader = le::read32(b, 42);
    const auto rest =
        readTail(tail, std::size_t{c.fileNameLength} + c.extraFieldLength + c.fileCommentLength);
    if (!rest) {
        return std::nullopt;
    }
    c.fileNameData = slice(*rest, 0, c.fileNameLength);
    c.extraFieldData = slice(*rest, c.fileNameLength, c.extraFieldLength);
    c.fileCommentData = slice(*rest, std::size_t{c.fileNameLength} + c.extraFieldLength, c.fileCommentLength);
    return c;
}

platform::Data Entry::CentralDirectoryStructure::data() const {
    platform::Data out;
    out.reserve(static_cast<std::size_t>(recordLength()));
    le::append32(out, centralDirectorySignature);
    le::append16(out, versionMadeBy);
    le::append16(out, versionNeededToExtract);
    le::append16(out, generalPurposeBitFlag);
    le::append16(out, compressionMethod);
    le::append16(out, lastModFileTime);
    le::append16(out, lastModFileDate);
    le::append32(out, crc32);
    le::append32(out, compressedSize);
    le::append32(out, uncompressedSize);
    le::append16(out, fileNameLength);
    le::append16(out, extraFieldLength);
    le::append16(out, fileCommentLength);
    le::append16(out, diskNumberStart);
    le::append16(out, internalFileAttributes);
    le::append32(out, externalFileAttributes);
    le::append32(out, relativeOffsetOfLocalHeader);
    le::append(out, fileNameData);
    le::append(out, extraFieldData);
    le::append(out, fileCommentData);
    return out;
}

// Adds the stored length fields, so it matches the size of data() only while they agree with the
// three byte fields.
std::int64_t Entry::CentralDirectoryStructure::recordLength() const {
    return std::int64_t{46} + fileNameLength + extraFieldLength + fileCommentLength;
}

std::optional<Entry::DataDescriptor> Entry::DataDescriptor::read(std::span<const std::uint8_t> b,
                                                                 const TailProvider&) {
    if (b.size() != fixedSize) {
        return std::nullopt;
    }
    // Writers may leave the signature out; the values then start at offset 0.
    const std::size_t at = le::read32(b, 0) == dataDescriptorSignature ? 4 : 0;
    // With the signature the values sit at 4, 8 and 12. Without it they sit at 0, 4 and 8, and the
    // last four of the 16 bytes are ignored.
    DataDescriptor d;
    d.crc32 = le::read32(b, at);
    d.compressedSize = le::read32(b, at + 4);
    d.uncompressedSize = le::read32(b, at + 8);
    return d;
}

std::optional<Entry> Entry::make(CentralDirectoryStructure cds, LocalFileHeader lfh,
                                 std::optional<DataDescriptor> dd) {
    // Only the low byte of the version is compared: 20 (0x14) passes, 45 (0x2D) and up is refused.
    // Both tests look at the central record, not the local header.
    if ((cds.versionNeededToExtract & 0xFF) >= 45 || (cds.generalPurposeBitFlag & kEncryptedFlag) != 0) {
        return std::nullopt;
    }
    return Entry(std::move(cds), std::move(lfh), std::move(dd));
}

std::string Entry::path() const {
    const bool utf8 = (centralDirectoryStructure_.generalPurposeBitFlag & kUTF8NameFlag) != 0;
    return path(utf8 ? TextEncoding::utf8 : TextEncoding::codePage437);
}

std::string Entry::path(TextEncoding encoding) const {
    return decodeText(centralDirectoryStructure_.fileNameData, encoding).value_or(std::string());
}

// The high byte of versionMadeBy decides how externalFileAttributes is read. For host 3 and
// attributes 0x81A40000, the upper half is 0100644 and masking leaves 0100000, a regular file. A
// trailing slash in the name decides for hosts and mode bits not listed here.
Entry::EntryType Entry::type() const {
    const auto& c = centralDirectoryStructure_;
    const auto host = static_cast<std::uint8_t>(c.versionMadeBy >> 8);
    const std::string name = path();
    const bool endsInSlash = !name.empty() && name.back() == '/';
    const EntryType bySlash = endsInSlash ? EntryType::directory : EntryType::file;
    switch (host) {
        case kHostUNIX:
        case kHostOSX:
            switch ((c.externalFileAttributes >> 16) & kFileTypeMask) {
                case kRegularFileType: return EntryType::file;
                case kDirectoryType: return EntryType::directory;
                case kSymbolicLinkType: return EntryType::symlink;
                default: return bySlash;
            }
        case kHostMSDOS:
            // Either sign is enough: a trailing slash, or exactly 0x10 once the low four bits are
            // masked off, as with 0x11.
            if (endsInSlash || (c.externalFileAttributes & ~std::uint32_t{0x0F}) == 0x10) {
                return EntryType::directory;
            }
            return EntryType::file;
        default:
            return bySlash;
    }
}

std::uint32_t Entry::checksum() const {
    // The flag decides here, not the presence of a descriptor as in the size methods. A flagged
    // entry without a descriptor yields 0.
    if ((centralDirectoryStructure_.generalPurposeBitFlag & kDataDescriptorFlag) != 0) {
        return dataDescriptor_ ? dataDescriptor_->crc32 : 0;
    }
    return centralDirectoryStructure_.crc32;
}

std::int64_t Entry::compressedSize() const {
    // The descriptor wins because the ZIP format lets a writer leave the local header's sizes at
    // zero when one follows the data.
    return dataDescriptor_ ? dataDescriptor_->compressedSize : localFileHeader_.compressedSize;
}

std::int64_t Entry::uncompressedSize() const {
    return dataDescriptor_ ? dataDescriptor_->uncompressedSize : localFileHeader_.uncompressedSize;
}

std::int64_t Entry::localLength() const {
    const auto& h = localFileHeader_;
    // Stored data (method 0) takes its uncompressed size. The name and extra lengths are the local
    // header's, since the central record may carry a different extra field. A 9-byte name, no
    // extra field, 500 compressed bytes and no descriptor give 30 + 9 + 500 = 539.
    const std::int64_t data = h.compressionMethod != 0 ? compressedSize() : uncompressedSize();
    return std::int64_t{30} + h.fileNameLength + h.extraFieldLength + data + (dataDescriptor_ ? 16 : 0);
}

FileAttributes Entry::fileAttributes() const { return FileManagerHelpers::attributesForEntry(*this); }

bool Entry::operator==(const Entry& other) const {
    // The integer comparisons come first, so both names are decoded only when checksum and offset
    // already match.
    return localFileHeader_.crc32 == other.localFileHeader_.crc32 &&
           centralDirectoryStructure_.relativeOffsetOfLocalHeader ==
               other.centralDirectoryStructure_.relativeOffsetOfLocalHeader &&
           platform::Text::isCanonicallyEquivalent(path(), other.path());
}

}  // namespace trackline
