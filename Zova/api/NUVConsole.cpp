#include "Zova/api/NUVConsole.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace zova {
namespace {

NUVConsole::Level levelFromSetting() {
    const char* setting = std::getenv(NUVConsole::ConsoleLevelSetting);
    std::string_view text = setting ? setting : "";
    if (text == "info") return NUVConsole::Level::Info;
    if (text == "error") return NUVConsole::Level::Error;
    if (text == "off") return NUVConsole::Level::Off;
    return NUVConsole::Level::Debug;
}

struct ConsoleState {
    std::atomic<NUVConsole::Level> minimum{levelFromSetting()};
    std::mutex mutex;
    NUVConsole::Sink sink;
};

ConsoleState& state() {
    static ConsoleState console;
    return console;
}

const char* levelName(NUVConsole::Level level) {
    switch (level) {
    case NUVConsole::Level::Debug: return "debug";
    case NUVConsole::Level::Info: return "info";
    case NUVConsole::Level::Error: return "error";
    case NUVConsole::Level::Off: break;
    }
    return "off";
}

}  // namespace

bool NUVConsole::isEnabled(Level level) { return level != Level::Off && level >= state().minimum.load(); }

void NUVConsole::write(Level level, const std::string& entry) {
    ConsoleState& console = state();
    if (!isEnabled(level)) return;
    std::lock_guard lock(console.mutex);
    if (console.sink) {
        console.sink(level, entry);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", levelName(level), entry.c_str());
}

NUVConsole::Level NUVConsole::minimumLevel() { return state().minimum.load(); }

void NUVConsole::setMinimumLevel(Level level) { state().minimum.store(level); }

void NUVConsole::setSink(Sink sink) {
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
}

}  // namespace zova
