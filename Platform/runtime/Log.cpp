/*
 * Filters messages by an atomic minimum level, then delivers each one under a mutex, either to the
 * installed sink or to standard error. The level is read without the mutex, so a dropped message
 * costs no locking. The state is built on first use, which is also when the environment setting is
 * read.
 */
#include "Platform/runtime/Log.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

Log::Level levelFromSetting() {
    const char* setting = std::getenv(Log::LevelSetting);
    std::string_view text = setting ? setting : "";
    if (text == "info") return Log::Level::Info;
    if (text == "error") return Log::Level::Error;
    if (text == "off") return Log::Level::Off;
    return Log::Level::Debug;
}

struct LogState {
    std::atomic<Log::Level> minimum{levelFromSetting()};
    std::mutex mutex;
    Log::Sink sink;
};

LogState& state() {
    // Never destroyed: messages may be written during static destruction.
    static LogState* log = new LogState();
    return *log;
}

}  // namespace

const char* Log::levelName(Level level) {
    switch (level) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Error: return "error";
    case Level::Off: break;
    }
    return "off";
}

// With the minimum at Info (1), Error (2) passes and Debug (0) does not. Off is refused as a
// message level, as it would otherwise pass every minimum.
bool Log::isEnabled(Level level) { return level != Level::Off && level >= state().minimum.load(); }

void Log::write(std::string_view category, Level level, std::string_view text) {
    if (!isEnabled(level)) return;
    LogState& log = state();
    std::lock_guard lock(log.mutex);
    if (log.sink) {
        log.sink(Entry{category, level, text});
        return;
    }
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), static_cast<int>(category.size()), category.data(),
                 static_cast<int>(text.size()), text.data());
}

Log::Level Log::minimumLevel() { return state().minimum.load(); }

void Log::setMinimumLevel(Level level) { state().minimum.store(level); }

// Waits for a delivery in progress, so the old sink is no longer running once this returns.
void Log::setSink(Sink sink) {
    LogState& log = state();
    std::lock_guard lock(log.mutex);
    log.sink = std::move(sink);
}

}  // namespace platform
