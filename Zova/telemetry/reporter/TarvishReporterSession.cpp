/*
 * Collects a session's events and describes the session as JSON. addEvent stores each event as a
 * finished object; takeEvents hands over the batch and empties the store, while eventsJsonValue
 * copies it and leaves it in place. jsonValue builds the metadata from facts fixed at
 * construction, values set later and the device's current facts. One mutex guards the changeable
 * fields; the JSON is put together from copies after it is released.
 */
#include "Zova/telemetry/reporter/TarvishReporterSession.hpp"

#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/services/CaptiveNetwork.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Zova/telemetry/reporter/TarvishReporterDevice.hpp"
#include "Zova/telemetry/reporter/TarvishReporterEvent.hpp"

namespace zova {

namespace {

// The organisation's own networks: a setting of the build, in the app information.
std::vector<std::string> corporateWiFiNames() {
    std::vector<std::string> names;
    const platform::Value* list = platform::Bundle::main()->infoDictionary().find(TarvishReporterDevice::CorporateWiFiNamesInfoKey);
    if (list && list->array()) {
        // Entries that aren't text are skipped, and a missing or non-array setting gives an empty
        // list.
        for (const platform::Value& name : *list->array()) {
            if (name.text()) names.push_back(*name.text());
        }
    }
    return names;
}

// The first supported interface's network name, as the captive-network information gives it.
std::optional<std::string> platformWiFiName() {
    for (const std::string& interfaceName : platform::CaptiveNetwork::supportedInterfaces()) {
        auto name = platform::CaptiveNetwork::currentNetworkName(interfaceName);
        if (name && !name->empty()) return name;
    }
    return std::nullopt;
}

}  // namespace

// The device facts hold a mutex and can't be copied, so the session refers to the caller's object,
// which must outlive it. The version, device id and start time are fixed here.
TarvishReporterSession::TarvishReporterSession(std::string sessionId, const TarvishReporterDevice& device)
    : device_(device),
      appVersion_(appVersion()),
      deviceId_(device.deviceID()),
      dateTimeText_(TarvishReporterEvent::stringFromDate(platform::Clock::shared().now())),
      sessionId_(std::move(sessionId)),
      wifiNameSource_(platformWiFiName) {}

std::string TarvishReporterSession::sessionId() const {
    std::lock_guard lock(mutex_);
    return sessionId_;
}

void TarvishReporterSession::setSessionId(std::string value) {
    std::lock_guard lock(mutex_);
    sessionId_ = std::move(value);
}

std::string TarvishReporterSession::appVersion() {
    static const std::string version = [] {
        const auto bundle = platform::Bundle::main();
        // The short version wins, then the bundle's version key, then "unknown"; an empty string
        // counts as missing. The result is computed once and kept for the process.
        if (auto shortVersion = bundle->shortVersionString(); shortVersion && !shortVersion->empty()) return *shortVersion;
        const platform::Value* build = bundle->infoDictionary().find(platform::Bundle::VersionKey);
        if (build && build->text() && !build->text()->empty()) return *build->text();
        return std::string("unknown");
    }();
    return version;
}

std::optional<std::string> TarvishReporterSession::personPDID() const {
    std::lock_guard lock(mutex_);
    return personPDID_;
}

void TarvishReporterSession::setPersonPDID(std::optional<std::string> value) {
    std::lock_guard lock(mutex_);
    personPDID_ = std::move(value);
}

std::optional<TarvishReporterLocation> TarvishReporterSession::location() const {
    std::lock_guard lock(mutex_);
    return location_;
}

void TarvishReporterSession::setLocation(std::optional<TarvishReporterLocation> value) {
    std::lock_guard lock(mutex_);
    location_ = std::move(value);
}

void TarvishReporterSession::setWiFiNameSource(std::function<std::optional<std::string>()> source) {
    std::lock_guard lock(mutex_);
    wifiNameSource_ = std::move(source);
}

// The event is frozen into JSON at this call, so its action, visible time and tag must be set
// before; later setter calls don't reach the stored record.
void TarvishReporterSession::addEvent(const TarvishReporterEvent& event) {
    // Built outside the lock: the record stores JSON objects, made once.
    platform::Value json(event.jsonValue());
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(json));
}

void TarvishReporterSession::removeAllEvents() {
    std::lock_guard lock(mutex_);
    events_ = platform::Array();
}

platform::Dictionary TarvishReporterSession::takeEvents() {
    platform::Array events;
    std::string sessionId;
    {
        std::lock_guard lock(mutex_);
        // Events and id are taken under one lock, so the batch carries the id in force at that
        // moment. With three events stored, this call returns all three and the next returns an
        // empty dictionary; the caller then holds the batch and the session keeps nothing of it.
        events.swap(events_);
        sessionId = sessionId_;
    }
    if (events.empty()) return {};
    return platform::Dictionary{{"sessionId", std::move(sessionId)}, {"movosEvents", std::move(events)}};
}

std::size_t TarvishReporterSession::eventCount() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

platform::Dictionary TarvishReporterSession::jsonValue() const {
    std::optional<std::string> person;
    std::optional<TarvishReporterLocation> location;
    std::function<std::optional<std::string>()> wifiName;
    {
        std::lock_guard lock(mutex_);
        person = personPDID_;
        location = location_;
        // Only the function is copied here; it runs after the lock is released, so a source that
        // calls back into the session doesn't deadlock.
        wifiName = wifiNameSource_;
    }
    std::string network;
    (void)TarvishReporterDevice::networkText(wifiName ? wifiName() : std::nullopt, corporateWiFiNames(), &network);
    platform::Dictionary json;
    // Read at each call, so a model or OS version filled in by the remote configuration shows up.
    json.set("deviceDetails", device_.deviceInfo());
    json.set("connectivity", network.empty() ? std::string("Unknown") : network);
    if (location) json.set("location", location->jsonValue());
    json.set("appVersion", appVersion_);
    json.set("deviceId", deviceId_);
    json.set("crashed", false);
    json.set("tarvishReporterVersion", ReporterVersion);
    json.set("dateTimeText", dateTimeText_);
    json.set("pdPersonId", person && !person->empty() ? *person : device_.deviceID());
    json.set("carrier", device_.carrierInfo());
    json.set("MovosAccessibility", device_.accessibilityInfo());
    return json;
}

platform::Dictionary TarvishReporterSession::eventsJsonValue() const {
    platform::Array events;
    std::string sessionId;
    {
        std::lock_guard lock(mutex_);
        // A copy, not a swap: the stored events stay until takeEvents or removeAllEvents clears
        // them.
        events = events_;
        sessionId = sessionId_;
    }
    if (events.empty()) return {};
    return platform::Dictionary{{"sessionId", std::move(sessionId)}, {"movosEvents", std::move(events)}};
}

}  // namespace zova
