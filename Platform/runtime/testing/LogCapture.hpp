#pragma once
// For tests: while one lives, every log entry that passes the level filter is kept here instead of
// going to standard error. One at a time.

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/runtime/Log.hpp"

namespace platform {

class LogCapture {
public:
    struct Entry {
        std::string category;
        Log::Level level;
        std::string text;
    };

    LogCapture() {
        Log::setSink([this](const Log::Entry& entry) {
            std::lock_guard lock(mutex_);
            entries_.push_back({std::string(entry.category), entry.level, std::string(entry.text)});
        });
    }
    ~LogCapture() { Log::setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // Entries whose text holds the fragment (of one category when one is given).
    std::size_t countContaining(std::string_view fragment, std::string_view category = {}) const {
        std::lock_guard lock(mutex_);
        std::size_t count = 0;
        for (const auto& entry : entries_)
            if ((category.empty() || entry.category == category) && entry.text.find(fragment) != std::string::npos)
                ++count;
        return count;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace platform
