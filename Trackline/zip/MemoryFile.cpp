/*
 * Serves stdio's read, write, seek and close calls from a byte vector and one offset, by way of
 * fopencookie. Each stream's cookie is a heap-allocated shared pointer to the file, and the
 * callbacks forward through it to readBytes, writeBytes and reposition. The offset belongs to the
 * file and not to the stream, so two streams over one file move the same position. Since stdio
 * buffers writes, data shows them only after a flush, a seek or a close.
 */
#include "Trackline/zip/MemoryFile.hpp"

#include <algorithm>
#include <cstring>

namespace trackline {

namespace {

using Holder = std::shared_ptr<MemoryFile>;

ssize_t readCallback(void* cookie, char* buffer, size_t size) {
    auto* holder = static_cast<Holder*>(cookie);
    if (holder == nullptr || !*holder || buffer == nullptr) {
        // Zero reads as end of file to stdio.
        return 0;
    }
    return (*holder)->readBytes({reinterpret_cast<std::uint8_t*>(buffer), size});
}

ssize_t writeCallback(void* cookie, const char* buffer, size_t size) {
    auto* holder = static_cast<Holder*>(cookie);
    if (holder == nullptr || !*holder || buffer == nullptr) {
        return 0;
    }
    return (*holder)->writeBytes({reinterpret_cast<const std::uint8_t*>(buffer), size});
}

int seekCallback(void* cookie, off64_t* offset, int whence) {
    auto* holder = static_cast<Holder*>(cookie);
    if (holder == nullptr || !*holder) {
        return 0;
    }
    const auto position = (*holder)->reposition(*offset, whence);
    // A refused seek leaves both the file's offset and the caller's value untouched; on success
    // stdio expects the new absolute position in *offset.
    if (position < 0) {
        return -1;
    }
    *offset = position;
    return 0;
}

int closeCallback(void* cookie) {
    // Drops only this stream's share; the file itself goes with its last owner.
    delete static_cast<Holder*>(cookie);
    return 0;
}

}  // namespace

std::shared_ptr<MemoryFile> MemoryFile::make(platform::Data data) {
    return std::shared_ptr<MemoryFile>(new MemoryFile(std::move(data)));
}

std::FILE* MemoryFile::openStream(const std::string& mode) {
    const bool writable = !mode.empty() && (mode.front() != 'r' || mode.back() == '+');
    const bool append = !mode.empty() && mode.front() == 'a';
    cookie_io_functions_t functions{};
    functions.read = readCallback;
    functions.write = writable ? writeCallback : nullptr;
    functions.seek = seekCallback;
    functions.close = closeCallback;
    auto* holder = new Holder(shared_from_this());
    // The stream's own mode only decides whether it may write; truncation and appending are
    // this file's business.
    std::FILE* stream = fopencookie(holder, writable ? "r+" : "r", functions);
    if (stream == nullptr) {
        // Without a stream the close callback will not run, so the holder is freed here.
        delete holder;
        return nullptr;
    }
    if (append) {
        std::fseek(stream, 0, SEEK_END);
    }
    return stream;
}

std::int64_t MemoryFile::readBytes(std::span<std::uint8_t> buffer) {
    const auto length = static_cast<std::int64_t>(data.size());
    // A seek may have left the offset beyond the end, which reads as end of file.
    if (offset >= length) {
        return 0;
    }
    const auto n = std::min(static_cast<std::int64_t>(buffer.size()), length - offset);
    std::memcpy(buffer.data(), data.data() + offset, static_cast<std::size_t>(n));
    offset += n;
    return n;
}

std::int64_t MemoryFile::writeBytes(std::span<const std::uint8_t> buffer) {
    const auto n = static_cast<std::int64_t>(buffer.size());
    const auto length = static_cast<std::int64_t>(data.size());
    // A write that crosses the end cuts the tail first, then appends: with 10 bytes and offset 8,
    // writing 4 cuts to 8 and grows to 12. An offset beyond the end fills the gap with zeros
    // instead. Both leave the offset equal to the size, so the insert below applies.
    if (offset < length && offset + n > length) {
        data.resize(static_cast<std::size_t>(offset));
    } else if (offset > length) {
        data.resize(static_cast<std::size_t>(offset), 0);
    }
    if (offset == static_cast<std::int64_t>(data.size())) {
        data.insert(data.end(), buffer.begin(), buffer.end());
    } else {
        std::copy(buffer.begin(), buffer.end(), data.begin() + offset);
    }
    offset += n;
    return n;
}

std::int64_t MemoryFile::reposition(std::int64_t distance, int whence) {
    std::int64_t position;
    switch (whence) {
        case SEEK_SET: position = distance; break;
        case SEEK_CUR: position = offset + distance; break;
        case SEEK_END: position = static_cast<std::int64_t>(data.size()) + distance; break;
        default: return -1;
    }
    if (position < 0) {
        return -1;
    }
    offset = position;
    return position;
}

}  // namespace trackline
