/*
 * Exercises a camera replacement that hands out files from disk as captures. Captures queued by a
 * test come first, then the files of a demo folder in rotation, and the camera source type counts
 * as available only while there is something to take. The state behind these static calls outlives
 * a test, so the fixture resets it on both sides and writes its files into a temporary container.
 */
#include "Platform/services/CameraStandIn.hpp"

#include <gtest/gtest.h>

#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/services/ImagePickerSourceType.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"

namespace {

using platform::CameraStandIn;
using platform::ImagePickerSourceType;

class CameraStandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        CameraStandIn::reset();
        // The setting of the machine running the tests must not make a camera.
        CameraStandIn::setDemoFolder(container.path() + "/no-camera");
    }
    void TearDown() override { CameraStandIn::reset(); }

    // Writes a single byte under the container, making the folders in the name first, and returns
    // the full path. The content is no real picture or movie, so a file accepted by the tests is
    // accepted by its name.
    std::string file(const std::string& name) {
        const std::string path = container.path() + "/" + name;
        const std::size_t slash = path.find_last_of('/');
        EXPECT_TRUE(platform::FileManager::defaultManager().createDirectory(path.substr(0, slash), true));
        EXPECT_TRUE(platform::writeFileAtomically(path, platform::Data{'x'}));
        return path;
    }

    platform::TemporaryContainer container;
};

TEST_F(CameraStandInTest, UnavailableUntilCapturesAreQueuedThenEachTakenOnceWhereItLies) {
    EXPECT_FALSE(CameraStandIn::isAvailable());
    EXPECT_FALSE(platform::isImagePickerSourceTypeAvailable(ImagePickerSourceType::Camera));
    EXPECT_TRUE(platform::isImagePickerSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
    EXPECT_FALSE(CameraStandIn::takeCapture());

    // The upper-case extension is deliberate: it must be recognised as a photo just like a
    // lower-case one.
    const std::string photo = file("shots/IMG_0001.JPG"), movie = file("shots/clip.mov");
    ASSERT_TRUE(CameraStandIn::enqueue(photo));
    ASSERT_TRUE(CameraStandIn::enqueue(movie));
    EXPECT_TRUE(platform::isImagePickerSourceTypeAvailable(ImagePickerSourceType::Camera));
    auto first = CameraStandIn::takeCapture();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, photo);
    EXPECT_EQ(first->kind, CameraStandIn::Kind::Photo);
    auto second = CameraStandIn::takeCapture();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->path, movie) << "the movie is handed over where it lies";
    EXPECT_EQ(second->kind, CameraStandIn::Kind::Movie);
    EXPECT_FALSE(CameraStandIn::isAvailable());
    EXPECT_FALSE(CameraStandIn::takeCapture());
}

TEST_F(CameraStandInTest, OnlyExistingPhotoAndMovieFilesCanBeQueued) {
    // One path for each reason to refuse: a document, a sound, a name without extension, a photo
    // name with no file behind it, and a folder.
    for (const std::string& path : {file("notes.pdf"), file("song.mp3"), file("noextension"), container.path() + "/missing.jpg",
                                    container.path()}) {
        SCOPED_TRACE(path);
        platform::Error error;
        EXPECT_FALSE(CameraStandIn::enqueue(path, &error));
        EXPECT_EQ(error.domain, CameraStandIn::ErrorDomain);
        EXPECT_EQ(error.code, CameraStandIn::ErrorNotACapture);
    }
    EXPECT_EQ(CameraStandIn::queuedCount(), 0u);
    EXPECT_FALSE(CameraStandIn::isAvailable());
}

TEST_F(CameraStandInTest, TheDemoFolderIsTakenInTurnAfterTheQueue) {
    // b is written before a, yet a is expected first below, so the turn follows the names and not
    // the order of creation.
    const std::string b = file("demo/b.mp4"), a = file("demo/a.png");
    (void)file("demo/readme.txt");
    (void)file("demo/.hidden.jpg");
    CameraStandIn::setDemoFolder(container.path() + "/demo");
    const std::string queued = file("queued.jpg");
    ASSERT_TRUE(CameraStandIn::enqueue(queued));
    EXPECT_TRUE(platform::isImagePickerSourceTypeAvailable(ImagePickerSourceType::Camera));
    // After the queued file come a and b, then a again as the folder wraps round. The text file
    // and the hidden picture are passed over.
    for (const std::string& expected : {queued, a, b, a}) {
        auto capture = CameraStandIn::takeCapture();
        ASSERT_TRUE(capture);
        EXPECT_EQ(capture->path, expected);
    }
}

}  // namespace
