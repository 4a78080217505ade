#include "Zova/telemetry/reporter/TarvishPendingRecordings.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Zova/telemetry/reporter/TarvishReporterDelegate.hpp"
#include "Zova/telemetry/reporter/TarvishReporterEvent.hpp"

namespace zova {
namespace {

struct Seen {
    std::string kind;  // "manual" or the made event's identifier
    double moment = 0;
    double elapsed = 0;
    std::string id, origin;
    std::optional<std::string> value;
    const TarvishReporterDelegate* delegate = nullptr;
    bool stamped = false;
};

std::vector<Seen> read(const TarvishPendingRecordings& list) {
    std::vector<Seen> seen;
    list.forEach([&](const TarvishPendingRecordings::Entry& entry) {
        Seen one;
        if (entry.made) {
            one.kind = entry.made->telemetryID();
        } else {
            one.kind = "manual";
            one.moment = entry.moment.timeIntervalSince1970;
            one.elapsed = entry.elapsedTime;
            one.id = entry.telemetricsID;
            one.origin = entry.originatingFrom;
            if (entry.value) one.value = std::string(*entry.value);
        }
        one.stamped = entry.stamped;
        if (entry.stamped) one.delegate = entry.delegate->get();
        seen.push_back(one);
    });
    return seen;
}

std::unique_ptr<TarvishReporterEvent> madeEvent(const std::string& id) {
    return std::make_unique<TarvishReporterEvent>(
        TarvishReporterEvent::manual(id, std::nullopt, "Made", 0, "Portrait"));
}

// Texts repeated from the previous manual event are read back whole, also across a made event
// and a chunk boundary; values are never shared.
TEST(TarvishPendingRecordingsTest, ReadsBackEveryEventInOrderAcrossChunks) {
    TarvishPendingRecordings list;
    const std::string big(3 * 1024 * 1024, 'v');  // larger than a chunk of its own
    struct Case {
        std::string id, origin;
        std::optional<std::string> value;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 5000; ++i) {
        const bool repeat = i % 3 != 0;
        cases.push_back({repeat ? "Same" : "Event" + std::to_string(i), repeat ? "Screen" : "Screen" + std::to_string(i),
                         i % 4 == 0 ? std::optional<std::string>(std::to_string(i)) : std::nullopt});
    }
    cases[2500].value = big;
    cases[2501].value = std::string();  // an empty value is a value
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (i == 1000) list.appendMade(madeEvent("made-1000"));
        list.appendManual(platform::Date{double(i)}, double(i) / 2, cases[i].id, cases[i].origin, cases[i].value);
    }
    ASSERT_EQ(list.size(), cases.size() + 1);

    const auto seen = read(list);
    ASSERT_EQ(seen.size(), cases.size() + 1);
    for (std::size_t i = 0, s = 0; i < cases.size(); ++i, ++s) {
        if (i == 1000) { EXPECT_EQ(seen[s++].kind, "made-1000"); }
        const Seen& one = seen[s];
        ASSERT_EQ(one.kind, "manual") << i;
        EXPECT_EQ(one.moment, double(i));
        EXPECT_EQ(one.elapsed, double(i) / 2);
        EXPECT_EQ(one.id, cases[i].id) << i;
        EXPECT_EQ(one.origin, cases[i].origin) << i;
        EXPECT_EQ(one.value, cases[i].value) << i;
        EXPECT_FALSE(one.stamped);
    }
}

// A list cleared or swapped holds nothing of its earlier events, and the repeat of a text is
// never taken from an event that was cleared away.
TEST(TarvishPendingRecordingsTest, ClearAndSwapStartAfresh) {
    TarvishPendingRecordings list, other;
    for (int i = 0; i < 20000; ++i) list.appendManual(platform::Date{1}, 0, "Same", "Screen", std::nullopt);
    list.appendMade(madeEvent("gone"));
    list.swap(other);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(other.size(), 20001u);
    other.clear();
    EXPECT_TRUE(other.empty());
    EXPECT_TRUE(read(other).empty());

    other.appendManual(platform::Date{2}, 0, "Same", "Screen", std::string("after"));
    other.appendManual(platform::Date{3}, 0, "Same", "Screen", std::nullopt);
    const auto seen = read(other);
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& one : seen) {
        EXPECT_EQ(one.id, "Same");
        EXPECT_EQ(one.origin, "Screen");
    }
    EXPECT_EQ(seen[0].value, "after");
    EXPECT_EQ(seen[1].value, std::nullopt);
}

