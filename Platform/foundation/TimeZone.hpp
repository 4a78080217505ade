#pragma once
// Time zones: named (IANA identifiers) or a fixed offset from GMT, and the process's default zone.
// The system's zone is read once and kept until resetSystemTimeZone(); the next read looks afresh
// at $TZ (a name, ":name" or a path under a zoneinfo folder), then at where /etc/localtime points,
// then asks ICU. Tests change $TZ and reset.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace platform {

class TimeZone {
public:
    // An IANA identifier ("Europe/Berlin"), "GMT"/"UTC", or "GMT+0200"/"GMT-05:30" style offsets;
    // nothing for an unknown name.
    [[nodiscard]] static std::optional<TimeZone> named(std::string_view identifier);
    // A fixed offset, e.g. 7200 for two hours east of GMT (identifier "GMT+0200").
    static TimeZone forSecondsFromGMT(int seconds);
    static TimeZone gmt();

    // The process's default zone: the one last set, else the system's own ($TZ or /etc/localtime).
    static TimeZone defaultTimeZone();
    // The system's zone, as last read.
    static TimeZone systemTimeZone();
    // Drops the kept system zone: the next systemTimeZone() (or defaultTimeZone() without a
    // default set) reads it again.
    static void resetSystemTimeZone();
    // Nothing goes back to the system's zone.
    static void setDefault(const std::optional<TimeZone>& zone);

    const std::string& identifier() const { return identifier_; }
    int secondsFromGMT(Date date) const;
    // Short name at that date: "GMT+2" for a fixed offset, "GMT" for GMT, else the zone's short
    // English name ("EDT" for America/New_York; "GMT+2" for Europe/Berlin, which English names
    // by offset).
    std::string abbreviation(Date date) const;
    bool isDaylightSavingTime(Date date) const;

    bool operator==(const TimeZone&) const = default;

private:
    explicit TimeZone(std::string identifier) : identifier_(std::move(identifier)) {}
    std::string identifier_;  // one that ICU accepts
};

}  // namespace platform
