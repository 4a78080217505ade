/*
 * Packs waiting events as variable-length records into chunks and reads them back in the order of
 * recording. The flags in a record's header tell forEach which parts follow, so appendManual and
 * forEach must agree on order, sizes and padding. Made events lie in a vector of their own and
 * leave only a header in the chunks, which keeps one common order. Clearing rewinds the chunks
 * instead of freeing them, so views into them end there.
 */
#include "Zova/telemetry/reporter/TarvishPendingRecordings.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "Zova/telemetry/reporter/TarvishReporterEvent.hpp"

namespace zova {

namespace {

// A steady stream of events fits the first chunk; a burst spills into larger ones.
constexpr std::size_t FirstChunkBytes = 64 * 1024;
constexpr std::size_t LargeChunkBytes = 2 * 1024 * 1024;

enum class Kind : std::uint32_t { Manual, Made };

// What follows a manual event's header, in this order: its elapsed time (a double) unless it is
// +0, the lengths of its texts and the texts unless they repeat the previous manual event's, its
// value unless it has none. An untimed repeat without a value is its header alone.
enum Flag : std::uint32_t { Timed = 1u << 8, OwnTexts = 1u << 9, HasValue = 1u << 10 };
// The kind sits in the low byte and the Flag bits start at bit 8, so both share one word without
// overlap.
constexpr std::uint32_t KindMask = 0xff;

// Lengths are kept in 32 bits: a text is cut at 4 GiB.
constexpr std::uint32_t MaxLength = std::numeric_limits<std::uint32_t>::max() - 1;

struct Header {
    double moment;
    std::uint32_t flags;
    std::uint32_t valueLength;  // the index into the made events for Kind::Made
};
static_assert(sizeof(Header) == 16);

struct TextLengths {
    std::uint32_t id;
    std::uint32_t origin;
};
static_assert(sizeof(TextLengths) == 8);

// Clamps instead of wrapping: a plain cast would turn a length of 2^32 into 0.
std::uint32_t length32(std::size_t length) { return static_cast<std::uint32_t>(std::min<std::size_t>(length, MaxLength)); }

// Rounds up to a multiple of 8: 16 stays 16, 17 becomes 24. The reserve and forEach steps must
// both use it, or the reader loses the next header.
std::size_t padded(std::size_t bytes) { return (bytes + 7) & ~std::size_t{7}; }

// -0 and NaN are kept as they came: only +0 is left out.
bool isPlusZero(double value) {
    // Compares bits because -0 == +0 is true for doubles.
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits == 0;
}

}  // namespace

struct TarvishPendingRecordings::Chunk {
    std::uint8_t* bytes = nullptr;
    std::size_t capacity = 0;
    std::size_t used = 0;
    bool populated = false;

    // Plain pages: asking for huge ones made each first touch wait for the kernel to compact
    // memory, several milliseconds per 2 MiB on the caller's thread.
    explicit Chunk(std::size_t size) : bytes(static_cast<std::uint8_t*>(std::malloc(size))), capacity(size) {
        if (!bytes) throw std::bad_alloc();
    }
    ~Chunk() { std::free(bytes); }

    // A burst may have touched only part of a chunk; touching the rest here, on the thread that
    // empties the list, spares the next burst's caller those page faults.
    void populate() {
        if (populated) return;
        populated = true;
        // madvise needs a page-aligned start, so begin rounds up and end rounds down to whole
        // pages inside the block. With 4096-byte pages, a block from 10000 to 75536 gives 12288 to
        // 73728.
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto begin = (reinterpret_cast<std::uintptr_t>(bytes) + page - 1) / page * page;
        const auto end = reinterpret_cast<std::uintptr_t>(bytes + capacity) / page * page;
        if (end <= begin) return;
        // The fallback below writes zeros into the chunk, so populate may run only once its
        // records have been read.
        if (::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0) return;
        // Kernels before 5.14: one write per page.
        for (auto at = begin; at < end; at += page) *reinterpret_cast<volatile std::uint8_t*>(at) = 0;
    }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
};

// Both are defined here because destroying the chunks and made events needs their complete types,
// which the header only declares.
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
        // The tail of the chunk left behind stays unused. Filling never goes back, which keeps the
        // chunks in recording order.
        ++current_;
    }
    // Later chunks are whole multiples of 2 MiB: a 3 MiB record gets a 4 MiB chunk.
    const std::size_t size = chunks_.empty()
                                 ? std::max(FirstChunkBytes, bytes)
                                 : (bytes + LargeChunkBytes - 1) / LargeChunkBytes * LargeChunkBytes;
    chunks_.push_back(std::make_unique<Chunk>(size));
    current_ = chunks_.size() - 1;
    Chunk& chunk = *chunks_[current_];
    chunk.used = bytes;
    return chunk.bytes;
}

