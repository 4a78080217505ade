/*
 * Checks where the application's folders live and that they follow the root when it changes. The
 * root is process-wide state, taken from the environment when none is set, so each test puts it
 * back, either by hand or through a TemporaryContainer that restores the earlier root when its
 * scope ends. The folder getters create what they name, and the standard user defaults are tied to
 * the current root, so switching the root switches the stored values too.
 */
#include "Platform/storage/AppContainer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"

namespace platform {
namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnvironment {
public:
    // The old value is copied before the change, because setenv may invalidate the pointer from
    // getenv. No value removes the variable, whereas an empty string sets it to empty; the root
    // test needs both.
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Kept as a pointer, not copied, so the name must outlive the object; the callers here pass
    // string literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(AppContainerTest, RootComesFromTheEnvironment) {
    struct Case {
        const char* name;
        std::optional<std::string> zovaHome, xdgDataHome, home;
        std::string expected;
    } cases[] = {
        {"ZOVA_HOME first", "/z", "/x", "/h", "/z"},
        {"then XDG_DATA_HOME", std::nullopt, "/x", "/h", "/x/zova"},
        {"empty ZOVA_HOME ignored", "", "/x", "/h", "/x/zova"},
        {"then HOME", std::nullopt, std::nullopt, "/h", "/h/.local/share/zova"},
        {"empty XDG_DATA_HOME ignored", std::nullopt, "", "/h", "/h/.local/share/zova"},
    };
    // Saved before the loop and put back after it, since the loop leaves the root cleared or taken
    // from test variables.
    std::string before = AppContainer::root();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment zova("ZOVA_HOME", c.zovaHome), xdg("XDG_DATA_HOME", c.xdgDataHome), home("HOME", c.home);
        // Clearing the root after the variables are in place makes root() work it out again for
        // this case. With ZOVA_HOME empty and XDG_DATA_HOME at /x, the empty one is passed over
        // and the result is /x/zova.
        AppContainer::setRoot("");
        EXPECT_EQ(AppContainer::root(), c.expected);
    }
    AppContainer::setRoot(before);
}

TEST(AppContainerTest, FoldersAreMadeOnDemandUnderTheRoot) {
    TemporaryContainer container;
    const std::string& root = container.path();
    struct Case {
        // The getters are held as function pointers, so no folder is made until the loop calls
        // them and the root can first be seen empty.
        std::string (*folder)();
        std::string expected;
    } cases[] = {
        {&AppContainer::documentsPath, root + "/Documents"},
        {&AppContainer::cachesPath, root + "/Library/Caches"},
        {&AppContainer::applicationSupportPath, root + "/Library/Application Support"},
        {&AppContainer::preferencesPath, root + "/Library/Preferences"},
        {&AppContainer::temporaryPath, root + "/tmp"},
        {&AppContainer::secureStorePath, root + "/secure"},
    };
    auto& files = FileManager::defaultManager();
    EXPECT_EQ(files.contentsOfDirectory(root), std::vector<std::string>{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.folder(), c.expected);
        EXPECT_TRUE(files.isDirectory(c.expected));
    }
    // Removed folders come back on the next request.
    ASSERT_TRUE(files.removeItem(root + "/Library"));
    // Removing Library took its parent folder away as well, so this one call has to rebuild both
    // levels.
    EXPECT_TRUE(files.isDirectory(AppContainer::cachesPath()));
}

TEST(AppContainerTest, SecureFolderIsPrivate) {
    TemporaryContainer container;
    auto attributes = FileManager::defaultManager().attributesOfItem(AppContainer::secureStorePath());
    ASSERT_TRUE(attributes);
    // Read, write and search for the owner, nothing for group or others.
    EXPECT_EQ(attributes->permissions, 0700u);
}

TEST(AppContainerTest, TemporaryContainerIsFreshAndCleansUp) {
    std::string outer = AppContainer::root();
    std::string path;
    {
        TemporaryContainer container;
        path = container.path();
        EXPECT_EQ(AppContainer::root(), path);
        EXPECT_NE(path, outer);
        // Puts a folder inside the container, so the cleanup has to remove a tree that is not
        // empty.
        AppContainer::documentsPath();
    }
    EXPECT_FALSE(FileManager::defaultManager().fileExists(path));
    EXPECT_EQ(AppContainer::root(), outer);
}

TEST(AppContainerTest, ChangingTheRootRereadsUserDefaults) {
    TemporaryContainer first;
    ASSERT_TRUE(UserDefaults::standard().set("where", "first"));
    std::string firstRoot = first.path();
    {
        TemporaryContainer second;
        EXPECT_FALSE(UserDefaults::standard().object("where"));
        ASSERT_TRUE(UserDefaults::standard().set("where", "second"));
        // Moves back to the first root while the second container still exists. Both stores must
        // keep their own value of the same key, so the reads give first, then second, then first
        // again once the inner container has restored the root.
        AppContainer::setRoot(firstRoot);
        EXPECT_EQ(UserDefaults::standard().string("where"), "first");
        AppContainer::setRoot(second.path());
        EXPECT_EQ(UserDefaults::standard().string("where"), "second");
    }
    EXPECT_EQ(UserDefaults::standard().string("where"), "first");
}

}  // namespace
}  // namespace platform
