/*
 * Checks that a lazy context asks its factory again while it gets null, then keeps the first
 * context it is given.
 */
#include <gtest/gtest.h>

#include "Platform/store/LazyContext.hpp"
#include "tests/Platform/store/StoreFixture.hpp"

using storetest::PlatformStoreTest;

TEST_F(PlatformStoreTest, LazyContextIsMadeOnTheFirstCallThatGetsOne) {
    bool signedIn = false;
    int made = 0;
    platform::LazyContext lazy([&]() -> std::shared_ptr<platform::ManagedObjectContext> {
        if (!signedIn) return nullptr;
        ++made;
        return privateContext();
    });
    EXPECT_FALSE(lazy.context());
    EXPECT_FALSE(lazy.context());
    signedIn = true;
    auto first = lazy.context();
    ASSERT_TRUE(first);
    // From here the factory would give null again, so only a kept context can match.
    signedIn = false;
    EXPECT_EQ(lazy.context(), first);
    EXPECT_EQ(made, 1);
}