void TarvishPendingRecordings::appendManual(platform::Date moment, double elapsedTime, std::string_view telemetricsID,
                                            std::string_view originatingFrom,
                                            const std::optional<std::string>& value) {
    // An empty ID never counts as a repeat. A made event in between does not matter, since the
    // last texts are kept across it here and in forEach.
    const bool repeating = count_ > 0 && !lastID_.empty() && telemetricsID == lastID_ && originatingFrom == lastOrigin_;
    const bool timed = !isPlusZero(elapsedTime);
    const TextLengths lengths{length32(telemetricsID.size()), length32(originatingFrom.size())};
    // An absent and an empty value both have length 0; only HasValue tells them apart.
    const std::uint32_t valueLength = value ? length32(value->size()) : 0;
    const Header header{moment.timeIntervalSince1970,
                        std::uint32_t(Kind::Manual) | (timed ? Timed : 0u) | (repeating ? 0u : OwnTexts) |
                            (value ? HasValue : 0u),
                        valueLength};
    // With an 8-character ID, a 5-character origin, a 4-character value and a time of 1.5 this is
    // 16 + 8 + 8 + 13 + 4 = 49 bytes, reserved as 56. An untimed repeat with that value needs 20,
    // reserved as 24.
    const std::size_t bytes = sizeof header + (timed ? sizeof(double) : 0) +
                              (repeating ? 0 : sizeof lengths + std::size_t{lengths.id} + lengths.origin) + valueLength;
    std::uint8_t* at = reserve(bytes);
    std::memcpy(at, &header, sizeof header);
    at += sizeof header;
    if (timed) {
        std::memcpy(at, &elapsedTime, sizeof elapsedTime);
        at += sizeof elapsedTime;
    }
    if (!repeating) {
        std::memcpy(at, &lengths, sizeof lengths);
        char* text = reinterpret_cast<char*>(at + sizeof lengths);
        std::memcpy(text, telemetricsID.data(), lengths.id);
        // Points at the copy in the chunk, because the caller's text may be gone after this call.
        lastID_ = std::string_view(text, lengths.id);
        text += lengths.id;
        std::memcpy(text, originatingFrom.data(), lengths.origin);
        lastOrigin_ = std::string_view(text, lengths.origin);
        at = reinterpret_cast<std::uint8_t*>(text + lengths.origin);
    }
    if (value) std::memcpy(at, value->data(), valueLength);
    ++count_;
}

void TarvishPendingRecordings::appendMade(std::unique_ptr<TarvishReporterEvent> event) {
    const Header header{0, std::uint32_t(Kind::Made), static_cast<std::uint32_t>(made_.size())};
    made_.push_back(std::move(event));
    std::memcpy(reserve(sizeof header), &header, sizeof header);
    ++count_;
}

// Three events under A, then a change, give {3, A}; two more under B and another change give {5,
// B}. Events 0 to 2 then belong to A, 3 and 4 to B. A change with no new events adds no stamp.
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
            const std::uint8_t* at = chunk.bytes + offset;
            std::memcpy(&header, at, sizeof header);
            at += sizeof header;
            Entry entry;
            if ((header.flags & KindMask) == std::uint32_t(Kind::Made)) {
                entry.made = made_[header.valueLength].get();
            } else {
                entry.moment = platform::Date{header.moment};
                if (header.flags & Timed) {
                    std::memcpy(&entry.elapsedTime, at, sizeof entry.elapsedTime);
                    at += sizeof entry.elapsedTime;
                }
                if (header.flags & OwnTexts) {
                    TextLengths lengths;
                    std::memcpy(&lengths, at, sizeof lengths);
                    const char* text = reinterpret_cast<const char*>(at + sizeof lengths);
                    id = std::string_view(text, lengths.id);
                    origin = std::string_view(text + lengths.id, lengths.origin);
                    at += sizeof lengths + std::size_t{lengths.id} + lengths.origin;
                }
                // A repeat takes the texts of the last record that had its own, even from an
                // earlier chunk.
                entry.telemetricsID = id;
                entry.originatingFrom = origin;
                if (header.flags & HasValue) {
                    entry.value = std::string_view(reinterpret_cast<const char*>(at), header.valueLength);
                    at += header.valueLength;
                }
            }
            while (stamp != stamps_.end() && stamp->before <= index) ++stamp;
            // Stamps ascend, so one forward pass is enough; events behind the last stamp stay
            // unstamped.
            if (stamp != stamps_.end()) {
                entry.stamped = true;
                entry.delegate = &stamp->delegate;
            }
            visit(entry);
            ++index;
            offset += padded(std::size_t(at - (chunk.bytes + offset)));
        }
    }
}

void TarvishPendingRecordings::clear() {
    for (auto& chunk : chunks_) {
        if (chunk->used > 0) chunk->populate();
        chunk->used = 0;
    }
    current_ = 0;
    count_ = 0;
    made_.clear();
    stamps_.clear();
    // Stale views would point at overwritten bytes, and a manual event following a made one could
    // pass for a repeat whose texts were never written.
    lastID_ = {};
    lastOrigin_ = {};
}

// The text views stay valid because only ownership of the chunks changes; their bytes do not move.
void TarvishPendingRecordings::swap(TarvishPendingRecordings& other) noexcept {
    chunks_.swap(other.chunks_);
    std::swap(current_, other.current_);
    std::swap(count_, other.count_);
    made_.swap(other.made_);
    stamps_.swap(other.stamps_);
    std::swap(lastID_, other.lastID_);
    std::swap(lastOrigin_, other.lastOrigin_);
}

void TarvishPendingRecordings::handSpareChunksTo(TarvishPendingRecordings& other) {
    const std::size_t keep = current_ + 1;
    if (chunks_.size() <= keep) return;
    other.chunks_.reserve(other.chunks_.size() + chunks_.size() - keep);
    for (std::size_t c = keep; c < chunks_.size(); ++c) {
        chunks_[c]->used = 0;
        other.chunks_.push_back(std::move(chunks_[c]));
    }
    // Removes the emptied pointers, which reserve would otherwise dereference.
    chunks_.resize(keep);
}

}  // namespace zova
