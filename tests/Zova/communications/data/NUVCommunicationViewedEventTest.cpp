/*
 * Checks the analytics event that captureCommunicationViewedEvent stores for a learner's
 * communication record. Each test saves a record in a context, hands it to the capture call, waits
 * until the event store holds the expected number of events and then compares what was stored. The
 * cases vary the record's context and whether it has metadata, and a null record must leave no
 * event.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/communications/data/NUVCommonCommunications.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace communicationviewedtest {

using platform::Dictionary;
using zova::NUVCommonCommunications;
using zova::NUVCommunicationAssetMetaData;
using zova::NUVCommunicationAssetUserData;

class NUVCommunicationViewedEventTest : public storedeventstest::StoredEventsTest {
protected:
    bool registerEntities(platform::ManagedObjectModelBuilder& builder) override {
        return zova::registerCommunicationsEntities(builder);
    }

    // The learner's record of the communication, saved in the context; with metadata unless told.
    static std::shared_ptr<NUVCommunicationAssetUserData> record(
        const std::shared_ptr<platform::ManagedObjectContext>& context, std::int64_t assetID, bool withMetaData) {
        std::shared_ptr<NUVCommunicationAssetUserData> made;
        // The insert, the setters and the save run in one block on the context's own queue; the
        // call waits for it, so the captured pointer is set before it is returned.
        context->performAndWait([&] {
            made = context->insert<NUVCommunicationAssetUserData>();
            made->setAssetID(assetID);
            made->setLearnerID(Learner);
            if (withMetaData) {
                auto metaData = context->insert<NUVCommunicationAssetMetaData>();
                metaData->setAssetID(assetID);
                // A principal ID different from the asset ID, such as 3100 for 31, shows up a
                // mix-up of the two in the event.
                metaData->setPrincipalAssetID(assetID * 100);
                made->setMetaData(metaData);
            }
            EXPECT_TRUE(context->save());
        });
        return made;
    }
};

TEST_F(NUVCommunicationViewedEventTest, RecordsWhatTheLearnersRecordTellsAsNews) {
    struct Case {
        const char* what;
        bool onBackgroundContext;  // read off the calling thread, on the context's own queue
        bool withMetaData;
        Dictionary expected;
    } cases[] = {
        {"main context", false, true, {{"assetID", 31}, {"principalAssetID", 3100}, {"contentType", "News"}}},
        {"background context", true, true, {{"assetID", 32}, {"principalAssetID", 3200}, {"contentType", "News"}}},
        {"no metadata", true, false, {{"assetID", 33}, {"contentType", "News"}}},
    };
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case must list an assetID, as the optional is dereferenced unchecked.
        const std::int64_t assetID = *c.expected["assetID"].integerValue();
        auto context = c.onBackgroundContext ? newBackgroundContext() : mainContext();
        NUVCommonCommunications::captureCommunicationViewedEvent(record(context, assetID, c.withMetaData));
        // Events of earlier cases stay stored, so the awaited total grows by one per case: 1, 2,
        // 3.
        ASSERT_TRUE(waitForStored(++count));
        int matching = 0;
        for (const auto& event : storedEvents()) {
            if (event.attributes["assetID"].integerValue() != assetID) continue;
            ++matching;
            EXPECT_EQ(event.name, std::optional<std::string>("CommunicationViewedEvent"));
            // Comparing the whole dictionary also proves that principalAssetID is absent, not just
            // empty, without metadata.
            EXPECT_EQ(event.attributes, c.expected);
        }
        EXPECT_EQ(matching, 1);
    }
}

TEST_F(NUVCommunicationViewedEventTest, NoRecordRecordsNothing) {
    NUVCommonCommunications::captureCommunicationViewedEvent(nullptr);
    // An event that never comes can't be waited for, so a real record follows the null one: a
    // single stored event, with asset 34, shows that null added none.
    NUVCommonCommunications::captureCommunicationViewedEvent(record(mainContext(), 34, true));
    ASSERT_TRUE(waitForStored(1));
    auto events = storedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].attributes["assetID"].integerValue(), 34);
}

}  // namespace communicationviewedtest
