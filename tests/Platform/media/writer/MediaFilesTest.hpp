#pragma once
// What the reader and writer tests share: a private temporary folder per test, the fixture clip
// (the one the build wrote, or written here when this build has none, as the ThreadSanitizer
// build of the threads set may not), and timed-text samples.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/media/samples/SampleBuffer.hpp"
#include "tools/mediafixtures/MediaFixtures.hpp"
#include "tools/mediafixtures/SubtitleRewrite.hpp"

namespace zovatest::media {

inline std::string fixtureClip() {
    static const std::string path = [] {
        char self[4096] = {};
        ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        std::filesystem::path built = std::filesystem::path(std::string(self, length > 0 ? length : 0)).parent_path() /
                                      "media-fixtures" / "clip.mp4";
        if (std::filesystem::exists(built)) return built.string();
        std::string written = (std::filesystem::temp_directory_path() / ("zova-clip-" + std::to_string(::getpid()) + ".mp4")).string();
        if (!zova::mediafixtures::writeClip(written)) std::abort();
        return written;
    }();
    return path;
}

inline std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::uint8_t> textSample(const std::string& text, bool forced = false) {
    return zova::mediafixtures::SubtitleRewrite::textSample(text, forced);
}
inline platform::SampleBuffer textSampleBuffer(double start, double end, const std::string& text, bool forced = false) {
    return zova::mediafixtures::SubtitleRewrite::textSampleBuffer(start, end, text, forced);
}

class MediaFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zova-media-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string pathIn(const std::string& name) const { return folder + "/" + name; }
    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        return names;
    }

    std::string folder;
};

}  // namespace zovatest::media
