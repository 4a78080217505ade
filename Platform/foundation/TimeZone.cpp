/*
 * Turns zone identifiers into offsets, daylight saving state and short names. Identifiers that
 * gmtOffset() can read are worked out by arithmetic, and the others are looked up in ICU. Two
 * process-wide values, the default zone and the kept system zone, have a mutex each, and no
 * function holds both at once.
 */
#include "Platform/foundation/TimeZone.hpp"

#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

#include "Platform/foundation/ASCIIText.hpp"
#include "Platform/foundation/internal/ICUTimeZone.hpp"
#include "Platform/foundation/internal/ICUText.hpp"

namespace platform {
namespace {

using internal::utf8;

// Guards defaultZone, where an empty value means that the system's zone applies.
std::mutex defaultMutex;
std::optional<TimeZone> defaultZone;

using ASCIIText::isDigit;

// Seconds east of GMT of "GMT", "UTC", "GMT+2", "GMT+0200", "GMT-05:30", "UTC+1"; nothing for
// any other text.
std::optional<int> gmtOffset(std::string_view id) {
    if (!id.starts_with("GMT") && !id.starts_with("UTC")) return std::nullopt;
    std::string_view rest = id.substr(3);
    if (rest.empty()) return 0;
    if (rest[0] != '+' && rest[0] != '-') return std::nullopt;
    int sign = rest[0] == '-' ? -1 : 1;
    rest.remove_prefix(1);
    std::string digits;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // A colon counts only after the one or two hour digits. Once it is skipped, i runs ahead
        // of digits.size(), so a second colon is refused.
        if (rest[i] == ':' && (i == 1 || i == 2) && digits.size() == i) continue;
        if (!isDigit(rest[i])) return std::nullopt;
        digits.push_back(rest[i]);
    }
    int hours = 0, minutes = 0;
    if (digits.size() == 1 || digits.size() == 2) {
        hours = std::stoi(digits);
    } else if (digits.size() == 3 || digits.size() == 4) {
        // The last two digits are the minutes: "5:30" arrives as "530" and gives 5 * 3600 + 30 *
        // 60 = 19800.
        hours = std::stoi(digits.substr(0, digits.size() - 2));
        minutes = std::stoi(digits.substr(digits.size() - 2));
    } else {
        return std::nullopt;
    }
    if (hours > 18 || minutes > 59) return std::nullopt;
    return sign * (hours * 3600 + minutes * 60);
}

std::string offsetIdentifier(int seconds) {
    if (seconds == 0) return "GMT";
    // The sign is taken off first so that division and remainder work on a positive number: -19800
    // gives "GMT-0530".
    int magnitude = seconds < 0 ? -seconds : seconds;
    char text[16];
    std::snprintf(text, sizeof text, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', magnitude / 3600 % 100,
                  magnitude / 60 % 60);
    return text;
}

std::mutex systemMutex;
std::optional<TimeZone> systemZoneCache;

// "Europe/Paris" from "/usr/share/zoneinfo/Europe/Paris" (also "posix/" and "right/" trees).
std::optional<TimeZone> zoneOfPath(std::string_view path) {
    constexpr std::string_view Folder = "zoneinfo/";
    // The last "zoneinfo/" counts, so folders of that name further up the path do no harm.
    auto at = path.rfind(Folder);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view name = path.substr(at + Folder.size());
    for (std::string_view tree : {"posix/", "right/"})
        if (name.starts_with(tree)) name.remove_prefix(tree.size());
    return TimeZone::named(name);
}

TimeZone readSystemZone() {
    // An empty TZ is treated like an unset one. A value that names no zone does not end the
    // search; the next source is tried.
    if (const char* variable = std::getenv("TZ"); variable && *variable) {
        std::string_view text = variable;
        if (text.front() == ':') text.remove_prefix(1);
        if (!text.empty()) {
            if (auto zone = TimeZone::named(text)) return *zone;
            if (auto zone = zoneOfPath(text)) return *zone;
        }
    }
    std::error_code error;
    // The error_code overload does not throw when /etc/localtime is missing or is a plain file
    // rather than a link.
    auto target = std::filesystem::read_symlink("/etc/localtime", error);
    if (!error) {
        if (auto zone = zoneOfPath(target.string())) return *zone;
    }
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (host) host->getID(id);
    std::string text = utf8(id);
    // "Etc/Unknown" is ICU's identifier for a zone it could not determine.
    if (text.empty() || text == "Etc/Unknown") return TimeZone::gmt();
    return TimeZone::named(text).value_or(TimeZone::gmt());
}

TimeZone systemZone() {
    // The lock stays held during the read, so threads that arrive together cause one read.
    // std::mutex is not recursive, so readSystemZone() must not call back into systemZone().
    std::lock_guard lock(systemMutex);
    if (!systemZoneCache) systemZoneCache = readSystemZone();
    return *systemZoneCache;
}

}  // namespace