// Only +0 is left out of a record: -0, a negative time and NaN come back bit for bit, and an
// untimed repeat between timed events does not take their time.
TEST(TarvishPendingRecordingsTest, KeepsEveryElapsedTimeAsRecorded) {
    const std::vector<double> times{0.0, -0.0, 2.5, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 0.0,
                                    std::numeric_limits<double>::denorm_min()};
    TarvishPendingRecordings list;
    for (std::size_t i = 0; i < times.size(); ++i)
        list.appendManual(platform::Date{double(i)}, times[i], "Same", "Screen",
                          i % 2 ? std::optional<std::string>("v") : std::nullopt);
    const auto seen = read(list);
    ASSERT_EQ(seen.size(), times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        std::uint64_t want, got;
        std::memcpy(&want, &times[i], sizeof want);
        std::memcpy(&got, &seen[i].elapsed, sizeof got);
        EXPECT_EQ(got, want) << i;
        EXPECT_EQ(seen[i].moment, double(i));
        EXPECT_EQ(seen[i].value, i % 2 ? std::optional<std::string>("v") : std::nullopt) << i;
    }
}

// The list being drained hands the recording one only the chunks it holds no events in: both
// read back whole and in order, also once the recording list runs into the chunks it was given.
TEST(TarvishPendingRecordingsTest, HandsOverOnlyChunksWithoutEvents) {
    TarvishPendingRecordings draining, recording;
    for (int i = 0; i < 300000; ++i) draining.appendManual(platform::Date{1}, 0, "Warm", "Up", std::nullopt);
    draining.clear();  // several chunks, all empty now
    for (int i = 0; i < 3; ++i) draining.appendManual(platform::Date{double(i)}, 0, "Kept", "Here", std::nullopt);
    draining.handSpareChunksTo(recording);
    recording.handSpareChunksTo(draining);  // nothing recorded yet: keeps its first chunk only

    for (int i = 0; i < 150000; ++i)
        recording.appendManual(platform::Date{double(i)}, 0, i % 7 ? "Same" : "Other", "Screen", std::nullopt);
    const auto kept = read(draining);
    ASSERT_EQ(kept.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kept[i].moment, double(i));
        EXPECT_EQ(kept[i].id, "Kept");
    }
    const auto seen = read(recording);
    ASSERT_EQ(seen.size(), 150000u);
    for (int i = 0; i < 150000; ++i) {
        ASSERT_EQ(seen[i].moment, double(i)) << i;
        ASSERT_EQ(seen[i].id, i % 7 ? "Same" : "Other") << i;
    }

    // Emptied and handed back, the chunks serve the other list as well.
    recording.clear();
    recording.handSpareChunksTo(draining);
    for (int i = 0; i < 150000; ++i) draining.appendManual(platform::Date{double(i)}, 0, "Back", "There", std::nullopt);
    const auto back = read(draining);
    ASSERT_EQ(back.size(), 150003u);
    EXPECT_EQ(back[2].id, "Kept");
    EXPECT_EQ(back[3].id, "Back");
    EXPECT_EQ(back.back().moment, 149999.0);
}

class NamedDelegate final : public TarvishReporterDelegate {};

// Each change of delegate keeps, for the events recorded before it and not yet stamped, the
// delegate they were recorded under; the events after the last change have none of their own.
TEST(TarvishPendingRecordingsTest, DelegateChangesStampOnlyTheEventsBeforeThem) {
    auto first = std::make_shared<NamedDelegate>();
    auto second = std::make_shared<NamedDelegate>();
    TarvishPendingRecordings list;
    list.stampDelegate(first);  // nothing recorded yet: nothing to stamp
    list.appendManual(platform::Date{1}, 0, "A", "S", std::nullopt);
    list.appendMade(madeEvent("B"));
    list.stampDelegate(first);
    list.stampDelegate(second);  // nothing new since the last change
    list.appendManual(platform::Date{2}, 0, "C", "S", std::nullopt);
    list.stampDelegate(second);
    list.appendManual(platform::Date{3}, 0, "D", "S", std::nullopt);

    const auto seen = read(list);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].delegate, first.get());
    EXPECT_EQ(seen[1].delegate, first.get());
    EXPECT_EQ(seen[2].delegate, second.get());
    EXPECT_FALSE(seen[3].stamped);
}

}  // namespace
}  // namespace zova
