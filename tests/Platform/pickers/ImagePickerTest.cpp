/*
 * Drives an ImagePickerController through the fixture's PickerDriver and checks what reaches its
 * delegate, for the photo library and for the camera. open() builds a picker, gives it its source,
 * media types, editing flag and recorder, and presents it; the driver then presses what a user
 * would press, and the recorder keeps the outcome. A camera test has to queue a capture before
 * open(), because the camera source is refused while there is none. Most loops put a fresh
 * recorder in `delegate` before open(), so their counts start at zero for each row.
 */
#include "Platform/pickers/ImagePickerController.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/pickers/ImagePickerControllerDelegate.hpp"
#include "Platform/services/CameraStandIn.hpp"
#include "Platform/ui/images/Image.hpp"
#include "tests/Platform/pickers/PickerFixture.hpp"
#include "tests/support/media/MediaFixtureFiles.hpp"

namespace zovatest {
namespace {

using platform::CameraStandIn;
using platform::ContentType;
using platform::ImagePickerController;
using platform::ImagePickerMediaInfo;
using platform::ImagePickerSourceType;

// Counts the calls instead of setting flags, so a second report of the same outcome shows up as 2.
class RecordingImageDelegate : public platform::ImagePickerControllerDelegate {
public:
    void imagePickerDidFinishPickingMedia(ImagePickerController& picker, const ImagePickerMediaInfo& heard) override {
        ++picks;
        // Has to be read inside the callback: by the time a test looks, the picker is gone in
        // either case. A dismissal still under way and one already complete both count as
        // dismissed first.
        dismissedFirst = picker.isBeingDismissed() || !picker.presentingViewController();
        // A copy, since the tests read it after the callback has returned.
        info = heard;
    }
    void imagePickerDidCancel(ImagePickerController& picker) override {
        ++cancels;
        dismissedFirst = picker.isBeingDismissed() || !picker.presentingViewController();
    }
    int picks = 0, cancels = 0;
    bool dismissedFirst = false;
    std::optional<ImagePickerMediaInfo> info;
};

// The pixel at x, y as 0xRRGGBB.
std::uint32_t pixelAt(const platform::Image& image, std::uint32_t x, std::uint32_t y) {
    // Four bytes a pixel, rows without padding: in an image 7 wide, the pixel at 2,1 starts at
    // byte (1 * 7 + 2) * 4 = 36. Widening y first keeps the product out of 32-bit arithmetic.
    // Nothing checks the bounds, so x and y must lie inside the image.
    const std::uint8_t* p = &image.rgba()[(std::size_t(y) * image.width() + x) * 4];
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

class ImagePickerTest : public PickerTest {
protected:
    // The source and type checks are EXPECTs, so a refused setting is reported and the picker is
    // still presented with whatever it kept. The default type is pictures alone; tests about
    // movies pass their own list.
    std::shared_ptr<ImagePickerController> open(ImagePickerSourceType source, bool editing = false,
                                                std::vector<ContentType> types = {ContentType::image()}) {
        auto picker = std::make_shared<ImagePickerController>();
        platform::Error error;
        EXPECT_TRUE(picker->setSourceType(source, &error)) << error.localizedDescription();
        EXPECT_TRUE(picker->setMediaTypes(std::move(types)));
        picker->setAllowsEditing(editing);
        // Takes whatever recorder the member holds now, so a test that wants a fresh one must
        // replace `delegate` before calling open().
        picker->setDelegate(delegate);
        show(picker);
        return picker;
    }
    // A PNG written where the camera stand-in finds it, queued as its next capture.
    std::string queueCameraPhoto(std::uint32_t width, std::uint32_t height) {
        // The name is fixed, so a second call within a test overwrites the first file.
        const std::string path = container.path() + "/camera/IMG_0001.png";
        std::filesystem::create_directories(container.path() + "/camera");
        // Each byte is 0x7f, alpha included, so the picture is uniform and only its size tells it
        // apart.
        auto image = platform::Image::withPixels(width, height, platform::Data(std::size_t(width) * height * 4, 0x7f));
        EXPECT_TRUE(platform::writeFileAtomically(path, *image->pngData()));
        EXPECT_TRUE(CameraStandIn::enqueue(path));
        return path;
    }

    // The class of the screen on top of the picker.
    std::string topScreen() {
        // Asks the driver for the picker on screen instead of keeping one from open(), so a
        // dismissed picker gives an empty string.
        auto picker = pickers->imagePicker();
        auto top = picker ? picker->topViewController() : nullptr;
        return top ? std::string(top->className()) : std::string();
    }

    std::shared_ptr<RecordingImageDelegate> delegate = std::make_shared<RecordingImageDelegate>();
};

TEST_F(ImagePickerTest, TheCameraIsUnavailableWithoutAStandInCapture) {
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
    auto picker = std::make_shared<ImagePickerController>();
    platform::Error error;
    EXPECT_FALSE(picker->setSourceType(ImagePickerSourceType::Camera, &error));
    EXPECT_EQ(error.domain, ImagePickerController::ErrorDomain);
    EXPECT_EQ(error.code, ImagePickerController::SourceUnavailable);
    // A refused source leaves the earlier one in place, here the default.
    EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::PhotoLibrary);
}

// The sides differ, 6 by 4, so a swapped width and height would be noticed.
TEST_F(ImagePickerTest, TheShutterHandsOverTheCannedPhoto) {
    const std::string path = queueCameraPhoto(6, 4);
    auto picker = open(ImagePickerSourceType::Camera);
    // open() sets no presentation style, so full screen is the picker's own doing for a camera
    // source.
    EXPECT_EQ(picker->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FullScreen);
    EXPECT_FALSE(pickers->record()) << "a photo has no record button";
    ASSERT_TRUE(pickers->shutter()) << pickers->lastFailure();

    ASSERT_EQ(delegate->picks, 1);
    EXPECT_EQ(delegate->cancels, 0);
    EXPECT_TRUE(delegate->dismissedFirst);
    const auto& info = *delegate->info;
    EXPECT_EQ(info.mediaType, ContentType::image());
    EXPECT_FALSE(info.mediaURL);
    EXPECT_FALSE(info.editedImage) << "editing was not allowed";
    // Compared with the decoded file, not with the bytes it was made from, so whatever PNG
    // encoding does to the pixels is the same on both sides.
    auto canned = platform::Image::imageWithContentsOfFile(path);
    ASSERT_TRUE(info.originalImage);
    EXPECT_EQ(info.originalImage->width(), 6u);
    EXPECT_EQ(info.originalImage->height(), 4u);
    EXPECT_EQ(info.originalImage->rgba(), canned->rgba());
    EXPECT_FALSE(pickers->imagePicker());
    // Called on the picker itself, because the driver no longer finds one on screen.
    EXPECT_FALSE(picker->takePicture()) << "nothing more once it finished";
    EXPECT_EQ(delegate->picks, 1);
}

TEST_F(ImagePickerTest, RecordAndStopHandOverTheMovieWhereItLies) {
    const std::string movie = container.path() + "/camera/clip.mp4";
    std::filesystem::create_directories(container.path() + "/camera");
    std::filesystem::copy_file(mediaFixturePath("clip.mp4"), movie);
    ASSERT_TRUE(CameraStandIn::enqueue(movie));
    // Both kinds are allowed, so it is the queued capture, a movie, that decides between record
    // and shutter.
    open(ImagePickerSourceType::Camera, false, {ContentType::image(), ContentType::movie()});
    EXPECT_FALSE(pickers->shutter()) << "a movie has no shutter";
    EXPECT_FALSE(pickers->stop()) << "nothing to stop before recording";
    ASSERT_TRUE(pickers->record()) << pickers->lastFailure();
    EXPECT_TRUE(driver->findByText("● REC"));
    // Recording alone finishes nothing; the delegate hears of the movie once stop() is pressed.
    EXPECT_EQ(delegate->picks, 0) << "nothing handed over while recording";
    ASSERT_TRUE(pickers->stop()) << pickers->lastFailure();

    ASSERT_EQ(delegate->picks, 1);
    EXPECT_EQ(delegate->info->mediaType, ContentType::movie());
    ASSERT_TRUE(delegate->info->mediaURL);
    // The URL is the queued file's own path, not a copy's, so the file must still be there after
    // the picker has finished.
    EXPECT_EQ(delegate->info->mediaURL->path(), movie);
    EXPECT_TRUE(std::filesystem::exists(movie));
    EXPECT_FALSE(delegate->info->originalImage);
}

// The capture exists, so the camera source is accepted and the picker opens; the mismatch with the
// media types shows up on the camera screen instead, where neither control works.
TEST_F(ImagePickerTest, ACaptureOfAKindThePickerDoesNotTakeLeavesOnlyCancel) {
    const std::string movie = container.path() + "/camera/clip.mp4";
    std::filesystem::create_directories(container.path() + "/camera");
    std::filesystem::copy_file(mediaFixturePath("clip.mp4"), movie);
    ASSERT_TRUE(CameraStandIn::enqueue(movie));
    open(ImagePickerSourceType::Camera);  // pictures only
    EXPECT_TRUE(driver->findByText("The camera is unavailable.\nIts capture is a movie, which this picker does not take."));
    EXPECT_FALSE(pickers->record());
    EXPECT_FALSE(pickers->shutter());
    ASSERT_TRUE(pickers->cancel()) << pickers->lastFailure();
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_EQ(delegate->picks, 0);
}

// choose() is pressed without moving the picture, so this pins the crop screen's starting square:
// as large as the shorter side and centred on the longer one.
TEST_F(ImagePickerTest, EditingHandsOverTheCentredSquareCropAndTheOriginal) {
    struct Case {
        const char* what;
        std::uint32_t width, height;
        std::uint32_t left, top;  // of the square in the original
    };
    // The offset is half of what is left over, rounded down: 7 by 3 leaves 4 columns, so left is
    // 2; 4 by 9 leaves 5 rows, so top is 2 and not 2.5; a square leaves nothing.
    const Case cases[] = {{"landscape", 7, 3, 2, 0}, {"portrait", 4, 9, 0, 2}, {"square", 5, 5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delegate = std::make_shared<RecordingImageDelegate>();
        const std::string photo = addColumnsPhoto(c.width, c.height);
        open(ImagePickerSourceType::PhotoLibrary, true);
        ASSERT_TRUE(pickers->pick(fileNameOf(photo))) << pickers->lastFailure();
        EXPECT_EQ(delegate->picks, 0) << "the crop screen comes first";
        ASSERT_EQ(topScreen(), "ImageCropScreen");
        ASSERT_TRUE(pickers->choose()) << pickers->lastFailure();

        ASSERT_EQ(delegate->picks, 1);
        const auto& info = *delegate->info;
        ASSERT_TRUE(info.originalImage && info.editedImage);
        EXPECT_EQ(info.originalImage->width(), c.width);
        EXPECT_EQ(info.originalImage->height(), c.height);
        const std::uint32_t side = std::min(c.width, c.height);
        // These stop the test on a wrong size, since pixelAt() below would otherwise index past
        // the end of a smaller picture.
        ASSERT_EQ(info.editedImage->width(), side);
        ASSERT_EQ(info.editedImage->height(), side);
        // This ties the crop to the original that was handed over; the check after it ties the
        // corner to the photo as it was made. For the landscape row, left 2 and top 0 give red 20,
        // green 0 and blue 200, which is 0x1400C8.
        for (std::uint32_t y = 0; y < side; ++y)
            for (std::uint32_t x = 0; x < side; ++x)
                ASSERT_EQ(pixelAt(*info.editedImage, x, y), pixelAt(*info.originalImage, c.left + x, c.top + y)) << x << "," << y;
        // The columns' red and the rows' green say where the square came from.
        EXPECT_EQ(pixelAt(*info.editedImage, 0, 0), std::uint32_t(c.left * 10) << 16 | std::uint32_t(c.top * 10) << 8 | 200);
        // Each row starts again from a library without the previous photo.
        ASSERT_TRUE(library().removeAsset(photo));
    }
}

// Cancel on the crop screen goes back one screen. One capture is queued and the shutter is pressed
// twice, so a photo turned down on the crop screen must stay available to the camera.
TEST_F(ImagePickerTest, TheCameraGoesOnToTheCropScreenAndItsCancelComesBack) {
    queueCameraPhoto(8, 4);
    open(ImagePickerSourceType::Camera, true);
    ASSERT_TRUE(pickers->shutter()) << pickers->lastFailure();
    ASSERT_EQ(topScreen(), "ImageCropScreen");
    ASSERT_TRUE(pickers->cancel()) << pickers->lastFailure();
    EXPECT_EQ(delegate->cancels, 0) << "back to the camera, not out of the picker";
    EXPECT_EQ(topScreen(), "CameraScreen");
    ASSERT_TRUE(pickers->shutter()) << "the camera takes another: " << pickers->lastFailure();
    ASSERT_TRUE(pickers->choose()) << pickers->lastFailure();
    ASSERT_EQ(delegate->picks, 1);
    // The shorter side of 8 by 4, while the original keeps its full width.
    EXPECT_EQ(delegate->info->editedImage->width(), 4u);
    EXPECT_EQ(delegate->info->originalImage->width(), 8u);
}

TEST_F(ImagePickerTest, CancellingTellsTheDelegateOnceFromEveryScreen) {
    // The single photo serves both library rows: it is what pick(0) opens and the one name
    // expected back on the grid.
    addPhoto(10, 10, 1);
    struct Case {
        const char* what;
        ImagePickerSourceType source;
        // Also passed to open() as the editing flag, since without editing a pick finishes at once
        // and no crop screen appears.
        bool throughCrop;
    };
    const Case cases[] = {
        {"library grid", ImagePickerSourceType::PhotoLibrary, false},
        {"crop screen, then the grid", ImagePickerSourceType::PhotoLibrary, true},
        {"camera", ImagePickerSourceType::Camera, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delegate = std::make_shared<RecordingImageDelegate>();
        // Must come before open(), which sets the camera source and would be refused without a
        // capture.
        if (c.source == ImagePickerSourceType::Camera) queueCameraPhoto(4, 4);
        auto picker = open(c.source, c.throughCrop);
        if (c.throughCrop) {
            ASSERT_TRUE(pickers->pick(0)) << pickers->lastFailure();
            ASSERT_TRUE(pickers->cancel()) << pickers->lastFailure();
            EXPECT_EQ(delegate->cancels, 0);
            EXPECT_EQ(pickers->shownNames().size(), 1u) << "back on the grid";
        }
        // In the crop row this is the second cancel: the first closed the crop screen and told
        // nobody, this one leaves the picker.
        ASSERT_TRUE(pickers->cancel()) << pickers->lastFailure();
        EXPECT_EQ(delegate->cancels, 1);
        EXPECT_EQ(delegate->picks, 0);
        EXPECT_TRUE(delegate->dismissedFirst);
        EXPECT_FALSE(pickers->imagePicker());
        // `picker` keeps the finished controller alive, so a late cancel can be tried on it
        // directly; it must be refused without a second report.
        EXPECT_FALSE(picker->cancel());
        EXPECT_EQ(delegate->cancels, 1);
        if (c.source == ImagePickerSourceType::Camera) std::filesystem::remove_all(container.path() + "/camera");
    }
}

TEST_F(ImagePickerTest, MediaTypesDecideWhatTheLibraryShowsAndAVideoIsHandedOverWhereItLies) {
    const std::string photo = addPhoto(10, 10, 1), video = addVideo(2);
    struct Case {
        const char* what;
        std::vector<ContentType> types;
        std::vector<std::string> shown;
    };
    // The lists are compared in order, newest first: the video, added with 2, comes before the
    // photo, added with 1, though the types are named the other way round.
    const Case cases[] = {
        {"pictures", {ContentType::image()}, {fileNameOf(photo)}},
        {"movies", {ContentType::movie()}, {fileNameOf(video)}},
        {"both", {ContentType::image(), ContentType::movie()}, {fileNameOf(video), fileNameOf(photo)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto picker = open(ImagePickerSourceType::PhotoLibrary, false, c.types);
        EXPECT_EQ(pickers->shownNames(), c.shown);
        // Closes this picker so that the next row can present its own from the same host. The
        // cancels add up in the shared recorder, but picks stays at 0 for the check after the
        // loop.
        ASSERT_TRUE(pickers->cancel());
    }
    open(ImagePickerSourceType::PhotoLibrary, false, {ContentType::movie()});
    ASSERT_TRUE(pickers->pick(fileNameOf(video))) << pickers->lastFailure();
    ASSERT_EQ(delegate->picks, 1);
    EXPECT_EQ(delegate->info->mediaType, ContentType::movie());
    ASSERT_TRUE(delegate->info->mediaURL);
    // A video is handed over as the library's own file, not as a temporary copy.
    EXPECT_EQ(delegate->info->mediaURL->path(), folder + "/" + fileNameOf(video));

    // This picker is not presented: the types are judged when they are set. A type that is neither
    // picture nor movie and an empty list are both refused, and after both the default, pictures,
    // still stands.
    auto picker = std::make_shared<ImagePickerController>();
    platform::Error error;
    EXPECT_FALSE(picker->setMediaTypes({ContentType::pdf()}, &error));
    EXPECT_EQ(error.code, ImagePickerController::MediaTypeUnavailable);
    EXPECT_FALSE(picker->setMediaTypes({}, &error));
    EXPECT_EQ(picker->mediaTypes(), std::vector<ContentType>{ContentType::image()});
}

}  // namespace
}  // namespace zovatest
