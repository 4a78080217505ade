#pragma once
// What the reader and writer tests share: a private temporary folder per test, the fixture clip
// (the one the build wrote, or written here when this build has none, as the ThreadSanitizer
// build of the threads set may not), and timed-text samples.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/media/iso/IsoFile.hpp"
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

// The fixture clip with its movie box first and the last `missing` bytes of its media data gone,
// the media data box's size mended to match: the file opens, its last samples are not all there.
inline bool writeCutShortClip(const std::string& path, std::size_t missing = 8000) {
    auto movie = platform::IsoFile::readMovie(fixtureClip());
    int source = ::open(fixtureClip().c_str(), O_RDONLY);
    int destination = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    bool ok = movie && source >= 0 && destination >= 0 && platform::IsoFile::rewrite(source, destination, *movie, true);
    if (source >= 0) ::close(source);
    if (destination >= 0) ::close(destination);
    if (!ok) return false;
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - missing);
    auto bytes = fileBytes(path);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto type = text.find("mdat");
    if (type == std::string_view::npos || type < 4) return false;
    auto size = static_cast<std::uint32_t>(bytes.size() - (type - 4));
    const char header[4] = {static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                            static_cast<char>(size)};
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(type - 4));
    file.write(header, 4);
    return static_cast<bool>(file);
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
