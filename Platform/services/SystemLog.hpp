#pragma once
// A channel of the system log, named by subsystem and category, at info or error level: what the
// platform's own log viewer shows, apart from the app's console (platform::Log).
//
// Entries go to the journal (sd_journal_sendv): the text is the MESSAGE field, the subsystem is
// SYSLOG_IDENTIFIER and ZOVA_SUBSYSTEM, the category ZOVA_CATEGORY. The text is only ever a field
// value, never a format, so "%" or "\n" in it reach the journal as they are. Where no journal
// accepts the entry, it goes to standard error as one line,
// "[level] subsystem/category: text", with line breaks and other control characters escaped so
// that outside text cannot start a line of its own. While a sink is installed
// (testing/SystemLogCapture.hpp) it receives every entry instead.
//
// Any thread; a channel is a small value and may be copied.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class SystemLog {
public:
    enum class Level { Info, Error };

    struct Entry {
        std::string_view subsystem;
        std::string_view category;
        Level level;
        std::string_view text;
    };
    // Called under the channel's lock: a sink must not write to a channel itself.
    using Sink = std::function<void(const Entry& entry)>;

    SystemLog(std::string subsystem, std::string category);

    void info(std::string_view text) const { write(Level::Info, text); }
    void error(std::string_view text) const { write(Level::Error, text); }
    void write(Level level, std::string_view text) const;

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    // Empty: the journal (or standard error) again.
    static void setSink(Sink sink);
    static const char* levelName(Level level);
    // The standard-error form of an entry, without the final line break.
    static std::string lineForStandardError(const Entry& entry);

private:
    std::string subsystem_;
    std::string category_;
};

}  // namespace platform
