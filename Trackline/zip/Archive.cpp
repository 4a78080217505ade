/*
 * Opens ZIP archives, finds their end record, walks their central directory and looks up entries
 * by path. Both ways of opening search backwards for the end record, which then supplies the entry
 * count and directory offset for every walk. An iterator reads each directory record, then the
 * local header it points to, and pairs them into an entry. All reads share the archive's one C
 * stream and move its position, so fixed parts are read after a seek and variable tails directly
 * behind them.
 */
#include "Trackline/zip/Archive.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "Platform/foundation/Text.hpp"
#include "Trackline/zip/FileManagerHelpers.hpp"
#include "Trackline/zip/LittleEndian.hpp"
#include "Trackline/zip/MemoryFile.hpp"

namespace trackline {

namespace {

// Wide enough for the 22 fixed bytes and the longest comment a 16-bit length can declare: 22 +
// 65535 = 65557, below 65999.
constexpr std::int64_t kLargestEndRecordDistance = 65998 + 1;

// Reads a record's tail from the stream's position; none on a read error.
TailProvider streamTail(std::FILE* file) {
    // Holds only the stream pointer and does not seek, so it must be called while the stream still
    // stands right behind the record's fixed part.
    return [file](std::size_t length) -> std::optional<platform::Data> {
        try {
            return ZipData::readBlock(static_cast<std::int64_t>(length), file);
        } catch (const DataError&) {
            return std::nullopt;
        }
    };
}

// size bytes at offset, or none on a seek or read failure.
std::optional<platform::Data> readAt(std::FILE* file, std::int64_t offset, std::int64_t size) {
    if (fseeko(file, offset, SEEK_SET) != 0) {
        return std::nullopt;
    }
    try {
        return ZipData::readBlock(size, file);
    } catch (const DataError&) {
        return std::nullopt;
    }
}

bool writeNewFile(const std::filesystem::path& url, const platform::Data& bytes) {
    // O_EXCL makes creation fail when something already exists at the path, so creating an archive
    // cannot overwrite a file.
    const int fd = ::open(url.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // The close comes first in the condition so that the descriptor is released even after a short
    // write; an error from either counts as failure.
    return ::close(fd) == 0 && written;
}

}  // namespace

// Goes through a switch instead of a cast so that a method number read from a file cannot become
// an enum value without a name.
std::optional<CompressionMethod> compressionMethodFromRawValue(std::uint16_t rawValue) {
    switch (rawValue) {
        case 0: return CompressionMethod::none;
        case 8: return CompressionMethod::deflate;
        default: return std::nullopt;
    }
}

std::optional<Archive::AccessMode> Archive::accessModeFromRawValue(std::uint32_t rawValue) {
    switch (rawValue) {
        case 0: return AccessMode::create;
        case 1: return AccessMode::read;
        case 2: return AccessMode::update;
        default: return std::nullopt;
    }
}

std::optional<Archive::EndOfCentralDirectoryRecord> Archive::EndOfCentralDirectoryRecord::read(
    std::span<const std::uint8_t> b, const TailProvider& tail) {
    // The size test must come first, as the signature read needs its four bytes to be there.
    if (b.size() != fixedSize || le::read32(b, 0) != endOfCentralDirectorySignature) {
        return std::nullopt;
    }
    EndOfCentralDirectoryRecord r;
    r.numberOfDisk = le::read16(b, 4);
    r.numberOfDiskStart = le::read16(b, 6);
    r.totalNumberOfEntriesOnDisk = le::read16(b, 8);
    r.totalNumberOfEntriesInCentralDirectory = le::read16(b, 10);
    r.sizeOfCentralDirectory = le::read32(b, 12);
    r.offsetToStartOfCentralDirectory = le::read32(b, 16);
    r.zipFileCommentLength = le::read16(b, 20);
    auto comment = tail(r.zipFileCommentLength);
    // A tail shorter than declared refuses the record: a length of 10 with only 4 bytes left gives
    // none.
    if (!comment || comment->size() != r.zipFileCommentLength) {
        return std::nullopt;
    }
    r.zipFileCommentData = std::move(*comment);
    return r;
}

// Writes the fields in the order and widths that read() expects. A default record gives the 22
// bytes of an empty archive, which both create modes rely on.
platform::Data Archive::EndOfCentralDirectoryRecord::data() const {
    platform::Data out;
    out.reserve(fixedSize + zipFileCommentData.size());
    le::append32(out, endOfCentralDirectorySignature);
    le::append16(out, numberOfDisk);
    le::append16(out, numberOfDiskStart);
    le::append16(out, totalNumberOfEntriesOnDisk);
    le::append16(out, totalNumberOfEntriesInCentralDirectory);
    le::append32(out, sizeOfCentralDirectory);
    le::append32(out, offsetToStartOfCentralDirectory);
    le::append16(out, zipFileCommentLength);
    le::append(out, zipFileCommentData);
    return out;
}

Archive::Archive(std::filesystem::path url, AccessMode accessMode, std::optional<TextEncoding> preferredEncoding,
                 std::FILE* archiveFile, EndOfCentralDirectoryRecord record, std::shared_ptr<MemoryFile> memoryFile)
    : preferredEncoding_(preferredEncoding),
      url_(std::move(url)),
      accessMode_(accessMode),
      archiveFile_(archiveFile),
      endOfCentralDirectoryRecord_(std::move(record)),
      memoryFile_(std::move(memoryFile)) {}

// The stream is closed in the body, before the members are destroyed, so a memory file behind it
// still exists while fclose flushes.
Archive::~Archive() {
    if (archiveFile_ != nullptr) {
        std::fclose(archiveFile_);
    }
}

std::shared_ptr<Archive> Archive::open(const std::filesystem::path& url, AccessMode accessMode,
                                       std::optional<TextEncoding> preferredEncoding) {
    // Creating writes an empty archive first, so that the search for the end record below works
    // the same in all modes.
    if (accessMode == AccessMode::create && !writeNewFile(url, EndOfCentralDirectoryRecord().data())) {
        return nullptr;
    }
    // Create mode also opens with "rb+", because a "w" mode would truncate the end record just
    // written.
    std::FILE* file = std::fopen(url.c_str(), accessMode == AccessMode::read ? "rb" : "rb+");
    if (file == nullptr) {
        return nullptr;
    }
    auto record = findEndOfCentralDirectoryRecord(file);
    if (!record) {
        // Until an Archive is built nothing else owns the stream, so each failure after opening
        // has to close it here.
        std::fclose(file);
        return nullptr;
    }
    std::fseek(file, 0, SEEK_SET);
    std::setvbuf(file, nullptr, _IOFBF, 16384);
    return std::shared_ptr<Archive>(
        new Archive(url, accessMode, preferredEncoding, file, std::move(*record), nullptr));
}

std::shared_ptr<Archive> Archive::open(platform::Data data, AccessMode accessMode,
                                       std::optional<TextEncoding> preferredEncoding) {
    auto memoryFile = MemoryFile::make(std::move(data));
    const char* mode = accessMode == AccessMode::create ? "wb+" : accessMode == AccessMode::read ? "rb" : "rb+";
    std::FILE* file = memoryFile->openStream(mode);
    if (file == nullptr) {
        return nullptr;
    }
    if (accessMode == AccessMode::create) {
        const auto empty = EndOfCentralDirectoryRecord().data();
        // The search below begins with a seek, which C requires between writing to a stream and
        // reading from it.
        std::fwrite(empty.data(), 1, empty.size(), file);
    }
    auto record = findEndOfCentralDirectoryRecord(file);
    if (!record) {
        std::fclose(file);
        return nullptr;
    }
    std::fseek(file, 0, SEEK_SET);
    // The archive takes the memory file along with the stream, keeping the bytes alive as long as
    // the stream uses them.
    return std::shared_ptr<Archive>(
        new Archive("memory:", accessMode, preferredEncoding, file, std::move(*record), std::move(memoryFile)));
}

// Reads the end of the stream once and tries each offset from the back. The first signature met
// decides: if that record is refused, the search does not go on. A stream under 22 bytes has no
// record.
std::optional<Archive::EndOfCentralDirectoryRecord> Archive::findEndOfCentralDirectoryRecord(std::FILE* file) {
    if (fseeko(file, 0, SEEK_END) != 0) {
        return std::nullopt;
    }
    const std::int64_t length = ftello(file);
    if (length < static_cast<std::int64_t>(EndOfCentralDirectoryRecord::fixedSize)) {
        return std::nullopt;
    }
    // One read of the whole search window, then the candidates nearest the end first.
    const std::int64_t window = std::min(length, kLargestEndRecordDistance);
    const auto tail = readAt(file, length - window, window);
    if (!tail || static_cast<std::int64_t>(tail->size()) != window) {
        return std::nullopt;
    }
    const std::span<const std::uint8_t> bytes(*tail);
    // Starting at 22 leaves room for a whole fixed part at each candidate. In a 100-byte file with
    // a 10-byte comment the match comes at d = 32, offset 68, and the comment starts at 90.
    for (std::int64_t d = EndOfCentralDirectoryRecord::fixedSize; d <= window; ++d) {
        const auto at = static_cast<std::size_t>(window - d);
        if (le::read32(bytes, at) != EndOfCentralDirectoryRecord::endOfCentralDirectorySignature) {
            continue;
        }
        const auto rest = bytes.subspan(at + EndOfCentralDirectoryRecord::fixedSize);
        // The tail is cut to the bytes that are there, and read() then refuses a comment that came
        // out too short. Extra bytes behind the comment are tolerated.
        return EndOfCentralDirectoryRecord::read(
            bytes.subspan(at, EndOfCentralDirectoryRecord::fixedSize),
            [rest](std::size_t n) { return platform::Data(rest.begin(), rest.begin() + std::min(n, rest.size())); });
    }
    return std::nullopt;
}

std::int64_t Archive::lengthOf(std::FILE* file) {
    if (fseeko(file, 0, SEEK_END) != 0) {
        throw DataError(DataError::unreadableFile);
    }
    const std::int64_t length = ftello(file);
    if (length < 0) {
        throw DataError(DataError::unreadableFile);
    }
    return length;
}

std::optional<platform::Data> Archive::data() const {
    if (!memoryFile_) {
        return std::nullopt;
    }
    return memoryFile_->data;
}

Archive::Iterator::Iterator(std::shared_ptr<const Archive> archive, const EndOfCentralDirectoryRecord& record)
    : archive_(std::move(archive)),
      count_(record.totalNumberOfEntriesInCentralDirectory),
      directoryPosition_(record.offsetToStartOfCentralDirectory) {}

// Pulling the count down to the index makes later calls to next() return none at once instead of
// trying the bad record again.
std::nullopt_t Archive::Iterator::endEarly() {
    count_ = index_;
    endedEarly_ = true;
    return std::nullopt;
}

std::optional<Entry> Archive::Iterator::next() {
    if (index_ >= count_) {
        return std::nullopt;
    }
    std::FILE* file = archive_->archiveFile_;
    using CDS = Entry::CentralDirectoryStructure;
    using LFH = Entry::LocalFileHeader;
    // Seeks to its own saved position each time, so a caller may move the shared stream between
    // two steps of a walk.
    const auto fixed = readAt(file, directoryPosition_, CDS::fixedSize);
    if (!fixed) {
        return endEarly();
    }
    auto central = CDS::read(*fixed, streamTail(file));
    if (!central) {
        return endEarly();
    }
    const auto localFixed = readAt(file, central->relativeOffsetOfLocalHeader, LFH::fixedSize);
    auto local = localFixed ? LFH::read(*localFixed, streamTail(file)) : std::nullopt;
    if (!local) {
        return endEarly();
    }
    std::optional<Entry::DataDescriptor> descriptor;
    // This flag bit says that a data descriptor follows the entry's data.
    if ((central->generalPurposeBitFlag & 0x0008) != 0) {
        const std::int64_t dataSize =
            central->compressionMethod != 0 ? central->compressedSize : central->uncompressedSize;
        // The descriptor lies behind the 30-byte local header, name, extra field and data: a
        // header at 100 with a 5-byte name, no extra field and 40 data bytes puts it at 175. The
        // 64-bit start keeps the sum of 32-bit values from wrapping.
        const std::int64_t at = std::int64_t{central->relativeOffsetOfLocalHeader} + 30 + local->fileNameLength +
                                local->extraFieldLength + dataSize;
        // A descriptor that cannot be read does not end the walk here; it stays none and
        // Entry::make decides.
        if (const auto bytes = readAt(file, at, Entry::DataDescriptor::fixedSize)) {
            descriptor = Entry::DataDescriptor::read(*bytes, nullptr);
        }
    }
    // The record's length has to be taken before the record is moved into the entry below.
    directoryPosition_ += central->recordLength();
    ++index_;
    auto entry = Entry::make(std::move(*central), std::move(*local), std::move(descriptor));
    if (!entry) {
        return endEarly();
    }
    return entry;
}

std::optional<Entry> Archive::operator[](std::string_view path) const {
    // Names are compared as Unicode text: an entry stored decomposed is found under its
    // precomposed name and the other way round. The wanted path is composed once.
    const bool unicodePath = platform::Text::isValidUTF8(path);
    const std::string wanted = unicodePath ? platform::Text::precomposed(path) : std::string(path);
    for (const Entry& entry : entries()) {
        const std::string name = preferredEncoding_ ? entry.path(*preferredEncoding_) : entry.path();
        // The plain comparison comes first: it spares the composing for exact matches and is the
        // only test for a path that is not valid UTF-8.
        if (name == path || (unicodePath && platform::Text::precomposed(name) == wanted)) {
            return entry;
        }
    }
    return std::nullopt;
}

// A folder has no bytes to count and stands for one unit; -1 reports that the item could not be
// examined.
std::int64_t Archive::totalUnitCountForAddingItem(const std::filesystem::path& url) const {
    try {
        if (FileManagerHelpers::itemKind(url) == Entry::EntryType::directory) {
            return 1;
        }
        return FileManagerHelpers::itemSize(url);
    } catch (const std::exception&) {
        return -1;
    }
}

std::int64_t Archive::totalUnitCountForReading(const Entry& entry) const {
    return entry.type() == Entry::EntryType::directory ? 1 : entry.uncompressedSize();
}

// Counts the bytes in front of the directory that remain without the entry: a directory at 1000
// and a local part of 200 give 800.
std::int64_t Archive::totalUnitCountForRemoving(const Entry& entry) const {
    const std::int64_t start = endOfCentralDirectoryRecord_.offsetToStartOfCentralDirectory;
    return entry.localLength() > start ? -1 : start - entry.localLength();
}

}  // namespace trackline
