/*
 * Checks that the secure store keeps items by service and account in a sealed file, with the key
 * in a second file beside it. The tests use the store's own calls for normal work and the plain
 * file helpers to inspect, damage or swap the files underneath. Since reads must notice such
 * changes at once, nothing is reloaded in between. The recurring expectation is that an unreadable
 * store or a lost key costs the old items, while the next add still succeeds.
 */
#include "Platform/storage/SecureStore.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "StorageTestSupport.hpp"

namespace platform {
namespace {

Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }

bool contains(const std::string& haystack, std::string_view needle) {
    return haystack.find(needle) != std::string::npos;
}

class SecureStoreTest : public ::testing::Test {
protected:
    // The path is worked out at each call, because a test may open a second container and then
    // needs that one's files.
    std::string dataFile() const { return AppContainer::secureStorePath() + "/SecureStore.data"; }
    std::string keyFile() const { return AppContainer::secureStorePath() + "/SecureStore.key"; }

    TemporaryContainer container;
    SecureStore& store = SecureStore::shared();
};

TEST_F(SecureStoreTest, AddReadReplaceRemove) {
    EXPECT_FALSE(store.read("svc", "acct"));
    ASSERT_TRUE(store.add("svc", "acct", bytes("first")));
    ASSERT_TRUE(store.add("svc", "other", bytes("second")));
    // Shares an account name with the first item, so service and account must both take part in
    // the lookup.
    ASSERT_TRUE(store.add("other svc", "acct", bytes("third")));
    ASSERT_TRUE(store.add("svc", "empty", Data{}));
    EXPECT_EQ(store.read("svc", "acct"), bytes("first"));
    EXPECT_EQ(store.read("svc", "other"), bytes("second"));
    EXPECT_EQ(store.read("other svc", "acct"), bytes("third"));
    // An empty item is still an item: the read gives empty data, not an absent result.
    EXPECT_EQ(store.read("svc", "empty"), Data{});

    ASSERT_TRUE(store.add("svc", "acct", bytes("replaced")));
    EXPECT_EQ(store.read("svc", "acct"), bytes("replaced"));

    ASSERT_TRUE(store.remove("svc", "acct"));
    EXPECT_FALSE(store.read("svc", "acct"));
    EXPECT_EQ(store.read("svc", "other"), bytes("second"));
    // Removing what is not there counts as success, as the wanted state already holds.
    EXPECT_TRUE(store.remove("svc", "acct"));
    EXPECT_TRUE(store.remove("never", "there"));
}

TEST_F(SecureStoreTest, FilesAreTheUsersAloneAndHoldNoPlaintext) {
    ASSERT_TRUE(store.add("com.example.auth", "authDetails", bytes("learner-secret-token-1234")));
    auto& files = FileManager::defaultManager();
    for (const std::string& path : {dataFile(), keyFile()}) {
        SCOPED_TRACE(path);
        auto attributes = files.attributesOfItem(path);
        ASSERT_TRUE(attributes);
        EXPECT_EQ(attributes->permissions, 0600u);
    }
    // The key file holds exactly 32 bytes, with no header or text around them.
    EXPECT_EQ(files.attributesOfItem(keyFile())->size, 32u);
    std::string sealed = storagetest::readText(dataFile());
    // The service and account names must be hidden as well as the secret itself.
    for (std::string_view plain : {"learner-secret-token-1234", "authDetails", "com.example.auth"}) {
        EXPECT_FALSE(contains(sealed, plain)) << plain;
    }
}

TEST_F(SecureStoreTest, SurvivesRemovingDocumentsAndPreferences) {
    ASSERT_TRUE(store.add("svc", "ZOVAUniqueDeviceIdentifier", bytes("kept")));
    ASSERT_TRUE(UserDefaults::standard().set("AppInstalled", "YES"));
    storagetest::writeText(AppContainer::documentsPath() + "/note.txt", "x");
    storagetest::writeText(AppContainer::temporaryPath() + "/scratch", "x");
    auto& files = FileManager::defaultManager();
    // What a re-install removes.
    for (const char* folder : {"/Documents", "/Library", "/tmp"}) {
        ASSERT_TRUE(files.removeItem(container.path() + folder)) << folder;
    }
    // Defaults answer from memory until told to reload, so without this the deleted preferences
    // would still seem to be there. The secure store is read below with no such step.
    UserDefaults::standard().reload();
    EXPECT_FALSE(UserDefaults::standard().object("AppInstalled"));
    EXPECT_EQ(store.read("svc", "ZOVAUniqueDeviceIdentifier"), bytes("kept"));
}

TEST_F(SecureStoreTest, DamagedOrAlteredStoreReadsAsNone) {
    struct Case {
        const char* name;
        // The lambdas below capture nothing, so they convert to plain function pointers; each
        // alters the sealed bytes in place.
        void (*damage)(std::string& sealed);
    } cases[] = {
        {"flipped ciphertext byte", [](std::string& s) { s[s.size() / 2] ^= 0x01; }},
        {"flipped tag byte", [](std::string& s) { s.back() ^= 0x80; }},
        {"flipped nonce byte", [](std::string& s) { s[5] ^= 0x01; }},
        {"truncated", [](std::string& s) { s.resize(s.size() - 1); }},
        {"too short for a header", [](std::string& s) { s.resize(10); }},
        {"empty", [](std::string& s) { s.clear(); }},
        {"another format", [](std::string& s) { s[0] = 'X'; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seals a good store again before each kind of damage, so no case depends on the one
        // before.
        ASSERT_TRUE(store.add("svc", "acct", bytes("secret")));
        std::string sealed = storagetest::readText(dataFile());
        c.damage(sealed);
        storagetest::writeText(dataFile(), sealed);
        // One changed byte must make the read give nothing, never partly decoded data.
        EXPECT_FALSE(store.read("svc", "acct"));
        // The store stays usable: the next add starts it afresh.
        ASSERT_TRUE(store.add("svc", "new", bytes("after")));
        EXPECT_EQ(store.read("svc", "new"), bytes("after"));
        // Starting afresh must not bring the damaged item back.
        EXPECT_FALSE(store.read("svc", "acct"));
        ASSERT_TRUE(store.remove("svc", "new"));
    }
}

TEST_F(SecureStoreTest, EachInstallationHasItsOwnKey) {
    ASSERT_TRUE(store.add("svc", "acct", bytes("secret")));
    // Both files are read now, because dataFile() and keyFile() lead into the second container
    // once it exists.
    std::string sealed = storagetest::readText(dataFile());
    std::string firstKey = storagetest::readText(keyFile());

    TemporaryContainer other;
    // The item does not matter; adding it makes the second container create its key.
    ASSERT_TRUE(store.add("svc", "unrelated", bytes("x")));
    EXPECT_NE(storagetest::readText(keyFile()), firstKey);
    // The first installation's store is worthless under the second's key.
    storagetest::writeText(dataFile(), sealed);
    // The same store object read this item a container ago, so success here would mean it still
    // held the first key.
    EXPECT_FALSE(store.read("svc", "acct"));
}

TEST_F(SecureStoreTest, LostOrDamagedKeyLosesTheItemsButNotTheStore) {
    // The cast gives the list one element type; a bare nullptr beside a string literal could not
    // be deduced.
    for (const char* keyText : {static_cast<const char*>(nullptr), "short"}) {
        SCOPED_TRACE(keyText ? "damaged key" : "missing key");
        ASSERT_TRUE(store.add("svc", "acct", bytes("secret")));
        ASSERT_TRUE(FileManager::defaultManager().removeItem(keyFile()));
        if (keyText) storagetest::writeText(keyFile(), keyText);
        // The data file is intact here, but without its key it must read as holding nothing.
        EXPECT_FALSE(store.read("svc", "acct"));
        // The add has to succeed without the old key, and the item it writes must be readable
        // straight away.
        ASSERT_TRUE(store.add("svc", "again", bytes("y")));
        EXPECT_EQ(store.read("svc", "again"), bytes("y"));
        EXPECT_FALSE(store.read("svc", "acct"));
    }
}

}  // namespace
}  // namespace platform
