/*
 * Gives UI tests a wired set of application, key window and driver, with helpers to add views and
 * move time. SetUp puts the clock on manual time before install() builds the rest, and TearDown
 * lets pending work end while the driver and window still exist, then resets the shared state.
 * Tests move time through advance(), and elapsedSeconds() reads the same clock.
 */
#pragma once
// A fresh application with one key window on the phone profile, the manual clock, and nothing
// left behind: capture hooks, class registrations, accessibility state, device facts and the main
// queue are cleared after each test.

#include <gtest/gtest.h>

#include <memory>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/core/Responder.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Platform/ui/core/Window.hpp"

class UITest : public ::testing::Test {
protected:
    static constexpr platform::Date start{2'000'000'000.5};

    void SetUp() override {
        platform::Clock::shared().useManualTime(start);
        app = std::make_shared<platform::Application>();
        install(app);
    }

    // For a test with an application class of its own.
    void install(std::shared_ptr<platform::Application> application) {
        // A test may call this again after SetUp. It replaces the window and driver too, so views
        // added before the call stay with the old window.
        app = std::move(application);
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        app->setInterfaceOrientation(platform::InterfaceOrientation::Portrait);
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        // Work queued by showing the window is done before the test's first step.
        driver->runUntilIdle();
    }

    void TearDown() override {
        if (auto first = platform::Responder::currentFirstResponder()) (void)first->resignFirstResponder();
        // A test that stops at a failed assertion may have left this on for the next one.
        platform::Animation::setEndsImmediately(false);
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        // A block may queue another, so the queue is drained until a pass runs nothing. This comes
        // before the resets below, so late blocks cannot leave state behind them.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        platform::CaptureHooks::shared().reset();
        platform::ClassRegistry::shared().reset();
        platform::Accessibility::shared().reset();
        platform::Device::current().reset();
        platform::Clock::shared().useSystemTime();
    }

    void advance(double seconds) { driver->advance(seconds); }
    static double elapsedSeconds() { return platform::Clock::shared().now().timeIntervalSince(start); }

    // Extra arguments go to the view's constructor. The frame is in the parent's coordinates.
    template <class T, class... A>
    std::shared_ptr<T> add(const std::shared_ptr<platform::View>& parent, platform::Rect frame, A&&... args) {
        auto view = std::make_shared<T>(std::forward<A>(args)...);
        view->setFrame(frame);
        parent->addSubview(view);
        return view;
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
};
