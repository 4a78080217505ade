// The content in-app browser: which asset it answers for, its package folder and its rotation
// rules on a phone and a tablet.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVSavoroBrowserViewController.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using zova::NUVSavoroBrowserViewController;

// Every case here runs with a learner set in the shared session and a new store that knows the
// store, learn and communications entities. The learn and communication helpers insert bare
// records that carry just an asset ID. The cases hand these to the browser's factory together with
// the web address from page, then ask the browser for its answers. One case also presents it on
// the host and closes it again.
class InAppBrowserContentTest : public zovatest::HostedWebTest {
protected:
    void SetUp() override {
        zovatest::HostedWebTest::SetUp();
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 640;
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // All three registrations must come before the store is built from the builder. A failed
        // ASSERT returns from SetUp with the store still null, which the reset in TearDown
        // accepts.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerCommunicationsEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
    }
    void TearDown() override {
        store.reset();
        // The session is shared by the whole process, so the learner is cleared or the next test
        // would start with learner 640.
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zovatest::HostedWebTest::TearDown();
    }
    std::shared_ptr<zova::NUVLearnAssetUserData> learn(std::int64_t assetID) {
        auto record = store->mainObjectContext()->insert<zova::NUVLearnAssetUserData>();
        record->setAssetID(assetID);
        return record;
    }
    std::shared_ptr<zova::NUVCommunicationAssetUserData> communication(std::int64_t assetID) {
        auto record = store->mainObjectContext()->insert<zova::NUVCommunicationAssetUserData>();
        record->setAssetID(assetID);
        return record;
    }
    static platform::URL page() { return *platform::URL::parse("https://help.zova.example/coaching"); }

    std::unique_ptr<zova::NUVPersistentStore> store;
};

TEST_F(InAppBrowserContentTest, TheLearnAssetComesBeforeTheCommunication) {
    struct Case {
        const char* what;
        std::int64_t learnID, communicationID;  // 0: none given
        std::int64_t current;
    } cases[] = {
        {"both", 2006, 3006, 2006},
        {"the communication alone", 0, 3006, 3006},
        {"the learn asset alone", 2006, 0, 2006},
        {"neither", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A zero ID becomes a null record, so the browser sees an absent asset and not one
        // numbered 0. With 2006 and 3006 both given the answer is 2006; with neither, the browser
        // is still made and answers 0.
        auto browser = NUVSavoroBrowserViewController::make(page(), c.learnID ? learn(c.learnID) : nullptr,
                                                            c.communicationID ? communication(c.communicationID) : nullptr);
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->currentAssetID(), c.current);
        const auto folder = zova::NUVPersistentService::learnAssetPackageFolderPath(c.current);
        ASSERT_TRUE(folder);
        EXPECT_EQ(browser->assetPackagePath(), *folder);
        // The tail is checked apart from the service's own answer, so the two paths cannot agree
        // on a wrong folder. For 2006 it is /2006/Package, and with no asset at all it is
        // /0/Package.
        EXPECT_TRUE(browser->assetPackagePath().ends_with("/" + std::to_string(c.current) + "/Package"));
    }
}

TEST_F(InAppBrowserContentTest, APhoneKeepsPortraitAndATabletTurnsEveryWay) {
    struct Case {
        const char* what;
        bool tablet;
        bool autorotates;
        unsigned mask;
    } cases[] = {
        {"a phone", false, false, 2},
        {"a tablet", true, true, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The profile is set before the browser is made, so the case holds whether the browser
        // reads it when made or when asked.
        app->applyProfile(c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        auto browser = NUVSavoroBrowserViewController::make(page(), learn(2006), nullptr);
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->shouldAutorotate(), c.autorotates);
        EXPECT_EQ(browser->supportedInterfaceOrientations(), c.mask);
    }
}

TEST_F(InAppBrowserContentTest, OnlyWebPagesAreShownAndTheBrowserCoversTheScreen) {
    // The mail address parses and a learn asset is given, as in the next call, so the refusal
    // comes from the address alone.
    EXPECT_FALSE(NUVSavoroBrowserViewController::make(*platform::URL::parse("mailto:coach@zova.example"), learn(2006), nullptr));
    auto browser = NUVSavoroBrowserViewController::make(page(), learn(2006), nullptr);
    ASSERT_TRUE(browser);
    host->present(browser, false);
    // The presentation has to settle before the host is asked what it presents.
    driver->runUntilIdle();
    ASSERT_EQ(host->presentedViewController(), browser);
    EXPECT_EQ(browser->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FullScreen)
        << "its rotation answers are the ones asked";
    browser->done();
    // Closing takes time to finish, so the clock is moved on before the host is expected to be
    // empty.
    advance(1);
    EXPECT_FALSE(host->presentedViewController());
}

}  // namespace
