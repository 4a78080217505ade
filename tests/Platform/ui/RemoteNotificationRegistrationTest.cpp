/*
 * Checks registration for remote notifications: a recording application asks, a later main turn
 * answers with a token or an error, and the answer is compared with the token file under
 * application support. Two lifetimes are kept apart: the application object, which relaunch()
 * replaces, and the container, which lasts for the test until reinstall() removes its folders.
 * registeredToken() builds on registerOnce(), which drains the driver and insists on exactly one
 * answer. Scripted answers are set through static calls rather than on an application, so they
 * have to be reset separately.
 */
#include "Platform/ui/core/RemoteNotificationRegistration.hpp"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "UITestFixture.hpp"

namespace ui_pushregistrationtest {

using platform::Application;
using platform::Data;
using platform::Error;
using platform::RemoteNotificationRegistration;

// Both vectors only grow, so a new answer shows as a larger size. Tests that read entry 0 relaunch
// first to start from empty vectors.
class PushApplication : public Application {
public:
    std::vector<Data> tokens;
    std::vector<Error> failures;
    void didRegisterForRemoteNotifications(const Data& token) override { tokens.push_back(token); }
    void didFailToRegisterForRemoteNotifications(const Error& error) override { failures.push_back(error); }
};

class PushRegistrationTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        relaunch();
    }
    void TearDown() override {
        // The scripted token and failure are static state. A test that leaves early on a failed
        // ASSERT would otherwise hand its script to the next test.
        RemoteNotificationRegistration::reset();
        push.reset();
        UITest::TearDown();
    }

    // A new process's application object: nothing of the last one's state but the container.
    void relaunch() {
        push = std::make_shared<PushApplication>();
        install(push);
    }
    // What a re-install removes.
    void reinstall() const {
        // The results are dropped, so a folder that does not exist yet does not stop the others
        // from being removed.
        for (const char* folder : {"/Documents", "/Library", "/tmp"})
            (void)platform::FileManager::defaultManager().removeItem(container.path() + folder);
    }
    static std::string tokenPath() {
        return platform::AppContainer::applicationSupportPath() + "/" + RemoteNotificationRegistration::TokenFileName;
    }
    // One registration: nothing answers at once, exactly one answer on a later main turn.
    void registerOnce() {
        // Tokens and failures are counted together, so either kind of answer will do, while a
        // token followed by a failure would give before + 2 and be caught.
        std::size_t before = push->tokens.size() + push->failures.size();
        push->registerForRemoteNotifications();
        EXPECT_EQ(push->tokens.size() + push->failures.size(), before) << "the answer comes on a later turn";
        driver->runUntilIdle();
        EXPECT_EQ(push->tokens.size() + push->failures.size(), before + 1) << "exactly one answer";
    }
    Data registeredToken() {
        // Counts taken beforehand let this run repeatedly on one application: a second call starts
        // at one token and expects two.
        std::size_t tokens = push->tokens.size(), failures = push->failures.size();
        registerOnce();
        // The streamed message is evaluated only when the check fails. The vector has grown by
        // then, so back() has an element to return.
        EXPECT_EQ(push->failures.size(), failures) << push->failures.back().localizedDescription();
        EXPECT_EQ(push->tokens.size(), tokens + 1);
        EXPECT_TRUE(push->isRegisteredForRemoteNotifications());
        // Without a new token the caller gets empty Data, which fails its size check, instead of
        // an older token that could pass for the new one.
        return push->tokens.size() > tokens ? push->tokens.back() : Data();
    }

    platform::TemporaryContainer container;
    std::shared_ptr<PushApplication> push;
};

// The registered flag belongs to the application object and the token to the file. After a
// relaunch the flag is therefore false while the token is unchanged; after a re-install both start
// over.
TEST_F(PushRegistrationTest, TheTokenIsTheInstallationsAcrossRestartsAndNewAfterAReinstall) {
    EXPECT_FALSE(push->isRegisteredForRemoteNotifications());
    Data first = registeredToken();
    ASSERT_EQ(first.size(), RemoteNotificationRegistration::TokenSize);
    EXPECT_EQ(platform::readFile(tokenPath()), first);
    struct stat info {};
    ASSERT_EQ(::stat(tokenPath().c_str(), &info), 0);
    // The mask strips the file type bits from st_mode, leaving the permissions: read and write for
    // the owner, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(registeredToken(), first) << "the same on a second registration";

    relaunch();
    EXPECT_FALSE(push->isRegisteredForRemoteNotifications()) << "a new process registers again";
    EXPECT_EQ(registeredToken(), first) << "the same on the next run";

    reinstall();
    relaunch();
    Data second = registeredToken();
    EXPECT_EQ(second.size(), RemoteNotificationRegistration::TokenSize);
    EXPECT_NE(second, first) << "a re-install makes a new token";
    EXPECT_EQ(platform::readFile(tokenPath()), second);
}

