#pragma once
// The event detail screen and its header over the event detail tests' world (loopback back end,
// the store, learner 501, the manual clock, a phone window over a navigation controller, the
// content hooks and opened addresses recorded), with a places table for the venues' maps.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/calendar/CalendarAuthorization.hpp"
#include "Platform/services/LocationManager.hpp"
#include "Platform/services/TableLocationProvider.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/events/ui/eventdetail/EventDetailHeaderView.hpp"
#include "Zova/events/ui/eventdetail/EventDetailViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "tests/Zova/events/ui/detail/EventDetailTestSupport.hpp"

namespace eventscreentest {

using namespace eventdetailtest;
using zova::EventDetailHeaderView;
using zova::EventDetailViewController;

// Two venues the places table knows, and one it does not.
constexpr const char* Places = R"({"places": [
  {"address": "1 Main St, Paris, France", "latitude": 48.8566, "longitude": 2.3522, "name": "Hall A"},
  {"address": "2 Quai Voltaire, Paris, France", "latitude": 48.8580, "longitude": 2.3300, "name": "Hall B"}]})";

inline Dictionary venueNamed(std::int64_t id, const std::string& name, const std::string& line) {
    return Dictionary{{"id", id}, {"name", name}, {"addressLine1", line}, {"city", "Paris"}, {"countryName", "France"},
                      {"formattedAddress", line}};
}

class EventScreenTest : public EventDetailTest {
protected:
    void SetUp() override {
        EventDetailTest::SetUp();
        platform::Error error;
        auto table = platform::TableLocationProvider::fromJSON(Places, &error);
        ASSERT_TRUE(table) << error.localizedDescription();
        platform::LocationManager::setProvider(table);
    }
    void TearDown() override {
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        platform::CalendarAuthorization::setAuthorizationStatus(platform::CalendarAuthorization::Status::NotDetermined);
        platform::LocationManager::setProvider(nullptr);
        EventDetailTest::TearDown();
    }

    // A header from its layout in the window, configured with the stored event.
    std::shared_ptr<EventDetailHeaderView> header(std::int64_t id) {
        auto view = EventDetailHeaderView::loadFromLayout();
        EXPECT_TRUE(view);
        if (!view) return nullptr;
        view->setFrame({0, 0, 375, 900});
        home->view()->addSubview(view);
        view->configure(storedEvent(id));
        return view;
    }

    // The screen for a stored event, pushed (not animated) and shown.
    std::shared_ptr<EventDetailViewController> openScreen(std::int64_t id) {
        auto screen = EventDetailViewController::make(storedEvent(id));
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    // The screen for a stored event as the first screen of a presented navigation controller.
    std::shared_ptr<EventDetailViewController> presentScreen(std::int64_t id) {
        auto screen = EventDetailViewController::make(storedEvent(id));
        navigation->present(platform::NavigationController::withRoot(screen), false);
        settle();
        return screen;
    }
    std::size_t detailRequests(std::int64_t id) { return requestsTo("/events/" + std::to_string(id)).size(); }
};

}  // namespace eventscreentest
