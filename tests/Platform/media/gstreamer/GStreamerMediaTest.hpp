#pragma once
// A fixture for the GStreamer engine's integration tests: the system clock, the GStreamer engine
// with sinks that do not wait for the clock (a clip plays as fast as it decodes), its registry in
// the build tree, and the fixtures the build wrote (<build>/media-fixtures). Waits are bounded in
// real time and never sleep.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/gstreamer/GStreamerEngine.hpp"
#include "Platform/media/player/PlayerItemLegibleOutput.hpp"
#include "Platform/media/playerui/testing/PlayerDriver.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "tests/support/media/CueTexts.hpp"

using mediatestsupport::CueTexts;

class GStreamerMediaTest : public ::testing::Test {
protected:
    static std::string buildFolder() {
        char self[4096] = {};
        ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        return length > 0 ? std::filesystem::path(std::string(self, length)).parent_path().string() : ".";
    }
    static std::string fixturePath(const std::string& name) { return buildFolder() + "/media-fixtures/" + name; }

    void SetUp() override {
        // The registry's first scan costs half a second; later starts read it back.
        setenv("GST_REGISTRY", (buildFolder() + "/gstreamer-registry.bin").c_str(), 0);
        engine = platform::GStreamerEngine::shared();
        ASSERT_TRUE(engine->isAvailable());
        engine->setRealTimeSinks(false);
        platform::MediaEngine::setDefault(engine);
        ASSERT_TRUE(std::filesystem::exists(fixturePath("clip.mp4"))) << "the build writes the media fixtures";
    }
    void TearDown() override {
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        // Pipelines stop on their own queues: none may still be loading when the process ends.
        EXPECT_TRUE(runUntil([] { return platform::GStreamerEngine::livePlaybacks() == 0; }, 5));
        platform::MediaEngine::setDefault(nullptr);
    }
    static bool runUntil(const std::function<bool()>& condition, double seconds = 10) {
        return platform::PlayerDriver::runUntil(condition, seconds);
    }

    std::shared_ptr<platform::GStreamerEngine> engine;
};
