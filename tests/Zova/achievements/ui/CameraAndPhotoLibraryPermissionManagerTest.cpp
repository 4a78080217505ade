/*
 * Checks how the camera and photo library flags of the permission manager follow the system's
 * answers. The tests script the process-wide authorization state first, then send a request and
 * run the main run loop until the flag's observer has heard the answer. The observer records the
 * values in order and notes a delivery off the main thread, so repeated values and the delivering
 * thread can be checked as well as the final state.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/MediaCaptureAuthorization.hpp"
#include "Platform/services/PhotoLibraryAuthorization.hpp"
#include "Zova/achievements/ui/CameraAndPhotoLibraryPermissionManager.hpp"

namespace permissionmanagertest {

namespace {

using zova::CameraAndPhotoLibraryPermissionManager;
using Camera = platform::MediaCaptureAuthorization;
using Photos = platform::PhotoLibraryAuthorization;
using Status = platform::PhotoLibraryAuthorization::Status;

class CameraAndPhotoLibraryPermissionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Status, scripted answers and prompt count belong to the process and not to a manager, so
        // they are cleared before and after each test.
        Camera::reset();
        Photos::reset();
    }
    void TearDown() override {
        Camera::reset();
        Photos::reset();
    }
    // What a flag's observer heard, set on the main thread only.
    struct Heard {
        std::vector<bool> values;
        bool offMain = false;
        // Declared last on purpose: members are initialized in declaration order, and subscribing
        // reports the current value at once, so values and offMain must exist by then. The
        // callback holds this, so a Heard must stay where it was built.
        platform::ObservableValue<bool>::Subscription subscription;
        explicit Heard(platform::ObservableValue<bool>& flag)
            : subscription(flag.subscribe([this](bool value) {
                  if (!platform::isMainThread()) offMain = true;
                  values.push_back(value);
              })) {}
    };
    // Runs the main loop while waiting, since answers delivered on the main queue could not arrive
    // if this thread simply blocked. The result is false if the condition is not met within the
    // limit, which the callers assert on.
    static bool waitFor(const std::function<bool()>& done) { return platform::RunLoop::main().runUntil(done, 10); }
};

TEST_F(CameraAndPhotoLibraryPermissionManagerTest, TheCameraFlagTakesEveryAnswerOnTheMainQueue) {
    auto manager = CameraAndPhotoLibraryPermissionManager::create();
    Heard heard(manager->cameraPermissionGranted());
    EXPECT_EQ(heard.values, std::vector<bool>{false}) << "the current value on subscribing; nothing asked at creation";
    EXPECT_EQ(Camera::promptsShown(), 0);

    // Denied: false again, heard again.
    Camera::setAuthorizationStatus(Camera::Status::Denied);
    manager->requestCameraPermission();
    // The wait counts deliveries because the value itself goes from false to false, so waiting for
    // a change would not end.
    ASSERT_TRUE(waitFor([&] { return heard.values.size() == 2; }));
    EXPECT_EQ(heard.values, (std::vector<bool>{false, false}));

    // Allowed before: true without a prompt. A new learner grants at the prompt.
    Camera::setAuthorizationStatus(Camera::Status::Authorized);
    manager->requestCameraPermission();
    ASSERT_TRUE(waitFor([&] { return heard.values.size() == 3; }));
    EXPECT_EQ(heard.values.back(), true);
    EXPECT_EQ(Camera::promptsShown(), 0);
    // Drops the earlier Authorized status and the old count, so the next request has to prompt and
    // the count of 1 below belongs to it alone.
    Camera::reset();
    Camera::setPromptAnswer(true);
    auto second = CameraAndPhotoLibraryPermissionManager::create();
    second->requestCameraPermission();
    ASSERT_TRUE(waitFor([&] { return second->cameraPermissionGranted().value(); }));
    EXPECT_EQ(Camera::promptsShown(), 1);
    EXPECT_FALSE(heard.offMain);
}

// An undetermined answer sets nothing, so the values heard after each decided answer show every
// undetermined one before it left the flag alone, whichever order the answers arrived in.
TEST_F(CameraAndPhotoLibraryPermissionManagerTest, ThePhotoFlagFollowsTheStatusTable) {
    // The two empty entries stand for an undetermined answer. The values heard grow from {false}
    // by true for Limited, false for Denied, true for Authorized and false for Restricted, which
    // makes five in the end.
    const std::optional<Status> cases[] = {std::nullopt, Status::Limited,    std::nullopt,
                                           Status::Denied, Status::Authorized, Status::Restricted};
    auto manager = CameraAndPhotoLibraryPermissionManager::create();
    Heard heard(manager->photoLibraryPermissionGranted());
    std::vector<bool> expected{false};
    for (const auto& status : cases) {
        Photos::reset();
        // Read-write access tells nothing about adding pictures.
        Photos::setAuthorizationStatus(Photos::AccessLevel::ReadWrite, Status::Denied);
        if (!status) {
            Photos::setPromptAnswer(Photos::AccessLevel::AddOnly, Status::NotDetermined);
            manager->requestPhotoLibraryPermission();
            // There is no delivery to wait for here; a wrongly set flag would show up as an extra
            // value at the next decided case.
            continue;
        }
        SCOPED_TRACE(static_cast<int>(*status));
        Photos::setAuthorizationStatus(Photos::AccessLevel::AddOnly, *status);
        manager->requestPhotoLibraryPermission();
        expected.push_back(*status == Status::Limited || *status == Status::Authorized);
        // With >= an extra value ends the wait and fails the comparison below, where == could miss
        // the moment and run into the time limit.
        ASSERT_TRUE(waitFor([&] { return heard.values.size() >= expected.size(); }));
        EXPECT_EQ(heard.values, expected);
    }
    EXPECT_FALSE(heard.offMain);
}

}  // namespace

}  // namespace permissionmanagertest
