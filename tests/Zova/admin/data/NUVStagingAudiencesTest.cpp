/*
 * Staging audiences are fetched, sorted, archived and chosen from, and the tests cover each of
 * these steps. The first group needs no backend: it changes a filled selection and checks which of
 * its fields are kept. The others call fetch, which waits for one answer, and then read the
 * archive through the persistent service, because the success callback itself carries no data.
 * Failed fetches must leave the earlier archive as it was. The last test writes a selection to a
 * file and reads it back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/admin/data/NUVAudiencesNetworkService.hpp"
#include "Zova/admin/data/NUVAudiencesPersistentService.hpp"
#include "Zova/session/NUVAudience.hpp"
#include "Zova/session/NUVAudiences.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "tests/Zova/admin/data/AdminTestSupport.hpp"

namespace stagingaudiencestest {

using zova::NUVAudience;
using zova::NUVAudiencesNetworkService;
using zova::NUVAudiencesPersistentService;
using zova::NUVProfileStagingAudienceSelection;
using zova::backend::BackendReply;
using zovatest::AdminRoutes;

// The title follows from the ID, so audience 12 is called "A12". The region defaults to the one
// the selection test starts with.
std::shared_ptr<NUVAudience> audience(std::int64_t id, std::string geo = "Europe") {
    auto made = std::make_shared<NUVAudience>();
    made->audienceID = id;
    made->audienceTitle = "A" + std::to_string(id);
    made->geo = std::move(geo);
    return made;
}

TEST(StagingSelectionTest, OperationsKeepTheirFieldsAsTheScreensExpect) {
    // Builds a new selection for each row, so no row sees the changes of another. The region is
    // set before locale and audiences because a change of region clears both.
    auto chosen = [] {
        NUVProfileStagingAudienceSelection selection;
        selection.setStagingON(true);
        selection.setGeo("Europe");
        selection.setLocale(platform::Dictionary{{"localeCode", "fr_FR"}});
        selection.setScope("Staged");
        selection.setScopeTitle("Staged content");
        selection.setShowSpotlightsAsPrimary(true);
        selection.addAudiences({audience(12), audience(7)});
        return selection;
    };
    // Each row names one change and what must be left after it. The locale and scope flags say
    // whether the field still has a value, and scope stands for the scope title too, since the two
    // are cleared together.
    struct Case {
        const char* name;
        std::function<void(NUVProfileStagingAudienceSelection&)> change;
        std::vector<std::int64_t> audiences;
        bool locale, scope;
        std::optional<std::string> geo;
    };
    const Case cases[] = {
        {"the same region", [](auto& s) { s.setGeo("Europe"); }, {12, 7}, true, true, "Europe"},
        {"another region", [](auto& s) { s.setGeo("Americas"); }, {}, false, true, "Americas"},
        {"no region", [](auto& s) { s.setGeo(std::nullopt); }, {}, false, true, std::nullopt},
        {"staging off", [](auto& s) { s.setStagingON(false); }, {}, false, false, "Europe"},
        {"a missing audience", [](auto& s) { s.removeAudience(99); }, {12, 7}, true, true, "Europe"},
        {"a present audience", [](auto& s) { s.removeAudience(12); }, {7}, true, true, "Europe"},
        {"the last of two alike", [](auto& s) { s.addAudience(audience(12)); s.removeAudience(12); }, {12, 7}, true, true, "Europe"},
    };
    for (const Case& c : cases) {
        NUVProfileStagingAudienceSelection selection = chosen();
        c.change(selection);
        // The order counts as well. In the row with two alike, adding 12 again makes 12, 7, 12;
        // removing 12 takes the last one and leaves 12, 7. Removing the first would have left 7,
        // 12.
        EXPECT_EQ(selection.allSelectedAudienceIDs(), c.audiences) << c.name;
        EXPECT_EQ(selection.locale.has_value(), c.locale) << c.name;
        EXPECT_EQ(selection.scope.has_value(), c.scope) << c.name;
        EXPECT_EQ(selection.scopeTitle.has_value(), c.scope) << c.name;
        EXPECT_EQ(selection.geo, c.geo) << c.name;
        EXPECT_TRUE(selection.showSpotlightsAsPrimary) << c.name << ": the spotlight option stays";
        // Audience 7 is never removed on its own, so it is present in exactly those rows whose
        // list is not empty.
        EXPECT_EQ(selection.containsAudience(7), !c.audiences.empty()) << c.name;
    }
}

class StagingAudiencesTest : public admintest::AdminTest {
protected:
    // The archive file is removed so that a test cannot pass on a list fetched by an earlier one.
    void SetUp() override {
        AdminTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVPersistentService::audiencesFilePath());
    }
    platform::Dictionary fixture() override {
        auto base = AdminTest::fixture();
        // Region B before region A, titles out of order.
        base.set("audiences", platform::Array{
                                  platform::Dictionary{{"audienceID", 3}, {"audienceTitle", "Zeta"}, {"geo", "B"}},
                                  platform::Dictionary{{"audienceID", 2}, {"audienceTitle", "Gamma"}, {"geo", "A"}},
                                  platform::Dictionary{{"audienceID", 1}, {"audienceTitle", "Beta"}, {"geo", "A"}},
                              });
        // Only region A has locales, and French comes before German, so both the sorting and a
        // region without an entry can be checked.
        base.set("geoLocales",
                 platform::Dictionary{{"A", platform::Array{platform::Dictionary{{"localeCode", "fr_FR"}, {"localeDesc", "Français"}},
                                                            platform::Dictionary{{"localeCode", "de_DE"}, {"localeDesc", "Deutsch"}}}}});
        return base;
    }
    // (successes, failures, the last error)
    std::tuple<int, int, std::optional<platform::Error>> fetch() {
        // The callbacks capture these locals by reference. That holds because fetch does not go on
        // until an answer has come, and the tests expect exactly one.
        std::atomic<int> successes{0}, failures{0};
        std::optional<platform::Error> last;
        std::mutex mutex;
        NUVAudiencesNetworkService::fetchAudiencesSuccess([&] { ++successes; },
                                                          [&](const platform::Error& error) {
                                                              std::lock_guard lock(mutex);
                                                              last = error;
                                                              // The count rises while the lock is held and after
                                                              // the error is stored. The waiting thread may see
                                                              // the count at once, but it takes the same lock
                                                              // before it copies the error.
                                                              ++failures;
                                                          });
        EXPECT_TRUE(apitest::waitFor([&] { return successes + failures > 0; }));
        std::lock_guard lock(mutex);
        return {successes.load(), failures.load(), last};
    }
};

TEST_F(StagingAudiencesTest, AFetchArchivesTheListSortedByRegionThenTitle) {
    auto [successes, failures, error] = fetch();
    ASSERT_EQ(successes, 1);
    EXPECT_EQ(requestsTo(AdminRoutes::AudiencesPath).at(0).query, "") << "no parameters";
    auto stored = NUVAudiencesPersistentService::audiences();
    ASSERT_TRUE(stored);
    // The reply lists region B first and, within A, "Gamma" before "Beta"; the archive gives both
    // back in order.
    EXPECT_EQ(stored->allGeos(), (std::vector<std::string>{"A", "B"}));
    auto inA = stored->allAudienceForGeo("A");
    ASSERT_EQ(inA.size(), 2u);
    EXPECT_EQ(inA[0]->audienceTitle, "Beta");
    auto locales = stored->allLocalesForGeo("A");
    // The locales belong to the region and not to the audience. Adding them once per audience
    // would give 4 here.
    ASSERT_EQ(locales.size(), 2u) << "two audiences share one list";
    EXPECT_EQ(locales[0]["localeCode"].textValue(), "de_DE");
    EXPECT_TRUE(stored->allLocalesForGeo("B").empty()) << "a region without locales";

    platform::Error removeError;
    EXPECT_TRUE(NUVAudiencesPersistentService::deleteAudiencesError(&removeError));
    EXPECT_FALSE(NUVAudiencesPersistentService::audiences());
    // The first delete removed the file, so a second one has nothing to delete and reports false.
    EXPECT_FALSE(NUVAudiencesPersistentService::deleteAudiencesError(&removeError));
}

TEST_F(StagingAudiencesTest, BadRepliesKeepThePreviousArchive) {
    // This good fetch puts three audiences in the archive, the state that each bad reply below
    // must leave alone.
    ASSERT_EQ(std::get<0>(fetch()), 1);
    struct Case {
        const char* name;
        BackendReply reply;
        std::int64_t status;  // 0: the 9000 error
    };
    const Case cases[] = {
        {"bad gateway", BackendReply::json("{}", 502), 502},
        {"server error", BackendReply::json("{}", 500), 500},
        {"no list", BackendReply::json(R"({"geoLocales":{}})"), 0},
        {"not an object", BackendReply::json("[]"), 0},
    };
    for (const Case& c : cases) {
        routes_.reply("GET", AdminRoutes::AudiencesPath, c.reply);
        auto [successes, failures, error] = fetch();
        EXPECT_EQ(successes, 0) << c.name;
        ASSERT_EQ(failures, 1) << c.name;
        if (c.status) {
            // Where the server answered with an error status, the response travels inside the
            // error, and the status is read from there. The other two rows arrive with a good
            // status and fail only when their content is used.
            auto response = platform::HTTPResponseSerializer::failingResponse(*error);
            ASSERT_TRUE(response) << c.name;
            EXPECT_EQ(response->statusCode, c.status) << c.name;
        } else {
            EXPECT_EQ(error->code, 9000) << c.name;
            EXPECT_EQ(error->localizedDescription(), NUVAudiencesNetworkService::SaveErrorMessage) << c.name;
        }
        auto kept = NUVAudiencesPersistentService::audiences();
        ASSERT_TRUE(kept) << c.name;
        EXPECT_EQ(kept->audiences().size(), 3u) << c.name;
    }
}

TEST_F(StagingAudiencesTest, AnArchiveThatCannotBeWrittenGivesTheSaveError) {
    // A folder where the file should be.
    std::string path = zova::NUVPersistentService::audiencesFilePath();
    // Creating "blocked" together with its parent folders turns the archive path itself into a
    // folder, so no file can be written there. The reply is a good one, which leaves the write as
    // the step that fails.
    ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(path + "/blocked", true));
    auto [successes, failures, error] = fetch();
    EXPECT_EQ(successes, 0);
    ASSERT_EQ(failures, 1);
    EXPECT_EQ(error->localizedDescription(), NUVAudiencesNetworkService::SaveErrorMessage);
    (void)platform::FileManager::defaultManager().removeItem(path);
}

TEST_F(StagingAudiencesTest, TheSelectionRoundTripsWithItsKeysAndWithoutTheRegionsAudiences) {
    NUVProfileStagingAudienceSelection selection;
    selection.setStagingON(true);
    // Region first, then locale and audience: setting it later would clear them.
    selection.setGeo("A");
    selection.setScope("Both");
    selection.setLocale(platform::Dictionary{{"localeCode", "de_DE"}, {"localeDesc", "Deutsch"}});
    // Two different lists are filled here: the audiences on offer for the region, and the chosen
    // ones that addAudience extends. Audience 1 is in both, so the checks below can tell which
    // list was written to the file.
    selection.setAllAudienceForGeo(std::vector<std::shared_ptr<const NUVAudience>>{audience(1, "A")});
    selection.addAudience(audience(1, "A"));
    std::string path = zova::NUVPersistentService::commonDataRootFolderPath() + "/staging-roundtrip.archive";
    ASSERT_TRUE(platform::KeyedArchive::archiveRootObject(selection, path));
    auto read = platform::KeyedArchive::unarchiveObjectOfClassWithFile<NUVProfileStagingAudienceSelection>(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isStagingOn);
    EXPECT_EQ(read->scope, "Both");
    EXPECT_EQ(read->geo, "A");
    EXPECT_EQ((*read->locale)["localeCode"].textValue(), "de_DE");
    EXPECT_EQ(read->allSelectedAudienceIDs(), (std::vector<std::int64_t>{1}));
    // The region's list is left out of the archive and has no value after reading, though the
    // chosen audience is still there.
    EXPECT_FALSE(read->allAudienceForGeo);
    (void)platform::FileManager::defaultManager().removeItem(path);
}

}  // namespace stagingaudiencestest
