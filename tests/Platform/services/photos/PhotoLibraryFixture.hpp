#pragma once
// A photo library over a fresh folder of a temporary container, on the manual clock with an
// application and window, read-write access granted; helpers to add pictures at clock times, to
// wait for the library's queue and main, and an observer that records what it hears and where.

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/PhotoChangeRequest.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/services/PhotoLibraryChangeObserver.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/media/MediaFixtureFiles.hpp"

namespace zovatest {

using platform::PhotoAsset;
using platform::PhotoLibrary;
using platform::PhotoLibraryAuthorization;

class ChangeRecorder : public platform::PhotoLibraryChangeObserver {
public:
    struct Heard {
        platform::PhotoLibraryChange change;
        bool onLibraryQueue = false;
    };
    void photoLibraryDidChange(const platform::PhotoLibraryChange& change) override {
        std::lock_guard lock(mutex);
        heard.push_back({change, PhotoLibrary::sharedPhotoLibrary().queue()->isCurrent()});
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return heard.size();
    }
    std::vector<Heard> taken() {
        std::lock_guard lock(mutex);
        return std::exchange(heard, {});
    }
    std::mutex mutex;
    std::vector<Heard> heard;
};

class PhotoLibraryTest : public UITest {
protected:
    using Level = PhotoLibraryAuthorization::AccessLevel;
    using Status = PhotoLibraryAuthorization::Status;

    void SetUp() override {
        UITest::SetUp();
        PhotoLibraryAuthorization::reset();
        PhotoLibraryAuthorization::setAuthorizationStatus(Level::ReadWrite, Status::Authorized);
        folder = container.path() + "/Photos";
        library().setFolder(folder);
    }
    void TearDown() override {
        settle();
        PhotoLibraryAuthorization::reset();
        library().setFolder(container.path() + "/gone");
        UITest::TearDown();
    }
    static PhotoLibrary& library() { return PhotoLibrary::sharedPhotoLibrary(); }

    // A JPEG of the size, its identifier; added at the clock's `seconds` after the start.
    std::string addPhoto(std::uint32_t width, std::uint32_t height, double seconds = 0) {
        platform::Clock::shared().set(start.addingTimeInterval(seconds));
        auto image = platform::Image::withPixels(width, height, platform::Data(std::size_t(width) * height * 4, 0x90));
        auto identifier = library().addImageData(*image->jpegData(0.9), "jpg");
        EXPECT_TRUE(identifier);
        return identifier.value_or("");
    }
    // The fixture clip copied in through a change, at the clock's `seconds` after the start.
    std::string addVideo(double seconds = 0) {
        platform::Clock::shared().set(start.addingTimeInterval(seconds));
        std::string identifier;
        bool ok = false;
        std::atomic<bool> done{false};  // the completion runs on a global queue
        library().performChanges(
            [&](platform::PhotoChangeRequest& request) {
                identifier = request.creationRequestForAssetFromVideo(mediaFixturePath("clip.mp4"));
            },
            [&](bool success, const std::optional<platform::Error>&) {
                ok = success;
                done = true;
            });
        EXPECT_TRUE(settleUntil([&] { return done.load(); }));
        EXPECT_TRUE(ok);
        return identifier;
    }
    // A file written into the folder behind the library's back.
    std::string writeBehindBack(const std::string& name, const platform::Data& bytes) {
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    static platform::Data pngOf(std::uint32_t width, std::uint32_t height) {
        auto image = platform::Image::withPixels(width, height, platform::Data(std::size_t(width) * height * 4, 0x40));
        return *image->pngData();
    }
    static unsigned modeOf(const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
    }
    std::vector<std::string> identifiers(const std::vector<PhotoAsset>& assets) {
        std::vector<std::string> ids;
        for (const auto& asset : assets) ids.push_back(asset.localIdentifier);
        return ids;
    }

    // Until the condition holds, letting the library's queue, the global queues and main run;
    // false if it never does (the work it waits for was lost).
    template <class Condition>
    bool settleUntil(Condition condition) {
        for (int round = 0; round < 20'000; ++round) {
            if (condition()) return true;
            settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    // The library's queue has run what it was given, then main has.
    void settle() {
        library().queue()->sync([] {});
        driver->runUntilIdle();
    }

    platform::TemporaryContainer container;
    std::string folder;
};

}  // namespace zovatest
