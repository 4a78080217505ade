#pragma once
// The events recorded on a caller's thread and not yet taken by the reporter's queue, in the order
// they were recorded. A burst can leave a hundred thousand of them waiting, so the list is built
// for the caller: a manual event is one compact record with its texts beside it (texts repeated
// from the previous manual event are not copied again, and an untimed repeat without a value is
// 16 bytes), records go into chunks that never move, and the chunks after the first are large, so
// a burst allocates a handful of times. The list keeps its chunks when cleared, with every page
// touched, and passes the empty ones to the list being filled. Not thread-safe: the reporter
// guards it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace zova {

class TarvishReporterDelegate;
class TarvishReporterEvent;

class TarvishPendingRecordings {
public:
    // One waiting event as the queue reads it: either one already made, or a manual one's parts.
    struct Entry {
        const TarvishReporterEvent* made = nullptr;
        platform::Date moment;
        double elapsedTime = 0;
        std::string_view telemetricsID;
        std::string_view originatingFrom;
        std::optional<std::string_view> value;
        // The delegate it was recorded under when that changed before the queue took it; else
        // `stamped` is false and the current one applies.
        bool stamped = false;
        const std::shared_ptr<TarvishReporterDelegate>* delegate = nullptr;
    };

    TarvishPendingRecordings();
    ~TarvishPendingRecordings();
    TarvishPendingRecordings(const TarvishPendingRecordings&) = delete;
    TarvishPendingRecordings& operator=(const TarvishPendingRecordings&) = delete;

    void appendManual(platform::Date moment, double elapsedTime, std::string_view telemetricsID,
                      std::string_view originatingFrom, const std::optional<std::string>& value);
    void appendMade(std::unique_ptr<TarvishReporterEvent> event);
    // Every event recorded so far that has no delegate of its own keeps `previous`.
    void stampDelegate(const std::shared_ptr<TarvishReporterDelegate>& previous);

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    void forEach(const std::function<void(const Entry&)>& visit) const;
    // Empties the list; its chunks stay for the next events, their pages touched here rather than
    // by the next burst's caller.
    void clear();
    void swap(TarvishPendingRecordings& other) noexcept;
    // Moves the chunks this list holds no events in (all but its first when empty) behind
    // `other`'s, so the list that events are appended to keeps the memory already touched.
    void handSpareChunksTo(TarvishPendingRecordings& other);

private:
    struct Chunk;
    struct Stamp {
        std::size_t before = 0;  // applies to the events recorded before this count
        std::shared_ptr<TarvishReporterDelegate> delegate;
    };
    std::uint8_t* reserve(std::size_t bytes);

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::size_t current_ = 0;  // the chunk being filled
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<TarvishReporterEvent>> made_;
    std::vector<Stamp> stamps_;
    // The previous manual event's texts, where they lie in the chunks.
    std::string_view lastID_;
    std::string_view lastOrigin_;
};

}  // namespace zova
