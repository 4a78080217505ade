/*
 * Stores, replaces, reads and deletes values through the key chain wrapper, which files a value
 * under its key as a keyed archive. The tests also cover the query that names an item and the
 * reading of items that are absent or not an archive.
 */
#include <gtest/gtest.h>

#include "Platform/storage/SecureStore.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/session/NUVKeyChain.hpp"

using zova::NUVKeyChain;

namespace {

class NUVKeyChainTest : public testing::Test {
protected:
    // A member of the fixture, so each test gets a new one.
    platform::TemporaryContainer container_;
};

TEST_F(NUVKeyChainTest, QueryNamesTheItemByItsKey) {
    EXPECT_EQ(NUVKeyChain::getKeychainQuery("authDetails"),
              (platform::Dictionary{{"class", "genericPassword"},
                                    {"service", "authDetails"},
                                    {"account", "authDetails"},
                                    {"accessible", "afterFirstUnlock"}}));
}

TEST_F(NUVKeyChainTest, StoresReplacesAndDeletesValues) {
    platform::Value details(platform::Dictionary{{"learnerID", 42}, {"authToken", "t0k"}, {"pdToken", nullptr}});
    NUVKeyChain::saveObject(details, "authDetails");
    NUVKeyChain::saveObject(platform::Value("A-B"), "ZOVAUniqueDeviceIdentifier");
    EXPECT_EQ(NUVKeyChain::objectForKey("authDetails"), details);
    EXPECT_EQ(NUVKeyChain::objectForKey("ZOVAUniqueDeviceIdentifier"), platform::Value("A-B"));

    NUVKeyChain::saveObject(platform::Value(7), "authDetails");
    EXPECT_EQ(NUVKeyChain::objectForKey("authDetails"), platform::Value(7));

    NUVKeyChain::deleteObjectForKey("authDetails");
    EXPECT_EQ(NUVKeyChain::objectForKey("authDetails"), std::nullopt);
    // Deleting an item that is already gone is harmless and leaves other keys alone.
    NUVKeyChain::deleteObjectForKey("authDetails");
    EXPECT_EQ(NUVKeyChain::objectForKey("ZOVAUniqueDeviceIdentifier"), platform::Value("A-B"));
}

TEST_F(NUVKeyChainTest, ItemWithoutAKeyedArchiveReadsAsNothing) {
    // Added directly to the store, bypassing saveObject, with the key as both service and account,
    // as in the query. Its bytes are no archive, so the read gives nothing instead of failing.
    ASSERT_TRUE(platform::SecureStore::shared().add("broken", "broken", platform::Data{'n', 'o', 'p', 'e'}));
    EXPECT_EQ(NUVKeyChain::objectForKey("broken"), std::nullopt);
    EXPECT_EQ(NUVKeyChain::objectForKey("never-stored"), std::nullopt);
}

}  // namespace
