/*
 * Supplies repeatable input and independently computed expectations. A RawEntry describes one
 * member; buildArchive turns a list of them into bytes, using rawDeflate and crcOf for the
 * contents and put16 and put32 for the fields. It fills the local parts and the central directory
 * side by side and joins them at the end. The spoilt archives are then made by patching single
 * bytes at positions found with get32, or by flagging an entry.
 */
#pragma once
// Shared fixtures of the ZIP tests: a private folder, file helpers, typed-error checks, and a
// builder of hand-made archives whose every field the test chooses.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace ziptest {

namespace fs = std::filesystem;
using platform::Data;

inline Data bytesOf(std::string_view text) { return Data(text.begin(), text.end()); }

// Creates missing parent folders first and replaces an existing file. The stream closes on return,
// so the bytes can be read back at once.
inline void writeFile(const fs::path& path, const Data& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stream buffer iterators take the bytes raw, without skipping white space. A file that cannot be
// opened gives empty data.
inline Data readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes that do not compress: a fixed pseudo-random sequence.
inline Data noise(std::size_t size, std::uint32_t seed = 7) {
    Data bytes(size);
    for (auto& byte : bytes) {
        // Unsigned arithmetic wraps, so a seed gives the same bytes on every platform. The top
        // byte is used because the low bits of such a sequence repeat after a short cycle.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

// Log-like text that compresses well.
inline Data logText(std::size_t size) {
    Data bytes;
    bytes.reserve(size);
    for (std::size_t line = 0; bytes.size() < size; ++line) {
        const std::string text = "{\"event\":\"screen\",\"index\":" + std::to_string(line) +
                                 ",\"title\":\"Catalogue\",\"duration\":" + std::to_string(line % 97) + "}\n";
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    // The last line usually overshoots the size and is cut here. A shorter text is therefore a
    // prefix of a longer one.
    bytes.resize(size);
    return bytes;
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "zova-zip-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer and not a
        // literal.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        // A test may have taken away the owner's rights on the folder, which would block the
        // removal. The error codes keep the destructor from throwing.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// Runs f and checks that it throws E with the given code.
template <class E, class F>
void expectError(F&& f, typename E::Code code) {
    try {
        f();
        // Reached only when f returned normally. An exception of another type is not caught here
        // and leaves the function.
        ADD_FAILURE() << "no error thrown";
    } catch (const E& error) {
        EXPECT_EQ(error.code(), code) << error.what();
    }
}

inline Data rawDeflate(const Data& input) {
    z_stream stream{};
    // Negative window bits select raw deflate without the zlib header and trailer, which is the
    // form ZIP stores for method 8.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The buffer covers the worst case, so a single deflate call with Z_FINISH completes the
    // stream. It is trimmed to the real length afterwards.
    Data out(deflateBound(&stream, input.size()) + 16);
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Goes straight to zlib and not through ZipData, so it can serve as the reference for it.
inline std::uint32_t crcOf(const Data& bytes) {
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// ZIP fields are little-endian: 0x1234 is written as 34 12. put32 writes its lower half first for
// the same reason.
inline void put16(Data& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Data& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}
// The caller must make sure that two bytes exist from this position, or four for get32; there is
// no range check.
inline std::uint16_t get16(const Data& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }
inline std::uint32_t get32(const Data& b, std::size_t at) {
    return static_cast<std::uint32_t>(get16(b, at)) | (static_cast<std::uint32_t>(get16(b, at + 2)) << 16);
}

// One member of a hand-made archive.
struct RawEntry {
    // Says whether checksum and sizes follow the data, and whether a signature precedes them. Both
    // forms occur in ZIP files.
    enum class Descriptor { none, withSignature, withoutSignature };

    Data name;
    Data content;  // uncompressed
    // Only 8 makes buildArchive compress the content. Any other number is written to the headers
    // while the content is stored as it is.
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    // Goes into the local header only, while flags goes into the central directory only, so a test
    // can make the two disagree.
    std::uint16_t localFlags = 0;
    std::uint16_t versionMadeBy = 0x0314;
    std::uint16_t versionNeeded = 20;
    std::uint32_t externalAttributes = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    Descriptor descriptor = Descriptor::none;
    // Replaces the computed checksum wherever the archive records it, so the content no longer
    // matches.
    std::optional<std::uint32_t> crcOverride;

    static RawEntry file(std::string_view name, std::string_view content, std::uint16_t method = 0) {
        RawEntry entry;
        entry.name = bytesOf(name);
        entry.content = bytesOf(content);
        entry.method = method;
        // The upper 16 bits carry the Unix mode, here a regular file with permissions 0644.
        entry.externalAttributes = 0100644u << 16;
        return entry;
    }
};

// Lays out local parts, central directory and end record as APPNOTE describes them.
inline Data buildArchive(const std::vector<RawEntry>& entries, const Data& comment = {}) {
    Data out;
    Data directory;
    for (const auto& e : entries) {
        const Data stored = e.method == 8 ? rawDeflate(e.content) : e.content;
        const std::uint32_t crc = e.crcOverride.value_or(crcOf(e.content));
        // Must be taken before the local header is written: the central record points to the
        // header's first byte.
        const auto offset = static_cast<std::uint32_t>(out.size());
        const bool descriptor = e.descriptor != RawEntry::Descriptor::none;
        const std::uint16_t flags = static_cast<std::uint16_t>(e.flags | (descriptor ? 0x0008 : 0));
        put32(out, 0x04034b50);
        put16(out, e.versionNeeded);
        put16(out, static_cast<std::uint16_t>(e.localFlags | (descriptor ? 0x0008 : 0)));
        put16(out, e.method);
        put16(out, e.time);
        put16(out, e.date);
        // With a descriptor the local header holds zeros for the checksum and both sizes. The real
        // values follow the data, and bit 3 of the flags announces this.
        put32(out, descriptor ? 0 : crc);
        put32(out, descriptor ? 0 : static_cast<std::uint32_t>(stored.size()));
        put32(out, descriptor ? 0 : static_cast<std::uint32_t>(e.content.size()));
        put16(out, static_cast<std::uint16_t>(e.name.size()));
        put16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), stored.begin(), stored.end());
        if (e.descriptor == RawEntry::Descriptor::withSignature) {
            put32(out, 0x08074b50);
        }
        if (descriptor) {
            put32(out, crc);
            put32(out, static_cast<std::uint32_t>(stored.size()));
            put32(out, static_cast<std::uint32_t>(e.content.size()));
        }
        put32(directory, 0x02014b50);
        put16(directory, e.versionMadeBy);
        put16(directory, e.versionNeeded);
        put16(directory, flags);
        put16(directory, e.method);
        put16(directory, e.time);
        put16(directory, e.date);
        put32(directory, crc);
        put32(directory, static_cast<std::uint32_t>(stored.size()));
        put32(directory, static_cast<std::uint32_t>(e.content.size()));
        put16(directory, static_cast<std::uint16_t>(e.name.size()));
        // Four fields stay zero: extra field length, comment length, disk number and internal
        // attributes.
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, e.externalAttributes);
        put32(directory, offset);
        directory.insert(directory.end(), e.name.begin(), e.name.end());
    }
    // The directory begins where the local parts end, so this is read before the directory is
    // appended.
    const auto start = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count appears twice, for this disk and for the whole archive. With a single disk they
    // are equal.
    put16(out, static_cast<std::uint16_t>(entries.size()));
    put16(out, static_cast<std::uint16_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, start);
    put16(out, static_cast<std::uint16_t>(comment.size()));
    out.insert(out.end(), comment.begin(), comment.end());
    return out;
}

// The archive of the stored entries "a", "b" and "c" with the second one spoilt in each way that
// ends a walk of the central directory before the count its end record declares.
struct SpoiltArchive {
    const char* what;
    Data bytes;
};
inline std::vector<SpoiltArchive> archivesWithASpoiltSecondEntry() {
    std::vector<RawEntry> entries = {RawEntry::file("a", "1"), RawEntry::file("b", "2"), RawEntry::file("c", "3")};
    const Data good = buildArchive(entries);
    // Without a comment the end record is the last 22 bytes, and the directory offset is 6 bytes
    // from the end. Each local part takes 30 + 1 + 1 = 32 bytes, so the directory starts at 96 and
    // the second record at 96 + 46 + 1 = 143.
    const std::size_t second = get32(good, good.size() - 6) + 46 + 1;  // past the first record and its name
    Data local = good;
    // Byte 42 of a central record holds the offset of its local header, here 32, where the X
    // replaces the first signature byte.
    local[get32(good, second + 42)] = 'X';  // the local header's signature
    Data central = good;
    central[second] = 'X';
    // Changed only after the other two variants were copied from the good archive, so they keep
    // flags of 0.
    entries[1].flags = 0x0001;  // encrypted: refused
    return {{"damaged local header", local}, {"damaged central record", central}, {"refused entry", buildArchive(entries)}};
}

}  // namespace ziptest
