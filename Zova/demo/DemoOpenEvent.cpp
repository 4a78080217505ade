/*
 * Opens the detail of one training event over the running app, in two polls with a request between
 * them. The first poll waits until a screen can present and then asks the back end for the event;
 * the answer starts a second poll, which reads the event from the store and presents it. The
 * request's error is not looked at: an event stored earlier still opens when the request fails.
 */
#include "Zova/demo/DemoOpenEvent.hpp"

#include <string>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/demo/DemoOpenAsset.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/eventdetail/EventDetailViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

std::optional<std::int64_t> DemoOpenEvent::takeOption(std::vector<std::string>& args, std::string* error) {
    return DemoOpenAsset::takeIDOption(args, Option, "event", error);
}

std::shared_ptr<platform::ViewController> DemoOpenEvent::screenForEvent(const std::shared_ptr<NUVTrainingEvent>& event) {
    auto scene = NUVStoryboardAdditions::discoverStoryboard();
    auto screen = scene ? scene->instantiateViewController(ScreenIdentifier) : nullptr;
    // The cast gives null for a null screen as well as for one of another class, so the single
    // check below covers a missing scene, a missing screen and a wrong type.
    auto detail = std::dynamic_pointer_cast<EventDetailViewController>(screen);
    if (!detail) return nullptr;
    detail->event = event;
    return detail;
}

bool DemoOpenEvent::presentStoredEvent(std::int64_t eventID, const std::shared_ptr<platform::ViewController>& host) {
    if (!host) return false;
    auto event = NUVTrainingEvent::fetchRequestForEventID(eventID, NUVTrainingEventsPersistentService::store().mainObjectContext());
    if (!event) {
        platform::Log::info(LogCategory, "no stored event " + std::to_string(eventID) + " to open");
        return false;
    }
    auto screen = screenForEvent(event);
    if (!screen) {
        platform::Log::info(LogCategory, std::string("no ") + ScreenIdentifier + " screen to open event " + std::to_string(eventID) + " in");
        return false;
    }
    // The event sheets' stack: its toolbar is tall enough for the registration button.
    auto navigation = ContentScreenHooks::makeSheetNavigation();
    navigation->setViewControllers({screen}, false);
    host->present(navigation, true);
    return true;
}

void DemoOpenEvent::openAfterSignIn(std::int64_t eventID) {
    DemoOpenAsset::pollUntil([eventID] {
        // The host is only tested here, not kept: the top screen may change while the request
        // runs, so the second poll asks for it again.
        if (!DemoOpenAsset::presentingScreen()) return false;
        // Whatever the back end answers, the store decides.
        NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(eventID, [eventID](const std::optional<platform::Error>&) {
            // Moves to the main queue before any screen or the main object context is touched,
            // whichever thread the answer arrives on.
            platform::DispatchQueue::main()->async([eventID] {
                DemoOpenAsset::pollUntil([eventID] {
                    auto host = DemoOpenAsset::presentingScreen();
                    if (!host) return false;
                    (void)presentStoredEvent(eventID, host);
                    return true;
                });
            });
        });
        // Ends the first poll as soon as the request is started, so it is sent once.
        return true;
    });
}

}  // namespace zova
