#pragma once
// The venue screens over events that the events service fetched from the local back end and
// stored (the back end answers the fixture list each case gives), in a phone window with the test
// driver on the manual clock. The screens come from the "Event" scene as the app makes them; the
// addresses they open outside the app are written by a recording handler (ZOVA_URL_HANDLER).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Responder.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/presentations/EditMenu.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/SceneResource.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "tests/Zova/events/data/EventServiceTestSupport.hpp"

namespace venuetest {

using platform::Array;
using platform::Dictionary;

class VenueTest : public eventservicetest::EventServiceTest {
protected:
    void SetUp() override {
        EventServiceTest::SetUp();
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        app->setInterfaceOrientation(platform::InterfaceOrientation::Portrait);
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        useVenueScreens();
        driver->runUntilIdle();
    }
    void TearDown() override {
        platform::EditMenu::shared().hideMenu();
        if (auto first = platform::Responder::currentFirstResponder()) (void)first->resignFirstResponder();
        if (window) window->setRootViewController(nullptr);
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        platform::CaptureHooks::shared().reset();
        platform::ClassRegistry::shared().reset();
        platform::Accessibility::shared().reset();
        platform::Device::current().reset();
        platform::ExternalURLOpener::setMapsBaseURL(std::nullopt);
        if (!handlerRecord_.empty()) unsetenv("ZOVA_URL_HANDLER");
        EventServiceTest::TearDown();
    }

    // The "Event" scene with this group's screens: contributed once (a scene another test loaded
    // without them is forgotten first, so that they can join it).
    static void useVenueScreens() {
        using zova::NUVStoryboardAdditions;
        const auto has = [] { return NUVStoryboardAdditions::hasScreen(NUVStoryboardAdditions::EventStoryboardName, "SBIDEventVenueVC"); };
        // The older course detail the venue screens' callers open lives in a group of its own.
        const auto contribute = [] {
            zova::registerVenuesLayouts();
            zova::registerOlderCourseLayouts();
        };
        if (!has()) contribute();
        if (!has() || !NUVStoryboardAdditions::eventStoryboard()->instantiateViewController("SBIDEventVenueVC")) {
            NUVStoryboardAdditions::resetForTesting();
            contribute();
        }
    }

    // The events the back end lists, fetched and stored by the events service; each read back
    // from the main context by its id.
    std::vector<std::shared_ptr<zova::NUVTrainingEvent>> storedEvents(const std::vector<Dictionary>& events) {
        Array list;
        for (const auto& event : events) list.push_back(event);
        routes.listEvents(list);
        eventservicetest::Answer answer;
        fetchList(answer);
        std::vector<std::shared_ptr<zova::NUVTrainingEvent>> stored;
        for (const auto& event : events) {
            auto id = event["id"].integerValue();
            stored.push_back(id ? zova::NUVTrainingEvent::fetchRequestForEventID(*id, main()) : nullptr);
            EXPECT_TRUE(stored.back()) << "event " << id.value_or(-1) << " stored";
        }
        return stored;
    }

    // A screen of the "Event" scene, as its factory makes it.
    template <class T>
    std::shared_ptr<T> sceneScreen(const char* identifier) {
        auto scene = zova::NUVStoryboardAdditions::eventStoryboard();
        auto screen = scene ? std::dynamic_pointer_cast<T>(scene->instantiateViewController(identifier)) : nullptr;
        EXPECT_TRUE(screen) << identifier;
        return screen;
    }

    // The screen pushed (as its openers push it) over a stand-in of the event screen, laid out.
    std::shared_ptr<platform::NavigationController> show(const std::shared_ptr<platform::ViewController>& screen) {
        auto opener = std::make_shared<platform::ViewController>();
        opener->setTitle("Event");
        auto stack = platform::NavigationController::withRoot(opener);
        window->setRootViewController(stack);
        driver->runUntilIdle();
        stack->pushViewController(screen, false);
        driver->runUntilIdle();
        window->layoutIfNeeded();
        driver->runUntilIdle();
        return stack;
    }

    void useProfile(const platform::DeviceProfile& profile) {
        driver->applyProfile(profile);
        driver->runUntilIdle();
    }

    // From here on the addresses opened outside the app are recorded, one a line.
    void recordOpenedAddresses() {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        handlerRecord_ = containerPath() + "/opened-" + name + ".txt";
        const std::string handler = containerPath() + "/handler-" + name + ".sh";
        (void)platform::FileManager::defaultManager().removeItem(handlerRecord_);
        const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + handlerRecord_ + "'\n";
        ASSERT_TRUE(platform::writeFileAtomically(handler, platform::Data(script.begin(), script.end()), 0700));
        ASSERT_EQ(setenv("ZOVA_URL_HANDLER", handler.c_str(), 1), 0);
    }
    std::vector<std::string> openedAddresses() const {
        auto bytes = platform::readFile(handlerRecord_);
        std::vector<std::string> lines;
        std::string line;
        if (bytes)
            for (auto byte : *bytes) {
                if (byte == '\n') lines.push_back(std::exchange(line, {}));
                else line.push_back(static_cast<char>(byte));
            }
        return lines;
    }
    // Waits (generously, ending as soon as they are there) for that many recorded addresses.
    std::vector<std::string> waitForOpened(std::size_t count) {
        (void)platform::RunLoop::main().runUntil([&] { return openedAddresses().size() >= count; }, 20);
        return openedAddresses();
    }

    std::string containerPath() const { return apitest::world().container.path(); }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;

private:
    std::string handlerRecord_;
};

}  // namespace venuetest
