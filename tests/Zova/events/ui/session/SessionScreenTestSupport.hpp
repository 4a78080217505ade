#pragma once
// The session screens over the event detail's test world (loopback back end, the store, learner
// 501, the manual clock, every events layout and hook registered, a phone window over a
// navigation controller), with the metrics manager writing into the test's store and the
// calendar's permission and file fresh for each case.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/calendar/CalendarAuthorization.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/discover/ui/OptionsViewController.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventSessionDetailViewController.hpp"
#include "Zova/events/ui/session/SessionDetailHeaderView.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/events/ui/detail/EventDetailTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace sessiondetailtest {

using eventdetailtest::assessment;
using eventdetailtest::courseWith;
using eventdetailtest::eventWith;
using eventdetailtest::resource;
using eventdetailtest::sessionWith;
using eventtest::Day;
using eventtest::Hour;
using eventtest::Now;
using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::backend::BackendReply;
using zova::EventSessionDetailViewController;
using zova::NUVTrainingSession;
using zova::SessionDetailHeaderView;

class SessionScreenTest : public eventdetailtest::EventDetailTest {
protected:
    void SetUp() override {
        EventDetailTest::SetUp();
        (void)zova::OptionsViewController::registerScreen();
        zova::NUVMetricsEventManager::sharedInstance().stopMonitoringEventCreation();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(main());
        (void)platform::FileManager::defaultManager().removeItem(platform::CalendarStore::filePath());
        platform::CalendarAuthorization::reset();
    }
    void TearDown() override {
        settle();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        EventDetailTest::TearDown();
        platform::CalendarAuthorization::reset();
        zova::NUVLocalization::sharedLocalizer().clear();
    }

    // The stored session of an event.
    std::shared_ptr<NUVTrainingSession> storedSession(std::int64_t eventID, std::int64_t sessionID) {
        auto event = storedEvent(eventID);
        if (!event) return nullptr;
        for (const auto& session : event->sessionsArray().value_or(zova::NUVTrainingEvent::Sessions{}))
            if (session && session->sessionID().value_or(0) == sessionID) return session;
        return nullptr;
    }
    // A header from the layout, configured from the session.
    static std::shared_ptr<SessionDetailHeaderView> headerFor(const NUVTrainingSession& session, bool link) {
        auto header = SessionDetailHeaderView::loadFromLayout(nullptr);
        EXPECT_TRUE(header);
        if (!header) return nullptr;
        header->showLinkToEvent = link;
        header->configure(session);
        return header;
    }
    // The screen pushed onto the window's stack and shown.
    std::shared_ptr<EventSessionDetailViewController> push(const zova::ContentScreenHooks::SessionDetail& detail, bool postQSP = false) {
        auto screen = EventSessionDetailViewController::make(detail);
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        screen->showPostQSP = postQSP;
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    std::vector<storedeventstest::StoredEvent> courseViewedEvents() {
        std::vector<storedeventstest::StoredEvent> found;
        for (auto& event : storedeventstest::storedEventsIn(main()))
            if (event.name == std::string("CourseViewedEvent")) found.push_back(event);
        return found;
    }
    std::size_t eventRequests(std::int64_t id) { return requestsTo("/events/" + std::to_string(id)).size(); }
};

}  // namespace sessiondetailtest
