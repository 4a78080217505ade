#pragma once
// The one log of the process: every message the app, the platform layer and the frameworks' hosts
// write goes through here (the fatal-error path aside). A message has a category (who wrote it:
// "store", "storage", "request" ...), a level and its text, and is delivered whole, never
// interleaved with another.
//
// Entries below the minimum level are dropped before anything is built or delivered. The minimum
// comes from the setting LevelSetting ("debug", "info", "error", "off"; "debug" when unset or
// unknown) at first use and can be changed at run time. Entries go to standard error as
// "[level] category: text", or to the one sink a test installs (testing/LogCapture.hpp).
//
// Never pass a secret: the log does not mask anything itself.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Log {
public:
    enum class Level { Debug = 0, Info = 1, Error = 2, Off = 3 };
    static constexpr const char* LevelSetting = "ZOVA_CONSOLE_LEVEL";

    struct Entry {
        std::string_view category;
        Level level;
        std::string_view text;
    };
    // Called under the log's lock: a sink must not write to the log itself.
    using Sink = std::function<void(const Entry& entry)>;

    static void write(std::string_view category, Level level, std::string_view text);
    static void debug(std::string_view category, std::string_view text) { write(category, Level::Debug, text); }
    static void info(std::string_view category, std::string_view text) { write(category, Level::Info, text); }
    static void error(std::string_view category, std::string_view text) { write(category, Level::Error, text); }

    // Whether an entry of that level would be delivered, so a caller can skip building its text.
    static bool isEnabled(Level level);
    static Level minimumLevel();
    static void setMinimumLevel(Level level);
    // Empty: standard error again.
    static void setSink(Sink sink);

    static const char* levelName(Level level);
};

}  // namespace platform
