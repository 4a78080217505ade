// The learning path cell's pictures against the local back end: the progress bar by progress and
// completion; the kinds a wrapper collection and the dark appearance choose; marks at once for a
// picture on disk and on arrival for a download; late downloads for an item the cell no longer
// shows dropped (resource, collection, badge); an unearned badge's grey copy written and shown; the
// in-memory cache slot of each kind.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/data/AssetType.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "tests/Zova/programs/ui/journeys/pathcell/PathCellTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace pathcelltest {

using zova::NUVImageAdditions;

class LearningPathCellImagesTest : public PathCellTest {
protected:
    static std::uint32_t widthOf(const std::shared_ptr<platform::Image>& image) { return image ? image->width() : 0; }
    static std::uint32_t resourceWidth(const LearningPathCell& cell) { return widthOf(cell.resourceImageView()->image()); }
    static std::uint32_t collectionWidth(const LearningPathCell& cell) { return widthOf(cell.collectionImageView()->image()); }
    static std::uint32_t badgeWidth(const LearningPathCell& cell) { return widthOf(cell.badgeImageView()->image()); }
    static void save(AssetType type, std::int64_t id, std::int64_t principal) {
        zova::DiscoverPersistentService::saveAsset({zova::SavedAsset{type, id, principal, 1000}});
    }
};

// The bar shows only for a collection in progress: strictly between 0 and 1, and not completed.
TEST_F(LearningPathCellImagesTest, TheProgressBarShowsOnlyWhileACollectionIsUnderway) {
    struct Case {
        const char* name;
        std::optional<double> progress;
        bool completed, bar;
    } cases[] = {
        {"half", 0.5, false, true},  {"none yet", 0.0, false, false}, {"all", 1.0, false, false},
        {"over", 1.2, false, false}, {"absent", std::nullopt, false, false}, {"half but completed", 0.5, true, false},
    };
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    std::int64_t id = 2000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        onDisk(zova::NUVImageTypeCollection, id, 6);
        cell->configure(entry(AssetType::Collection, collection(id, {.completed = c.completed, .progress = c.progress}), id));
        auto picture = cell->collectionImageView();
        EXPECT_EQ(picture->shouldShowProgress(), c.bar);
        EXPECT_EQ(picture->completed(), c.completed);
        const auto spoken = cell->accessibilityLabel().value_or("");
        EXPECT_EQ(spoken.find(picture->progressAccessibilityLabel()) != std::string::npos, c.bar) << spoken;
        if (c.bar) {
            EXPECT_FLOAT_EQ(picture->progress(), 0.5f);
            EXPECT_NE(described(*cell).find("progress=50%"), std::string::npos);
        }
    }
}

// The kind decides the file: a wrapper (in any letter case) takes the cropped kinds, and the dark
// appearance takes the dark kind only when a dark address is there.
TEST_F(LearningPathCellImagesTest, WrapperAndDarkAppearancePickTheImageKinds) {
    struct Case {
        const char* name;
        std::optional<std::string> kind;
        bool dark, darkURL;
        std::int64_t expected;
    } cases[] = {
        {"plain, light", std::string("LEARNING"), false, true, zova::NUVImageTypeCollection},
        {"plain, dark", std::nullopt, true, true, zova::NUVImageTypeCollectionDark},
        {"plain, dark without dark address", std::nullopt, true, false, zova::NUVImageTypeCollection},
        {"WRAPPER, light", std::string("WRAPPER"), false, true, zova::NUVImageTypeCollectionCrop},
        {"Wrapper, dark", std::string("Wrapper"), true, true, zova::NUVImageTypeCollectionCropDark},
        {"wrapper, dark without dark address", std::string("wrapper"), true, false, zova::NUVImageTypeCollectionCrop},
    };
    std::int64_t id = 2100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        driver->setAppearance(c.dark ? platform::UserInterfaceStyle::Dark : platform::UserInterfaceStyle::Light);
        auto cell = shownCell();
        ASSERT_TRUE(cell);
        // Only the expected kind's file is there: any other choice would leave the picture empty.
        onDisk(c.expected, id, 9);
        std::optional<std::string> darkPath;
        if (c.darkURL) darkPath = "/img/never-dark-" + std::to_string(id) + ".png";
        cell->configure(entry(AssetType::Collection,
                              collection(id, {.kind = c.kind, .imagePath = "/img/never-" + std::to_string(id) + ".png", .darkImagePath = darkPath}), id));
        EXPECT_EQ(collectionWidth(*cell), 9u);
        EXPECT_TRUE(NUVImageAdditions::isImageFileCached(stored(c.expected, id), LearningPathCell::CollectionImageCache));
        cell->removeFromSuperview();
    }
    driver->runUntilIdle();
    EXPECT_TRUE(imageRequests().empty()) << "a picture on disk is not fetched";
}