namespace internal {

std::unique_ptr<icu::TimeZone> icuTimeZone(const TimeZone& zone) {
    const std::string& id = zone.identifier();
    icu::UnicodeString name = icu::UnicodeString::fromUTF8(id);
    // SimpleTimeZone counts in milliseconds: "GMT+0200" gives 7200 * 1000. The caller owns the
    // zone returned on either path.
    if (auto offset = gmtOffset(id)) return std::make_unique<icu::SimpleTimeZone>(*offset * 1000, name);
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(name));
}

}  // namespace internal

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
    if (auto offset = gmtOffset(identifier)) {
        // These two names keep their spelling. Other offset forms are normalised, so "UTC+1" and
        // "GMT+1" both become "GMT+0100" and compare equal.
        if (identifier == "GMT" || identifier == "UTC") return TimeZone(std::string(identifier));
        return forSecondsFromGMT(*offset);
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString canonical;
    UBool isSystem = false;
    // The length is passed along because a string_view need not end in a NUL.
    icu::TimeZone::getCanonicalID(icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(), static_cast<int32_t>(identifier.size()))),
                                  canonical, isSystem, status);
    // ICU also accepts custom "GMT" style identifiers, which it reports as not being system zones;
    // those are refused here.
    if (U_FAILURE(status) || !isSystem) return std::nullopt;
    // The identifier is kept as given, not in its canonical form, so two aliases of one zone
    // compare unequal.
    return TimeZone(std::string(identifier));
}

TimeZone TimeZone::forSecondsFromGMT(int seconds) { return TimeZone(offsetIdentifier(seconds)); }

TimeZone TimeZone::gmt() { return TimeZone("GMT"); }

TimeZone TimeZone::defaultTimeZone() {
    {
        // The inner block releases this mutex before systemZone() takes its own.
        std::lock_guard lock(defaultMutex);
        if (defaultZone) return *defaultZone;
    }
    return systemZone();
}

TimeZone TimeZone::systemTimeZone() { return systemZone(); }

void TimeZone::resetSystemTimeZone() {
    std::lock_guard lock(systemMutex);
    systemZoneCache.reset();
}

void TimeZone::setDefault(const std::optional<TimeZone>& zone) {
    std::lock_guard lock(defaultMutex);
    defaultZone = zone;
}

int TimeZone::secondsFromGMT(Date date) const {
    if (auto offset = gmtOffset(identifier_)) return *offset;
    auto zone = internal::icuTimeZone(*this);
    std::int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes milliseconds, and false says that the time is in GMT, not local. In summer Berlin
    // gives raw 3600000 and dst 3600000, which makes 7200 seconds.
    zone->getOffset(date.timeIntervalSince1970 * 1000.0, false, raw, dst, status);
    return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

bool TimeZone::isDaylightSavingTime(Date date) const {
    if (gmtOffset(identifier_)) return false;
    auto zone = internal::icuTimeZone(*this);
    std::int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(date.timeIntervalSince1970 * 1000.0, false, raw, dst, status);
    return U_SUCCESS(status) && dst != 0;
}

std::string TimeZone::abbreviation(Date date) const {
    if (identifier_ == "GMT" || identifier_ == "UTC") return identifier_;
    // "O" is the short localized GMT form ("GMT+2", "GMT-5:30"); "z" the short specific name,
    // which English gives as "GMT+1" style where it has no common abbreviation.
    icu::UnicodeString pattern = gmtOffset(identifier_) ? "O" : "z";
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(pattern, icu::Locale("en_US"), status);
    if (U_FAILURE(status)) return identifier_;
    // The format takes ownership of the zone, hence the release().
    format.adoptTimeZone(internal::icuTimeZone(*this).release());
    icu::UnicodeString text;
    format.format(date.timeIntervalSince1970 * 1000.0, text);
    return utf8(text);
}

}  // namespace platform
