/*
 * Checks that the path the image fetcher builds for a resource image is also the key under which
 * the content image cache drops it. The fixture signs in a learner whose locale becomes part of
 * the path. The test compares the fetcher's several ways of naming the file, then stores three
 * objects and invalidates one. Session and cache are process-wide, so TearDown resets both.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVCache.hpp"

namespace {

using zova::NUVNetworkImageFetcher;

class NUVNetworkImageFetcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 9;
        // The locale is a folder of the expected paths: fr_FR gives "/Media/fr_FR/Images/".
        details->preferredLocaleCode = "fr_FR";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    void TearDown() override {
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zova::NUVCache::sharedCache().removeAllObjects();
    }
    // As a member it is built before SetUp runs and destroyed after TearDown.
    platform::TemporaryContainer container_;
};

// The importer drops a resource image it replaces: the fetcher's path is the cache's key.
TEST_F(NUVNetworkImageFetcherTest, ResourceImagePathsAreTheCacheKeysTheImportInvalidates) {
    NUVNetworkImageFetcher& fetcher = NUVNetworkImageFetcher::sharedInstance();
    EXPECT_EQ(&fetcher, &NUVNetworkImageFetcher::sharedInstance());
    auto light = fetcher.imagePathForType(zova::NUVImageTypeResources, 31);
    auto dark = fetcher.imagePathForType(zova::NUVImageTypeResourcesDark, 31);
    std::string images = zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Media/fr_FR/Images/";
    // ASSERT rather than EXPECT, because both paths are dereferenced further down and must hold a
    // value there.
    ASSERT_EQ(light, images + "Resources-31.png");
    ASSERT_EQ(dark, images + "Resources-dark-31.png");
    EXPECT_EQ(fetcher.imageURLForType(zova::NUVImageTypeResources, 31), light);
    EXPECT_EQ(NUVNetworkImageFetcher::imagePathForTypeIdentifier(zova::NUVImageTypeResources, "31"), light);
    EXPECT_EQ(NUVNetworkImageFetcher::identifierForImageType(zova::NUVImageTypeResourcesDark, "31"),
              "Resources-dark-31.png");
    EXPECT_EQ(NUVNetworkImageFetcher::resizeParamForImageType(zova::NUVImageTypeEvent), "");

    constexpr std::size_t cache = zova::NUVImageAdditions::ContentImageCache;
    zova::NUVCache& caches = zova::NUVCache::sharedCache();
    caches.setObject(1, *light, cache);
    caches.setObject(2, *dark, cache);
    caches.setObject(3, *light, cache + 1);  // the same path in another cache stays
    zova::NUVImageAdditions::invalidateImageAtPath(*light, cache);
    EXPECT_FALSE(caches.objectForKey(*light, cache).has_value());
    // The dark image has the same number and the same cache, but "-dark" makes its key a different
    // one.
    EXPECT_TRUE(caches.objectForKey(*dark, cache).has_value());
    EXPECT_TRUE(caches.objectForKey(*light, cache + 1).has_value());
}

}  // namespace