// In the dark, an asset without a dark address downloads its normal picture under the light kind;
// with one, the dark picture under the dark kind. Changing the appearance loads the other variant.
TEST_F(LearningPathCellImagesTest, TheDarkAppearanceFetchesTheRightVariant) {
    backend().setReply("GET", "/img/a2201.png", png(1, 5, 5));
    backend().setReply("GET", "/img/a2202.png", png(2, 6, 6));
    backend().setReply("GET", "/img/a2202-dark.png", png(3, 7, 7));
    driver->setAppearance(platform::UserInterfaceStyle::Dark);
    auto plain = shownCell();
    auto both = shownCell();
    ASSERT_TRUE(plain && both);
    plain->configure(entry(AssetType::Resource, asset(2201, {.imagePath = std::string("/img/a2201.png")}), 2201));
    both->configure(entry(AssetType::Resource,
                          asset(2202, {.imagePath = std::string("/img/a2202.png"), .darkImagePath = std::string("/img/a2202-dark.png")}),
                          2202));
    ASSERT_TRUE(waitFor([&] { return resourceWidth(*plain) == 5 && resourceWidth(*both) == 7; }));
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(stored(zova::NUVImageTypeResources, 2201)));
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(stored(zova::NUVImageTypeResourcesDark, 2202)));
    driver->setAppearance(platform::UserInterfaceStyle::Light);
    ASSERT_TRUE(waitFor([&] { return resourceWidth(*both) == 6; })) << "the light variant after the change";
}

