/*
 * Checks which picture setSpotlightImage puts into an image view and whether it comes from a
 * stored file or from a download. The fixture signs a learner in, empties the images folder and
 * sets up a store, a window and one image view. Rows made by spotlight() point at the test
 * backend, whose request log shows whether the network was asked. The session, the fetcher, the
 * accessibility settings and the application are shared by the process, so the order in SetUp and
 * TearDown matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/kit/ImageViewHelpers.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/GifTestData.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace kit_spotlightimagetest {

using apitest::BackendReply;
using platform::UserInterfaceStyle;
using zova::ImageViewHelpers;
using zova::NUVNetworkImageFetcher;
using zova::NUVSpotlight;

// The string is built from both iterators and so keeps its full length even where the PNG holds
// zero bytes. The seed tells the three served pictures apart.
BackendReply png(std::uint8_t seed) {
    auto bytes = zovatest::testPNG(seed, 6, 4);
    return BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
}

// Three red, green and blue frames of 2 × 2.
platform::Data threeFrameGIF() {
    using gifdata::GifFrame;
    std::vector<GifFrame> frames;
    for (std::uint8_t colour : {1, 2, 3}) frames.push_back({0, 0, 2, 2, {colour, colour, colour, colour}, 10, 1});
    return gifdata::gif(2, 2, frames);
}

class SpotlightImageTest : public apitest::ApiTest {
protected:
    // The learner is set before the images folder is asked for, because the folder belongs to a
    // signed-in learner. The window is key and visible before the image view is added to it.
    void SetUp() override {
        ApiTest::SetUp();
        auto details = apitest::learner(4711, "token-4711");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // The tests number their rows from fixed starts, so a file left by an earlier run would be
        // found under the same id and no download would happen.
        if (auto images = zova::NUVPersistentService::imagesRootPath())
            (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();  // made again, empty
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerDiscoverEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        app_ = std::make_shared<platform::Application>();
        platform::Application::setShared(app_);
        window_ = std::make_shared<platform::Window>();
        window_->makeKeyAndVisible();
        view_ = std::make_shared<platform::ImageView>();
        window_->addSubview(view_);
        backend().setReply("GET", "/img/light.png", png(1));
        backend().setReply("GET", "/img/dark.png", png(2));
        backend().setReply("GET", "/img/alternate.png", png(3));
    }
    // Running downloads are cancelled first, while the view they may deliver to still exists. The
    // rest is released roughly in reverse of SetUp, with the store going after the view and the
    // application.
    void TearDown() override {
        NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        platform::Accessibility::shared().reset();
        view_.reset();
        window_.reset();
        platform::Application::setShared(nullptr);
        app_.reset();
        store_.reset();
        ApiTest::TearDown();
    }
    // Inserts a row into the main context and turns each path into a full URL, so "/img/light.png"
    // becomes the backend's base URL followed by that path. A path that is not given leaves its
    // URL unset, which is how the cases express a missing picture.
    std::shared_ptr<NUVSpotlight> spotlight(std::int64_t id, std::optional<std::string> image,
                                            std::optional<std::string> alternate = std::nullopt,
                                            std::optional<std::string> dark = std::nullopt) {
        auto row = store_->mainObjectContext()->insert<NUVSpotlight>();
        row->setSpotlightID(id);
        auto url = [this](const std::optional<std::string>& path) -> std::optional<std::string> {
            return path ? std::optional(backend().baseURL() + *path) : std::nullopt;
        };
        row->setImageURL(url(image));
        row->setAlternateImageURL(url(alternate));
        row->setDarkImageURL(url(dark));
        return row;
    }
    // The style is set on the window, and the image view inside it takes it over.
    void appearance(UserInterfaceStyle style) { window_->setOverrideUserInterfaceStyle(style); }
    // Keeps the paths that begin with "/img/", in the order the backend lists them, so other
    // traffic cannot disturb the comparison.
    std::vector<std::string> imageRequests() {
        std::vector<std::string> paths;
        for (auto& request : backend().requests())
            if (request.path.rfind("/img/", 0) == 0) paths.push_back(request.path);
        return paths;
    }
    // Lets the fetcher and the main queue finish what they started.
    void settle(double seconds = 0.3) { apitest::waitFor([] { return false; }, seconds); }
    // The tests use type 0 for the light appearance and 1 for the dark one. The result is
    // dereferenced only where a learner is signed in.
    static std::optional<std::string> stored(std::int64_t type, std::int64_t id) {
        return NUVNetworkImageFetcher::sharedInstance().imagePathForType(type, id);
    }

    // Owns the context in which the rows of spotlight() live, so it has to outlast their use.
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::Application> app_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ImageView> view_;
};

// The file of the appearance is shown at once and nothing is asked of the network; without one
// the first URL of the appearance's order is downloaded and shown once the fetcher has it.
TEST_F(SpotlightImageTest, TheStoredFileOrTheAppearancesFirstURLIsShown) {
    struct Case {
        const char* name;
        UserInterfaceStyle style;
        std::optional<std::string> image, alternate, dark;
        // The expected image requests; an empty list means that no picture may appear either.
        std::vector<std::string> requests;
    } cases[] = {
        {"light: the image", UserInterfaceStyle::Light, "/img/light.png", "/img/alternate.png", "/img/dark.png",
         {"/img/light.png"}},
        {"light without an image: the alternate", UserInterfaceStyle::Light, std::nullopt, "/img/alternate.png",
         "/img/dark.png", {"/img/alternate.png"}},
        {"dark: the dark image", UserInterfaceStyle::Dark, "/img/light.png", std::nullopt, "/img/dark.png", {"/img/dark.png"}},
        {"dark without dark images: the image", UserInterfaceStyle::Dark, "/img/light.png", std::nullopt, std::nullopt,
         {"/img/light.png"}},
        {"a video: its alternate", UserInterfaceStyle::Dark, "/img/clip.mp4", "/img/alternate.png", "/img/dark.png",
         {"/img/alternate.png"}},
        {"a video without an alternate: nothing", UserInterfaceStyle::Light, "/img/clip.mp4", std::nullopt, std::nullopt, {}},
    };
    // Raised before each use, so the cases get ids 101 to 106 and none finds the file another one
    // stored.
    std::int64_t id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        // The view is shared by the cases, and a picture left from the previous one would end the
        // wait below too early.
        view_->setImage(nullptr);
        appearance(c.style);
        auto row = spotlight(++id, c.image, c.alternate, c.dark);
        ImageViewHelpers::setSpotlightImage(view_, *row, false);
        EXPECT_FALSE(view_->image()) << "nothing until the download is in";
        if (c.requests.empty()) {
            // That nothing happens cannot be waited for, so the full settle time passes before the
            // checks.
            settle();
            EXPECT_TRUE(imageRequests().empty());
            EXPECT_FALSE(view_->image());
            continue;
        }
        ASSERT_TRUE(apitest::waitFor([&] { return view_->image() != nullptr; }));
        EXPECT_EQ(imageRequests(), c.requests);
        // The type follows the appearance and not the URL that was picked. The fourth case shows
        // the light picture in dark mode, yet its file is stored as type 1 under id 104.
        const std::int64_t type = c.style == UserInterfaceStyle::Dark ? 1 : 0;
        ASSERT_TRUE(platform::FileManager::defaultManager().fileExists(*stored(type, id)));

        // Shown again: from the file, at once, without a request.
        backend().clearRequests();
        view_->setImage(nullptr);
        ImageViewHelpers::setSpotlightImage(view_, *row, false);
        // Checked without any wait: a stored file has to be in the view by the time the call
        // returns.
        EXPECT_TRUE(view_->image());
        // Gives a request that should not have been made the time to reach the backend.
        settle(0.1);
        EXPECT_TRUE(imageRequests().empty());
    }
}

// A stored GIF animates when asked and motion is not reduced; otherwise it is a still picture.
TEST_F(SpotlightImageTest, AStoredGIFAnimatesOnlyWhenAskedAndMotionIsNotReduced) {
    struct Case {
        const char* name;
        bool animated, reduceMotion;
        bool expectAnimation;
    } cases[] = {
        {"asked, motion allowed", true, false, true},
        {"asked, motion reduced", true, true, false},
        {"not asked", false, false, false},
    };
    appearance(UserInterfaceStyle::Light);
    std::int64_t id = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = spotlight(++id, "/img/banner.gif");
        // The GIF is written to the very path the fetcher reports for this id in the light
        // appearance. The backend has no reply for banner.gif, so a picture can come only from
        // this file.
        ASSERT_TRUE(platform::writeFileAtomically(*stored(0, id), threeFrameGIF()));
        // The settings are copied, changed in one field and set back, which leaves the others as
        // they were. TearDown resets them.
        auto settings = platform::Accessibility::shared().settings();
        settings.reduceMotion = c.reduceMotion;
        platform::Accessibility::shared().setSettings(settings);
        view_->setImage(nullptr);
        backend().clearRequests();
        ImageViewHelpers::setSpotlightImage(view_, *row, c.animated);
        // Accepts a picture that is set at once as well as one that arrives later.
        ASSERT_TRUE(apitest::waitFor([&] { return view_->image() != nullptr; }));
        // An animated picture carries several frames, three for this GIF, while a still one has at
        // most one.
        EXPECT_EQ(view_->image()->images().size() > 1, c.expectAnimation);
        EXPECT_TRUE(imageRequests().empty());
    }
}

// Nobody signed in: the fetcher has no folder, so nothing is looked up or fetched.
TEST_F(SpotlightImageTest, NoFileAndNoFetcherPathMeanNothingShown) {
    appearance(UserInterfaceStyle::Light);
    auto row = spotlight(300, "/img/light.png");
    // Signing out is the one difference from a working case: the URL is valid and the backend
    // would still serve light.png.
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    ImageViewHelpers::setSpotlightImage(view_, *row, false);
    settle();
    EXPECT_FALSE(view_->image());
    EXPECT_TRUE(imageRequests().empty());
}

}  // namespace kit_spotlightimagetest
