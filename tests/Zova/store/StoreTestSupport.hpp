#pragma once
// A fresh app container per test with its own bundle folder, and the session states the store
// reads (learner, locale, staging) set and reset; the test model (the store's entities, a test
// event in the events' file and the program task feature) and stores over it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/Model.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/store/NUVProgramTask.hpp"

namespace zovatest {

// A record of the events' file (telemetry's own record lives a layer above the store).
class TestEvent : public platform::ManagedObject {
    STORE_ENTITY(TestEvent, platform::ManagedObject)
    STORE_ATTRIBUTE(Text, name, setName)
    STORE_ATTRIBUTE(Integer, timestamp, setTimestamp)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Text, checksum, setChecksum)
};

// A record of the common file that the sign-in sweep reaches through its hook, as the learn
// library's asset metadata does.
class TestLearnAsset : public platform::ManagedObject {
    STORE_ENTITY(TestLearnAsset, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
};

inline platform::ManagedObjectModelBuilder testModelBuilder() {
    auto builder = zova::NUVPersistentStore::newModelBuilder();
    EXPECT_TRUE(zova::registerStoreEntities(builder));
    EXPECT_TRUE(zova::NUVPersistentStore::registerEntities(builder, zova::NUVPersistentStore::EventConfig,
                                                           {platform::entity<TestEvent>()}));
    EXPECT_TRUE(zova::NUVPersistentStore::registerEntities(builder, zova::NUVPersistentStore::CommonConfig,
                                                           {platform::entity<TestLearnAsset>()}));
    EXPECT_TRUE(registerProgramEntities(builder));
    return builder;
}

// A store over the current container's files with the test model.
inline std::unique_ptr<zova::NUVPersistentStore> openStore() {
    auto builder = testModelBuilder();
    return std::make_unique<zova::NUVPersistentStore>(builder);
}

class StoreTest : public testing::Test {
protected:
    void SetUp() override {
        bundlePath_ = container_.path() + "/TestBundle";
        EXPECT_TRUE(platform::FileManager::defaultManager().createDirectory(bundlePath_, true));
        platform::Bundle::setMainPath(bundlePath_);
        zova::NUVConfiguration::sharedConfiguration().clear();
    }

    void TearDown() override {
        platform::Bundle::setMainPath("");
        signOut();
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
        zova::NUVConfiguration::sharedConfiguration().clear();
    }

    void signIn(std::int64_t learnerID, std::optional<std::string> localeCode = "en_US") {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = learnerID;
        details->preferredLocaleCode = std::move(localeCode);
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    void signOut() { zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr); }

    void setStaging(bool on, std::optional<std::string> localeCode) {
        auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
        selection->isStagingOn = on;
        if (localeCode) selection->locale = platform::Dictionary{{"localeCode", *localeCode}};
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
    }

    // Writes the environments resource with one environment, current.
    void writeEnvironment(const std::string& name, platform::Dictionary details) {
        platform::Dictionary environments{{name, platform::Value(std::move(details))}};
        platform::Dictionary resource{{"Environment", name}, {"Environments", platform::Value(std::move(environments))}};
        writeResource("NUV-Environments.plist", platform::Value(std::move(resource)));
    }

    void writeResource(const std::string& fileName, const platform::Value& value) {
        ASSERT_TRUE(platform::PropertyList::writeFile(bundlePath_ + "/" + fileName, value,
                                                      platform::PropertyList::Format::XML));
        platform::Bundle::setMainPath(bundlePath_);
    }

    static std::string documents() { return zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath(); }
    static bool isDirectory(const std::string& path) { return platform::FileManager::defaultManager().isDirectory(path); }
    static bool exists(const std::string& path) { return platform::FileManager::defaultManager().fileExists(path); }

    const std::string& containerPath() const { return container_.path(); }

private:
    platform::TemporaryContainer container_;
    std::string bundlePath_;
};

}  // namespace zovatest
