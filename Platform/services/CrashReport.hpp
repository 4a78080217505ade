#pragma once
// One crash as the crash reporter recorded it: the signal (and the uncaught C++ exception that
// raised it, if one did), the time, the call-stack addresses of the crashing thread, the modules
// loaded at enable with their load addresses, and the app's facts. No symbols: addresses are
// rendered as module + offset, to be resolved off the device.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class CrashReport {
public:
    static constexpr const char* ErrorDomain = "platform.CrashReport";
    enum ErrorCode : std::int64_t { DamagedRecord = 1 };

    struct Module {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;  // one past the last byte
        std::string path;
    };

    // Nothing, with a DamagedRecord error, for bytes that are not one whole record (a crash cut
    // short while writing leaves no "end" line).
    [[nodiscard]] static std::optional<CrashReport> parse(const Data& bytes, Error* error = nullptr);

    // The usual crash-log text: header of facts, exception, the crashed thread's frames as
    // module + offset, and the binary images.
    std::string textFormat() const;

    int signal = 0;
    int signalCode = 0;
    std::uintptr_t faultAddress = 0;
    Date time;
    long processID = 0;
    // The app's facts in the order given at enable ("AppName", "AppVersion" ...).
    std::vector<std::pair<std::string, std::string>> facts;
    std::optional<std::string> exceptionName;
    std::optional<std::string> exceptionReason;
    std::vector<std::uintptr_t> frames;
    std::vector<Module> modules;

    std::optional<std::string> fact(const std::string& key) const;
    // "SIGSEGV"; "signal 42" for a number without a name.
    static std::string signalName(int signal);
};

}  // namespace platform
