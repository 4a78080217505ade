/*
 * Checks when an EventRecorder sends its log file: at the eleventh event, at each one when the
 * file size is ignored, and when the period of 1800 s runs out. Time is moved by hand through
 * clock_, and the recorder works on its own queue, so a test drains that queue or waits for
 * requests before it judges. The event count and the moment of the last trigger live in
 * UserDefaults, where a new recorder picks them up, so stored values are set before make().
 * Resetting recorder_ and calling make() again plays a restart of the process.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Platform/storage/UserDefaults.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/recorder/EventCountMonitor.hpp"
#include "Trackline/recorder/FrequencyMonitor.hpp"
#include "RecorderSupport.hpp"

namespace trackline::test {
namespace {

class EventRecorderTest : public RecorderTest {};

// Both ends count: records(1, 2) is event-1jsonsplitevent-2jsonsplit.
std::string records(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += "event-" + std::to_string(i) + "jsonsplit";
    return text;
}

TEST_F(EventRecorderTest, RecordsAppendAndTheEleventhEventSendsThem) {
    make();
    record(10);
    // One log file holding the records back to back; nothing sent yet.
    const auto names = namesIn(events());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(readText(events() + "/" + names[0]), records(1, 10));
    EXPECT_TRUE(endpoint_.server().requests().empty());

    // Moves the clock off the moment the recorder was made, so that the stored time below can only
    // be the trigger's.
    clock_.advance(5);
    record(1);
    ASSERT_TRUE(settled(1));
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.integer(EventCountMonitor::CountKey), 0);
    EXPECT_DOUBLE_EQ(defaults.real(FrequencyMonitor::LastUploadKey), clock_.now());

    const auto uploads = endpoint_.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    const auto& sent = uploads[0];
    EXPECT_EQ(sent.cookie, "token-u1");
    EXPECT_EQ(sent.boundary, MultipartRequest::boundary());
    ASSERT_TRUE(sent.readable);
    ASSERT_EQ(sent.entries.size(), 1u);
    EXPECT_EQ(sent.entries[0].name, names[0]);
    EXPECT_EQ(sent.entries[0].method, 0);  // stored
    // The eleventh record is in the file too: it is written before the file is sent.
    EXPECT_EQ(sent.entries[0].bytes, records(1, 11));
    EXPECT_TRUE(sent.fileName.ends_with(".zip"));
    const std::map<std::string, std::string> expected{
        {"appName", "TestApp"}, {"appid", "app-1"},        {"bizarea", "area"},
        {"bizareaid", "7"},     {"userId", "u1"},          {"authtoken", "token-u1"},
        {"delimeter", "jsonsplit"}};
    // A missing field compares as "-" and fails under its key, where at() would throw and end the
    // test.
    for (const auto& [key, value] : expected) EXPECT_EQ(sent.fields.count(key) ? sent.fields.at(key) : "-", value) << key;
    // Their values depend on the machine, so their presence is enough.
    for (const char* key : {"userAgent", "deviceScrnDim", "userIpAddress"}) EXPECT_TRUE(sent.fields.count(key)) << key;

    // Accepted: nothing is left to send, and the next record starts a new file.
    EXPECT_EQ(namesIn(backup()), std::vector<std::string>{});
    EXPECT_EQ(namesIn(upload()), std::vector<std::string>{});
    record(1);
    ASSERT_EQ(namesIn(events()).size(), 1u);
    EXPECT_NE(namesIn(events())[0], names[0]);
    EXPECT_EQ(readText(events() + "/" + namesIn(events())[0]), records(12, 12));
}

TEST_F(EventRecorderTest, TheCountCarriesOverARestart) {
    struct Case {
        const char* what;
        std::int64_t stored;     // "EventCount" left by the last run
        int recordsInLogFile;    // complete records of the log file it left in Events
        int eventsBeforeTrigger; // events of this run that send nothing yet
    };
    // The count goes on from the larger of the stored value and the records found, and the event
    // after ten sends: 7 + 3, 5 + 5 and max(2, 4) + 6 all make 10. Adding 2 and 4 instead would
    // send two events early.
    const Case cases[] = {
        {"a stored count", 7, 0, 3},
        {"a count lost with the process, its records still in the log file", 0, 5, 5},
        {"the larger of the two", 2, 4, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh container for each case; the reload makes UserDefaults drop what it held of the
        // previous one.
        platform::TemporaryContainer container;
        platform::UserDefaults::standard().reload();
        folder_ = std::make_shared<AppFolder>(info_);
        CollectionEndpoint endpoint;
        configuration_->setUploadPath(endpoint.url());
        ASSERT_TRUE(platform::UserDefaults::standard().set(EventCountMonitor::CountKey, platform::Value(c.stored)));
        if (c.recordsInLogFile) writeText(events() + "/01-01-2024T10-00-00-000.log", records(1, c.recordsInLogFile));
        // record() numbers on from here, so new events follow those already in the file.
        recorded_ = c.recordsInLogFile;
        make();
        record(c.eventsBeforeTrigger);
        drain(recorder_->queue());
        EXPECT_EQ(namesIn(upload()), std::vector<std::string>{});
        EXPECT_TRUE(endpoint.server().requests().empty());
        record(1);
        EXPECT_TRUE(endpoint.server().waitForRequests(1, 10));
        drain(recorder_->queue());
        // The recorder has to go while this round's container and endpoint, which it works with,
        // still exist.
        recorder_.reset();
        platform::UserDefaults::standard().reload();
    }
}

TEST_F(EventRecorderTest, EveryRecordTriggersWhenTheFileSizeIsIgnored) {
    Trackline::setIgnoreFileSizeThreshold(true);
    make();
    record(1);
    // Kept in a variable because a failed ASSERT returns at once and would leave the process-wide
    // setting on for later tests.
    const bool sent = settled(1);
    Trackline::setIgnoreFileSizeThreshold(false);
    ASSERT_TRUE(sent);
    ASSERT_EQ(endpoint_.uploads().size(), 1u);
    EXPECT_EQ(endpoint_.uploads()[0].entries.at(0).bytes, records(1, 1));
}

// The stored moment of the last trigger decides when the timer first checks; period 1800 s.
TEST_F(EventRecorderTest, TheTimerContinuesThePeriodOfTheLastRun) {
    struct Case {
        const char* what;
        std::optional<double> lastBeforeNow;  // seconds; nothing: no stored moment
        double firstCheck;                    // seconds after the recorder is made
    };
    // The wait is 1800 minus the age of the stored moment: 1800 - 600 = 1200, and 1800 + 600 =
    // 2400 for one ahead of now. An age of -1e300 or minus infinity puts the moment immensely far
    // ahead, and not-a-number gives no usable difference, so these start a full period.
    const Case cases[] = {
        {"no stored moment: a full period", std::nullopt, 1800},
        {"600 s ago: what is left", 600, 1200},
        {"ahead of now: longer than a period", -600, 2400},
        {"a moment no timer can wait for counts as none", -1e300, 1800},
        {"an infinite moment counts as none", -std::numeric_limits<double>::infinity(), 1800},
        {"a moment that is no number counts as none", std::numeric_limits<double>::quiet_NaN(), 1800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::TemporaryContainer container;
        platform::UserDefaults::standard().reload();
        CollectionEndpoint endpoint;
        configuration_->setUploadPath(endpoint.url());
        if (c.lastBeforeNow) {
            ASSERT_TRUE(platform::UserDefaults::standard().set(FrequencyMonitor::LastUploadKey,
                                                               platform::Value(clock_.now() - *c.lastBeforeNow)));
        }
        make();
        // Without an event the check would send nothing, and the test could not see it.
        record(1);
        clock_.advance(c.firstCheck - 1);
        // Drained twice, so that work queued by the first round is finished too before the absence
        // of requests is judged.
        drain(recorder_->queue());
        drain(recorder_->queue());
        EXPECT_TRUE(endpoint.server().requests().empty());
        clock_.advance(1);
        EXPECT_TRUE(endpoint.server().waitForRequests(1, 10));
        drain(recorder_->queue());
        recorder_.reset();
        platform::UserDefaults::standard().reload();
    }
}

// A trigger, 600 s, a new recorder (the process started again): its first check comes when the
// period the trigger began runs out, 1200 s on.
TEST_F(EventRecorderTest, ARestartKeepsThePeriodATriggerBegan) {
    make();
    record(11);
    ASSERT_TRUE(settled(1));
    clock_.advance(600);
    drain(recorder_->queue());
    recorder_.reset();

    make();
    record(1);
    // 600 s of the 1800 had passed before the restart; 1199 s more stop one second short.
    clock_.advance(1199);
    drain(recorder_->queue());
    drain(recorder_->queue());
    EXPECT_EQ(endpoint_.server().requests().size(), 1u);
    clock_.advance(1);
    ASSERT_TRUE(settled(2));
    ASSERT_EQ(endpoint_.uploads().size(), 2u);
    EXPECT_EQ(endpoint_.uploads()[1].entries.at(0).bytes, records(12, 12));
}

TEST_F(EventRecorderTest, APeriodWithoutEventsOnlyStartsAnother) {
    ASSERT_TRUE(platform::UserDefaults::standard().set(FrequencyMonitor::LastUploadKey, platform::Value(clock_.now() - 600)));
    make();
    clock_.advance(1200);
    // The clock must not move on before this check has run, or the new period would start later
    // than the 1799 s below assume.
    EXPECT_TRUE(eventually([&] {
        const auto lines = console_.lines();
        return std::find(lines.begin(), lines.end(), "\"No events to upload. Restarting upload timer\"\n") != lines.end();
    }));
    EXPECT_TRUE(endpoint_.server().requests().empty());
    record(1);
    clock_.advance(1799);
    drain(recorder_->queue());
    drain(recorder_->queue());
    EXPECT_TRUE(endpoint_.server().requests().empty());
    clock_.advance(1);
    ASSERT_TRUE(settled(1));
    // The trigger starts a full period again.
    record(1);
    clock_.advance(1799);
    drain(recorder_->queue());
    drain(recorder_->queue());
    EXPECT_EQ(endpoint_.server().requests().size(), 1u);
    clock_.advance(1);
    EXPECT_TRUE(settled(2));
}

TEST_F(EventRecorderTest, AStoredMomentAPeriodAgoSendsAtOnce) {
    ASSERT_TRUE(platform::UserDefaults::standard().set(FrequencyMonitor::LastUploadKey, platform::Value(clock_.now() - 1800)));
    // Five is below the eleven that trigger by count, so the send comes from the period, of which
    // 1800 - 1800 = 0 s are left.
    ASSERT_TRUE(platform::UserDefaults::standard().set(EventCountMonitor::CountKey, platform::Value(std::int64_t{5})));
    writeText(events() + "/01-01-2024T10-00-00-000.log", records(1, 5));
    make();
    EXPECT_TRUE(settled(1));
    ASSERT_EQ(endpoint_.uploads().size(), 1u);
    EXPECT_EQ(endpoint_.uploads()[0].entries.at(0).bytes, records(1, 5));
}

}  // namespace
}  // namespace trackline::test
