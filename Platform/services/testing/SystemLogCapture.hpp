#pragma once
// For tests: while one lives, every system-log entry is kept here instead of reaching the journal.
// One at a time.

#include <mutex>
#include <string>
#include <vector>

#include "Platform/services/SystemLog.hpp"

namespace platform {

class SystemLogCapture {
public:
    struct Entry {
        std::string subsystem;
        std::string category;
        SystemLog::Level level;
        std::string text;
    };

    SystemLogCapture() {
        SystemLog::setSink([this](const SystemLog::Entry& entry) {
            std::lock_guard lock(mutex_);
            entries_.push_back({std::string(entry.subsystem), std::string(entry.category), entry.level,
                                std::string(entry.text)});
        });
    }
    ~SystemLogCapture() { SystemLog::setSink(nullptr); }
    SystemLogCapture(const SystemLogCapture&) = delete;
    SystemLogCapture& operator=(const SystemLogCapture&) = delete;

    std::vector<Entry> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace platform
