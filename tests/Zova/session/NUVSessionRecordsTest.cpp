/*
 * Checks how the session records read server-style JSON, what they keep when later data arrives,
 * and which keys they archive under. Records built from JSON take a dictionary from parsed(),
 * while the selection records are filled through setters or fields. roundTrip() then archives a
 * record and decodes it again, and sessiontest::archivedFields exposes the encoded dictionary so
 * that exact key spellings can be pinned. The tests share no mutable state and can run in any
 * order, but the steps inside one test build on each other.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SessionTestSupport.hpp"
#include "Zova/session/NUVAddress.hpp"
#include "Zova/session/NUVAudience.hpp"
#include "Zova/session/NUVFeedbackCategory.hpp"
#include "Zova/session/NUVLearnerAchievementDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/session/NUVLocation.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "Zova/session/NUVRole.hpp"
#include "Zova/session/ProgramDevice.hpp"
#include "Zova/session/SelfServiceStoreUpdateDetails.hpp"

using platform::Dictionary;
using platform::KeyedArchive::archivedData;
using platform::KeyedArchive::unarchiveObjectOfClass;

namespace {

// The text must be valid JSON with an object at the top level, because both the parse result and
// its dictionary are dereferenced without a check. The dictionary is returned by value, so it
// outlives the temporary parse result.
Dictionary parsed(const std::string& json) {
    return *platform::JSON::parse(json)->dictionary();
}

// T selects the class that the decoder is asked for. The result is a pointer, so most callers
// assert it before reading fields; a failed decode then ends the test instead of dereferencing
// null.
template <class T>
std::shared_ptr<T> roundTrip(const T& record) {
    return unarchiveObjectOfClass<T>(archivedData(record));
}

TEST(NUVLearnerProgramTest, ReadsTheFirstSublevelAndKeepsOldValues) {
    auto program = zova::NUVLearnerProgram::initWithProgramDetails(parsed(R"({
        "ulmarProgramID": 31, "title": "Expert", "desc": "All about it", "status": "PuBlIsHeD", "isVisible": true,
        "sublevels": [{"ulmarSubLevelID": 4, "title": "Bronze", "level": {"ulmarLevelID": 2, "title": "Two"}},
                      {"ulmarSubLevelID": 5, "title": "Silver"}]})"));
    // The status was sent as "PuBlIsHeD", so the comparison has to ignore case.
    EXPECT_TRUE(program->isPublished());
    EXPECT_TRUE(program->isVisible());
    // Two sublevels were sent, with IDs 4 and 5. The first supplies the ID, and its nested level
    // supplies the level title "Two".
    EXPECT_EQ(program->subLevelID(), platform::Value(4));
    EXPECT_EQ(program->levelTitle(), platform::Value("Two"));

    // A second dictionary is merged into the record, not swapped in. The title is replaced, while
    // the null desc and the absent program ID, status and sublevels leave the earlier values
    // standing.
    program->setLearnerProgramDetails(parsed(R"({"title": "Expert II", "desc": null})"));
    EXPECT_EQ(program->programTitle(), platform::Value("Expert II"));
    EXPECT_EQ(program->programDescription(), platform::Value("All about it"));
    EXPECT_EQ(program->programID(), platform::Value(31));
    EXPECT_TRUE(program->isPublished());
    EXPECT_EQ(program->levelID(), platform::Value(2));

    // A status that is present does overwrite the old one, which shows that the merge above keeps
    // values only when they are null or missing.
    program->setLearnerProgramDetails(parsed(R"({"status": "draft"})"));
    EXPECT_FALSE(program->isPublished());
    program->setVisible(false);
    EXPECT_FALSE(program->isVisible());

    // The sublevel is stored under the key without the "t".
    auto fields = sessiontest::archivedFields(*program);
    EXPECT_TRUE(fields.contains("currenSublevelInfo"));
    EXPECT_FALSE(fields.contains("currentSublevelInfo"));
    auto decoded = roundTrip(*program);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->currentSublevelInfo, program->currentSublevelInfo);
    EXPECT_EQ(decoded->programInfo, program->programInfo);
}

TEST(ProgramDeviceTest, NullAndMissingListsAreEmpty) {
    // An explicit null and an absent key must give the same result: no list at all, which is
    // nullopt and not an empty vector.
    for (const char* json : {R"({"serialNumber": "x", "IMEIList": null})", R"({"serialNumber": "x"})"}) {
        auto device = zova::ProgramDevice::initWithDetails(parsed(json));
        EXPECT_EQ(device->IMEIList, std::nullopt) << json;
        EXPECT_EQ(device->serialNumber, "x");
    }
    // The date is far above the 32-bit integer range, so a narrowing anywhere between parsing and
    // decoding would change it.
    auto device = zova::ProgramDevice::initWithDetails(parsed(
        R"({"deviceType": "TABLET", "serialNumber": "enc", "IMEIList": ["35"], "registeredDate": 1700000000000})"));
    auto decoded = roundTrip(*device);
    ASSERT_TRUE(decoded);
    // Comparing archived fields covers whatever the record encodes without naming each field. It
    // can't reveal a value lost before encoding, which is why the date is also checked against its
    // literal.
    EXPECT_EQ(sessiontest::archivedFields(*decoded), sessiontest::archivedFields(*device));
    EXPECT_EQ(decoded->registeredDate, 1700000000000);
}

TEST(NUVLocationTest, PositionRolesAndAddress) {
    struct Case {
        const char* json;
        bool mapEnabled;
        std::optional<zova::NUVLocation::Coordinate> coordinate;
    };
    // A latitude and longitude that are both 0 count as no position, but a single 0 is valid, as
    // in (0, 8.5). The map flag needs a position as well: true without a coordinate becomes false.
    // The reverse does not hold, since a null flag still leaves the coordinate (1.5, 2) in place.
    const Case cases[] = {
        {R"({"mapEnabled": true, "latitude": 0, "longitude": 0})", false, std::nullopt},
        {R"({"mapEnabled": true, "latitude": 0, "longitude": 8.5})", true, zova::NUVLocation::Coordinate{0, 8.5}},
        {R"({"mapEnabled": true})", false, std::nullopt},
        {R"({"mapEnabled": null, "latitude": 1.5, "longitude": 2})", false, zova::NUVLocation::Coordinate{1.5, 2}},
    };
    for (const Case& c : cases) {
        auto location = zova::NUVLocation::initWithData(parsed(c.json));
        EXPECT_EQ(location->mapEnabled, c.mapEnabled) << c.json;
        EXPECT_EQ(location->coordinate, c.coordinate) << c.json;
    }

    // An empty roles array ends up as nullopt, the same as having no roles, and a null address
    // gives a null pointer. Code reading either has to test for that first.
    auto empty = zova::NUVLocation::initWithData(parsed(R"({"roles": [], "address": null})"));
    EXPECT_EQ(empty->roles, std::nullopt);
    EXPECT_EQ(empty->address, nullptr);

    auto store = zova::NUVLocation::initWithData(parsed(R"({"trelbyId": 5, "storeName": "Mitte",
        "roles": [{"roleId": "A", "roleDesc": "One", "visible": true}, {"roleType": "NOID"}],
        "address": {"addressLine1": "Street 1", "city": "Berlin"}})"));
    // The second role has no roleId and contributes an empty string instead of being skipped, so
    // the IDs stay aligned with the positions in roles.
    EXPECT_EQ(store->roleIDs(), (std::vector<std::string>{"A", ""}));
    EXPECT_EQ(store->address->addressLine2, std::nullopt);
    auto decoded = roundTrip(*store);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(sessiontest::archivedFields(*decoded), sessiontest::archivedFields(*store));
    EXPECT_TRUE((*decoded->roles)[0]->isVisible());
    EXPECT_EQ(decoded->address->city, "Berlin");
}

TEST(NUVRoleTest, RolesAreEqualByTheirIDs) {
    auto a = zova::NUVRole::initWithData(parsed(R"({"roleId": "R", "roleDesc": "one"})"));
    auto b = zova::NUVRole::initWithData(parsed(R"({"roleId": "R", "roleDesc": "two"})"));
    auto none = zova::NUVRole::initWithData(parsed(R"({"roleDesc": "one"})"));
    // Only the ID decides: the descriptions "one" and "two" differ and the roles are still equal.
    EXPECT_EQ(*a, *b);
    // A role without an ID is unequal even to itself, so a search that relies on == can't find it.
    EXPECT_FALSE(*none == *none);
    // The archive key is "isVisible", although the JSON key read by the location test is
    // "visible". It is written even when the input had no visibility value.
    EXPECT_TRUE(sessiontest::archivedFields(*a).contains("isVisible"));
}

TEST(SelfServiceStoreUpdateDetailsTest, StatusTypeAndTheMessageKey) {
    struct Case {
        const char* json;
        std::int64_t status, updateType;
    };
    // Matching is case-sensitive. SUCCESS gives 2, FAILED gives 1, and null or the lowercase
    // "success" gives 0. The update type falls back differently: CHANGE_STORE and null give 0,
    // while another string, even "change_store", gives 1.
    const Case cases[] = {
        {R"({"status": "SUCCESS", "requestType": "CHANGE_STORE"})", 2, 0},
        {R"({"status": "FAILED", "requestType": "REMOVE_STORE"})", 1, 1},
        {R"({"status": "success", "requestType": "change_store"})", 0, 1},
        {R"({"status": null, "requestType": null})", 0, 0},
    };
    for (const Case& c : cases) {
        auto update = zova::SelfServiceStoreUpdateDetails::initWithDetails(parsed(c.json));
        EXPECT_EQ(update->status, c.status) << c.json;
        EXPECT_EQ(update->updateType, c.updateType) << c.json;
    }
    auto update = zova::SelfServiceStoreUpdateDetails::initWithDetails(parsed(R"({"message": "Queued"})"));
    auto fields = sessiontest::archivedFields(*update);
    // The archive key has three s's, while the JSON key has the usual two. Encoder and decoder
    // must agree on this spelling, or the message is lost in the round trip.
    EXPECT_EQ(fields["messsage"], platform::Value("Queued"));
    EXPECT_FALSE(fields.contains("message"));
    EXPECT_EQ(roundTrip(*update)->message, "Queued");
}

TEST(NUVLearnerAchievementDetailsTest, FirstDictionaryAndRaising) {
    auto details = zova::NUVLearnerAchievementDetails::initWithAchievementDetails(
        parsed(R"({"totalExperiencePoints": 0, "currentLevel": null, "allLevels": [{"levelId": 1}]})"));
    // A null currentLevel is expected to read as level 1, not 0.
    EXPECT_EQ(details->currentLevel, 1);
    details->updateCurrentExperiencePointsAndLevel(parsed(R"({"totalExperiencePoints": 120, "currentLevel": 1})"));
    EXPECT_EQ(details->experiencePoints, 120);
    EXPECT_EQ(details->currentLevel, 1);
    // Points and level are raised independently and never lowered here: 50 is below 120 and is
    // ignored, while level 3 is above 1 and is taken. The empty allLevels does not replace the
    // list already held.
    details->updateCurrentExperiencePointsAndLevel(
        parsed(R"({"totalExperiencePoints": 50, "currentLevel": 3, "allLevels": []})"));
    EXPECT_EQ(details->experiencePoints, 120);
    EXPECT_EQ(details->currentLevel, 3);
    EXPECT_EQ(details->allLevels, platform::Value(platform::Array{Dictionary{{"levelId", 1}}}));
    auto decoded = roundTrip(*details);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(sessiontest::archivedFields(*decoded), sessiontest::archivedFields(*details));
}

TEST(NUVProfileStagingAudienceSelectionTest, RegionAndStagingSwitchesClearWhatDependsOnThem) {
    auto audience = [](std::int64_t id) {
        return zova::NUVAudience::initWithData(
            Dictionary{{"audienceID", id}, {"audienceTitle", "A" + std::to_string(id)}, {"geo", "EMEA"}},
            platform::Value(platform::Array{Dictionary{{"localeCode", "de_DE"}}}));
    };
    zova::NUVProfileStagingAudienceSelection selection;
    // The switch and the region are set before the other values, because changing either one later
    // clears what depends on it.
    selection.setStagingON(true);
    selection.setGeo("EMEA");
    selection.locale = Dictionary{{"localeCode", "de_DE"}, {"localeDesc", "Deutsch"}};
    selection.scope = "Staged";
    selection.addAudiences({audience(12), audience(7), audience(12)});
    selection.allAudienceForGeo = std::vector<std::shared_ptr<const zova::NUVAudience>>{audience(1)};

    // Setting the region it already has is no change, so nothing is cleared. The selected IDs also
    // keep their insertion order and the duplicate 12.
    selection.setGeo("EMEA");
    EXPECT_EQ(selection.allSelectedAudienceIDs(), (std::vector<std::int64_t>{12, 7, 12}));
    // Removing an ID that isn't selected leaves the list alone.
    selection.removeAudience(99);
    EXPECT_EQ(selection.allSelectedAudienceIDs().size(), 3u);
    // One call removes one entry, and it is the last match: {12, 7, 12} becomes {12, 7}, where
    // dropping the first match would have left {7, 12}.
    selection.removeAudience(12);
    EXPECT_EQ(selection.allSelectedAudienceIDs(), (std::vector<std::int64_t>{12, 7}));
    EXPECT_TRUE(selection.containsAudience(7));

    auto decoded = roundTrip(selection);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(sessiontest::archivedFields(*decoded), sessiontest::archivedFields(selection));
    // The list of audiences for the region was filled above but is not archived, so it is absent
    // after decoding. Comparing archived fields alone could not show this.
    EXPECT_EQ(decoded->allAudienceForGeo, std::nullopt);
    EXPECT_TRUE(decoded->isStagingOn);
    EXPECT_EQ(decoded->selectedAudiences[0]->locales, audience(12)->locales);
    auto fields = sessiontest::archivedFields(selection);
    for (const char* key : {"IsStagingON", "showSpotlightsAsPrimary", "Scope", "Geo", "Locale", "SelectedAudiences"})
        EXPECT_TRUE(fields.contains(key)) << key;

    // Switching staging off keeps the region but drops the locale, the scope and the selected
    // audiences.
    selection.setStagingON(false);
    EXPECT_EQ(selection.geo, "EMEA");
    EXPECT_EQ(selection.locale, std::nullopt);
    EXPECT_EQ(selection.scope, std::nullopt);
    EXPECT_TRUE(selection.selectedAudiences.empty());

    // The previous step emptied the selection, so it is refilled to give the region change
    // something to clear.
    selection.addAudience(audience(3));
    selection.locale = Dictionary{{"localeCode", "fr_FR"}};
    selection.setGeo("APAC");
    EXPECT_TRUE(selection.selectedAudiences.empty());
    EXPECT_EQ(selection.locale, std::nullopt);
}

// Unlike setGeo and setStagingON, the plain setters clear nothing that depends on them.
TEST(NUVProfileStagingAudienceSelectionTest, PlainSettersStoreTheirValueAlone) {
    auto audience = [](std::int64_t id) {
        return zova::NUVAudience::initWithData(Dictionary{{"audienceID", id}, {"geo", "EMEA"}}, std::nullopt);
    };
    using Audiences = std::vector<std::shared_ptr<const zova::NUVAudience>>;
    struct Case {
        const char* archiveKey;  // nullptr: the field is not archived
        // A std::function is needed because some rows capture the local audience helper, and a
        // capturing lambda doesn't convert to a plain function pointer.
        std::function<void(zova::NUVProfileStagingAudienceSelection&)> set;
        // The value expected under archiveKey afterwards; nullopt means the key must be missing
        // altogether.
        std::optional<platform::Value> archived;
    };
    const Case cases[] = {
        {"Locale", [](auto& s) { s.setLocale(Dictionary{{"localeCode", "fr_FR"}}); },
         platform::Value(Dictionary{{"localeCode", "fr_FR"}})},
        {"Locale", [](auto& s) { s.setLocale(std::nullopt); }, std::nullopt},
        {"Scope", [](auto& s) { s.setScope("Both"); }, platform::Value("Both")},
        {"Scope", [](auto& s) { s.setScope(std::nullopt); }, std::nullopt},
        {"ScopeTitle", [](auto& s) { s.setScopeTitle("Everything"); }, platform::Value("Everything")},
        {"showSpotlightsAsPrimary", [](auto& s) { s.setShowSpotlightsAsPrimary(true); }, platform::Value(true)},
        {"SelectedAudiences", [&](auto& s) { s.setSelectedAudiences({audience(9)}); },
         sessiontest::archivedFields([&] {
             // The expected value is taken from a second selection holding just this audience, so
             // the row doesn't depend on how an audience is encoded.
             zova::NUVProfileStagingAudienceSelection only;
             only.addAudience(audience(9));
             return only;
         }())["SelectedAudiences"]},
        {nullptr, [&](auto& s) { s.setAllAudienceForGeo(Audiences{audience(1), audience(2)}); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archiveKey ? c.archiveKey : "allAudienceForGeo");
        // Each row starts from a freshly filled selection, so a setter that wrongly cleared a
        // neighbouring field would show up as a difference.
        zova::NUVProfileStagingAudienceSelection selection;
        selection.setStagingON(true);
        selection.setGeo("EMEA");
        selection.locale = Dictionary{{"localeCode", "de_DE"}};
        selection.scope = "Staged";
        selection.scopeTitle = "Staged only";
        selection.addAudiences({audience(12), audience(7)});
        Dictionary before = sessiontest::archivedFields(selection);
        c.set(selection);
        Dictionary after = sessiontest::archivedFields(selection);
        if (c.archiveKey) {
            // The lookup yields a pointer that is null for a missing key; turning it into an
            // optional lets a missing key and a stored value be compared in one step.
            EXPECT_EQ(after.find(c.archiveKey) ? std::optional(*after.find(c.archiveKey)) : std::nullopt, c.archived);
            // With the tested key taken out of both snapshots, the rest must match exactly.
            before.erase(c.archiveKey);
            after.erase(c.archiveKey);
        } else {
            // This field never reaches the archive, so it is read directly. Nothing is erased
            // here, and the final comparison therefore also proves that the setter left the
            // archive unchanged.
            ASSERT_TRUE(selection.allAudienceForGeo);
            EXPECT_EQ(selection.allAudienceForGeo->size(), 2u);
        }
        EXPECT_EQ(after, before);
    }
}

TEST(NUVProfileViewAsSelectionTest, ArchiveKeysAreMixedCase) {
    zova::NUVProfileViewAsSelection selection;
    selection.viewAsOn = true;
    selection.learnerID = 42;
    selection.searchString = "ann";
    selection.selectedAudienceID = 3;
    selection.selectedCountryCode = "DE";
    selection.firstName = "Ann";
    selection.email = "ann@example.com";
    auto fields = sessiontest::archivedFields(selection);
    // The first three keys start with a lowercase letter and the other four with a capital, so the
    // spelling can't be derived from the field names by one rule.
    for (const char* key :
         {"viewAsOn", "learnerID", "searchString", "SelectedAudienceID", "SelectedCountryCode", "FirstName", "Email"})
        EXPECT_TRUE(fields.contains(key)) << key;
    EXPECT_EQ(fields["viewAsOn"], platform::Value(true));
    auto decoded = roundTrip(selection);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, selection);
    EXPECT_FALSE(zova::NUVProfileViewAsSelection().isViewAsOn());
}

TEST(NUVFeedbackCategoryTest, CategoryIDIsKeptAsSent) {
    // The ID may arrive as a number or as a string, and its type has to survive: 17 must not turn
    // into "17".
    for (const char* json : {R"({"title": "App", "placeholderText": "Tell us", "supportCategoryID": 17})",
                             R"({"title": "App", "placeholderText": "Tell us", "supportCategoryID": "C-17"})"}) {
        auto category = zova::NUVFeedbackCategory::initWithData(parsed(json));
        auto decoded = roundTrip(*category);
        ASSERT_TRUE(decoded);
        // Compared with a fresh parse and not with the category in memory, so a conversion made
        // while reading the JSON would be caught too.
        EXPECT_EQ(decoded->feedbackCategoryID, parsed(json)["supportCategoryID"]) << json;
        EXPECT_EQ(decoded->localizedTitle, "App");
        EXPECT_EQ(decoded->localizedPlaceholderText, "Tell us");
    }
}

}  // namespace
