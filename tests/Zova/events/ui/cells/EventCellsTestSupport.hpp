#pragma once
// The event cells' world: the real store with the events imported the way the events service
// imports them (July 2026 in New York, the manual clock), an application with one key window on
// the phone profile and its test driver, and the cells' layouts registered.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/Responder.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "tests/Zova/events/data/EventStoreTestSupport.hpp"

namespace eventcellstest {

using platform::Dictionary;
using platform::Value;

constexpr std::int64_t Minute = 60000;

class EventCellsTest : public eventtest::EventStoreTest {
protected:
    void SetUp() override {
        EventStoreTest::SetUp();
        // The app's own texts and colours (the store's test bundle has none).
        platform::Bundle::setMainPath("");
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        app->setInterfaceOrientation(platform::InterfaceOrientation::Portrait);
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerEventCellsLayouts();
        driver->runUntilIdle();
    }
    void TearDown() override {
        if (auto first = platform::Responder::currentFirstResponder()) (void)first->resignFirstResponder();
        platform::Animation::setEndsImmediately(false);
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        platform::LayoutResource::reset();
        zova::ContentScreenHooks::eventScheduleHook().reset();
        zova::NUVStoryboardAdditions::resetForTesting();
        platform::CaptureHooks::shared().reset();
        platform::ClassRegistry::shared().reset();
        platform::Accessibility::shared().reset();
        platform::Device::current().reset();
        EventStoreTest::TearDown();
    }

    // Imports the one event and reads it back from the main context.
    std::shared_ptr<zova::NUVTrainingEvent> stored(const Dictionary& json) {
        if (!importEvents(platform::Array{Value(json)})) return nullptr;
        return event(json["id"].integerValue().value_or(0));
    }
    static void setNow(std::int64_t milliseconds) { platform::Clock::shared().set(platform::Date::fromMilliseconds(milliseconds)); }

    // A cell from its layout in the window at the frame.
    template <class Cell>
    std::shared_ptr<Cell> shown(platform::Rect frame = {20, 100, 335, 120}) {
        auto cell = Cell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame(frame);
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
};

}  // namespace eventcellstest
