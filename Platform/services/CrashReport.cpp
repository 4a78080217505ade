/*
 * Reads a line-based crash record into a CrashReport and renders it as crash-log text. parse
 * expects the magic line first, then "key value" lines in any order, then the end line, and it
 * gives up on damage that would make the record misleading. Less important numbers fall back to 0
 * instead. textFormat works from the parsed fields alone: it places each frame in a module by
 * address range and fills in "Unknown" for facts that are absent.
 */
#include "Platform/services/CrashReport.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Platform/services/internal/CrashRecordFormat.hpp"

namespace platform {
namespace {

Error damaged(const std::string& why) {
    return makeError(CrashReport::ErrorDomain, CrashReport::DamagedRecord, "The crash record is damaged: " + why);
}

std::optional<std::uintptr_t> hexNumber(std::string_view text) {
    // At least one digit must follow the prefix, so a bare "0x" is refused.
    if (text.size() < 3 || text.substr(0, 2) != "0x") return std::nullopt;
    std::uintptr_t value = 0;
    for (char c : text.substr(2)) {
        // Only lowercase digits are accepted: "0xff" gives 255, "0xFF" gives nothing.
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        // Tested before the shift, which would otherwise push the top four bits out and yield a
        // wrong address without notice.
        if (digit < 0 || value > (UINTPTR_MAX >> 4)) return std::nullopt;
        value = (value << 4) | static_cast<std::uintptr_t>(digit);
    }
    return value;
}

std::optional<long> decimal(std::string_view text) {
    // At most 18 characters, so the largest value, eighteen nines, fits a 64-bit long and the loop
    // needs no overflow test.
    if (text.empty() || text.size() > 18) return std::nullopt;
    bool negative = text[0] == '-';
    if (negative) text.remove_prefix(1);
    // Catches a lone "-".
    if (text.empty()) return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::string hex(std::uintptr_t value, int width) {
    char text[32];
    // The width counts digits after "0x": 0x1a with width 16 prints as 0x000000000000001a, with
    // width 0 as 0x1a.
    std::snprintf(text, sizeof text, "0x%0*llx", width, static_cast<unsigned long long>(value));
    return text;
}

std::string lastComponent(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// If a key was recorded twice, the first entry wins.
std::optional<std::string> CrashReport::fact(const std::string& key) const {
    for (const auto& [name, value] : facts)
        if (name == key) return value;
    return std::nullopt;
}

std::string CrashReport::signalName(int signal) {
    switch (signal) {
        case SIGABRT: return "SIGABRT";
        case SIGILL: return "SIGILL";
        case SIGSEGV: return "SIGSEGV";
        case SIGFPE: return "SIGFPE";
        case SIGBUS: return "SIGBUS";
        case SIGTRAP: return "SIGTRAP";
        default: return "signal " + std::to_string(signal);
    }
}

std::optional<CrashReport> CrashReport::parse(const Data& bytes, Error* error) {
    // Fills in the caller's error if there is one and returns nothing, so each check below can
    // leave with one statement. On success the error is left untouched.
    auto fail = [&](const std::string& why) -> std::optional<CrashReport> {
        if (error) *error = damaged(why);
        return std::nullopt;
    };
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    CrashReport report;
    bool first = true, ended = false, sawSignal = false;
    while (!text.empty()) {
        auto newline = text.find('\n');
        // Even the end line needs its newline, so a write that stopped mid-line is noticed here.
        if (newline == std::string_view::npos) return fail("the last line is cut off");
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);
        if (first) {
            if (line != crashrecord::Magic) return fail("not a crash record");
            first = false;
            continue;
        }
        // Nothing may follow the end line, so two records joined together are refused.
        if (ended) return fail("bytes after the end");
        if (line == crashrecord::End) {
            ended = true;
            continue;
        }
        auto space = line.find(' ');
        std::string_view key = line.substr(0, space);
        // A line without a space is all key, with an empty value.
        std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (key == "signal") {
            auto number = decimal(value);
            // Checked as a long before the cast to int, so a huge number can't wrap into a
            // plausible signal.
            if (!number || *number <= 0 || *number > 64) return fail("bad signal");
            report.signal = static_cast<int>(*number);
            sawSignal = true;
        } else if (key == "code") {
            // An unreadable code becomes 0 and the rest of the report is kept; address and pid are
            // treated the same way.
            report.signalCode = static_cast<int>(decimal(value).value_or(0));
        } else if (key == "address") {
            report.faultAddress = hexNumber(value).value_or(0);
        } else if (key == "time") {
            auto dot = value.find('.');
            auto seconds = decimal(value.substr(0, dot));
            // The fraction is read as a whole count of microseconds, so the writer must pad it to
            // six digits: "12.000250" gives 12.00025, while "12.5" would give 12.000005.
            auto micros = dot == std::string_view::npos ? std::optional<long>(0) : decimal(value.substr(dot + 1));
            if (!seconds || !micros) return fail("bad time");
            report.time = Date{static_cast<double>(*seconds) + static_cast<double>(*micros) / 1e6};
        } else if (key == "pid") {
            report.processID = decimal(value).value_or(0);
        } else if (key == "fact") {
            auto equals = value.find('=');
            // Splits at the first '=', so "key=a=b" gives the value "a=b".
            if (equals == std::string_view::npos) return fail("bad fact");
            report.facts.emplace_back(std::string(value.substr(0, equals)), std::string(value.substr(equals + 1)));
        } else if (key == "exception") {
            report.exceptionName = std::string(value);
        } else if (key == "reason") {
            report.exceptionReason = std::string(value);
        } else if (key == "frame") {
            auto address = hexNumber(value);
            // A bad frame fails the whole record, since dropping it would leave a false call
            // stack.
            if (!address) return fail("bad frame");
            report.frames.push_back(*address);
        } else if (key == "module") {
            auto firstSpace = value.find(' ');
            // A missing first space is passed on as npos, so the one test below covers both
            // separators.
            auto secondSpace = firstSpace == std::string_view::npos ? firstSpace : value.find(' ', firstSpace + 1);
            if (secondSpace == std::string_view::npos) return fail("bad module");
            auto start = hexNumber(value.substr(0, firstSpace));
            auto end = hexNumber(value.substr(firstSpace + 1, secondSpace - firstSpace - 1));
            if (!start || !end || *end < *start) return fail("bad module");
            // The path is the rest of the line and may hold spaces: "0x1000 0x3000 /lib/a b.so"
            // keeps "/lib/a b.so".
            report.modules.push_back({*start, *end, std::string(value.substr(secondSpace + 1))});
        }
        // Lines of other kinds come from newer writers: skipped.
    }
    // Still set only if the loop never ran, which means there were no bytes at all.
    if (first) return fail("empty");
    if (!ended) return fail("no end line");
    // The signal is required because 0, the field's default, would otherwise pass for a recorded
    // value.
    if (!sawSignal) return fail("no signal");
    return report;
}

std::string CrashReport::textFormat() const {
    auto factOr = [this](const char* key) { return fact(key).value_or("Unknown"); };
    std::string out;
    out += "Process:         " + fact("AppName").value_or("Unknown") + " [" + std::to_string(processID) + "]\n";
    out += "Version:         " + factOr("AppVersion") + " (" + factOr("BuildVersion") + ")\n";
    out += "Date/Time:       " + time.description() + "\n";
    out += "OS Version:      " + factOr("SystemName") + " " + factOr("SystemVersion") + "\n";
    out += "Hardware Model:  " + factOr("Model") + "\n";
    out += "\n";
    out += "Exception Type:  " + signalName(signal) + " (" + std::to_string(signal) + ")\n";
    out += "Exception Codes: code " + std::to_string(signalCode) + " at " + hex(faultAddress, 16) + "\n";
    // The reason is printed only together with a name; a name without a reason shows empty quotes.
    if (exceptionName) {
        out += "\nApplication Specific Information:\n";
        out += "*** Terminating app due to uncaught exception '" + *exceptionName + "', reason: '" +
               exceptionReason.value_or("") + "'\n";
    }
    out += "\nCrashed Thread:\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Module* in = nullptr;
        // The end is exclusive, so a frame at a module's end address is not counted as inside it.
        // There is no early exit: if ranges overlap, the last match is used. For a module from
        // 0x1000 to 0x3000, frame 0x1a40 is printed with the start 0x1000 and the decimal offset
        // 2624.
        for (const auto& module : modules)
            if (frames[i] >= module.start && frames[i] < module.end) in = &module;
        char line[512];
        if (in)
            std::snprintf(line, sizeof line, "%-3zu %-30s %s %s + %llu\n", i, lastComponent(in->path).c_str(),
                          hex(frames[i], 16).c_str(), hex(in->start, 0).c_str(),
                          static_cast<unsigned long long>(frames[i] - in->start));
        else
            std::snprintf(line, sizeof line, "%-3zu %-30s %s\n", i, "???", hex(frames[i], 16).c_str());
        out += line;
    }
    out += "\nBinary Images:\n";
    // The last address shown is inclusive, hence the minus one: a module from 0x1000 to 0x3000 is
    // listed as 0x1000 - 0x2fff.
    for (const auto& module : modules)
        out += hex(module.start, 0) + " - " + hex(module.end - 1, 0) + " " + lastComponent(module.path) + " " +
               module.path + "\n";
    return out;
}

}  // namespace platform
