/*
 * Runs address lookup, reverse lookup and location fixes against a JSON table of places, and
 * checks how such a table is parsed, bounded and installed from the app container. The fixture
 * makes the table the static provider of LocationManager, which geocoders and managers then
 * consult. Requests answer on a later turn of the main queue, so a test starts one, pumps the run
 * loop until an Answer is filled, and then looks at the result. The provider, the clock and the
 * maps address outlive a test, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/services/Geocoder.hpp"
#include "Platform/services/LocationManager.hpp"
#include "Platform/services/TableLocationProvider.hpp"
#include "Platform/services/testing/FakeLocationProvider.hpp"
#include "Platform/services/testing/SystemLogCapture.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"

namespace platform {
namespace {

// The second fix leaves out its accuracy and the second place leaves out several fields, so the
// same table also covers optional entries. Two fixes are enough to show the order they are given
// in and what follows the last one.
constexpr const char* CampusTable = R"({
  "authorization": "whenInUse",
  "fixes": [{"latitude": 47.3769, "longitude": 8.5417, "horizontalAccuracy": 25},
            {"latitude": 47.3745, "longitude": 8.5450}],
  "places": [
    {"address": "Rämistrasse 101, 8092 Zürich, Switzerland", "latitude": 47.3769, "longitude": 8.5417,
     "name": "Main campus", "thoroughfare": "Rämistrasse 101", "postalCode": "8092", "locality": "Zürich",
     "administrativeArea": "ZH", "country": "Switzerland", "isoCountryCode": "CH"},
    {"address": "12 Rue de Rivoli, Paris, France, 75001", "latitude": 48.8559, "longitude": 2.3585,
     "name": "Flagship Store Training Room", "locality": "Paris", "country": "France"}
  ]})";

// Collects the outcome of one request. The call count is kept apart from the flag because a
// completion that runs twice would otherwise look the same as one that runs once.
struct Answer {
    bool answered = false;
    int calls = 0;
    std::vector<Placemark> places;
    std::optional<Error> error;
    // The returned closure holds a pointer to this Answer, so the Answer must stay where it is
    // until the completion has run. Copying it before then would leave the copy unanswered.
    Geocoder::Completion completion() {
        return [this](const std::vector<Placemark>& found, const std::optional<Error>& failure) {
            EXPECT_TRUE(isMainThread());
            ++calls;
            answered = true;
            places = found;
            error = failure;
        };
    }
    // Without an error this is nullopt, which equals no error code, so comparing it with a code
    // also checks that there was an error.
    std::optional<std::int64_t> code() const { return error ? std::optional(error->code) : std::nullopt; }
};

// Pumps the main run loop, since the completion can't run while the test blocks the main thread.
// It gives up after 5 seconds and returns false, so a lost answer fails the test instead of
// hanging it.
bool waitFor(const Answer& answer) {
    return RunLoop::main().runUntil([&] { return answer.answered; }, 5);
}

class GeocodingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The parser fills this in on failure, so a mistake in the table shows up as its own
        // message rather than as failed lookups later.
        Error error;
        table_ = TableLocationProvider::fromJSON(CampusTable, &error);
        ASSERT_TRUE(table_) << error.localizedDescription();
        LocationManager::setProvider(table_);
    }
    void TearDown() override {
        LocationManager::setProvider(nullptr);
        // Runs blocks still queued on the main queue until a turn finds none, so that work left by
        // this test does not run during the next one.
        while (RunLoop::main().drainOnce() > 0) {
        }
    }
    // Makes one whole request with a geocoder of its own, so no earlier request can make it busy.
    // The local Answer is returned after waiting, when the completion that points to it has
    // already run.
    static Answer geocode(const std::string& address) {
        Geocoder geocoder;
        Answer answer;
        geocoder.geocodeAddressString(address, answer.completion());
        // Checked before the run loop turns: a completion called straight from
        // geocodeAddressString would have set the flag by now. Callers can therefore finish their
        // own setup after making a request.
        EXPECT_FALSE(answer.answered) << "answers on a later turn of the main queue";
        EXPECT_TRUE(waitFor(answer));
        return answer;
    }
    std::shared_ptr<TableLocationProvider> table_;
};

// Other case, spacing and punctuation find the same place; anything else finds none.
TEST_F(GeocodingTest, AnAddressWrittenAnotherWayFindsItsPlaceAndOthersFindNone) {
    struct Case {
        const char* address;
        const char* name;  // nullptr: no result
    };
    const Case cases[] = {
        {"Rämistrasse 101, 8092 Zürich, Switzerland", "Main campus"},
        {"RÄMISTRASSE 101 8092 ZÜRICH SWITZERLAND", "Main campus"},
        {"  rämistrasse   101,\t8092  zürich , switzerland. ", "Main campus"},
        {"12 rue de rivoli paris france 75001", "Flagship Store Training Room"},
        {"12 Rue de Rivoli,Paris,France,75001", "Flagship Store Training Room"},
        {"12 Rue de Rivoli, Paris", nullptr},  // a part of an address is another address
        {"Ramistrasse 101, 8092 Zurich, Switzerland", nullptr},  // case is folded, accents are not
        {"Rämistrasse 1010, 8092 Zürich, Switzerland", nullptr},
        {"", nullptr},
        {"   \n ", nullptr},
        {",.;", nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.address);
        Answer answer = geocode(test.address);
        EXPECT_EQ(answer.calls, 1);
        // A failed lookup reports both an empty list and an error. The error carries the location
        // manager's domain although its code is declared by Geocoder.
        if (!test.name) {
            EXPECT_TRUE(answer.places.empty());
            EXPECT_EQ(answer.code(), Geocoder::ErrorNoResult);
            ASSERT_TRUE(answer.error);
            EXPECT_EQ(answer.error->domain, LocationManager::ErrorDomain);
            continue;
        }
        EXPECT_FALSE(answer.error);
        ASSERT_EQ(answer.places.size(), 1u);
        EXPECT_EQ(answer.places[0].name, test.name);
    }

    // Every field of the table reaches the placemark.
    Answer campus = geocode("rämistrasse 101 8092 zürich switzerland");
    // Must be an ASSERT, because the next line takes a reference to the first element.
    ASSERT_EQ(campus.places.size(), 1u);
    const Placemark& place = campus.places[0];
    ASSERT_TRUE(place.location);
    EXPECT_DOUBLE_EQ(place.location->latitude, 47.3769);
    EXPECT_DOUBLE_EQ(place.location->longitude, 8.5417);
    EXPECT_EQ(place.thoroughfare, "Rämistrasse 101");
    EXPECT_EQ(place.postalCode, "8092");
    EXPECT_EQ(place.locality, "Zürich");
    EXPECT_EQ(place.administrativeArea, "ZH");
    EXPECT_EQ(place.country, "Switzerland");
    EXPECT_EQ(place.isoCountryCode, "CH");
}

// The busy state belongs to one geocoder and covers both directions: a forward request blocks a
// second forward request and a reverse one alike. The refused requests would have found a place,
// so their empty results come from the busy state and not from a failed match.
TEST_F(GeocodingTest, ASecondRequestWhileOneRunsIsBusyAndTheFirstStillAnswers) {
    Geocoder geocoder;
    Answer first, second, reverse;
    geocoder.geocodeAddressString("12 Rue de Rivoli, Paris, France, 75001", first.completion());
    // The state is set as soon as the call returns, before the run loop turns, which is why the
    // next two calls are refused whatever the speed of the lookup.
    EXPECT_TRUE(geocoder.isGeocoding());
    geocoder.geocodeAddressString("Rämistrasse 101, 8092 Zürich, Switzerland", second.completion());
    Location near;
    near.latitude = 47.3769;
    near.longitude = 8.5417;
    geocoder.reverseGeocodeLocation(near, reverse.completion());
    // All three completions point to Answers on this stack frame, so all are waited for before the
    // results are read.
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second) && waitFor(reverse));
    EXPECT_EQ(first.places.size(), 1u);
    EXPECT_FALSE(first.error);
    // A refusal is an answer too: its completion runs once, with an error and no places.
    for (const Answer* busy : {&second, &reverse}) {
        EXPECT_EQ(busy->calls, 1);
        EXPECT_TRUE(busy->places.empty());
        EXPECT_EQ(busy->code(), Geocoder::ErrorBusy);
    }
    EXPECT_FALSE(geocoder.isGeocoding());

    // Answered, it takes the next one; another geocoder never waited for this one.
    Answer again;
    geocoder.geocodeAddressString("Rämistrasse 101, 8092 Zürich, Switzerland", again.completion());
    ASSERT_TRUE(waitFor(again));
    EXPECT_EQ(again.places.size(), 1u);
}

// Uses a provider that holds its answer until told to give it, so the busy period lasts as long as
// the test needs and does not depend on timing.
TEST_F(GeocodingTest, ARequestAnsweredLaterKeepsTheGeocoderBusyUntilItsAnswer) {
    auto fake = std::make_shared<FakeLocationProvider>();
    // With this set, the fake notes the address but keeps the completion until
    // answerHeldGeocoding() is called.
    fake->holdGeocoding = true;
    Placemark held;
    held.name = "Held";
    fake->places = {held};
    LocationManager::setProvider(fake);
    auto geocoder = std::make_unique<Geocoder>();
    Answer first, second;
    geocoder->geocodeAddressString("Somewhere 1", first.completion());
    geocoder->geocodeAddressString("Somewhere 2", second.completion());
    // The refusal arrives while the first request is still held, so being busy is reported at once
    // and not queued behind the running request.
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(second.code(), Geocoder::ErrorBusy);
    EXPECT_FALSE(first.answered);
    // The second address is missing here: the geocoder refuses it by itself and never passes it to
    // the provider.
    EXPECT_EQ(fake->geocodedAddresses, (std::vector<std::string>{"Somewhere 1"}));
    // The geocoder may go before its answer comes: the caller still hears it once.
    geocoder.reset();
    // By now the Geocoder is destroyed, so the path from the provider to the caller's completion
    // must not rely on it. An answer that reached back into the geocoder would touch freed memory
    // here.
    fake->answerHeldGeocoding();
    ASSERT_TRUE(waitFor(first));
    ASSERT_EQ(first.places.size(), 1u);
    EXPECT_EQ(first.places[0].name, "Held");
    EXPECT_EQ(first.calls, 1);
}

TEST_F(GeocodingTest, ReverseGeocodingGivesTheNearestPlaceOfTheTableWithinAKilometre) {
    struct Case {
        double latitude, longitude;
        const char* name;
    };
    // The fourth case is off by 0.0001 degrees of latitude, about 11 m, and 0.0005 of longitude,
    // about 37 m at this latitude, so some 38 m in all. The two northern cases lie on either side
    // of the 1 km limit. The last shows that a far point gets no result instead of the nearest
    // place at any distance.
    const Case cases[] = {
        {47.3769, 8.5417, "Main campus"},
        {47.3800, 8.5417, "Main campus"},  // 345 m north
        {47.3869, 8.5417, nullptr},        // 1.1 km north
        {48.8560, 2.3580, "Flagship Store Training Room"},
        {0, 0, nullptr},
    };
    for (const auto& test : cases) {
        // Traces the latitude alone, which is enough to tell these cases apart.
        SCOPED_TRACE(test.latitude);
        Location at;
        at.latitude = test.latitude;
        at.longitude = test.longitude;
        Geocoder geocoder;
        Answer answer;
        geocoder.reverseGeocodeLocation(at, answer.completion());
        ASSERT_TRUE(waitFor(answer));
        if (!test.name) {
            EXPECT_EQ(answer.code(), Geocoder::ErrorNoResult);
            EXPECT_TRUE(answer.places.empty());
        } else {
            ASSERT_EQ(answer.places.size(), 1u);
            EXPECT_EQ(answer.places[0].name, test.name);
        }
    }
}

// Appends what arrives instead of replacing it, so the test can check the order of fixes over
// several requests and can wait on the size of a list.
class DelegateFixes : public LocationManagerDelegate {
public:
    std::vector<Location> fixes;
    std::vector<Error> errors;
    void locationManagerDidUpdateLocations(LocationManager&, const std::vector<Location>& locations) override {
        fixes.insert(fixes.end(), locations.begin(), locations.end());
    }
    void locationManagerDidFailWithError(LocationManager&, const Error& error) override { errors.push_back(error); }
};

// Authorisation, fix order, default accuracy and the repeated last fix are checked through a real
// LocationManager and its delegate, not by asking the table directly.
TEST_F(GeocodingTest, TheTableGrantsItsAuthorisationAndGivesItsFixesInTurn) {
    // A fix in the table has no time of its own. With the clock held still, its timestamp can be
    // compared exactly with the current time.
    Clock::shared().useManualTime(Date(1'900'000'000));
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::AuthorizedWhenInUse);
    auto manager = LocationManager::make();
    auto delegate = std::make_shared<DelegateFixes>();
    manager->setDelegate(delegate);
    // Three requests against two fixes: the first two take them in order and the third gets the
    // second again, because the table does not wrap round or run dry.
    for (int i = 0; i < 3; ++i) {
        manager->requestLocation();
        // Waits for one fix before asking for the next, so that each request is matched by exactly
        // one new entry: sizes 1, 2 and 3 for i of 0, 1 and 2.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return delegate->fixes.size() == std::size_t(i + 1); }, 5));
    }
    Clock::shared().useSystemTime();
    ASSERT_EQ(delegate->fixes.size(), 3u);
    EXPECT_DOUBLE_EQ(delegate->fixes[0].latitude, 47.3769);
    EXPECT_DOUBLE_EQ(delegate->fixes[0].horizontalAccuracy, 25);
    EXPECT_EQ(delegate->fixes[0].timestamp, Date(1'900'000'000));
    EXPECT_DOUBLE_EQ(delegate->fixes[1].latitude, 47.3745);
    EXPECT_DOUBLE_EQ(delegate->fixes[1].horizontalAccuracy, 10) << "the default accuracy";
    EXPECT_DOUBLE_EQ(delegate->fixes[2].latitude, 47.3745) << "the last fix repeats";

    // Without "authorization" the table grants nothing, so the manager asks for no fix.
    auto silent = TableLocationProvider::fromJSON(R"({"fixes": [{"latitude": 1, "longitude": 2}]})");
    ASSERT_TRUE(silent);
    // The manager made earlier is used again, so it must look up the provider when a request is
    // made and not keep the one it was created under.
    LocationManager::setProvider(silent);
    manager->requestLocation();
    // The denial comes through the delegate on a later turn, like a fix would, so the test waits
    // for it in the same way.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !delegate->errors.empty(); }, 5));
    EXPECT_EQ(delegate->errors[0].code, LocationManager::ErrorDenied);
}

// Damaged tables must fail as a whole, with a message that leads to the bad entry. A table is
// written by hand, so the message is checked as well as the code.
TEST(PlacesTableTest, ADamagedTableIsRefusedWithWhatIsWrong) {
    struct Case {
        const char* json;
        std::int64_t code;
        const char* says;
    };
    // Entries are numbered from 1 in messages: the bad latitude of 91 is in the second place, at
    // index 1, and is reported as "place 2". An address of "..." is refused because nothing of it
    // is left once punctuation is ignored, so no lookup could match it.
    const Case cases[] = {
        {"{\"places\": [", TableLocationProvider::ErrorInvalidTable, "not JSON"},
        {"[]", TableLocationProvider::ErrorInvalidTable, "not an object"},
        {R"({"authorization": "sometimes"})", TableLocationProvider::ErrorInvalidTable, "\"authorization\""},
        {R"({"places": {"address": "x"}})", TableLocationProvider::ErrorInvalidTable, "\"places\" is not a list"},
        {R"({"places": [{"latitude": 1, "longitude": 2}]})", TableLocationProvider::ErrorInvalidTable, "place 1 has no \"address\""},
        {R"({"places": [{"address": "A 1", "latitude": 1, "longitude": 2}, {"address": "B", "latitude": 91, "longitude": 0}]})",
         TableLocationProvider::ErrorInvalidTable, "place 2 \"latitude\""},
        {R"({"places": [{"address": "A", "latitude": "47", "longitude": 8}]})", TableLocationProvider::ErrorInvalidTable, "\"latitude\""},
        {R"({"places": [{"address": "A", "latitude": 47, "longitude": 8, "name": 5}]})", TableLocationProvider::ErrorInvalidTable, "\"name\" is not text"},
        {R"({"places": [{"address": "...", "latitude": 47, "longitude": 8}]})", TableLocationProvider::ErrorInvalidTable, "empty address"},
        {R"({"fixes": [{"latitude": 47}]})", TableLocationProvider::ErrorInvalidTable, "fix 1 has no \"longitude\""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.json);
        Error error;
        // A refused table gives a null pointer, which is what EXPECT_FALSE sees.
        EXPECT_FALSE(TableLocationProvider::fromJSON(test.json, &error));
        EXPECT_EQ(error.domain, TableLocationProvider::ErrorDomain);
        EXPECT_EQ(error.code, test.code);
        EXPECT_NE(error.localizedDescription().find(test.says), std::string::npos) << error.localizedDescription();
    }

    // Bounded: too many entries, a text too long, a file too large.
    std::string many = R"({"fixes": [)";
    // The loop includes the limit, so it writes one entry too many, with a comma before all but
    // the first. The entries are empty objects, which would be refused for missing coordinates, so
    // the code expected below also shows that the count takes precedence over the contents.
    for (std::size_t i = 0; i <= TableLocationProvider::MaximumFixes; ++i) many += std::string(i ? "," : "") + "{}";
    Error error;
    EXPECT_FALSE(TableLocationProvider::fromJSON(many + "]}", &error));
    EXPECT_EQ(error.code, TableLocationProvider::ErrorTableTooLarge);
    // The raw string is closed and reopened around 2000 letters to build one long address. The
    // rest of the entry is valid, so length is the one reason to refuse it.
    EXPECT_FALSE(TableLocationProvider::fromJSON(
        R"({"places": [{"address": ")" + std::string(2000, 'a') + R"(", "latitude": 1, "longitude": 1}]})", &error));
    EXPECT_NE(error.localizedDescription().find("too long"), std::string::npos);
    TemporaryContainer container;
    const std::string big = AppContainer::temporaryPath() + "/big.json";
    // One byte over the limit, and all spaces. This is no valid JSON either, so the expected code
    // shows that size is judged before the text is parsed.
    ASSERT_TRUE(writeFileAtomically(big, Text::data(std::string(TableLocationProvider::MaximumFileBytes + 1, ' '))));
    EXPECT_FALSE(TableLocationProvider::fromFile(big, &error));
    EXPECT_EQ(error.code, TableLocationProvider::ErrorTableTooLarge);
}

// Answers without a table: nothing authorised, no fix, no place.
void expectNoSource() {
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::NotDetermined);
    Geocoder geocoder;
    Answer answer;
    geocoder.geocodeAddressString("Rämistrasse 101, 8092 Zürich, Switzerland", answer.completion());
    // In a void helper a failed ASSERT leaves just the helper, and the calling test goes on.
    ASSERT_TRUE(waitFor(answer));
    EXPECT_TRUE(answer.places.empty());
    EXPECT_EQ(answer.code(), LocationManager::ErrorLocationUnknown);
}

TEST(PlacesTableTest, TheContainersTableIsInstalledWhenThereIsOneAndOnlyThen) {
    // The test starts from no provider, so that a successful lookup later can come from nothing
    // but the installed table.
    LocationManager::setProvider(nullptr);
    TemporaryContainer container;
    Error error;
    // A container without the file is the ordinary case: nothing is installed and the answers stay
    // those of no source.
    EXPECT_FALSE(TableLocationProvider::installFromContainer(&error));
    expectNoSource();

    const std::string path = TableLocationProvider::containerTablePath();
    EXPECT_EQ(path, container.path() + "/Library/Application Support/Places.json");
    (void)AppContainer::applicationSupportPath();
    {
        // The address is a number instead of text, so the file is valid JSON but not a valid
        // table.
        ASSERT_TRUE(writeFileAtomically(path, Text::data("{\"places\": [{\"address\": 1}]}")));
        // Capturing starts just before the install and ends with this block. The bad file must
        // produce exactly one log entry, at error level and naming the path, since the caller may
        // not look at the returned error.
        SystemLogCapture log;
        EXPECT_FALSE(TableLocationProvider::installFromContainer(&error));
        EXPECT_EQ(error.code, TableLocationProvider::ErrorInvalidTable);
        auto entries = log.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].level, SystemLog::Level::Error);
        EXPECT_NE(entries[0].text.find(path), std::string::npos) << entries[0].text;
        // A refused table must not be half installed: authorisation and lookup still answer as if
        // there were no file.
        expectNoSource();
    }

    // The good table overwrites the damaged one at the same path, and installing again reads the
    // file afresh.
    ASSERT_TRUE(writeFileAtomically(path, Text::data(CampusTable)));
    EXPECT_TRUE(TableLocationProvider::installFromContainer(&error));
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::AuthorizedWhenInUse);
    Geocoder geocoder;
    Answer answer;
    geocoder.geocodeAddressString("rämistrasse 101 8092 zürich switzerland", answer.completion());
    ASSERT_TRUE(waitFor(answer));
    ASSERT_EQ(answer.places.size(), 1u);
    // The installed provider is static and would outlast this test and its container, so it is
    // removed, and the main queue is then emptied.
    LocationManager::setProvider(nullptr);
    while (RunLoop::main().drainOnce() > 0) {
    }
}

TEST(MapsLinkTest, NoMapsAddressUnlessOneIsSet) {
    // Clears a value set by code first; the environment variable can still supply one, and then
    // the checks for no address cannot hold, so the test is skipped.
    ExternalURLOpener::setMapsBaseURL(std::nullopt);
    if (std::getenv("ZOVA_MAPS_BASE_URL")) GTEST_SKIP() << "the environment sets a maps address";
    EXPECT_FALSE(ExternalURLOpener::mapsBaseURL());
    EXPECT_FALSE(ExternalURLOpener::mapsHost());
    // An address needs an http or https scheme, and its final slash is dropped so that a path can
    // be appended. Anything else counts as no address, and the host then is missing too.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"https://maps.example.org", "https://maps.example.org"},
        {"http://maps.example.org/", "http://maps.example.org"},
        {"maps.example.org", std::nullopt},
        {"ftp://maps.example.org", std::nullopt},
    };
    for (const auto& [set, base] : cases) {
        ExternalURLOpener::setMapsBaseURL(set);
        EXPECT_EQ(ExternalURLOpener::mapsBaseURL(), base) << set;
        EXPECT_EQ(ExternalURLOpener::mapsHost(), base ? std::optional<std::string>("maps.example.org") : std::nullopt) << set;
    }
    ExternalURLOpener::setMapsBaseURL(std::nullopt);
}

}  // namespace
}  // namespace platform
