#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/pickers/testing/PickersGallery.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "tests/Platform/pickers/PickerFixture.hpp"

namespace zovatest {
namespace {

using platform::DeviceProfile;
using platform::ScreenCatalogue;

// The pickers' pages as the snapshot tool builds them, on a phone and a tablet: each shows what
// it is for, and where a sample photo should be the picture is colourful (not the grey of a
// thumbnail that never came, nor the camera's black).
class PickerGalleryPagesTest : public PickerTest {
protected:
    void SetUp() override {
        PickerTest::SetUp();
        platform::registerPickersGallery(ScreenCatalogue::shared());
    }
};

TEST_F(PickerGalleryPagesTest, EachPageShowsItsScreenWithTheSamplePictures) {
    struct Page {
        const char* name;
        std::vector<std::string> shows;
        // Where a sample picture shows, as fractions of the page.
        double x, y;
    };
    const Page pages[] = {
        {"gallery.photoPicker", {"PhotoPicker filter=images limit=1 library presented", "NavigationBar \"Photos\"", "PhotoAssetCell"}, 0.16, 0.2},
        {"gallery.imagePicker.crop", {"ImagePicker source=library types=[\"platform.image\"] editing presented", "ImageCropScreen",
                                      "Button \"Choose\" id=crop.choose"}, 0.5, 0.45},
        {"gallery.camera", {"ImagePicker source=camera types=[\"platform.image\"] presented fullScreen", "CameraScreen",
                            "Button \"Cancel\" id=camera.cancel", "label=\"Take Photo\""}, 0.5, 0.4},
    };
    const std::string out = container.path() + "/pages";
    std::filesystem::create_directories(out);
    for (const auto& profile : {DeviceProfile::phone(), DeviceProfile::tablet()}) {
        for (const auto& page : pages) {
            SCOPED_TRACE(std::string(page.name) + (profile.idiom == platform::UserInterfaceIdiom::Phone ? " phone" : " tablet"));
            ScreenCatalogue::Options options;
            options.profile = profile;
            platform::Error error;
            const std::string png = out + "/" + page.name + ".png";
            auto text = ScreenCatalogue::shared().write(page.name, options, png, &error);
            ASSERT_TRUE(text) << error.localizedDescription();
            for (const auto& shown : page.shows) EXPECT_NE(text->find(shown), std::string::npos) << shown << "\n" << *text;
            auto picture = platform::Image::imageWithContentsOfFile(png);
            ASSERT_TRUE(picture && picture->hasBitmap());
            const auto x = static_cast<std::uint32_t>(picture->width() * page.x), y = static_cast<std::uint32_t>(picture->height() * page.y);
            const std::uint8_t* pixel = &picture->rgba()[(std::size_t(y) * picture->width() + x) * 4];
            const int spread = std::max({pixel[0], pixel[1], pixel[2]}) - std::min({pixel[0], pixel[1], pixel[2]});
            EXPECT_GT(spread, 40) << "at " << x << "," << y << ": " << int(pixel[0]) << " " << int(pixel[1]) << " " << int(pixel[2]);
        }
    }
}

}  // namespace
}  // namespace zovatest
