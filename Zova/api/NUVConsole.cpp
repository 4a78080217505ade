/*
 * Forwards each console call to the process's log under one category, turning levels into the
 * log's and back by their number.
 */
#include "Zova/api/NUVConsole.hpp"

#include "Platform/runtime/Log.hpp"

namespace zova {
namespace {

constexpr const char* Category = "console";

// The cast keeps the number, so a level added or moved in one enum needs the same change in the
// other.
platform::Log::Level logLevel(NUVConsole::Level level) { return static_cast<platform::Log::Level>(level); }

}  // namespace

// The levels are the log's, in the same order.
static_assert(static_cast<int>(NUVConsole::Level::Off) == static_cast<int>(platform::Log::Level::Off));

bool NUVConsole::isEnabled(Level level) { return platform::Log::isEnabled(logLevel(level)); }

void NUVConsole::write(Level level, const std::string& entry) { platform::Log::write(Category, logLevel(level), entry); }

NUVConsole::Level NUVConsole::minimumLevel() { return static_cast<Level>(platform::Log::minimumLevel()); }

void NUVConsole::setMinimumLevel(Level level) { platform::Log::setMinimumLevel(logLevel(level)); }

void NUVConsole::setSink(Sink sink) {
    // An empty sink must not be wrapped: the wrapper itself would count as a sink, and calling the
    // empty function inside it would throw.
    if (!sink) {
        platform::Log::setSink(nullptr);
        return;
    }
    platform::Log::setSink([sink = std::move(sink)](const platform::Log::Entry& entry) {
        sink(static_cast<Level>(entry.level), std::string(entry.text));
    });
}

}  // namespace zova
