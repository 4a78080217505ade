/*
 * Checks which attributes a content-viewed event takes from a learner's asset record. A record is
 * inserted and saved in a chosen context and handed to NUVCommonLearn::captureContentViewedEvent;
 * the test then waits for the event to be stored and reads it back. Events of one test pile up in
 * the same store, so the wait uses a running count and the check picks events out by asset ID.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/learn/data/NUVCommonLearn.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace contentviewedtest {

using platform::Dictionary;
using zova::NUVCommonLearn;
using zova::NUVLearnAssetMetaData;
using zova::NUVLearnAssetUserData;

class NUVContentViewedEventTest : public storedeventstest::StoredEventsTest {
protected:
    bool registerEntities(platform::ManagedObjectModelBuilder& builder) override {
        return zova::registerLearnEntities(builder);
    }

    // The learner's record of the asset, saved in the context; with metadata unless told.
    static std::shared_ptr<NUVLearnAssetUserData> record(const std::shared_ptr<platform::ManagedObjectContext>& context,
                                                         std::int64_t assetID, bool withMetaData,
                                                         std::optional<std::string> contentType) {
        std::shared_ptr<NUVLearnAssetUserData> made;
        // The context may be a background one, so the objects are made and saved on its own queue.
        // The call blocks until the block has run, which is why made is set when it is returned.
        context->performAndWait([&] {
            made = context->insert<NUVLearnAssetUserData>();
            made->setAssetID(assetID);
            made->setLearnerID(Learner);
            if (withMetaData) {
                auto metaData = context->insert<NUVLearnAssetMetaData>();
                metaData->setAssetID(assetID);
                // The principal ID is derived from the asset ID so that the two cannot be
                // confused: asset 41 gives the 4100 expected in the event.
                metaData->setPrincipalAssetID(assetID * 100);
                metaData->setAssetContentType(std::move(contentType));
                made->setMetaData(metaData);
            }
            EXPECT_TRUE(context->save());
        });
        return made;
    }
};

TEST_F(NUVContentViewedEventTest, RecordsWhatTheLearnersRecordTells) {
    // The expected dictionaries are compared whole, so a missing content type or missing metadata
    // must leave its keys out, not store nulls under them.
    struct Case {
        const char* what;
        bool onBackgroundContext;  // read off the calling thread, on the context's own queue
        bool withMetaData;
        std::optional<std::string> contentType;
        Dictionary expected;
    } cases[] = {
        {"main context", false, true, "VIDEO", {{"assetID", 41}, {"principalAssetID", 4100}, {"contentType", "VIDEO"}}},
        {"background context", true, true, "PDF", {{"assetID", 42}, {"principalAssetID", 4200}, {"contentType", "PDF"}}},
        {"no content type", true, true, std::nullopt, {{"assetID", 43}, {"principalAssetID", 4300}}},
        {"no metadata", true, false, std::nullopt, {{"assetID", 44}}},
    };
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ID is read from the expected attributes, so the record made and the event looked for
        // cannot drift apart.
        const std::int64_t assetID = *c.expected["assetID"].integerValue();
        auto context = c.onBackgroundContext ? newBackgroundContext() : mainContext();
        NUVCommonLearn::captureContentViewedEvent(record(context, assetID, c.withMetaData, c.contentType));
        ASSERT_TRUE(waitForStored(++count));
        int matching = 0;
        for (const auto& event : storedEvents()) {
            // Events from earlier cases are still in the store and are passed over here.
            if (event.attributes["assetID"].integerValue() != assetID) continue;
            ++matching;
            EXPECT_EQ(event.name, std::optional<std::string>("ContentViewedEvent"));
            EXPECT_EQ(event.attributes, c.expected);
        }
        EXPECT_EQ(matching, 1);
    }
}

TEST_F(NUVContentViewedEventTest, NoRecordRecordsNothing) {
    // That nothing was recorded cannot be waited for, so a real record follows the null one. Once
    // an event has arrived, the store must hold exactly one and it must belong to asset 45.
    NUVCommonLearn::captureContentViewedEvent(nullptr);
    NUVCommonLearn::captureContentViewedEvent(record(mainContext(), 45, true, "AUDIO"));
    ASSERT_TRUE(waitForStored(1));
    auto events = storedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].attributes["assetID"].integerValue(), 45);
}

}  // namespace contentviewedtest
