/*
 * Checks the unique identifier that NUVCommon keeps in both the preferences and the secure store,
 * and the facts it gathers from the device, the reachability manager and the learner session. The
 * identifier tests generate or seed a value, disturb one store and then compare the getter with
 * what each store holds. The other tests first write to shared objects and then ask NUVCommon, so
 * each answer must reflect the state at the time of the call. The analytics tests compare whole
 * dictionaries, which means an extra key fails them just as a missing one does.
 */
#include <gtest/gtest.h>

#include "FoundationTestSupport.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/session/NUVKeyChain.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

using zova::NUVCommon;

namespace {

// Both stores file the identifier under this one key, so a test can read or seed either store
// without going through NUVCommon.
constexpr const char* IdentifierKey = "ZOVAUniqueDeviceIdentifier";

class NUVCommonIdentityTest : public zovatest::FoundationTest {
protected:
    // What a re-install leaves: the secure store, not the preferences.
    void wipePreferences() {
        (void)platform::FileManager::defaultManager().removeItem(containerPath() + "/Library");
        // Removing the directory changes only the disk. The shared preferences object has to load
        // again, or it could still answer with the values it held before.
        platform::UserDefaults::standard().reload();
    }
    std::optional<std::string> defaultsValue() { return platform::UserDefaults::standard().string(IdentifierKey); }
    // Reads the secure store directly. A missing entry and an entry without text both give
    // nullopt, so either one fails a comparison with a real identifier.
    std::optional<std::string> secureValue() {
        auto value = zova::NUVKeyChain::objectForKey(IdentifierKey);
        return value ? value->textValue() : std::nullopt;
    }
};

TEST_F(NUVCommonIdentityTest, UniqueIdentifierIsMadeOnceAndKeptInBothStores) {
    // Reading does not create an identifier; until the first generate call the getter has nothing
    // to return.
    EXPECT_EQ(NUVCommon::zovaUniqueDeviceIndentifier(), std::nullopt);
    NUVCommon::generateZovaUniqueDeviceIndentifier();
    auto identifier = NUVCommon::zovaUniqueDeviceIndentifier();
    ASSERT_TRUE(identifier);
    ASSERT_TRUE(platform::UUID::parse(*identifier));
    // The round trip shows that the identifier is kept in exactly the spelling uuidString
    // produces, not just in some form that parse accepts.
    EXPECT_EQ(platform::UUID::parse(*identifier)->uuidString(), *identifier);
    EXPECT_EQ(defaultsValue(), identifier);
    EXPECT_EQ(secureValue(), identifier);

    // A second call must keep the existing value, because a new identifier would make the same
    // device look like another one.
    NUVCommon::generateZovaUniqueDeviceIndentifier();
    EXPECT_EQ(NUVCommon::zovaUniqueDeviceIndentifier(), identifier);
    EXPECT_EQ(secureValue(), identifier);
}

TEST_F(NUVCommonIdentityTest, ReinstallRestoresTheIdentifierFromTheSecureStore) {
    NUVCommon::generateZovaUniqueDeviceIndentifier();
    auto identifier = NUVCommon::zovaUniqueDeviceIndentifier();
    ASSERT_TRUE(identifier);

    wipePreferences();
    // Confirms that the wipe took effect, so the next read can only be answered by the secure
    // store.
    EXPECT_EQ(defaultsValue(), std::nullopt);
    EXPECT_EQ(NUVCommon::zovaUniqueDeviceIndentifier(), identifier);
    // With the preference gone, generate copies the surviving identifier back instead of making a
    // new one.
    NUVCommon::generateZovaUniqueDeviceIndentifier();
    EXPECT_EQ(defaultsValue(), identifier);
    EXPECT_EQ(secureValue(), identifier);
}

TEST_F(NUVCommonIdentityTest, EmptyPreferenceFallsBackToTheSecureStore) {
    // A fixed value that generate would not produce by itself, so finding it later proves it came
    // from the secure store.
    zova::NUVKeyChain::saveObject(platform::Value("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), IdentifierKey);
    EXPECT_TRUE(platform::UserDefaults::standard().set(IdentifierKey, ""));
    EXPECT_EQ(NUVCommon::zovaUniqueDeviceIndentifier(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    NUVCommon::generateZovaUniqueDeviceIndentifier();
    EXPECT_EQ(defaultsValue(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
}

TEST_F(NUVCommonIdentityTest, VendorAndAdvertisingIdentifiersComeFromTheDevice) {
    auto& device = platform::Device::current();
    EXPECT_EQ(NUVCommon::vendorID(), device.vendorIdentifier());
    device.setVendorIdentifier("11111111-2222-3333-4444-555555555555");
    device.setAdvertisingIdentifier(std::nullopt);
    // The second read differs from the first, so the identifier is taken from the device on each
    // call and not remembered.
    EXPECT_EQ(NUVCommon::vendorID(), "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(NUVCommon::advertisingID(), std::nullopt);

}

// The HTTP client's reachability manager tells; only a reachable cellular network counts.
TEST_F(NUVCommonIdentityTest, CellularNetworkIsTheReachabilityManagersWWANState) {
    using Status = platform::NetworkReachabilityManager::Status;
    auto& manager = platform::NetworkReachabilityManager::sharedManager();
    struct Case {
        Status status;
        bool cellular;
    };
    for (const Case& c : {Case{Status::ReachableViaWWAN, true}, Case{Status::ReachableViaWiFi, false},
                          Case{Status::NotReachable, false}, Case{Status::Unknown, false}}) {
        SCOPED_TRACE(static_cast<int>(c.status));
        manager.setStatusForTesting(c.status);
        EXPECT_EQ(NUVCommon::isUsingCellularNetwork(), c.cellular);
    }
    // The manager is shared by the whole process, so the forced status is cleared before other
    // code asks it.
    manager.setStatusForTesting(std::nullopt);
}

TEST_F(NUVCommonIdentityTest, AnalyticsMetaDataWithoutALearner) {
    // The fractions show that sizes are cut and not rounded: 375.9 becomes 375 and 812.5 becomes
    // 812.
    platform::Device::current().setMainScreenSize({375.9, 812.5});
    EXPECT_EQ(NUVCommon::analyiticsMetaData(),
              (platform::Dictionary{{"screen_size", "375x812"}, {"user_type", "internal"}}));
}

TEST_F(NUVCommonIdentityTest, AnalyticsMetaDataDescribesTheLearner) {
    // Builds a program record. Without a level the levelID key is never set, which is how a
    // program with no current level looks to the code under test.
    auto program = [](platform::Value programID, std::optional<platform::Value> levelID) {
        auto record = std::make_shared<zova::NUVLearnerProgram>();
        record->programInfo.set("programID", programID);
        if (levelID) record->currentLevelInfo.set("levelID", *levelID);
        return record;
    };
    auto location = [](std::optional<std::int64_t> hq) {
        auto record = std::make_shared<zova::NUVLocation>();
        record->hqTrelbyId = hq;
        return record;
    };
    auto learner = std::make_shared<zova::NUVLearnerDetails>();
    learner->learnerID = 42;
    learner->countryCode = "DE";
    learner->isExternalUser = true;
    // Program 9 has no level and the second location has no id. Both are skipped without leaving
    // an empty slot, so levels is "70,110" and user_hq_list is "5001,5002", while program_ids
    // still names all three programs.
    learner->learnerPrograms = {program(7, 70), program(9, std::nullopt), program(11, 110)};
    learner->locations = {location(5001), location(std::nullopt), location(5002)};
    // The session shares this record, so the changes made to learner further down are seen without
    // setting it again.
    zova::NUVAppSession::sharedSession().setLearnerDetails(learner);
    platform::Device::current().setMainScreenSize({1024, 1366});

    EXPECT_EQ(NUVCommon::analyiticsMetaData(), (platform::Dictionary{{"screen_size", "1024x1366"},
                                                                     {"country_code", "DE"},
                                                                     {"program_ids", "7,9,11"},
                                                                     {"user_type", "external"},
                                                                     {"levels", "70,110"},
                                                                     {"user_hq_list", "5001,5002"}}));

    // Without programs, levels and headquarters those keys are absent.
    learner->countryCode.reset();
    learner->isExternalUser = false;
    learner->learnerPrograms = {program(3, std::nullopt)};
    learner->locations = {location(std::nullopt)};
    EXPECT_EQ(NUVCommon::analyiticsMetaData(), (platform::Dictionary{{"screen_size", "1024x1366"},
                                                                     {"program_ids", "3"},
                                                                     {"user_type", "internal"}}));
}

}  // namespace
