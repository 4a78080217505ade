#pragma once
// The device console of the app: the process's log (platform::Log) under the category "console".
// Each entry has a level; entries below the minimum level are dropped. The minimum comes from the
// setting ConsoleLevelSetting ("debug", "info", "error", "off"; "debug" when unset) and can be
// changed at run time. Entries go to standard error, or to the sink a test installs (which then
// receives every entry of the log).

#include <functional>
#include <string>

namespace zova {

class NUVConsole {
public:
    enum class Level { Debug = 0, Info = 1, Error = 2, Off = 3 };
    static constexpr const char* ConsoleLevelSetting = "ZOVA_CONSOLE_LEVEL";  // platform::Log::LevelSetting
    using Sink = std::function<void(Level level, const std::string& entry)>;

    static void write(Level level, const std::string& entry);
    // Whether an entry of that level would be written (so callers can skip building it).
    static bool isEnabled(Level level);

    static Level minimumLevel();
    static void setMinimumLevel(Level level);
    // Empty: standard error again.
    static void setSink(Sink sink);
};

}  // namespace zova
