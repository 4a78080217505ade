/*
 * Checks how a shown asset page reacts to broadcasts posted from another thread: a completion
 * reveals the mark, and fetched pictures replace a placeholder. The page comes from the fixture's
 * showPage, and each broadcast names the assets it is about, so the tests post for another asset
 * as well as for the page's own. A post is followed by runUntilIdle before anything is checked,
 * because the page's reaction is expected only after the main side has run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "../AssetPageTestSupport.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCellUIManagerPalmet.hpp"

namespace learnpagebroadcaststest {
namespace {

using learnpagetest::AssetPageTest;

// The width is how the tests tell pictures apart: 20 for the one handed to the page, 13 for the
// one written to disk.
std::shared_ptr<platform::Image> picture(int width, int height) {
    auto bitmap = platform::BitmapContext::make(width, height, platform::BitmapContext::Format::PremultipliedBGRA, 1);
    bitmap->context().setFillColor(platform::Color::blue());
    bitmap->context().fillRect({0, 0, double(width), double(height)});
    return bitmap->makeImage();
}

// Posted the way a download or an import posts: from a thread of its own.
void postFromBackground(const std::string& name, platform::Dictionary info) {
    // The lambda holds name and info by reference, which works only because join keeps this
    // function from returning before the thread has ended.
    std::thread poster([&] { platform::NotificationCenter::defaultCenter().post(name, nullptr, platform::Value(info)); });
    poster.join();
}

using AssetPageBroadcastsTest = AssetPageTest;

TEST_F(AssetPageBroadcastsTest, ACompletionFromAnotherThreadShowsTheMarkOfThePagesAssetOnly) {
    auto page = showPage(storeAsset({.id = 9100, .completed = false}));
    auto mark = page->uiManager()->completionImageView();
    ASSERT_TRUE(mark);
    ASSERT_TRUE(mark->isHidden());
    postFromBackground(zova::NUVLearnPersistentService::LearnAssetCompletedNotification,
                       platform::Dictionary{{"assetID", std::int64_t(9101)}});
    // Without this the next check would pass simply because nothing had been handled yet.
    driver_->runUntilIdle();
    EXPECT_TRUE(mark->isHidden());
    postFromBackground(zova::NUVLearnPersistentService::LearnAssetCompletedNotification,
                       platform::Dictionary{{"assetID", std::int64_t(9100)}});
    driver_->runUntilIdle();
    EXPECT_FALSE(mark->isHidden());
}

TEST_F(AssetPageBroadcastsTest, AFetchedPictureReplacesThePlaceholderButNeverARealPicture) {
    auto asset = storeAsset({.id = 9200});
    std::optional<std::string> path;
    auto page = showPage(asset);
    path = page->assetImagePath(asset);
    ASSERT_TRUE(path);
    // The folder is the path up to its last slash. It is created first so that the write below has
    // a place to go.
    const auto folder = path->substr(0, path->rfind('/'));
    ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
    auto png = picture(13, 7)->pngData();
    ASSERT_TRUE(png);
    ASSERT_TRUE(platform::writeFileAtomically(*path, *png));

    struct Case {
        const char* name;
        bool placeholder;
        platform::Dictionary info;
        int expectedWidth;  // of the page's picture afterwards
    } cases[] = {
        {"another asset's pictures", true, platform::Dictionary{{"assetIDs", platform::Array{std::int64_t(9300)}}}, 20},
        {"no asset ids", true, platform::Dictionary{}, 20},
        {"a real picture stays", false, platform::Dictionary{{"assetIDs", platform::Array{std::int64_t(9200)}}}, 20},
        {"the placeholder is replaced", true, platform::Dictionary{{"assetIDs", platform::Array{std::int64_t(9200)}}}, 13},
    };
    // Four cases under two notification names give eight rounds. Only the last case has both a
    // placeholder and the page's id 9200 in the list, so only there does the width go from 20 to
    // 13.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"LearnAssetImagesFetchedNotification", "LearnAssetLandscapeImagesFetchedNotification"}) {
            // Each round hands the page the 20 wide picture again, so a picture replaced in one
            // round cannot decide the next.
            page->initWithAsset(asset, 0, picture(20, 20), c.placeholder);
            driver_->runUntilIdle();
            postFromBackground(name, c.info);
            driver_->runUntilIdle();
            auto shown = page->uiManager()->originalImage();
            ASSERT_TRUE(shown) << name;
            EXPECT_EQ(int(shown->size().width), c.expectedWidth) << name;
            // The flag is the pager's: the page leaves it as given.
            EXPECT_EQ(page->isOriginalImageAPlaceHolder(), c.placeholder);
        }
    }
}

}  // namespace
}  // namespace learnpagebroadcaststest
