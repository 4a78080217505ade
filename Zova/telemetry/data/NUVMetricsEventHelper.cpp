/*
 * Computes the salted SHA-1 of an event, turns stored events into dictionaries for the upload, and
 * tracks runs of days on which a learner opened the app. The three jobs share no data. The run is
 * a small record in the user defaults, read and rewritten by
 * checkForAppOpenXDaysConsecutivelyEvent through the methods after it. That check compares
 * calendar days, not elapsed hours, so the helpers at the top turn moments into day numbers and
 * back into year, month and day.
 */
#include "Zova/telemetry/data/NUVMetricsEventHelper.hpp"

#include <cmath>
#include <cctype>
#include <mutex>

#include "Platform/foundation/Encoding.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {
namespace {

constexpr std::size_t SaltLength = 40;
constexpr double SecondsPerDay = 86400;

std::optional<std::string> salt() {
    auto value = platform::Bundle::main()->infoDictionary()[NUVMetricsEventHelper::SaltKey].textValue();
    // The length is tested first, then each character until one fails. The cast matters because
    // std::isxdigit is undefined for a negative char.
    bool valid = value && value->size() == SaltLength;
    for (std::size_t i = 0; valid && i < value->size(); ++i)
        valid = std::isxdigit(static_cast<unsigned char>((*value)[i])) != 0;
    if (valid) return value;
    static std::once_flag reported;
    std::call_once(reported, [] {
        platform::Log::error("metrics", std::string("the build setting ") + NUVMetricsEventHelper::SaltKey +
                                            " is missing or not 40 hexadecimal digits; events are stored without a checksum");
    });
    return std::nullopt;
}

// A moment as the wall clock of a zone shows it: the Gregorian day (days since 1970-01-01) and
// the seconds into that day.
struct WallTime {
    std::int64_t day;
    double second;
    // Compares the members in declaration order, so the day must stay ahead of the second for
    // earlier and later to come out right.
    auto operator<=>(const WallTime&) const = default;
};

WallTime wallTime(platform::Date date, const platform::TimeZone& zone) {
    double local = date.timeIntervalSince1970 + zone.secondsFromGMT(date);
    // Rounds down rather than towards zero, so moments before 1970 get the right day: one second
    // before the epoch is day -1, second 86399.
    double day = std::floor(local / SecondsPerDay);
    return {static_cast<std::int64_t>(day), local - day * SecondsPerDay};
}

struct CivilDate {
    std::int64_t year;
    int month;  // 1-12
    int day;    // 1-31
};

// The proleptic Gregorian calendar's conversions, from H. Hinnant's date algorithms.
std::int64_t daysFromCivil(CivilDate date) {
    // The year is counted from March, which puts a leap day at its very end; January and February
    // belong to the year before.
    std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
    // Integer division truncates towards zero, so negative years are shifted first to round down:
    // year -1 falls in era -1, not 0.
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    std::int64_t yearOfEra = year - era * 400;
    // Days since 1 March. January is month 10 here: (153 * 10 + 2) / 5 = 306 days come before it.
    std::int64_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 moves day zero to 1970-01-01. That date
    // gives 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    std::int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters on an era's final day:
    // 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

int daysInMonth(std::int64_t year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

// The wall time `months` calendar months after `from`, the day of the month clamped to the
// target month's length.
WallTime addingMonths(WallTime from, std::int64_t months) {
    CivilDate date = civilFromDays(from.day);
    std::int64_t index = date.year * 12 + (date.month - 1) + months;
    // Rounds down for negative indexes as well, so the month stays within 1-12: index -1 is month
    // 12 of year -1.
    std::int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
    int month = static_cast<int>(index - year * 12) + 1;
    int day = std::min(date.day, daysInMonth(year, month));
    return {daysFromCivil({year, month, day}), from.second};
}

// The day part of the calendar difference from `from` to `to` in the units year, month and day:
// whole months are taken first, then the whole days left. Zero when `to` is not later.
std::int64_t dayPartOfDifference(WallTime from, WallTime to) {
    if (to <= from) return 0;
    CivilDate start = civilFromDays(from.day);
    CivilDate end = civilFromDays(to.day);
    // This counts month boundaries, which can be one too many, so the loop steps back until the
    // anchor is not after `to`. From 31 January to 1 March it starts at 2 and ends at 1, with the
    // anchor on the last day of February.
    std::int64_t months = (end.year - start.year) * 12 + (end.month - start.month);
    while (months > 0 && addingMonths(from, months) > to) --months;
    WallTime anchor = addingMonths(from, months);
    std::int64_t days = to.day - anchor.day;
    // A day begun but not completed does not count: from Monday 22:00 to Wednesday 09:00 is 1, not
    // 2.
    if (days > 0 && to.second < anchor.second) --days;
    return days;
}

// The check and its update are one step, so two launches at once count once.
std::mutex& launchRecordMutex() {
    static std::mutex mutex;
    return mutex;
}

void storeLaunchRecord(const std::string& key, platform::Dictionary record) {
    (void)platform::UserDefaults::standard().set(key, platform::Value(std::move(record)));
}

// A missing or non-numeric entry reads as 0, which as a timestamp means the start of 1970.
double number(const platform::Dictionary& record, const char* key) {
    return record[key].numberValue().value_or(0);
}

std::int64_t milliseconds(double seconds) {
    double value = seconds * 1000;
    // The bounds lie just inside the 64-bit range, since converting a double beyond it is
    // undefined. NaN fails both comparisons and gives 0 too. Fractions are cut off: 1.2345 seconds
    // become 1234.
    return value > -9.2e18 && value < 9.2e18 ? static_cast<std::int64_t>(value) : 0;
}

}  // namespace

std::optional<std::string> NUVMetricsEventHelper::saltedChecksumForEvent(const std::optional<std::string>& name,
                                                                        std::string_view uuid,
                                                                        std::string_view timestamp) {
    auto secret = salt();
    if (!secret) return std::nullopt;
    std::string text = name.value_or("");
    text += *secret;
    text += uuid;
    text += timestamp;
    platform::Data digest = platform::Digest::sha1(text);
    if (digest.size() != 20) return std::nullopt;
    return platform::Hex::encode(digest);
}

// Null entries are skipped, so the result can be shorter than the input and positions need not
// match.
platform::Array NUVMetricsEventHelper::prepareEvents(const std::vector<std::shared_ptr<NUVEventUserData>>& events) {
    platform::Array prepared;
    prepared.reserve(events.size());
    for (const auto& event : events)
        if (event) prepared.emplace_back(dictionaryWithEvent(*event));
    return prepared;
}

platform::Dictionary NUVMetricsEventHelper::dictionaryWithEvent(const NUVEventUserData& event) {
    const platform::Date now = platform::Clock::shared().now();
    const platform::TimeZone zone = platform::TimeZone::defaultTimeZone();
    platform::Dictionary dictionary;
    if (auto name = event.name()) dictionary.set("eventName", *name);
    std::int64_t timestamp = event.timestamp().value_or(0);
    dictionary.set("timestamp", static_cast<double>(timestamp));
    // A missing timestamp was read as 0 above and gets no "timestampGMT". Otherwise milliseconds
    // are rounded to seconds and the zone's present offset is subtracted: 10000500 with an offset
    // of 3600 gives 10001 - 3600 = 6401.
    if (timestamp != 0)
        dictionary.set("timestampGMT", std::llround(static_cast<double>(timestamp) / 1000.0) - zone.secondsFromGMT(now));
    dictionary.set("timeZone", zone.abbreviation(now));
    auto reachability = NUVReachabilityController::sharedController();
    if (reachability->isNetworkAvailable())
        dictionary.set("dataConnection", reachability->currentReachabilityStatus() == 2 ? "WIFI" : "cellular");
    if (auto checksum = event.checksum()) dictionary.set("checksum", *checksum);
    if (auto trainingMode = event.isTrainingMode()) dictionary.set("trainingMode", *trainingMode);
    if (auto sessionID = event.sessionID()) dictionary.set("sessionID", *sessionID);
    if (auto uuid = event.uuid()) dictionary.set("UUID", *uuid);
    // The attributes are stored as JSON text. Text that does not parse, or is not an object, adds
    // nothing, and the event keeps its fixed keys. This step must stay last for the event's own
    // values to win.
    if (auto attributes = event.attributes()) {
        auto parsed = platform::JSON::parse(*attributes);
        if (parsed && parsed->dictionary())
            for (const auto& [key, value] : *parsed->dictionary()) dictionary.set(key, value);
    }
    return dictionary;
}

// A run starts with count 1, and a launch on each following day raises it to 2, 3 and 4. The next
// day finds 4, returns the attributes and stores 5; the day after that finds 5 and starts a new
// run at 1.
std::optional<platform::Dictionary> NUVMetricsEventHelper::checkForAppOpenXDaysConsecutivelyEvent(std::int64_t type) {
    if (type != NUVMetricsEvent::AppLaunchedEvent && type != NUVMetricsEvent::AppEnteredForegroundEvent)
        return std::nullopt;
    if (!appLaunchDataKey()) return std::nullopt;
    // Held until the return. The record methods called below take no lock themselves and must not
    // start to, because std::mutex cannot be locked twice by one thread.
    std::lock_guard lock(launchRecordMutex());
    auto record = retriveAppLaunchInfo();
    if (!record) {
        createNewAppLanchInfo();
        return std::nullopt;
    }
    const platform::Date now = platform::Clock::shared().now();
    const platform::TimeZone zone = platform::TimeZone::defaultTimeZone();
    // The stored moment is read in the present zone, like the current one, so both day numbers are
    // comparable even if the zone has changed since.
    WallTime last = wallTime(platform::Date{number(*record, LastLaunchedTimestampKey)}, zone);
    WallTime today = wallTime(now, zone);
    // Only the day numbers count: 23:50 and 00:10 the next morning are consecutive.
    if (last.day == today.day - 1) {
        auto count = (*record)[CountKey].wholeNumberValue().value_or(0);
        if (count == ConsecutiveDays - 1) {
            auto attributes = createAttributesForAppOpenXDaysConsecutivelyEvent();
            // Storing today's date as well keeps a second launch today from reporting the run
            // again.
            incrementAppLaunchInfoDate(now);
            return attributes;
        }
        if (count < ConsecutiveDays - 1)
            incrementAppLaunchInfoDate(now);
        else
            createNewAppLanchInfo();
        return std::nullopt;
    }
    if (dayPartOfDifference(last, today) >= 2) createNewAppLanchInfo();
    return std::nullopt;
}

std::optional<std::string> NUVMetricsEventHelper::appLaunchDataKey() {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) return std::nullopt;
    return std::string(OldAppLaunchDataKey) + "-" + std::to_string(*learnerID);
}

std::optional<platform::Dictionary> NUVMetricsEventHelper::retriveAppLaunchInfo() {
    auto key = appLaunchDataKey();
    if (!key) return std::nullopt;
    auto& defaults = platform::UserDefaults::standard();
    // The old record replaces whatever the learner's key holds. It is removed after the copy, so a
    // learner who signs in later does not inherit it.
    if (auto old = defaults.object(OldAppLaunchDataKey); old && old->dictionary()) {
        (void)defaults.set(*key, *old);
        (void)defaults.remove(OldAppLaunchDataKey);
    }
    auto record = defaults.object(*key);
    if (!record || !record->dictionary()) return std::nullopt;
    return *record->dictionary();
}

void NUVMetricsEventHelper::createNewAppLanchInfo() {
    auto key = appLaunchDataKey();
    if (!key) return;
    // This clears the old key too; otherwise the next read would move its record over the new one.
    removeAppLaunchInfo();
    double now = platform::Clock::shared().now().timeIntervalSince1970;
    storeLaunchRecord(*key, {{CountKey, 1}, {LastLaunchedTimestampKey, now}, {FromDateKey, now}});
}

void NUVMetricsEventHelper::incrementAppLaunchInfoDate(platform::Date date) {
    auto key = appLaunchDataKey();
    auto record = retriveAppLaunchInfo();
    if (!key || !record) return;
    // Only the count and the last launch change; "fromDate" keeps the start of the run for the
    // attributes.
    record->set(CountKey, (*record)[CountKey].wholeNumberValue().value_or(0) + 1);
    record->set(LastLaunchedTimestampKey, date.timeIntervalSince1970);
    storeLaunchRecord(*key, std::move(*record));
}

void NUVMetricsEventHelper::removeAppLaunchInfo() {
    auto& defaults = platform::UserDefaults::standard();
    (void)defaults.remove(OldAppLaunchDataKey);
    // The old key goes even when nobody is signed in, while the learner's own key needs an ID.
    if (auto key = appLaunchDataKey()) (void)defaults.remove(*key);
}

platform::Dictionary NUVMetricsEventHelper::createAttributesForAppOpenXDaysConsecutivelyEvent() {
    auto record = retriveAppLaunchInfo().value_or(platform::Dictionary{});
    // The constant is used because the stored count is still 4 when the check calls this. Without
    // a record, "fromDate" is 0.
    return {{"noOfDays", ConsecutiveDays},
            {FromDateKey, milliseconds(number(record, FromDateKey))},
            {"toDate", NUVDateAdditions::currentTimeInMilliseconds()}};
}

}  // namespace zova
