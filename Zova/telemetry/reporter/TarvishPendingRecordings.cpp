#include "Zova/telemetry/reporter/TarvishPendingRecordings.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "Zova/telemetry/reporter/TarvishReporterEvent.hpp"

namespace zova {

namespace {

// A steady stream of events fits the first chunk; a burst spills into huge-page chunks.
constexpr std::size_t FirstChunkBytes = 64 * 1024;
constexpr std::size_t HugeChunkBytes = 2 * 1024 * 1024;

enum class Kind : std::uint32_t { Manual, ManualRepeatingTexts, Made };

// Lengths are kept in 32 bits: a text is cut at 4 GiB.
constexpr std::uint32_t NoValue = std::numeric_limits<std::uint32_t>::max();

struct Header {
    double moment;
    double elapsedTime;
    std::uint32_t idLength;     // the index into the made events for Kind::Made
    std::uint32_t originLength;
    std::uint32_t valueLength;  // NoValue without one
    Kind kind;
};
static_assert(sizeof(Header) == 32);

std::uint32_t length32(std::size_t length) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(length, NoValue - 1));
}

std::size_t padded(std::size_t bytes) { return (bytes + 7) & ~std::size_t{7}; }

}  // namespace

struct TarvishPendingRecordings::Chunk {
    std::uint8_t* bytes = nullptr;
    std::size_t capacity = 0;
    std::size_t used = 0;

    explicit Chunk(std::size_t size) : capacity(size) {
        if (size >= HugeChunkBytes) {
            bytes = static_cast<std::uint8_t*>(std::aligned_alloc(HugeChunkBytes, size));
            // Advice only: where huge pages are off the chunk faults page by page.
            if (bytes) (void)::madvise(bytes, size, MADV_HUGEPAGE);
        } else {
            bytes = static_cast<std::uint8_t*>(std::malloc(size));
        }
        if (!bytes) throw std::bad_alloc();
    }
    ~Chunk() { std::free(bytes); }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
};

TarvishPendingRecordings::TarvishPendingRecordings() = default;
TarvishPendingRecordings::~TarvishPendingRecordings() = default;

std::uint8_t* TarvishPendingRecordings::reserve(std::size_t bytes) {
    bytes = padded(bytes);
    while (current_ < chunks_.size()) {
        Chunk& chunk = *chunks_[current_];
        if (chunk.capacity - chunk.used >= bytes) {
            std::uint8_t* at = chunk.bytes + chunk.used;
            chunk.used += bytes;
            return at;
        }
        // A record too large for a kept chunk gets a chunk of its own after it.
        if (current_ + 1 == chunks_.size()) break;
        ++current_;
    }
    const std::size_t size = chunks_.empty()
                                 ? std::max(FirstChunkBytes, bytes)
                                 : (bytes + HugeChunkBytes - 1) / HugeChunkBytes * HugeChunkBytes;
    chunks_.push_back(std::make_unique<Chunk>(size));
    current_ = chunks_.size() - 1;
    Chunk& chunk = *chunks_[current_];
    chunk.used = bytes;
    return chunk.bytes;
}

void TarvishPendingRecordings::appendManual(platform::Date moment, double elapsedTime, std::string_view telemetricsID,
                                            std::string_view originatingFrom,
                                            const std::optional<std::string>& value) {
    const bool repeating = count_ > 0 && !lastID_.empty() && telemetricsID == lastID_ && originatingFrom == lastOrigin_;
    Header header{moment.timeIntervalSince1970, elapsedTime, length32(telemetricsID.size()),
                  length32(originatingFrom.size()), value ? length32(value->size()) : NoValue,
                  repeating ? Kind::ManualRepeatingTexts : Kind::Manual};
    const std::size_t texts = (repeating ? 0 : std::size_t{header.idLength} + header.originLength) +
                              (value ? header.valueLength : 0);
    std::uint8_t* at = reserve(sizeof(Header) + texts);
    std::memcpy(at, &header, sizeof header);
    char* text = reinterpret_cast<char*>(at + sizeof header);
    if (!repeating) {
        std::memcpy(text, telemetricsID.data(), header.idLength);
        lastID_ = std::string_view(text, header.idLength);
        text += header.idLength;
        std::memcpy(text, originatingFrom.data(), header.originLength);
        lastOrigin_ = std::string_view(text, header.originLength);
        text += header.originLength;
    }
    if (value) std::memcpy(text, value->data(), header.valueLength);
    ++count_;
}

void TarvishPendingRecordings::appendMade(std::unique_ptr<TarvishReporterEvent> event) {
    Header header{0, 0, static_cast<std::uint32_t>(made_.size()), 0, NoValue, Kind::Made};
    made_.push_back(std::move(event));
    std::memcpy(reserve(sizeof header), &header, sizeof header);
    ++count_;
}

void TarvishPendingRecordings::stampDelegate(const std::shared_ptr<TarvishReporterDelegate>& previous) {
    const std::size_t stamped = stamps_.empty() ? 0 : stamps_.back().before;
    if (count_ > stamped) stamps_.push_back({count_, previous});
}

void TarvishPendingRecordings::forEach(const std::function<void(const Entry&)>& visit) const {
    std::size_t index = 0;
    auto stamp = stamps_.begin();
    std::string_view id, origin;
    for (std::size_t c = 0; c < chunks_.size() && c <= current_; ++c) {
        const Chunk& chunk = *chunks_[c];
        std::size_t offset = 0;
        while (offset < chunk.used) {
            Header header;
            std::memcpy(&header, chunk.bytes + offset, sizeof header);
            const char* text = reinterpret_cast<const char*>(chunk.bytes + offset + sizeof header);
            std::size_t texts = 0;
            Entry entry;
            if (header.kind == Kind::Made) {
                entry.made = made_[header.idLength].get();
            } else {
                if (header.kind == Kind::Manual) {
                    id = std::string_view(text, header.idLength);
                    origin = std::string_view(text + header.idLength, header.originLength);
                    texts = std::size_t{header.idLength} + header.originLength;
                }
                entry.moment = platform::Date{header.moment};
                entry.elapsedTime = header.elapsedTime;
                entry.telemetricsID = id;
                entry.originatingFrom = origin;
                if (header.valueLength != NoValue) {
                    entry.value = std::string_view(text + texts, header.valueLength);
                    texts += header.valueLength;
                }
            }
            while (stamp != stamps_.end() && stamp->before <= index) ++stamp;
            if (stamp != stamps_.end()) {
                entry.stamped = true;
                entry.delegate = &stamp->delegate;
            }
            visit(entry);
            ++index;
            offset += padded(sizeof header + texts);
        }
    }
}

void TarvishPendingRecordings::clear() {
    for (auto& chunk : chunks_) chunk->used = 0;
    current_ = 0;
    count_ = 0;
    made_.clear();
    stamps_.clear();
    lastID_ = {};
    lastOrigin_ = {};
}

void TarvishPendingRecordings::swap(TarvishPendingRecordings& other) noexcept {
    chunks_.swap(other.chunks_);
    std::swap(current_, other.current_);
    std::swap(count_, other.count_);
    made_.swap(other.made_);
    stamps_.swap(other.stamps_);
    std::swap(lastID_, other.lastID_);
    std::swap(lastOrigin_, other.lastOrigin_);
}

}  // namespace zova