// A picture on disk comes with its marks at once; a downloaded one gets them when it arrives.
TEST_F(LearningPathCellImagesTest, MarksComeWithThePictureFromDiskOrDownload) {
    save(AssetType::Resource, 2301, 2301 + 90000);
    onDisk(zova::NUVImageTypeResources, 2301, 4);
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    cell->configure(entry(AssetType::Resource, asset(2301, {.completed = true}), 2301));
    auto picture = cell->resourceImageView();
    EXPECT_EQ(resourceWidth(*cell), 4u);
    EXPECT_TRUE(picture->completed());
    EXPECT_TRUE(picture->isSaved());
    EXPECT_TRUE(cell->isSaved());
    EXPECT_DOUBLE_EQ(picture->layer()->cornerRadius(), 6);
    EXPECT_TRUE(NUVImageAdditions::isImageFileCached(stored(zova::NUVImageTypeResources, 2301), LearningPathCell::ResourceImageCache));
    const auto spoken = cell->accessibilityLabel().value_or("");
    EXPECT_NE(spoken.find(text(LearningPathCell::CompletedTitleKey)), std::string::npos) << spoken;
    EXPECT_NE(spoken.find(text(LearningPathCell::SavedTitleKey)), std::string::npos) << spoken;

    zovatest::HoldGate gate;
    backend().setHandler("GET", "/img/a2302.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(5, 8, 8); }));
    save(AssetType::Resource, 2302, 2302 + 90000);
    auto later = shownCell();
    ASSERT_TRUE(later);
    later->configure(entry(AssetType::Resource, asset(2302, {.completed = true, .imagePath = std::string("/img/a2302.png")}), 2302));
    ASSERT_TRUE(gate.waitForArrivals(1));
    driver->runUntilIdle();
    EXPECT_FALSE(later->resourceImageView()->completed()) << "no marks before the picture";
    EXPECT_FALSE(later->resourceImageView()->isSaved());
    gate.releaseOne();
    ASSERT_TRUE(waitFor([&] { return resourceWidth(*later) == 8; }));
    EXPECT_TRUE(later->resourceImageView()->completed());
    EXPECT_TRUE(later->resourceImageView()->isSaved());
}

// A download held while the cell is reused for another item lands nowhere: the cell keeps the new
// item's picture. One table over the three kinds.
TEST_F(LearningPathCellImagesTest, ALateDownloadForAnItemNoLongerShownIsDropped) {
    badge(2403, true, "/img/late-2403.png");
    badge(2404, true, std::nullopt, "Second badge");
    struct Case {
        const char* name;
        std::string latePath, lateFile;
        std::function<void(LearningPathCell&)> first, second;
        std::function<std::uint32_t(const LearningPathCell&)> width;
    } cases[] = {
        {"resource", "/img/late-2401.png", stored(zova::NUVImageTypeResources, 2401),
         [&](LearningPathCell& cell) {
             cell.configure(entry(AssetType::Resource, asset(2401, {.imagePath = std::string("/img/late-2401.png")}), 2401));
         },
         [&](LearningPathCell& cell) {
             onDisk(zova::NUVImageTypeResources, 2411, 4);
             cell.prepareForReuse();
             cell.configure(entry(AssetType::Resource, asset(2411), 2411));
         },
         resourceWidth},
        {"collection", "/img/late-2402.png", stored(zova::NUVImageTypeCollection, 2402),
         [&](LearningPathCell& cell) {
             cell.configure(entry(AssetType::Collection, collection(2402, {.imagePath = std::string("/img/late-2402.png")}), 2402));
         },
         [&](LearningPathCell& cell) {
             onDisk(zova::NUVImageTypeCollection, 2412, 4);
             cell.prepareForReuse();
             cell.configure(entry(AssetType::Collection, collection(2412), 2412));
         },
         collectionWidth},
        {"badge", "/img/late-2403.png", stored(zova::NUVImageTypeAchievementBadgeGray, 2403),
         [&](LearningPathCell& cell) {
             cell.configure(entry(AssetType::Resource, asset(2413, {.badges = {2403}}), 2413, {.showBadge = true}));
         },
         [&](LearningPathCell& cell) {
             onDisk(zova::NUVImageTypeAchievementBadge, 2404, 4);
             cell.prepareForReuse();
             cell.configure(entry(AssetType::Resource, asset(2414, {.badges = {2404}}), 2414, {.showBadge = true}));
         },
         badgeWidth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zovatest::HoldGate gate;
        backend().setHandler("GET", c.latePath, gate.holding([](const zova::backend::RecordedRequest&) { return png(9, 12, 12); }));
        auto cell = shownCell();
        ASSERT_TRUE(cell);
        c.first(*cell);
        ASSERT_TRUE(gate.waitForArrivals(1));
        c.second(*cell);
        EXPECT_EQ(c.width(*cell), 4u);
        gate.releaseOne();
        // The late picture is written to its file (a badge's grey copy last); the main queue then
        // has its chance to put it into the cell.
        ASSERT_TRUE(waitFor([&] { return platform::FileManager::defaultManager().fileExists(c.lateFile); }));
        settle();
        EXPECT_EQ(c.width(*cell), 4u) << "the late picture did not land";
        cell->removeFromSuperview();
    }
}

// An unearned badge without its grey file downloads the colour picture, writes the grey copy as a
// private file at the grey kind's path, and shows the grey copy (from cache slot 3).
TEST_F(LearningPathCellImagesTest, AnUnearnedBadgeShowsTheGreyCopyItWrites) {
    backend().setReply("GET", "/img/b2501.png", png(40, 6, 6));
    badge(2501, false, "/img/b2501.png");
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    cell->configure(entry(AssetType::Collection, collection(2510, {.badges = {2501}}), 2510, {.showBadge = true}));
    ASSERT_TRUE(waitFor([&] { return badgeWidth(*cell) == 6; }));
    const auto grey = stored(zova::NUVImageTypeAchievementBadgeGray, 2501);
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(grey));
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(stored(zova::NUVImageTypeAchievementBadge, 2501)))
        << "the colour picture is the one downloaded";
    auto attributes = platform::FileManager::defaultManager().attributesOfItem(grey);
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->permissions & 0777, 0600u);
    auto shown = cell->badgeImageView()->image();
    ASSERT_TRUE(shown && shown->hasBitmap());
    const auto& rgba = shown->rgba();
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        EXPECT_EQ(rgba[i], rgba[i + 1]);
        EXPECT_EQ(rgba[i + 1], rgba[i + 2]);
    }
    EXPECT_TRUE(NUVImageAdditions::isImageFileCached(grey, LearningPathCell::BadgeImageCache));
    EXPECT_EQ(imageRequests(), (std::vector<std::string>{"/img/b2501.png"}));

    // The next cell finds the grey file and asks for nothing.
    backend().clearRequests();
    auto again = shownCell();
    ASSERT_TRUE(again);
    again->configure(entry(AssetType::Collection, collection(2511, {.badges = {2501}}), 2511, {.showBadge = true}));
    EXPECT_EQ(badgeWidth(*again), 6u);
    settle();
    EXPECT_TRUE(imageRequests().empty());
}

// Missing pictures: no address and no file leaves the picture empty and asks for nothing; a badge
// without metadata shows its title empty and no picture.
TEST_F(LearningPathCellImagesTest, MissingPicturesLeaveTheViewEmptyWithoutRequests) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    cell->configure(entry(AssetType::Resource, asset(2601), 2601));
    EXPECT_EQ(resourceWidth(*cell), 0u);
    cell->configure(entry(AssetType::Collection, collection(2602), 2602));
    EXPECT_EQ(collectionWidth(*cell), 0u);
    auto bare = main()->insert<zova::NUVAchievementBadgeUserData>();
    bare->setLearnerID(Learner);
    bare->setBadgeID(2603);
    bare->setIsVisibleToUser(true);
    cell->configure(entry(AssetType::Resource, asset(2604, {.badges = {2603}}), 2604, {.showBadge = true}));
    settle();
    EXPECT_TRUE(imageRequests().empty());
}

}  // namespace pathcelltest
