// Completion broadcasts posted from a background thread: the screen refreshes on the main queue,
// never on the posting thread.

#include <gtest/gtest.h>

#include <thread>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Zova/collections/data/CollectionSection.hpp"
#include "tests/Zova/collections/ui/screen/CollectionScreenTestSupport.hpp"

namespace collectionscreentest {
namespace {

class CollectionScreenBroadcastTest : public CollectionScreenTest {};

TEST_F(CollectionScreenBroadcastTest, backgroundBroadcastRefreshesOnTheMainQueue) {
    importContent();
    for (const char* broadcast : {zova::NUVProgramPersistenceService::TaskCompletedNotification,
                                  zova::NUVProgramPersistenceService::SublevelCompletedNotification,
                                  zova::NUVLearnPersistentService::RecommedationCompletedNotification}) {
        SCOPED_TRACE(broadcast);
        auto screen = openCollection(SectionedID);
        ASSERT_TRUE(screen->sections && !screen->sections->empty());
        const auto rows = rowCount(*screen, 0);
        ASSERT_GT(rows, 0u);
        // Only a refresh applies this to the table: the section's rows go when it runs.
        (*screen->sections)[0]->isExpanded = false;

        std::thread poster([broadcast] { platform::NotificationCenter::defaultCenter().post(broadcast); });
        poster.join();
        EXPECT_EQ(rowCount(*screen, 0), rows) << "refreshed on the posting thread";

        ASSERT_TRUE(waitFor([&] { return rowCount(*screen, 0) == 0; }, 5)) << "no refresh reached the main queue";
    }
}

}  // namespace
}  // namespace collectionscreentest
