/*
 * Exercises the learner's record from sign-in to logout. A record is built from the sign-in reply,
 * filled from the profile and then written to a keyed archive. The auth details take another path:
 * they go to the secure store as one item, and decoding an archive joins the two again, so many
 * tests depend on what that item holds. A marker in the user defaults tells a re-install from a
 * normal launch and decides whether a leftover item is dropped. Other tests cover the import
 * rules, view-as, registered devices and the current program.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "SessionTestSupport.hpp"
#include "Zova/session/NUVAddress.hpp"
#include "Zova/session/NUVKeyChain.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVRole.hpp"

using zova::NUVLearnerDetails;

namespace {

// Most tests start from signedIn() and change one thing; those that need only a few fields build
// an empty record themselves.
class NUVLearnerDetailsTest : public sessiontest::SessionTest {
protected:
    // The launch's re-install check has run, as it does before any sign-in.
    void SetUp() override {
        SessionTest::SetUp();
        // Comes after the base set-up, so that the marker goes into the user defaults of this
        // test's container.
        NUVLearnerDetails::resetKeyChainDataIfAppReinstalled();
    }

    platform::Dictionary authReply() { return sessiontest::jsonFixture("auth-reply.json"); }
    // The fixture must hold an object under "profile", as the pointer is dereferenced without a
    // check.
    platform::Dictionary profile() { return *sessiontest::jsonFixture("profile.json")["profile"].dictionary(); }

    // Applies the auth reply first and the profile second. As a side effect the auth details are
    // in the secure store afterwards, which is what lets a decoded archive get its learner ID
    // back.
    std::shared_ptr<NUVLearnerDetails> signedIn() {
        auto details = NUVLearnerDetails::initWithAuthDetails(authReply(), "jo@example.com");
        details->updateLeanerDetails(profile());
        return details;
    }

    // The text must be a JSON object: anything else has no dictionary to dereference.
    static platform::Dictionary parsed(const std::string& json) { return *platform::JSON::parse(json)->dictionary(); }
};

TEST_F(NUVLearnerDetailsTest, SignInRecordSurvivesAnArchiveRoundTrip) {
    zova::NUVAppSession::sharedSession().setCorpUser(true);
    // Must be set before signedIn(), because the new record takes the token from the session. The
    // reply's own value is null, and yet details->pdToken is "sso-token" below.
    zova::NUVAppSession::sharedSession().setPdToken("sso-token");
    auto details = signedIn();
    // Achievements, programs, categories and devices are filled in as well, so that the round trip
    // covers nested objects and lists and not just plain fields.
    details->updateLearnerAchivementDetails(parsed(R"({"totalExperiencePoints": 120, "currentLevel": 2,
        "allLevels": [{"levelId": 1, "fromPoints": 0, "toPoints": 99}, {"levelId": 2, "fromPoints": 100}]})"));
    details->learnerPrograms = {zova::NUVLearnerProgram::initWithProgramDetails(parsed(
        R"({"ulmarProgramID": 31, "title": "Expert", "status": "Published",
            "sublevels": [{"ulmarSubLevelID": 4, "title": "Bronze", "level": {"ulmarLevelID": 2, "badgeIDs": [8, 9]}}]})"))};
    details->categories = {zova::NUVCategory::initWithDetails(
        parsed(R"({"categoryCode": 3, "categoryTitle": "Video", "acceptedFileFormats": "mp4,mov"})"))};
    details->addDevice(parsed(R"({"deviceType": "PHONE", "serialNumber": "ZW5j", "IMEIList": ["1", "2"]})"));
    EXPECT_EQ(details->pdToken, "sso-token");
    // Derived from the expiry: 1700000000000 - 1209600000 = 1698790400000, that is, 14 days in
    // milliseconds before the token runs out.
    EXPECT_EQ(details->lastLoggedInTimestamp, 1698790400000);

    auto decoded = platform::KeyedArchive::unarchiveObjectOfClass<NUVLearnerDetails>(
        platform::KeyedArchive::archivedData(*details));
    ASSERT_TRUE(decoded);
    // Compares every archived key in one go. The auth details are not among these keys, so they
    // need the separate checks that follow.
    EXPECT_EQ(sessiontest::archivedFields(*decoded), sessiontest::archivedFields(*details));

    // The auth details come back from the secure store alone.
    EXPECT_EQ(decoded->learnerID, 5120034);
    EXPECT_EQ(decoded->authToken, authReply()["authToken"].textValue());
    EXPECT_EQ(decoded->expirationTimestamp, 1700000000000);
    EXPECT_EQ(decoded->hostedVideoAccountID, 6001234567001);
    EXPECT_EQ(decoded->hostedVideoClientID, 91827364);
    EXPECT_EQ(decoded->hostedVideoSecretKey, 55443322);
    // The session's "sso-token" lived only in the first record. Decoding restores the auth details
    // from the stored item and does not ask the session again.
    EXPECT_EQ(decoded->pdToken, std::nullopt);  // the reply's own "pdToken" is null
    EXPECT_TRUE(decoded->productAnalyticsEnabled);

    EXPECT_EQ(decoded->preferredName, "Jo Müller");
    EXPECT_EQ(decoded->availableLocaleCodes(), (std::vector<std::string>{"de_DE", "en_US"}));
    EXPECT_EQ(decoded->preferredLanguage(), "Deutsch");
    EXPECT_TRUE(decoded->corpUser);
    EXPECT_FALSE(decoded->isExternalUser);
    EXPECT_EQ(decoded->selfServiceMode, zova::NUVSelfServiceModeLocationEdit);
    ASSERT_TRUE(decoded->storeUpdateDetails);
    EXPECT_EQ(decoded->storeUpdateDetails->status, zova::StoreUpdateStatusSucceeded);
    ASSERT_EQ(decoded->locations.size(), 1u);
    const auto& store = *decoded->locations[0];
    EXPECT_EQ(store.roleIDs(), (std::vector<std::string>{"R1", "R2"}));
    ASSERT_TRUE(store.address);
    EXPECT_EQ(store.address->city, "Berlin");
    // A missing line of the address stays absent and does not come back as an empty text.
    EXPECT_EQ(store.address->addressLine2, std::nullopt);
    EXPECT_EQ(store.coordinate, (zova::NUVLocation::Coordinate{52.52, 13.405}));
    EXPECT_EQ(decoded->locationIds(), (std::vector<std::int64_t>{90011}));
    ASSERT_TRUE(decoded->learnerPrograms);
    ASSERT_EQ(decoded->learnerPrograms->size(), 1u);
    // The IDs are gathered from the level inside the program's sublevel, here [8, 9].
    EXPECT_EQ((*decoded->learnerPrograms)[0]->levelBadgesIDs(), platform::Value(platform::Array{8, 9}));
    ASSERT_TRUE(decoded->achievementDetails);
    EXPECT_EQ(decoded->achievementDetails->experiencePoints, 120);
    ASSERT_EQ(decoded->categories.size(), 1u);
    // The reply's single text "mp4,mov" is split at the comma and kept as a list, which the
    // archive must preserve.
    EXPECT_EQ(decoded->categories[0]->acceptedFileFormats, (std::vector<std::string>{"mp4", "mov"}));
}

// A stored format: the archive holds exactly these keys, in this order, and never an auth detail.
TEST_F(NUVLearnerDetailsTest, ArchiveKeysInTheirStoredOrder) {
    auto details = signedIn();
    // An optional part without a value can be missing from the archive, as the program list is, so
    // these are given values here to get the complete set of keys.
    details->principalLearnerID = 5120000;
    details->updateLearnerAchivementDetails(parsed(R"({"totalExperiencePoints": 5})"));
    details->addDevice(parsed(R"({"serialNumber": "ZW5j"})"));
    details->learnerPrograms.emplace();  // a list is stored, an empty one too
    // Several keys differ from their fields: preferredName is stored as "displayName",
    // isExternalUser as "externalUser" and privacyPolicyAccepted as "privacyAccepted". Renaming a
    // field must therefore not touch its key, or existing archives would lose the value.
    const std::vector<std::string> keys = {
        "lastLoggedInTimestamp", "userName", "displayName", "firstName", "lastName", "email", "pdId",
        "availableLocales", "fallbackLocales", "preferredLocaleCode", "countryCode", "countryName",
        "hasStagingAccess", "hasViewAsAccess", "learnerAchievementDetails", "learnerProgramDetails",
        "categoryDetails", "audiences", "tosAccepted", "privacyAccepted", "principalLearnerID", "brightcoveLocales",
        "externalUser", "isSelfServiceEnabled", "accountName", "locations", "employeeId", "corpUser",
        "isKeyloomLogin", "selfServiceMode", "storeUpdateDetails", "eligibleForProgramDevice", "registeredDevices",
        "CurrentDeviceRegistered", "adobeAnalyticsEnabled"};
    EXPECT_EQ(sessiontest::archivedFields(*details).keys(), keys);
}

// An archive as an earlier build wrote it, key by key, reads into the fields those keys name.
TEST_F(NUVLearnerDetailsTest, HandBuiltArchiveDecodesByItsKeys) {
    // The flags are all true, because a missing flag reads as false and a false one could not show
    // that its key was read. "learnerAchievementDetails" and "storeUpdateDetails" are left out,
    // and since the record must write back exactly this dictionary, absent objects must not get a
    // key.
    const platform::Dictionary fields{
        {"lastLoggedInTimestamp", 1698790400000},
        {"userName", "jo@example.com"},
        {"displayName", "Jo"},
        {"firstName", "Johanna"},
        {"lastName", "Müller"},
        {"email", "jo@example.com"},
        {"pdId", 77001},
        {"availableLocales", platform::Array{platform::Dictionary{{"localeCode", "de_DE"}, {"localeDesc", "Deutsch"}}}},
        {"fallbackLocales", platform::Array{"en_US"}},
        {"preferredLocaleCode", "de_DE"},
        {"countryCode", "DE"},
        {"countryName", "Germany"},
        {"hasStagingAccess", true},
        {"hasViewAsAccess", true},
        {"learnerProgramDetails", platform::Array{}},
        {"categoryDetails", platform::Array{}},
        {"audiences", platform::Array{12}},
        {"tosAccepted", true},
        {"privacyAccepted", true},
        {"principalLearnerID", 5120000},
        {"brightcoveLocales", platform::Dictionary{{"de_DE", "de"}}},
        {"externalUser", true},
        {"isSelfServiceEnabled", true},
        {"accountName", "Example Retail GmbH"},
        {"locations", platform::Array{}},
        {"employeeId", "E-4471"},
        {"corpUser", true},
        {"isKeyloomLogin", true},
        {"selfServiceMode", 2},
        {"eligibleForProgramDevice", true},
        {"registeredDevices", platform::Array{}},
        {"CurrentDeviceRegistered", true},
        {"adobeAnalyticsEnabled", true},
    };
    platform::KeyedUnarchiver coder(fields);
    auto decoded = NUVLearnerDetails::initWithCoder(coder);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->preferredName, "Jo");
    EXPECT_EQ(decoded->pdID, 77001);
    EXPECT_TRUE(decoded->privacyPolicyAccepted);
    EXPECT_EQ(decoded->hostedVideoLocales, platform::Value(platform::Dictionary{{"de_DE", "de"}}));
    EXPECT_TRUE(decoded->isExternalUser);
    EXPECT_TRUE(decoded->isCurrentDeviceRegistered);
    EXPECT_TRUE(decoded->productAnalyticsEnabled);
    // The archive holds the mode as a number, 2 here, so the numeric values of the modes are part
    // of the stored format and must not be reordered.
    EXPECT_EQ(decoded->selfServiceMode, zova::NUVSelfServiceModeLocationReadOnly);
    EXPECT_EQ(decoded->principalLearnerID, 5120000);
    EXPECT_EQ(decoded->learnerID, std::nullopt);  // no auth details in the secure store
    // Written back, every key holds what it was read from.
    EXPECT_EQ(sessiontest::archivedFields(*decoded), fields);

    // Missing flags read as false, a missing mode as the default.
    platform::KeyedUnarchiver empty(platform::Dictionary{});
    // Even an archive with no keys at all yields a record, with defaults in place of the missing
    // values.
    auto bare = NUVLearnerDetails::initWithCoder(empty);
    EXPECT_FALSE(bare->hasStagingAccess || bare->isExternalUser || bare->isCurrentDeviceRegistered ||
                 bare->productAnalyticsEnabled || bare->corpUser);
    EXPECT_EQ(bare->selfServiceMode, zova::NUVSelfServiceModeDefault);
}

// No program list is not an empty one, in memory and in the archive. An earlier build always
// wrote the key, so its archives read as a list.
TEST_F(NUVLearnerDetailsTest, NoProgramListIsNotAnEmptyOne) {
    auto details = signedIn();
    EXPECT_FALSE(details->learnerPrograms) << "none until the programs service stores one";
    // A copy, so that adding a program here leaves the original without a list; the loop below
    // relies on that.
    NUVLearnerDetails withOne = *details;
    withOne.learnerPrograms.emplace();
    withOne.learnerPrograms->push_back(
        zova::NUVLearnerProgram::initWithProgramDetails(parsed(R"({"ulmarProgramID": 31, "title": "Expert"})")));
    // The archived form of a one-program list is taken from a real encoding, so the case below
    // does not have to repeat the layout of a program.
    const platform::Value archivedOne = sessiontest::archivedFields(withOne)["learnerProgramDetails"];
    struct Case {
        const char* name;
        std::optional<platform::Value> stored;  // under "learnerProgramDetails"; nothing: no key
        std::optional<std::size_t> programs;    // nothing: no list
    };
    // Only a stored list counts as a list: an empty one gives zero programs, while a missing key
    // and a value of another type both give none. The wrong text is also not written back, as the
    // last check in the loop shows.
    const Case cases[] = {
        {"no key", std::nullopt, std::nullopt},
        {"an earlier build's empty list", platform::Value(platform::Array{}), 0},
        {"an earlier build's list", archivedOne, 1},
        {"a text where the list belongs", platform::Value("Expert"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an archive without the key, so the value set here is the only
        // difference between them.
        platform::Dictionary fields = sessiontest::archivedFields(*details);
        ASSERT_FALSE(fields.contains("learnerProgramDetails"));
        if (c.stored) fields.set("learnerProgramDetails", *c.stored);
        platform::KeyedUnarchiver coder(fields);
        auto decoded = NUVLearnerDetails::initWithCoder(coder);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->learnerPrograms.has_value(), c.programs.has_value());
        if (c.programs) {
            EXPECT_EQ(decoded->learnerPrograms->size(), *c.programs);
        }
        // Written again: a list keeps its key, no list writes none.
        EXPECT_EQ(sessiontest::archivedFields(*decoded).contains("learnerProgramDetails"), c.programs.has_value());
    }
    // The flush has to reset the optional itself. Clearing only its contents would leave an empty
    // list, which has a different meaning here and would be archived.
    withOne.flushLearnerDetails();
    EXPECT_FALSE(withOne.learnerPrograms) << "logout drops the list";
}

// Writes the record through the archive, the user defaults and the secure store, then reads each
// file in the container and looks for the token as plain bytes.
TEST_F(NUVLearnerDetailsTest, TokenIsKeptInTheSecureStoreAndNowhereElse) {
    auto details = signedIn();
    std::string documents = platform::AppContainer::documentsPath();
    ASSERT_TRUE(platform::KeyedArchive::archiveRootObject(*details, documents + "/UserDetails.archive"));
    // Comes before setCurrentProgram, because that stores the program under a key made from the
    // session's learner ID.
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    NUVLearnerDetails::setCurrentProgram(zova::NUVLearnerProgram());

    std::string token = *authReply()["authToken"].textValue();
    auto stored = zova::NUVKeyChain::objectForKey(NUVLearnerDetails::AuthDetailsKey);
    // Shows first that the token really was stored. Without this, a search that finds nothing
    // would also pass when the token had been lost.
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["authToken"].textValue(), token);

    auto& files = platform::FileManager::defaultManager();
    auto paths = files.subpathsOfDirectory(container_.path());
    ASSERT_TRUE(paths);
    int searched = 0;
    for (const auto& path : *paths) {
        std::string full = container_.path() + "/" + path;
        // The listing names folders as well as files, and only files have bytes to search.
        if (files.isDirectory(full)) continue;
        auto bytes = platform::readFile(full);
        ASSERT_TRUE(bytes) << path;
        std::string text(bytes->begin(), bytes->end());
        EXPECT_EQ(text.find(token), std::string::npos) << "the token is in " << path;
        EXPECT_EQ(text.find("ZmFrZS1zaWduYXR1cmUtb2YtdGhlLXRva2Vu"), std::string::npos) << path;
        ++searched;
    }
    // Guards against passing with nothing searched, for example if the container path were wrong.
    EXPECT_GE(searched, 3);  // the archive, the user defaults and the secure store's own files
}

// Imports a second profile over a signed-in record. In general a missing key keeps the field, null
// empties it and a value of the wrong type empties it too. The rows also pin the exceptions:
// free-form lists take what arrives, and a missing self-service flag counts as false.
TEST_F(NUVLearnerDetailsTest, ProfileImportRules) {
    // The check receives the record after the second import, so "keeps" in a case name refers to
    // the value from the fixture's profile.
    struct Case {
        const char* name;
        const char* profile;
        std::function<void(const NUVLearnerDetails&)> check;
    };
    // The difference between absent and empty matters most for the locations: [] clears the list,
    // while a profile without the key leaves the one store in place. For flags, a text such as
    // "YES" is converted to true, unlike in the typed fields, where the text "77001" does not
    // count as a number.
    const Case cases[] = {
        {"null empties, missing keeps", R"({"displayName": null})",
         [](const NUVLearnerDetails& d) {
             EXPECT_EQ(d.preferredName, std::nullopt);
             EXPECT_EQ(d.firstName, "Johanna");
         }},
        {"typed field of another type is left empty", R"({"firstName": 42, "pdId": "77001", "countryCode": ["DE"]})",
         [](const NUVLearnerDetails& d) {
             EXPECT_EQ(d.firstName, std::nullopt);
             EXPECT_EQ(d.pdID, std::nullopt);
             EXPECT_EQ(d.countryCode, std::nullopt);
             EXPECT_EQ(d.lastName, "Müller");
         }},
        {"free-form lists are stored as received", R"({"audiences": "everyone", "fallbackLocales": 3})",
         [](const NUVLearnerDetails& d) {
             EXPECT_EQ(d.audiences, platform::Value("everyone"));
             EXPECT_EQ(d.fallbackLocales, platform::Value(3));
         }},
        {"flags: null false, missing unchanged", R"({"hasStagingAccess": null, "tosAccepted": "YES"})",
         [](const NUVLearnerDetails& d) {
             EXPECT_FALSE(d.hasStagingAccess);
             EXPECT_TRUE(d.tosAccepted);
             EXPECT_TRUE(d.privacyPolicyAccepted);
         }},
        {"missing self-service flag switches it off", R"({})",
         [](const NUVLearnerDetails& d) { EXPECT_FALSE(d.isSelfServiceEnabled); }},
        {"empty locations empty the list", R"({"locations": []})",
         [](const NUVLearnerDetails& d) { EXPECT_TRUE(d.locations.empty()); }},
        {"missing locations keep the list", R"({"displayName": "Jo"})",
         [](const NUVLearnerDetails& d) { EXPECT_EQ(d.locations.size(), 1u); }},
        {"read-only profile mode",
         R"({"selfServiceDetails": {"profileMode": "LOCATION_READ_ONLY", "status": "FAILED"}})",
         [](const NUVLearnerDetails& d) {
             EXPECT_EQ(d.selfServiceMode, zova::NUVSelfServiceModeLocationReadOnly);
             EXPECT_EQ(d.storeUpdateDetails->status, zova::StoreUpdateStatusFailed);
         }},
        {"unknown profile mode keeps the mode, replaces the details",
         R"({"selfServiceDetails": {"profileMode": "location_edit", "status": "PENDING"}})",
         [](const NUVLearnerDetails& d) {
             EXPECT_EQ(d.selfServiceMode, zova::NUVSelfServiceModeLocationEdit);
             EXPECT_EQ(d.storeUpdateDetails->status, zova::StoreUpdateStatusPending);
         }},
        {"null self-service details change neither", R"({"selfServiceDetails": null})",
         [](const NUVLearnerDetails& d) {
             EXPECT_EQ(d.selfServiceMode, zova::NUVSelfServiceModeLocationEdit);
             EXPECT_EQ(d.storeUpdateDetails->status, zova::StoreUpdateStatusSucceeded);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case, so no row sees what another one imported.
        auto details = signedIn();
        details->updateLeanerDetails(parsed(c.profile));
        c.check(*details);
        EXPECT_EQ(details->learnerID, 5120034);  // the profile never touches the auth details
    }
}

TEST_F(NUVLearnerDetailsTest, AuthDetailsNullsKeepTheFieldsAndTheArchiveFallsBackToTheExpiry) {
    auto details = signedIn();
    // The nulls leave the ID and the token in memory, while the new expiry moves the login time to
    // 1800000000000 - 1209600000 = 1798790400000.
    details->updateAuthDetails(
        parsed(R"({"learnerID": null, "authToken": null, "expirationTimestamp": 1800000000000})"));
    EXPECT_EQ(details->learnerID, 5120034);
    EXPECT_EQ(details->authToken, authReply()["authToken"].textValue());
    EXPECT_EQ(details->lastLoggedInTimestamp, 1800000000000 - 1209600000);
    // A value of the wrong type is not treated like null: the number 5 empties the token and the
    // text "91827364" empties the client ID. The learner ID is missing from this reply and so is
    // kept.
    details->updateAuthDetails(parsed(R"({"authToken": 5, "clientID": "91827364", "expirationTimestamp": 1800000000000})"));
    EXPECT_EQ(details->authToken, std::nullopt);
    EXPECT_EQ(details->hostedVideoClientID, std::nullopt);
    EXPECT_EQ(details->learnerID, 5120034);

    // An archive from before "lastLoggedInTimestamp" existed.
    details->lastLoggedInTimestamp.reset();
    // With the login time removed, the decoder has to work it out again from the expiry in the
    // secure store, by the same subtraction as at sign-in.
    auto decoded = platform::KeyedArchive::unarchiveObjectOfClass<NUVLearnerDetails>(
        platform::KeyedArchive::archivedData(*details));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->lastLoggedInTimestamp, 1800000000000 - 1209600000);
    EXPECT_EQ(decoded->learnerID, std::nullopt);  // the stored reply has a null learnerID
}

// A token counts as valid only if the item names a learner and its expiry is later than now. An
// expiry equal to now is already too late.
TEST_F(NUVLearnerDetailsTest, TokenValidityAtTheExpiry) {
    const std::int64_t now = 1700000000000;
    // Stops the clock at a known time; with the real one the cases a single millisecond apart
    // could not be told from each other.
    platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(now));
    struct Case {
        const char* name;
        std::optional<platform::Dictionary> item;
        bool valid;
    };
    const Case cases[] = {
        {"expiry equal to now", platform::Dictionary{{"learnerID", 1}, {"expirationTimestamp", now}}, false},
        {"one millisecond later", platform::Dictionary{{"learnerID", 1}, {"expirationTimestamp", now + 1}}, true},
        {"expired", platform::Dictionary{{"learnerID", 1}, {"expirationTimestamp", now - 1}}, false},
        {"no learner", platform::Dictionary{{"expirationTimestamp", now + 5000}}, false},
        {"null learner", platform::Dictionary{{"learnerID", nullptr}, {"expirationTimestamp", now + 5000}}, false},
        {"null expiry", platform::Dictionary{{"learnerID", 1}, {"expirationTimestamp", nullptr}}, false},
        {"no item", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each call replaces the item from the case before, and nullopt removes it, which the last
        // row needs because an item is still stored by then.
        NUVLearnerDetails::secureEncodeAuthDetails(c.item);
        EXPECT_EQ(NUVLearnerDetails::isAuthTokenValid(), c.valid);
    }
}

// The presence of the marker in the user defaults is what separates an old item from a current
// one. Learner 7 is dropped because the marker is missing, and learner 8 is kept because the first
// read has put it back.
TEST_F(NUVLearnerDetailsTest, FreshInstallationResetsALeftoverItem) {
    NUVLearnerDetails::secureEncodeAuthDetails(platform::Dictionary{{"learnerID", 7}});
    // A re-install removes the user defaults and keeps the secure store.
    (void)platform::UserDefaults::standard().remove(NUVLearnerDetails::AppInstalledKey);
    // The read itself runs the re-install check: it finds no marker, deletes the leftover item,
    // sets the marker to "YES" and then has no learner to return.
    EXPECT_EQ(NUVLearnerDetails::lastLoggedInLearnerID(), std::nullopt);
    EXPECT_EQ(platform::UserDefaults::standard().string(NUVLearnerDetails::AppInstalledKey), "YES");
    EXPECT_EQ(zova::NUVKeyChain::objectForKey(NUVLearnerDetails::AuthDetailsKey), std::nullopt);

    NUVLearnerDetails::secureEncodeAuthDetails(platform::Dictionary{{"learnerID", 8}});
    EXPECT_EQ(NUVLearnerDetails::lastLoggedInLearnerID(), 8);
    NUVLearnerDetails::secureEncodeAuthDetails(std::nullopt);
    // Encoding nullopt removes the item, so decoding gives no value rather than an empty
    // dictionary.
    EXPECT_EQ(NUVLearnerDetails::secureDecodeAuthDetails(), std::nullopt);
}

// A fresh container where nothing has read the auth details yet: no launch check has run.
using NUVLearnerDetailsFreshInstallTest = sessiontest::SessionTest;

// No marker exists yet, so the first read could mistake the new item for a leftover and delete it.
// Storing the item must therefore settle the re-install check before that read happens, and
// learner 9 has to come back.
TEST_F(NUVLearnerDetailsFreshInstallTest, FirstSignInBeforeAnyReadKeepsItsItem) {
    NUVLearnerDetails::secureEncodeAuthDetails(platform::Dictionary{{"learnerID", 9}});
    EXPECT_EQ(NUVLearnerDetails::lastLoggedInLearnerID(), 9);
}

// Follows one record through view-as. Learner 7 moves to principalLearnerID while 42 and then 43
// take the place of learnerID, and switching off moves 7 back.
TEST_F(NUVLearnerDetailsTest, ViewAsSwapsTheLearnerIDs) {
    NUVLearnerDetails details;
    details.learnerID = 7;
    details.achievementDetails = std::make_shared<zova::NUVLearnerAchievementDetails>();
    // Without an ID there is no change of learner, so the achievement details have to stay.
    details.updateViewAsID(std::nullopt);
    EXPECT_TRUE(details.achievementDetails);

    details.enableViewAs(true, 42);
    EXPECT_EQ(details.learnerID, 42);
    EXPECT_EQ(details.principalLearnerID, 7);
    // The achievements belonged to learner 7 and must not be shown for 42.
    EXPECT_FALSE(details.achievementDetails);
    // A second switch changes only the learner shown. If it saved the current ID again, 42 would
    // end up as the principal and 7 would be lost.
    details.updateViewAsID(43);
    EXPECT_EQ(details.learnerID, 43);
    EXPECT_EQ(details.principalLearnerID, 7);
    details.enableViewAs(false, std::nullopt);
    EXPECT_EQ(details.learnerID, 7);
    EXPECT_EQ(details.principalLearnerID, std::nullopt);
}

// The flush clears the record selectively: the learner, the token and the locations go, while the
// country name, the categories and the accepted privacy policy stay. A new field therefore needs a
// decision about which side it belongs to.
TEST_F(NUVLearnerDetailsTest, FlushEmptiesTheSignInAndDeletesTheItem) {
    auto details = signedIn();
    // Given one entry so that the size check below can show that the flush keeps the list.
    details->categories = {zova::NUVCategory::initWithDetails(platform::Dictionary{{"categoryCode", 1}})};
    details->flushLearnerDetails();
    EXPECT_EQ(details->learnerID, std::nullopt);
    EXPECT_EQ(details->authToken, std::nullopt);
    EXPECT_TRUE(details->locations.empty());
    EXPECT_EQ(details->countryName, "Germany");
    EXPECT_EQ(details->categories.size(), 1u);
    EXPECT_TRUE(details->privacyPolicyAccepted);
    EXPECT_EQ(NUVLearnerDetails::secureDecodeAuthDetails(), std::nullopt);
}

TEST_F(NUVLearnerDetailsTest, RegisteredDevices) {
    NUVLearnerDetails details;
    details.addDevice(parsed(R"({"serialNumber": "A"})"));
    details.addDevice(parsed(R"({"serialNumber": "B"})"));
    details.addDevice(parsed(R"({"serialNumber": "A", "deviceType": "second A"})"));
    // Serial numbers may repeat, and removal takes only the first match. The list goes from A, B,
    // "second A" to B, "second A", so index 1 is the later device.
    details.removeDevice(parsed(R"({"serialNumber": "A"})"));
    ASSERT_EQ(details.registeredProgramDevices.size(), 2u);
    EXPECT_EQ(details.registeredProgramDevices[1]->deviceType, "second A");

    // Set to true first, so that the update below can be seen to switch it off although its data
    // says nothing about the current device.
    details.isCurrentDeviceRegistered = true;
    details.updateDeviceRegistrationDetails(parsed(R"({"eligibleForProgramDevice": true})"));
    EXPECT_FALSE(details.isCurrentDeviceRegistered);
    EXPECT_TRUE(details.eligibleForProgramDevice);
    // Data without "registeredDevices" keeps the two devices; the empty list in the next update
    // removes them.
    EXPECT_EQ(details.registeredProgramDevices.size(), 2u);
    details.updateDeviceRegistrationDetails(parsed(R"({"registeredDevices": []})"));
    EXPECT_TRUE(details.registeredProgramDevices.empty());
    EXPECT_FALSE(details.isCurrentDeviceRegistered);
}

// Each setter changes its own archived field and nothing else, both ways.
TEST_F(NUVLearnerDetailsTest, NamedSettersChangeTheirFieldAlone) {
    // Pairs a setter with the archive key it must change; comparing whole archives then shows a
    // side effect on another archived field.
    struct Case {
        const char* archiveKey;
        std::function<void(NUVLearnerDetails&, bool)> set;
    };
    const Case cases[] = {
        {"hasStagingAccess", [](NUVLearnerDetails& d, bool on) { d.setStagingAccess(on); }},
        {"hasViewAsAccess", [](NUVLearnerDetails& d, bool on) { d.setViewAsAccess(on); }},
        {"externalUser", [](NUVLearnerDetails& d, bool on) { d.setExternalUser(on); }},
        {"isSelfServiceEnabled", [](NUVLearnerDetails& d, bool on) { d.setSelfServiceEnabled(on); }},
        {"CurrentDeviceRegistered", [](NUVLearnerDetails& d, bool on) { d.setIsCurrentDeviceRegistered(on); }},
    };
    auto original = signedIn();
    for (const Case& c : cases) {
        for (bool on : {true, false}) {
            SCOPED_TRACE(std::string(c.archiveKey) + (on ? " on" : " off"));
            // A copy for each pass, so that a setter under test never changes the record the other
            // cases start from.
            NUVLearnerDetails details = *original;
            // Puts the opposite value in first, so the call under test is a real change whatever
            // the fixture holds.
            c.set(details, !on);
            platform::Dictionary before = sessiontest::archivedFields(details);
            c.set(details, on);
            platform::Dictionary after = sessiontest::archivedFields(details);
            EXPECT_EQ(after[c.archiveKey], platform::Value(on));
            // Turns the earlier archive into the expected one by changing this key alone. Equality
            // then means that the setter touched nothing else in the archive.
            before.set(c.archiveKey, on);
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(NUVLearnerDetailsTest, RemovingADeviceNeedsItsExactSerialNumber) {
    NUVLearnerDetails details;
    // A device without a serial number is included on purpose: a request without one must not
    // match it just because both are empty.
    details.addDevice(parsed(R"({"deviceType": "no serial"})"));
    details.addDevice(parsed(R"({"serialNumber": "A"})"));
    // Covers a missing, null and numeric serial number, then one in the wrong case and one with a
    // leading space. The comparison is exact, so none of them may remove anything.
    for (const char* unmatched : {R"({})", R"({"serialNumber": null})", R"({"serialNumber": 5})",
                                  R"({"serialNumber": "a"})", R"({"serialNumber": " A"})"}) {
        SCOPED_TRACE(unmatched);
        details.removeDevice(parsed(unmatched));
        EXPECT_EQ(details.registeredProgramDevices.size(), 2u);
    }
    details.removeDevice(parsed(R"({"serialNumber": "A"})"));
    // Only the device with serial number "A" goes; the one without a number is left at index 0.
    ASSERT_EQ(details.registeredProgramDevices.size(), 1u);
    EXPECT_EQ(details.registeredProgramDevices[0]->deviceType, "no serial");
}

TEST_F(NUVLearnerDetailsTest, CurrentProgramIsKeptPerLearner) {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = 5;
    // The key and the current program are looked up through static methods that take the learner
    // from the session, so the record must be there before they are called.
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    EXPECT_EQ(NUVLearnerDetails::learnerCurrentProgramIdKey(), "5-learnerCurrentProgramID");
    EXPECT_EQ(NUVLearnerDetails::currentProgram(), nullptr);

    // Only the program's ID is needed for this: it is stored under "5-learnerCurrentProgramID" and
    // read back as the number 31.
    NUVLearnerDetails::setCurrentProgram(
        *zova::NUVLearnerProgram::initWithProgramDetails(platform::Dictionary{{"ulmarProgramID", 31}}));
    EXPECT_EQ(NUVLearnerDetails::currentProgramID(), platform::Value(31));

    details->learnerID = 6;
    // The key now begins with 6, and nothing has been stored under it, so the program chosen by
    // learner 5 does not show up for learner 6.
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    EXPECT_EQ(NUVLearnerDetails::currentProgramID(), std::nullopt);
}

}  // namespace
