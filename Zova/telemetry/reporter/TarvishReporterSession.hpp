#pragma once
// The open session record: what the session metadata upload describes, and the JSON objects of
// the recorded events until a batch takes them out. Appending, emptying and reading the events
// hold the record's own lock.

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Zova/telemetry/reporter/TarvishReporterLocation.hpp"

namespace zova {

class TarvishReporterDevice;
class TarvishReporterEvent;

class TarvishReporterSession {
public:
    static constexpr const char* ReporterVersion = "1.1";

    // `device` is the facts the record reads (the shared ones in the app).
    TarvishReporterSession(std::string sessionId, const TarvishReporterDevice& device);

    // Worked out once per process: short version, else build version, else "unknown".
    static std::string appVersion();

    std::string sessionId() const;
    void setSessionId(std::string value);
    const std::string& deviceId() const { return deviceId_; }
    const std::string& dateTimeText() const { return dateTimeText_; }
    std::optional<std::string> personPDID() const;
    void setPersonPDID(std::optional<std::string> value);
    std::optional<TarvishReporterLocation> location() const;
    void setLocation(std::optional<TarvishReporterLocation> value);
    // Where the current Wi-Fi network's name comes from (none: no Wi-Fi); the platform's
    // captive-network information unless set.
    void setWiFiNameSource(std::function<std::optional<std::string>()> source);

    void addEvent(const TarvishReporterEvent& event);
    void removeAllEvents();
    // The envelope of the events held now, which leave the record in the same step: an event
    // added meanwhile stays for the next batch.
    platform::Dictionary takeEvents();
    std::size_t eventCount() const;
    // The session metadata upload's body; the events are not part of it.
    platform::Dictionary jsonValue() const;
    // {"sessionId", "movosEvents"}, or {} without events.
    platform::Dictionary eventsJsonValue() const;

private:
    const TarvishReporterDevice& device_;
    std::string appVersion_;
    std::string deviceId_;
    std::string dateTimeText_;

    mutable std::mutex mutex_;
    std::string sessionId_;
    std::optional<std::string> personPDID_;
    std::optional<TarvishReporterLocation> location_;
    std::function<std::optional<std::string>()> wifiNameSource_;
    platform::Array events_;
};

}  // namespace zova
