#pragma once
// The AR viewer's container on the manual clock: a stand-in viewer hosting it full window over a
// scripted room (a floor 1.4 m below, detected at once, and a wall 2 m ahead), the "ARViewController"
// scene registered as the app does, the camera and photo-library (add-only) permissions granted, badge records from the real
// badge import into a store of a temporary container, photos in a private folder, telemetry events noted.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ar/ScriptedWorld.hpp"
#include "Platform/ar/Session.hpp"
#include "Platform/arview/ARSceneView.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/ObservableValue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/MediaCaptureAuthorization.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/services/PhotoLibraryAuthorization.hpp"
#include "Platform/services/SystemSound.hpp"
#include "Platform/ui/declarative/Declarative.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/ui/ar/ARBadge.hpp"
#include "Zova/achievements/ui/ar/ARGroups.hpp"
#include "Zova/achievements/ui/ar/ARViewContainer.hpp"
#include "Zova/achievements/ui/ar/ARViewContainerViewModel.hpp"
#include "Zova/achievements/ui/ar/ARViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/reporter/app/NUVTeleMetrics.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace arviewertest {

namespace ui = platform::declarative;
using Record = std::shared_ptr<zova::NUVAchievementBadgeUserData>;
using Service = zova::NUVAchievementPersistentService;

// What the viewer gives its container; `other` is read by the body, so changing it re-renders.
struct StandInViewer {
    std::shared_ptr<zova::ARViewContainerViewModel> viewModel;
    Record badge;
    std::vector<Record> records;
    // Handed on as a binding and not read in body(), unlike `other`.
    std::shared_ptr<platform::ObservableValue<int>> beacon;
    std::shared_ptr<platform::ObservableValue<int>> other;
    // Reading `other` without using its value is what ties this body to it: a change renders the
    // body again and hands the container the same inputs, which lets a test see what a plain
    // re-render does.
    ui::Node body() const {
        (void)ui::Binding<int>::toValue(other).get();
        return ui::WrappedController(zova::ARViewContainer{viewModel, badge, records, ui::Binding<int>::toValue(beacon)})
            .ignoresSafeArea();
    }
};

class ARViewerTest : public UITest {
protected:
    static constexpr std::int64_t Learner = 84;

    void SetUp() override {
        // The base goes first, because the window and driver used below come from it.
        UITest::SetUp();
        container.emplace();
        // The process id and test name keep test processes running side by side, and tests within
        // one process, out of each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("arviewer-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        platform::PhotoLibrary::sharedPhotoLibrary().setFolder((folder / "photos").string());
        // Reset comes before the status is set, so nothing an earlier test left behind survives
        // into this one.
        platform::MediaCaptureAuthorization::reset();
        platform::MediaCaptureAuthorization::setAuthorizationStatus(platform::MediaCaptureAuthorization::Status::Authorized);
        platform::PhotoLibraryAuthorization::reset();
        platform::PhotoLibraryAuthorization::setAuthorizationStatus(platform::PhotoLibraryAuthorization::AccessLevel::AddOnly,
                                                                    platform::PhotoLibraryAuthorization::Status::Authorized);
        platform::SystemSound::clearRecords();
        zova::NUVStoryboardAdditions::resetForTesting();
        // Both sets of entities have to be in the builder before the store is made from it.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerAchievementEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service gets a raw pointer while the fixture keeps ownership, so TearDown clears the
        // pointer before it destroys the store.
        Service::setStore(store.get());
        signIn("en_US");
        // The observer captures this fixture, which is why TearDown removes it before anything
        // else. Each event becomes one string, "id origin value", with "-" standing for an absent
        // value.
        zova::NUVTeleMetrics::setEventObserver(
            [this](const std::string& id, const std::string& origin, const std::optional<std::string>& value) {
                events.push_back(id + " " + origin + " " + value.value_or("-"));
            });
    }
    void TearDown() override {
        zova::NUVTeleMetrics::setEventObserver(nullptr);
        // The fixture's own references go first, then the window's, so the screen can be released
        // while the store and session are still there.
        host.reset();
        controller.reset();
        window->setRootViewController(nullptr);
        // Work already queued by the screen runs here, before the session and store it may use are
        // taken away.
        driver->runUntilIdle();
        session.reset();
        platform::LayoutResource::reset();
        zova::NUVStoryboardAdditions::resetForTesting();
        // The service lets go of the store before the store is destroyed; the other way round it
        // would hold a dangling pointer.
        Service::setStore(nullptr);
        store.reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        platform::MediaCaptureAuthorization::reset();
        platform::PhotoLibraryAuthorization::reset();
        platform::SystemSound::clearRecords();
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, so a failed
        // clean-up cannot end the test run.
        std::filesystem::remove_all(folder, ignored);
        // The container outlives the store above, whose files are inside it.
        container.reset();
        UITest::TearDown();
    }

    // Replaces the shared session's learner details as a whole, so a test may call it again to
    // change locale or analytics consent. Passing nullopt signs in a learner without a preferred
    // locale.
    static void signIn(std::optional<std::string> locale, bool productAnalytics = false) {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = Learner;
        details->preferredLocaleCode = std::move(locale);
        details->productAnalyticsEnabled = productAnalytics;
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }

