#pragma once
// What the demo prints of the app's state: the environment and the device, the learner, the stored record, the texts, the
// configuration keys, the assets by type, collections, programs, Discover's counts, points and
// badges, the telemetry session. Everything is read from the store, the archives and the
// session as the sign-in left them; nothing here asks the back end. Main thread only.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "Zova/demo/DemoAnswer.hpp"

namespace platform {
struct Error;
class Value;
}  // namespace platform

namespace zova {

class NUVPersistentStore;

class DemoReport {
public:
    // The device locale whose texts the sign-in screen shows, and the display text printed.
    static constexpr const char* PreloginLocaleCode = "en_US";
    static constexpr const char* ShownTextKey = "NUV.HOME.TITLE";

    // An error's text, domain, code and HTTP status where a response failed.
    static std::string describe(const platform::Error& error);
    // A value as printed: "(none)" when absent.
    static std::string shown(const std::optional<platform::Value>& value);
    static std::string shown(const std::optional<std::string>& text);
    static std::string shown(const std::optional<std::int64_t>& number);
    static std::string joined(const std::vector<std::string>& items);

    // The build's version, the back end of its environment and its hosts, the public pages and
    // what the app knows of the device.
    static void printEnvironment(std::ostream& out);
    // The telemetry reporter's service and session (it is enabled).
    static void printTelemetryReporter(std::ostream& out);
    // The signed-in learner and the stored record; an error when the session holds none or the
    // record does not read back as that learner.
    static DemoStepError printSignedIn(std::ostream& out);
    static void printConfiguration(std::ostream& out);
    // The learner's display texts by locale, and one text looked up in the preferred locale.
    static void printDisplayTexts(std::ostream& out, const std::vector<std::string>& localeCodes);
    static void printStoredAssets(std::ostream& out, std::int64_t learnerID);
    static void printCollections(std::ostream& out, std::int64_t learnerID);
    static void printPrograms(std::ostream& out);
    static void printDiscover(std::ostream& out);
    // Badges defined, training events, streaks and registered devices.
    static void printRequiredRest(std::ostream& out, NUVPersistentStore& store);
    // Other learners of the device idle past the configured days (their data is deleted).
    static void printInactiveLearners(std::ostream& out);
    // The support categories of the locale and what is left of the last crash.
    static void printNonCriticalRest(std::ostream& out, const std::optional<std::string>& locale);
    // Points, level, the stored award history, badges earned and the leaderboards.
    static void printAchievements(std::ostream& out, double timeout);
};

}  // namespace zova
