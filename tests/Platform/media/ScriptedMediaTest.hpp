#pragma once
// A fixture for the player layer on the scripted engine: the manual clock, a fresh scripted engine
// as the process's engine, and helpers that move the clock and run what it handed to main.

#include <gtest/gtest.h>

#include <memory>

#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"

class ScriptedMediaTest : public ::testing::Test {
protected:
    static constexpr platform::Date start{2'000'000'000.5};

    void SetUp() override {
        platform::Clock::shared().useManualTime(start);
        engine = platform::ScriptedEngine::make();
        platform::MediaEngine::setDefault(engine);
    }
    void TearDown() override {
        drain();
        platform::MediaEngine::setDefault(nullptr);
        engine.reset();
        platform::Clock::shared().useSystemTime();
    }

    static void drain() {
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
    }
    // Moves the clock and runs the main queue after it.
    static void advance(double seconds) {
        platform::Clock::shared().advance(seconds);
        drain();
    }

    std::shared_ptr<platform::ScriptedEngine> engine;
};
