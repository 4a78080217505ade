/*
 * Exercises limited photo access from three sides: what the library hands out, how the picker
 * widens the allowed set, and how the picker page renders for two device profiles. The fixture
 * puts three photos in the library, allows one of them and gives the window a root controller to
 * present from. The picker tests then drive the interface by taps and compare what the completion
 * callback heard with the set the library holds afterwards. Photos have to be added before access
 * is narrowed, since adding under limited access itself extends the set.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/services/PhotoImageManager.hpp"
#include "Platform/services/PhotoLimitedLibraryPickerController.hpp"
#include "Platform/services/testing/PhotosGallery.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "tests/Platform/services/photos/PhotoLibraryFixture.hpp"

namespace zovatest {
namespace {

using platform::PhotoLimitedLibraryPickerController;

// A bare controller that serves as the window's root, so the picker has something to be presented
// from and dismissed to.
class Host : public platform::ViewController {
public:
    std::string_view className() const override { return "Host"; }
};

// Starts each test with photos a, b and c, added in that order, and only a in the limited set.
// Tests tell refused photos from allowed ones by comparing against b and c.
class PhotoLimitedAccessTest : public PhotoLibraryTest {
protected:
    void SetUp() override {
        PhotoLibraryTest::SetUp();
        a = addPhoto(8, 8, 1);
        b = addPhoto(8, 8, 2);
        c = addPhoto(8, 8, 3);
        // Access is narrowed after the three photos are in, because a photo added under Limited
        // joins the set. The set is then given as a alone, which the later expectations build on.
        PhotoLibraryAuthorization::setAuthorizationStatus(Level::ReadWrite, Status::Limited);
        library().setLimitedIdentifiers({a});
        host = std::make_shared<Host>();
        window->setRootViewController(host);
        driver->runUntilIdle();
    }
    // The callback keeps a reference to heard, so the caller's variable must outlive the picker.
    // An empty optional means the callback has not run, while an empty vector means it ran with
    // nothing added.
    std::shared_ptr<PhotoLimitedLibraryPickerController> openPicker(std::optional<std::vector<std::string>>& heard) {
        auto picker = PhotoLimitedLibraryPickerController::present(
            *host, [&heard](const std::vector<std::string>& added) { heard = added; });
        // Lets the presentation finish, so that the caller can look up cells and tap them at once.
        driver->settle();
        return picker;
    }
    // Cells are found by the photo's local identifier. Callers assert on the result, so a tap that
    // does not land stops the test there.
    bool tapPhoto(const std::string& identifier) { return driver->tap(driver->findByIdentifier(identifier)); }

    std::string a, b, c;
    std::shared_ptr<Host> host;
};

TEST_F(PhotoLimitedAccessTest, FetchesAndPicturesKeepToTheLimitedSet) {
    EXPECT_EQ(PhotoLibrary::authorizationStatus(), Status::Limited);
    EXPECT_EQ(identifiers(library().fetchAllAssets()), std::vector<std::string>{a});
    // Asking by name does not widen access: b and c are dropped from the answer without failing
    // the request for a.
    EXPECT_EQ(identifiers(library().fetchAssetsWithLocalIdentifiers({b, a, c})), std::vector<std::string>{a});
    EXPECT_TRUE(library().assetResources(PhotoAsset{b}).empty());
    EXPECT_FALSE(library().filePathForAsset(PhotoAsset{c}));

    std::string error;
    // The check on error follows without running the driver, so this relies on the callback having
    // run before requestImage returns. A missing error entry becomes the empty string and fails
    // the check.
    platform::PhotoImageManager::defaultManager().requestImage(
        PhotoAsset{b}, 8, 8, platform::PhotoImageManager::ContentMode::AspectFit, {{}, true},
        [&](std::shared_ptr<platform::Image>, const platform::Dictionary& info) {
            error = info[PhotoLibrary::ErrorKey].textValue().value_or("");
        });
    EXPECT_FALSE(error.empty()) << "no picture of a photo outside the set";

    // What the app adds while limited it may see.
    const std::string added = addPhoto(8, 8, 4);
    // Collected into a set so that the order of fetching does not matter here.
    std::set<std::string> fetched;
    for (const auto& asset : library().fetchAllAssets()) fetched.insert(asset.localIdentifier);
    EXPECT_EQ(fetched, (std::set<std::string>{a, added}));
    EXPECT_EQ(library().limitedIdentifiers(), (std::set<std::string>{a, added}));
}

TEST_F(PhotoLimitedAccessTest, ThePickerShowsTheWholeFolderAndItsChoicesJoinTheSet) {
    std::optional<std::vector<std::string>> heard;
    auto picker = openPicker(heard);
    ASSERT_TRUE(picker->isViewLoaded());
    // The picker lists b and c although a fetch under the same access returns a alone; without
    // this nobody could choose a new photo.
    EXPECT_EQ(identifiers(picker->assets()), (std::vector<std::string>{c, b, a})) << "every photo, newest first";
    auto cellA = picker->cellForIdentifier(a);
    ASSERT_TRUE(cellA);
    EXPECT_TRUE(cellA->isSelected()) << "the photo allowed already is marked";
    EXPECT_FALSE(picker->cellForIdentifier(b)->isSelected());

    // Cancel keeps the set as it was, whatever was tapped.
    ASSERT_TRUE(tapPhoto(b));
    EXPECT_TRUE(picker->cellForIdentifier(b)->isSelected());
    ASSERT_TRUE(driver->tapBarItem("Cancel"));
    driver->settle();
    // Cancel still calls back, with an empty list, so a caller waiting for an answer gets one.
    ASSERT_TRUE(heard);
    EXPECT_TRUE(heard->empty());
    EXPECT_EQ(library().limitedIdentifiers(), std::set<std::string>{a});
    EXPECT_FALSE(host->presentedViewController()) << "dismissed";

    // Done adds what was marked; tapping twice unmarks.
    heard.reset();
    picker = openPicker(heard);
    // One tap marks b in this second picker. Had the mark from the cancelled picker survived, the
    // tap would clear it and Done would report nothing.
    ASSERT_TRUE(tapPhoto(b));
    ASSERT_TRUE(tapPhoto(c));
    ASSERT_TRUE(tapPhoto(c));
    // The button's label is the identifier up to its first slash, or the whole identifier if it
    // has none.
    EXPECT_NE(platform::describe(*window).find("Button selected [image] label=\"" + b.substr(0, b.find('/')) + "\""),
              std::string::npos);
    ASSERT_TRUE(driver->tapBarItem("Done"));
    driver->settle();
    ASSERT_TRUE(heard);
    // Only new choices are reported: a was allowed already and c was unmarked by its second tap,
    // which leaves b.
    EXPECT_EQ(*heard, std::vector<std::string>{b});
    EXPECT_EQ(library().limitedIdentifiers(), (std::set<std::string>{a, b}));
    std::set<std::string> fetched;
    for (const auto& asset : library().fetchAllAssets()) fetched.insert(asset.localIdentifier);
    EXPECT_EQ(fetched, (std::set<std::string>{a, b}));
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(PhotoLimitedAccessTest, TheGalleryPageShowsThePickerOnPhoneAndTablet) {
    // The page must be registered before write can find it by its name in the shared catalogue.
    platform::registerPhotosGallery(platform::ScreenCatalogue::shared());
    const std::string out = container.path() + "/pages";
    std::filesystem::create_directories(out);
    for (const auto& profile : {platform::DeviceProfile::phone(), platform::DeviceProfile::tablet()}) {
        platform::ScreenCatalogue::Options options;
        options.profile = profile;
        platform::Error error;
        auto text = platform::ScreenCatalogue::shared().write("gallery.photos.limitedPicker", options, out + "/picker.png", &error);
        // On success write returns the page's text description, which the checks below search;
        // otherwise error carries the reason.
        ASSERT_TRUE(text) << error.localizedDescription();
        EXPECT_NE(text->find("NavigationBar \"Select Photos\" left=[\"Cancel\"] right=[\"Done\"]"), std::string::npos) << *text;
        EXPECT_NE(text->find("Button selected [image] label=\"IMG_1003\""), std::string::npos);
        EXPECT_NE(text->find("Button [image] label=\"IMG_1011\""), std::string::npos);
        EXPECT_TRUE(std::filesystem::file_size(out + "/picker.png") > 0);
    }
}

}  // namespace
}  // namespace zovatest