// Unregistering clears the flag and keeps the token; an application gone before its turn hears
// nothing (and nothing touches it).
TEST_F(PushRegistrationTest, UnregisteringClearsTheFlagAndAReleasedApplicationHearsNothing) {
    Data token = registeredToken();
    push->unregisterForRemoteNotifications();
    EXPECT_FALSE(push->isRegisteredForRemoteNotifications());
    EXPECT_EQ(registeredToken(), token);

    auto gone = std::make_shared<PushApplication>();
    gone->registerForRemoteNotifications();
    // A weak pointer shows whether the pending registration keeps the application alive. It must
    // expire while the answer is still queued, so the queued work cannot hold a strong reference.
    std::weak_ptr<PushApplication> watch = gone;
    gone.reset();
    EXPECT_TRUE(watch.expired());
    driver->runUntilIdle();
    EXPECT_EQ(push->tokens.size(), 2u) << "the installed application heard only its own";
}

TEST_F(PushRegistrationTest, AScriptedTokenOrFailureAnswersInsteadOfTheFile) {
    const Data scripted{0xde, 0xad, 0xbe, 0xef};
    const Error refused = platform::makeError("test.push", 3010, "no push service in the simulator");
    struct Row {
        const char* name;
        std::optional<Data> token;
        std::optional<Error> failure;
    };
    for (const Row& row : {Row{"a token", scripted, std::nullopt}, Row{"a failure", std::nullopt, refused},
                           Row{"both: the failure wins", scripted, refused}}) {
        SCOPED_TRACE(row.name);
        relaunch();
        // Both setters run for every row because nullopt clears what the row before left.
        // Otherwise the second row would still carry the first row's token.
        RemoteNotificationRegistration::setToken(row.token);
        RemoteNotificationRegistration::setFailure(row.failure);
        registerOnce();
        if (row.failure) {
            ASSERT_EQ(push->failures.size(), 1u);
            EXPECT_EQ(push->failures[0], refused);
            EXPECT_TRUE(push->tokens.empty());
            EXPECT_FALSE(push->isRegisteredForRemoteNotifications());
        } else {
            EXPECT_EQ(push->tokens, std::vector<Data>{scripted});
            EXPECT_TRUE(push->isRegisteredForRemoteNotifications());
        }
        // No unscripted registration has run in this container yet, so a missing file shows that a
        // scripted answer bypasses it altogether.
        EXPECT_FALSE(platform::FileManager::defaultManager().fileExists(tokenPath())) << "the file is not made";
    }
    // The last row left both a token and a failure set; without this the next registration would
    // still be refused.
    RemoteNotificationRegistration::reset();
    relaunch();
    EXPECT_EQ(registeredToken().size(), RemoteNotificationRegistration::TokenSize) << "back to the installation's token";
}

TEST_F(PushRegistrationTest, ADamagedTokenFileFailsClearlyAndTheNextRegistrationMakesANewOne) {
    // Empty, too short and one byte too long: the length must match exactly, so a mere minimum
    // would let the last size through.
    for (std::size_t size : {std::size_t{0}, std::size_t{5}, RemoteNotificationRegistration::TokenSize + 1}) {
        SCOPED_TRACE(size);
        relaunch();
        // From the second round on, this overwrites the good token that the round before ended
        // with.
        ASSERT_TRUE(platform::writeFileAtomically(tokenPath(), Data(size, 0x41)));
        registerOnce();
        ASSERT_EQ(push->failures.size(), 1u);
        const Error& error = push->failures[0];
        EXPECT_EQ(error.domain, RemoteNotificationRegistration::ErrorDomain);
        EXPECT_EQ(error.code, RemoteNotificationRegistration::ErrorDamagedToken);
        EXPECT_NE(error.localizedDescription().find("PushToken"), std::string::npos) << error.localizedDescription();
        EXPECT_NE(error.localizedDescription().find(std::to_string(size) + " bytes"), std::string::npos) << error.localizedDescription();
        EXPECT_FALSE(push->isRegisteredForRemoteNotifications());

        // The same application registers again without a relaunch, so recovery needs no new
        // process. The failure count must stay at one, which registeredToken() checks.
        Data made = registeredToken();
        EXPECT_EQ(made.size(), RemoteNotificationRegistration::TokenSize);
        // Rules out a token made by cutting or padding the damaged bytes to the right length.
        EXPECT_NE(made, Data(RemoteNotificationRegistration::TokenSize, 0x41));
        EXPECT_EQ(platform::readFile(tokenPath()), made);
    }
}

}  // namespace ui_pushregistrationtest
