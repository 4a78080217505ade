#pragma once
// Access to a file the learner picked outside the app's container. Linux has no sandbox to lift,
// so access is always granted; starts and stops are recorded (the latest 1000, with the file's
// path) and the accesses still open counted per path, so tests see that every start was stopped.
// Any thread.

#include <cstddef>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"

namespace platform {

class SecurityScopedAccess {
public:
    static constexpr std::size_t RecordedLimit = 1000;
    struct Record {
        std::string path;
        bool started = false;  // false: stopped
    };

    // Always true.
    static bool startAccessing(const URL& url);
    // A stop without a start is recorded but opens nothing below zero.
    static void stopAccessing(const URL& url);

    static std::vector<Record> records();
    // Starts not yet stopped, for the path.
    static int openAccesses(const std::string& path);
    static void clearRecords();
};

}  // namespace platform
