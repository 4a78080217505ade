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

    const std::string& sessionId() const { return sessionId_; }
    const std::string& deviceId() const { return deviceId_; }
    const std::string& dateTimeText() const { return dateTimeText_; }
    std::optional<std::string> personPDID() const;
    void setPersonPDID(std::optional<std::string> value);
    // The location record's JSON object, or none.
    std::optional<platform::Dictionary> location() const;
    void setLocation(std::optional<platform::Dictionary> value);
    // Where the current Wi-Fi network's name comes from (none: no Wi-Fi); without a source
    // the platform knows no name and the network text is "Cellular".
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
    std::string sessionId_;
    std::string deviceId_;
    std::string dateTimeText_;

    mutable std::mutex mutex_;
    std::optional<std::string> personPDID_;
    std::optional<platform::Dictionary> location_;
    std::function<std::optional<std::string>()> wifiNameSource_;
    platform::Array events_;
};

}  // namespace zova
