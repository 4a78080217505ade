#pragma once
// What a stand-in without hardware "played" (haptics, sounds): the most recent entries, oldest
// first, and a count of preparations, behind one lock. A process-wide instance per stand-in,
// never destroyed (recording may happen while the process ends). Any thread.

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace platform::services_detail {

template <class Entry, std::size_t Limit>
class PlayedRecords {
public:
    static PlayedRecords& shared() {
        static auto* records = new PlayedRecords();  // lives for the process
        return *records;
    }
    void add(Entry entry) {
        std::lock_guard lock(mutex_);
        played_.push_back(std::move(entry));
        if (played_.size() > Limit) played_.pop_front();
    }
    void prepared() {
        std::lock_guard lock(mutex_);
        ++preparations_;
    }
    std::vector<Entry> played() const {
        std::lock_guard lock(mutex_);
        return {played_.begin(), played_.end()};
    }
    std::size_t preparations() const {
        std::lock_guard lock(mutex_);
        return preparations_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        played_.clear();
        preparations_ = 0;
    }

private:
    mutable std::mutex mutex_;
    std::deque<Entry> played_;
    std::size_t preparations_ = 0;
};

}  // namespace platform::services_detail
