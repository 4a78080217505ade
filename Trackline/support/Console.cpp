/*
 * Formats console lines and writes them to a sink or standard output. print() and printPlain()
 * check the switch first, while dump() bypasses it; all three end in writeLine(), which adds the
 * line feed and writes under one lock.
 */
#include "Trackline/support/Console.hpp"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace trackline::Console {

namespace {
// Relaxed access is enough, as the flag guards no other data.
std::atomic<bool> on{true};

struct Output {
    std::mutex mutex;
    Sink sink;
};

Output& output() {
    static Output instance;
    return instance;
}

void writeLine(std::string line) {
    line += '\n';
    auto& out = output();
    std::lock_guard lock(out.mutex);  // lines of several threads never interleave
    if (out.sink) {
        // The sink runs with the lock held, so it must not print or call setSink() itself: the
        // mutex is not recursive.
        out.sink(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stdout);
        // Flushed per line, so output shows at once even when buffered.
        std::fflush(stdout);
    }
}
}  // namespace

bool isOn() { return on.load(std::memory_order_relaxed); }
void setOn(bool value) { on.store(value, std::memory_order_relaxed); }

void setSink(Sink sink) {
    auto& out = output();
    std::lock_guard lock(out.mutex);
    out.sink = std::move(sink);
}

void print(std::string_view text) {
    if (isOn()) writeLine(debugForm(text));
}

void printPlain(std::string_view text) {
    if (isOn()) writeLine(std::string(text));
}

void dump(std::string_view text) { writeLine(std::string(text)); }

std::string debugForm(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    for (char c : text) {
        // Unsigned, because a plain char may be negative and bytes of 0x80 and up would then count
        // as control characters. They pass unchanged, keeping UTF-8 intact.
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': result += "\\\""; break;
            case '\\': result += "\\\\"; break;
            case '\n': result += "\\n"; break;
            case '\r': result += "\\r"; break;
            case '\t': result += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    result += "\\u00";
                    result += hex[byte >> 4];
                    result += hex[byte & 0xF];
                } else {
                    result += c;
                }
        }
    }
    result += '"';
    return result;
}

}  // namespace trackline::Console
