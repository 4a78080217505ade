/*
 * Walks the top-level boxes of an ISO media file and writes a copy of it with an edited movie box.
 * Scanning reads box headers alone and yields a list of positions, on which both the movie reader
 * and the rewrite build. The rewrite works out where the media data will land, shifts the movie's
 * chunk offsets by the distance it moves, and only then writes. Output goes to the destination
 * descriptor's current position while offsets are counted from zero, so the destination must stand
 * at its start.
 */
#include "Platform/media/iso/IsoFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Platform/media/iso/IsoBytes.hpp"

namespace platform {

namespace {

// Keeps the first message and ignores later ones, so the innermost cause survives; a caller must
// pass in an empty string to receive it. Where an optional is returned, the comma after the call
// discards the false and yields nullopt.
bool failWith(std::string* error, const std::string& message) {
    if (error && error->empty()) *error = message;
    return false;
}

// pread may deliver fewer bytes than asked, so this loops until all have arrived. Reaching the end
// of the file early is a failure. The descriptor's own position does not move.
bool readFully(int fd, std::uint64_t offset, std::uint8_t* into, std::size_t size) {
    while (size > 0) {
        ssize_t got = ::pread(fd, into, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// A write may be partial, so the rest is retried from where it stopped. A result of zero counts as
// failure, which keeps the loop from spinning.
bool writeFully(int fd, const std::uint8_t* from, std::size_t size) {
    while (size > 0) {
        ssize_t put = ::write(fd, from, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        from += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// The kernel copies when it can; plain reads and writes otherwise.
bool copyRange(int source, std::uint64_t offset, std::uint64_t size, int destination) {
    while (size > 0) {
        off_t from = static_cast<off_t>(offset);
        // The source position is passed explicitly and stays untouched in the descriptor, while
        // the null pointer makes the kernel use and advance the destination's position. Successive
        // copies and writes therefore land one after another.
        ssize_t copied = ::copy_file_range(source, &from, destination, nullptr, static_cast<std::size_t>(std::min<std::uint64_t>(size, 1u << 30)), 0);
        if (copied < 0 && errno == EINTR) continue;
        // An error or a zero result is not final: offset and size already reflect what was copied,
        // so the loop below resumes at that byte.
        if (copied <= 0) break;
        offset += static_cast<std::uint64_t>(copied);
        size -= static_cast<std::uint64_t>(copied);
    }
    std::vector<std::uint8_t> buffer(std::min<std::uint64_t>(size, 1u << 20));
    while (size > 0) {
        std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size, buffer.size()));
        if (!readFully(source, offset, buffer.data(), chunk) || !writeFully(destination, buffer.data(), chunk)) return false;
        offset += chunk;
        size -= chunk;
    }
    return true;
}

// The reader holds just the descriptor number and does not own it, so the descriptor must stay
// open as long as the reader is used.
IsoFile::ReadAt descriptorReader(int fd) {
    return [fd](std::uint64_t offset, std::uint8_t* into, std::size_t size) { return readFully(fd, offset, into, size); };
}

std::optional<std::uint64_t> sizeOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace

std::optional<std::vector<IsoFile::Entry>> IsoFile::scan(const ReadAt& read, std::uint64_t fileSize, std::string* error) {
    std::vector<Entry> entries;
    std::uint64_t at = 0;
    while (at < fileSize) {
        if (entries.size() >= MaximumTopLevelBoxes) return failWith(error, "more top-level boxes than the limit"), std::nullopt;
        std::uint8_t header[16];
        std::uint64_t left = fileSize - at;
        // Fewer than eight bytes left over at the end also fail here, so a scan succeeds only when
        // the boxes fill the file exactly.
        if (left < 8 || !read(at, header, 8)) return failWith(error, "a top-level box header is cut short"), std::nullopt;
        Entry entry;
        entry.type.assign(reinterpret_cast<const char*>(header + 4), 4);
        entry.offset = at;
        entry.size = *IsoBytes::read(header, 8, 0, 4);
        // A 32-bit size of 1 means the real size follows in the next eight bytes, making the
        // header 16 bytes long; a size of 0 means the box runs to the end of the file.
        if (entry.size == 1) {
            if (left < 16 || !read(at + 8, header + 8, 8)) return failWith(error, "a 64-bit box size is cut short"), std::nullopt;
            entry.size = *IsoBytes::read(header, 16, 8, 8);
            if (entry.size < 16) return failWith(error, "a top-level box is smaller than its header"), std::nullopt;
        } else if (entry.size == 0) {
            entry.size = left;
        } else if (entry.size < 8) {
            return failWith(error, "a top-level box is smaller than its header"), std::nullopt;
        }
        // Comparing with what is left, before adding, keeps the position from overflowing or
        // passing the file size. The minimum of 8 checked above makes every round advance.
        if (entry.size > left) return failWith(error, "box '" + entry.type + "' runs past the end of the file"), std::nullopt;
        at += entry.size;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<IsoMovie> IsoFile::readMovie(const ReadAt& read, std::uint64_t fileSize, std::string* error) {
    auto entries = scan(read, fileSize, error);
    if (!entries) return std::nullopt;
    for (const auto& entry : *entries) {
        if (entry.type != "moov") continue;
        // The size comes from the file, so it is held to the limit of 64 MiB before a buffer of
        // that size is allocated.
        if (entry.size > MaximumMovieBoxSize) return failWith(error, "the movie box is larger than the limit"), std::nullopt;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry.size));
        if (!read(entry.offset, bytes.data(), bytes.size())) return failWith(error, "the movie box cannot be read"), std::nullopt;
        return IsoMovie::parse(bytes.data(), bytes.size(), error);
    }
    failWith(error, "no movie box");
    return std::nullopt;
}

std::optional<IsoMovie> IsoFile::readMovie(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failWith(error, "cannot open " + path + ": " + std::strerror(errno)), std::nullopt;
    auto size = sizeOf(fd);
    std::optional<IsoMovie> movie;
    if (size) movie = readMovie(descriptorReader(fd), *size, error);
    ::close(fd);
    return movie;
}

bool IsoFile::rewrite(int source, int destination, const IsoMovie& movie, bool movieFirst, std::string* error) {
    auto size = sizeOf(source);
    if (!size) return failWith(error, "the written file cannot be measured");
    auto entries = scan(descriptorReader(source), *size, error);
    if (!entries) return false;
    const Entry* fileType = nullptr;
    const Entry* mediaData = nullptr;
    std::vector<const Entry*> others;
    for (const auto& entry : *entries) {
        if (entry.type == "ftyp" && !fileType) {
            fileType = &entry;
        } else if (entry.type == "mdat") {
            // One delta is applied to all chunk offsets, which is right only if all media data
            // moves by the same distance.
            if (mediaData) return failWith(error, "more than one media data box");
            mediaData = &entry;
        } else if (entry.type != "moov" && entry.type != "free" && entry.type != "skip") {
            others.push_back(&entry);
        }
    }
    if (!mediaData) return failWith(error, "no media data box");
    // Bytes written ahead of the movie and the media data. Other boxes are moved up here too,
    // including a second file type box.
    std::uint64_t before = fileType ? fileType->size : 0;
    for (const Entry* other : others) before += other->size;

    // The movie box's size depends on its offsets (a table may widen), so settle it first.
    IsoMovie shifted = movie;
    std::size_t movieSize = movie.box().serializedSize();
    for (int round = 0; round < 4; ++round) {
        std::uint64_t mediaAt = before + (movieFirst ? movieSize : 0);
        // Each round starts again from the unshifted movie, because the delta is measured from the
        // original position. With 32 bytes before, a movie of 1000 and media data once at 48, the
        // delta is 1032 - 48 = 984. If tables widen and the movie grows to 1400, the next round
        // uses 1384.
        shifted = movie;
        if (!shifted.shiftChunkOffsets(static_cast<std::int64_t>(mediaAt) - static_cast<std::int64_t>(mediaData->offset), error))
            return false;
        std::size_t settled = shifted.box().serializedSize();
        if (settled == movieSize || !movieFirst) break;
        movieSize = settled;
    }
    if (movieFirst && shifted.box().serializedSize() != movieSize) return failWith(error, "the movie box does not settle");
    auto movieBytes = shifted.box().serialized();

    // The entry's size includes its header, so the box is copied byte for byte, header and all.
    auto copy = [&](const Entry* entry) { return copyRange(source, entry->offset, entry->size, destination); };
    bool ok = !fileType || copy(fileType);
    for (const Entry* other : others) ok = ok && copy(other);
    if (movieFirst) ok = ok && writeFully(destination, movieBytes.data(), movieBytes.size()) && copy(mediaData);
    else ok = ok && copy(mediaData) && writeFully(destination, movieBytes.data(), movieBytes.size());
    return ok || failWith(error, std::string("writing the movie failed: ") + std::strerror(errno));
}

}  // namespace platform