    // The records of the learner's badges after the import of these definitions and badges, in
    // the order of `ids`.
    std::vector<Record> importedRecords(const std::string& definitions, const std::string& learnerBadges,
                                        const std::vector<std::int64_t>& ids) {
        // Set by the import's completion and polled by the run loop below; being atomic, it may be
        // set from any thread. Both strings have to hold JSON arrays, as the parsed results are
        // dereferenced directly.
        std::atomic<bool> imported{false};
        // The import the service runs, on the main context the screens read.
        zova::NUVAchievementBadgeMetaData::updateAchievementsBadges(
            *platform::JSON::parse(definitions)->array(), *platform::JSON::parse(learnerBadges)->array(),
            store->mainObjectContext(), *store, [&imported](const auto&) { imported = true; });
        // The main run loop has to turn while waiting, since the import works on the main context;
        // blocking this thread would hold it up.
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return imported.load(); }, 10));
        // A fetch without a result becomes an empty list, so it shows as a failed size check below
        // and not as a crash.
        auto found = Service::achievementsBadgesMetadataWithIDs(ids, *store).value_or(Service::BadgeRecords{});
        std::vector<Record> ordered;
        // The order of the fetch is not relied on: for ids {3, 1} the record of 3 comes first
        // whatever the store returned. An id without a record leaves the list short, which the
        // size check reports.
        for (std::int64_t id : ids)
            for (const auto& record : found)
                if (record->badgeID() == id) ordered.push_back(record);
        EXPECT_EQ(ordered.size(), ids.size());
        return ordered;
    }

    // The camera stands still at the origin. The floor is 4 by 4 around it and so reaches z = -2,
    // where the wall stands. The wall is 2.4 high with its middle at -0.2, so it runs from -1.4,
    // the floor's height, up to 1.0.
    static platform::ar::ScriptedWorld room() {
        platform::ar::ScriptedWorld world;
        world.addPoseKey(0, {}, platform::ar::Quaternion::identity());
        world.addPlane(platform::ar::ScriptedPlane::floor({0, -1.4f, 0}, 0, {{0, 4, 4}}));
        world.addPlane(platform::ar::ScriptedPlane::wall({0, -0.2f, -2}, {0, 0, 1}, 0, {{0, 4, 2.4f}}));
        return world;
    }

    // The viewer full window; the controller the container made, found among the host's children.
    void show(Record badge, std::vector<Record> records) {
        session = std::make_shared<platform::ar::Session>(room());
        // Scene and layout must be registered before the host is set, because the container makes
        // its controller from them; the layout carries the session the controller is to use.
        zova::registerARViewControllerScene();
        zova::ARViewController::registerLayout(session);
        host = std::make_shared<ui::HostingController>(StandInViewer{viewModel, std::move(badge), std::move(records), beacon, other});
        window->setRootViewController(host);
        // The container makes its controller only when the tree is rendered, so the search below
        // has to wait for this.
        driver->runUntilIdle();
        controller = findController(host);
        // A few frames let the session report its camera and planes before the test acts.
        frames(6);
    }
    // Steps the session first and then drains the queued work once, so callbacks of all the frames
    // have run on return.
    void frames(int count) {
        for (int i = 0; i < count; ++i) session->stepFrame();
        driver->runUntilIdle();
    }
    // Searches depth first, the root included, and gives null if no such controller is in the
    // tree.
    static std::shared_ptr<zova::ARViewController> findController(const std::shared_ptr<platform::ViewController>& root) {
        if (auto found = std::dynamic_pointer_cast<zova::ARViewController>(root)) return found;
        for (const auto& child : root->children())
            if (auto found = findController(child)) return found;
        return nullptr;
    }

    // Counts past the access check, since the tests grant add-only access, which does not cover
    // reading.
    static std::size_t photos() { return platform::PhotoLibrary::sharedPhotoLibrary().fetchAssetsIgnoringAccess().size(); }
    // The library's saves are done once its queue answers.
    static void flushPhotos() { platform::PhotoLibrary::sharedPhotoLibrary().queue()->sync([] {}); }
    // Adds one for each match, as the comparison converts to 0 or 1; other sounds do not count.
    static std::size_t shutterSounds() {
        std::size_t count = 0;
        for (const auto& played : platform::SystemSound::played()) count += played.sound == platform::SystemSound::CameraShutter;
        return count;
    }

    // The store, the fetcher's image folder and the app's files live here.
    std::optional<platform::TemporaryContainer> container;
    std::filesystem::path folder;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<platform::ar::Session> session;
    // Made with the fixture, so a test can fill the view model before show() hands it to the
    // viewer.
    std::shared_ptr<zova::ARViewContainerViewModel> viewModel = std::make_shared<zova::ARViewContainerViewModel>();
    std::shared_ptr<platform::ObservableValue<int>> beacon = std::make_shared<platform::ObservableValue<int>>(0);
    std::shared_ptr<platform::ObservableValue<int>> other = std::make_shared<platform::ObservableValue<int>>(0);
    std::shared_ptr<ui::HostingController> host;
    // Set by show(), and null if the container made no controller.
    std::shared_ptr<zova::ARViewController> controller;
    std::vector<std::string> events;
};

}  // namespace arviewertest

