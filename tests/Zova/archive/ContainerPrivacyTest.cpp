#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/archive/NUVConfigPersistentService.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/archive/NUVProfilePhotoPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Platform/store/ManagedObject.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/archive/ArchiveTestSupport.hpp"

namespace {

// Any record of the common file: the store writes its database files and journals for it.
class PrivacyTestRecord : public platform::ManagedObject {
    STORE_ENTITY(PrivacyTestRecord, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
};

using ContainerPrivacyTest = archivetest::ArchiveTest;

// The app's usual writes: identifiers, user defaults, the learner's record and photo, the
// configuration and the object store; then every folder and file in the container is the user's
// alone, whatever the umask would have let through.
TEST_F(ContainerPrivacyTest, EverythingTheAppWritesIsTheUsersAlone) {
    mode_t umask = ::umask(0);
    signIn(4242);
    zova::NUVCommon::generateZovaUniqueDeviceIndentifier();
    auto& defaults = platform::UserDefaults::standard();
    ASSERT_TRUE(defaults.set("ContainerPrivacyTest", 1));
    ASSERT_TRUE(defaults.synchronize());
    bool saved = false;
    zova::NUVLearnerDetailsPersistentService::saveLearnerDetails(
        *zova::NUVAppSession::sharedSession().learnerDetails(), [&saved] { saved = true; }, nullptr);
    EXPECT_TRUE(saved);
    platform::Error error;
    EXPECT_TRUE(zova::NUVProfilePhotoPersistentService::savePhoto(
        *platform::Image::withPixels(2, 2, platform::Data(16, 0x80)), &error))
        << error.localizedDescription();
    EXPECT_TRUE(zova::NUVConfigPersistentService::saveConfiguration({{"AUTO_REFRESH_INTERVAL_IN_SECONDS", 300}}));
    {
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::NUVPersistentStore::registerEntities(builder, zova::NUVPersistentStore::CommonConfig,
                                                               {platform::entity<PrivacyTestRecord>()}));
        zova::NUVPersistentStore store(builder);
        auto context = store.mainObjectContext();
        auto asset = context->insert<PrivacyTestRecord>();
        ASSERT_TRUE(asset);
        asset->setAssetID(7);
        ASSERT_TRUE(context->save(&error)) << error.localizedDescription();
    }
    ::umask(umask);

    std::size_t files = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(platform::AppContainer::root())) {
        struct stat info {};
        ASSERT_EQ(::lstat(item.path().c_str(), &info), 0);
        if (S_ISDIR(info.st_mode)) {
            EXPECT_EQ(info.st_mode & 0777, 0700u) << item.path();
        } else if (S_ISREG(info.st_mode)) {
            EXPECT_EQ(info.st_mode & 0777, 0600u) << item.path();
            ++files;
        }
    }
    EXPECT_GE(files, 8u);  // identifiers, defaults, secure store, record, photo, configuration, database
}

}  // namespace
