/*
 * Sends each entry to the installed sink if there is one, else to the journal, and to standard
 * error as one escaped line when the journal send reports an error. write() makes that choice
 * while holding a mutex that setSink also takes, so a sink is not replaced while it runs. The
 * mutex and the sink are shared by all channels; a channel holds just its two names.
 */
#include "Platform/services/SystemLog.hpp"

#include <sys/uio.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <vector>

#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>

namespace platform {
namespace {

// Made at first use, so a channel that logs while another file's statics are being built still
// finds the mutex ready.
std::mutex& systemLogMutex() {
    static std::mutex mutex;
    return mutex;
}

SystemLog::Sink& systemLogSink() {
    static SystemLog::Sink sink;
    return sink;
}

// syslog priorities: 6 informational, 3 error.
const char* journalPriority(SystemLog::Level level) {
    return level == SystemLog::Level::Error ? "PRIORITY=3" : "PRIORITY=6";
}

bool sendToJournal(const SystemLog::Entry& entry) {
    std::string message = "MESSAGE=" + std::string(entry.text);
    std::string identifier = "SYSLOG_IDENTIFIER=" + std::string(entry.subsystem);
    std::string subsystem = "ZOVA_SUBSYSTEM=" + std::string(entry.subsystem);
    std::string category = "ZOVA_CATEGORY=" + std::string(entry.category);
    std::string priority = journalPriority(entry.level);
    // The iovecs point into the strings above, so these must stay alive and unchanged until the
    // send returns. Lengths are explicit, so a line break in the text stays inside its field.
    std::vector<iovec> fields;
    for (std::string* field : {&message, &priority, &identifier, &subsystem, &category})
        fields.push_back(iovec{field->data(), field->size()});
    return sd_journal_sendv(fields.data(), static_cast<int>(fields.size())) >= 0;
}

void appendEscaped(std::string& line, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    // Read as unsigned so that UTF-8 bytes from 0x80 up are not negative and pass through
    // unchanged.
    for (unsigned char c : text) {
        if (c == '\n') line += "\\n";
        else if (c == '\r') line += "\\r";
        else if (c == '\t') line += "\\t";
        else if (c == '\\') line += "\\\\";
        else if (c < 0x20 || c == 0x7f) {
            // Byte 0x1b becomes "\x1b": the high half gives hex[1], the low half hex[11].
            line += "\\x";
            line += hex[c >> 4];
            line += hex[c & 0xf];
        } else {
            line += static_cast<char>(c);
        }
    }
}

}  // namespace

SystemLog::SystemLog(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

void SystemLog::write(Level level, std::string_view text) const {
    Entry entry{subsystem_, category_, level, text};
    std::lock_guard lock(systemLogMutex());
    if (const Sink& sink = systemLogSink()) {
        sink(entry);
        return;
    }
    if (sendToJournal(entry)) return;
    std::string line = lineForStandardError(entry);
    line += '\n';
    // One write, so that entries of two threads never interleave.
    (void)!::write(STDERR_FILENO, line.data(), line.size());
}

void SystemLog::setSink(Sink sink) {
    std::lock_guard lock(systemLogMutex());
    systemLogSink() = std::move(sink);
}

const char* SystemLog::levelName(Level level) {
    return level == Level::Error ? "error" : "info";
}

std::string SystemLog::lineForStandardError(const Entry& entry) {
    std::string line = "[";
    line += levelName(entry.level);
    line += "] ";
    appendEscaped(line, entry.subsystem);
    line += '/';
    appendEscaped(line, entry.category);
    line += ": ";
    appendEscaped(line, entry.text);
    return line;
}

}  // namespace platform
