#pragma once
// Demo tooling for the windowed app: `Zova --window --open-event 5101` asks the back end for the
// event once the learner is signed in and the main screen shows, and presents the event detail of
// the "Discover" scene ("SBIDEventDetailViewController") in a navigation controller over it; an
// event the store does not hold then opens nothing and logs one line. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

namespace zova {

class NUVTrainingEvent;

class DemoOpenEvent {
public:
    DemoOpenEvent() = delete;

    static constexpr const char* Option = "--open-event";
    static constexpr const char* LogCategory = "demo";
    static constexpr const char* ScreenIdentifier = "SBIDEventDetailViewController";

    // Takes "--open-event <ID>" out of the arguments (DemoOpenAsset::takeIDOption).
    static std::optional<std::int64_t> takeOption(std::vector<std::string>& args, std::string* error);
    // The scene's event detail showing the event (view not loaded); none when the scene has no
    // such screen.
    static std::shared_ptr<platform::ViewController> screenForEvent(const std::shared_ptr<NUVTrainingEvent>& event);
    // The stored event of the ID presented over `host`; false (one log line) when it is not
    // stored or no screen shows it.
    static bool presentStoredEvent(std::int64_t eventID, const std::shared_ptr<platform::ViewController>& host);
    // Looks every second until the main screen shows, asks for the event's details, then
    // presents (once).
    static void openAfterSignIn(std::int64_t eventID);
};

}  // namespace zova
