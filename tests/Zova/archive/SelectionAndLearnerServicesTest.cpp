/*
 * Checks three archive-backed services that keep a learner's staging selection, view-as selection
 * and details, together with the app session they update. The usual path is to sign in, save, look
 * at the file under the documents folder, read it back and delete it. The signed-in learner
 * decides which user folder is used and whether a delete does anything, so the order of signIn and
 * signOut calls matters. The session is shared state: saving changes it, and some reads and
 * deletes do too. Failures come back as errors with code 9000 whose text names the path.
 */
#include <gtest/gtest.h>

#include "ArchiveTestSupport.hpp"
#include "Zova/archive/NUVAudienceSelectionPersistentService.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/archive/NUVProfileViewAsSelectionPeristentService.hpp"
#include "Zova/session/NUVAudience.hpp"
#include "Zova/session/NUVKeyChain.hpp"

// The using-directives stay in this file, also in a unity build.
namespace selectionandlearnerservicestest {

using namespace zova;

namespace {

class SelectionServicesTest : public archivetest::ArchiveTest {
protected:
    // Fills the flag, geo, locale, scope and one audience, so a field lost while archiving shows
    // up when the archived fields are compared.
    static std::shared_ptr<NUVProfileStagingAudienceSelection> staging() {
        auto selection = std::make_shared<NUVProfileStagingAudienceSelection>();
        selection->setStagingON(true);
        selection->setGeo("EMEA");
        selection->locale = platform::Dictionary{{"localeCode", "de_DE"}, {"localeDesc", "Deutsch"}};
        selection->scope = "Both";
        selection->addAudience(NUVAudience::initWithData(platform::Dictionary{{"audienceID", 12}}, std::nullopt));
        return selection;
    }
    // The administrator's ID is left unset here, because saving fills it in.
    static std::shared_ptr<NUVProfileViewAsSelection> viewAs(bool on, std::int64_t learnerID) {
        auto selection = std::make_shared<NUVProfileViewAsSelection>();
        selection->viewAsOn = on;
        selection->learnerID = learnerID;
        selection->lastName = "Lee";
        return selection;
    }
};

TEST_F(SelectionServicesTest, StagingSelectionRoundTripAndDeletes) {
    signIn(7);
    auto selection = staging();
    int calls = 0;
    NUVAudienceSelectionPersistentService::saveAudienceSelection(selection, [&](const auto& error) {
        EXPECT_FALSE(error);
        ++calls;
    });
    // The count is read right after the call, so the completion must already have run, and only
    // once.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(NUVAppSession::sharedSession().isStagingOn());
    // The path is spelled exactly as the service writes it, "AudieceSelection" included.
    // Correcting the spelling in the service would leave files already on disk unread.
    std::string path = documents() + "/Users/User7/AudieceSelection/AudieceSelection.archive";
    ASSERT_TRUE(exists(path));
    auto read = NUVAudienceSelectionPersistentService::audienceSelection();
    ASSERT_TRUE(read);
    EXPECT_EQ(archivedFields(*read), archivedFields(*selection));

    // Signed out: the file stays (it belongs to learner 7), the completion still runs.
    signOut();
    NUVAudienceSelectionPersistentService::deleteAudienceSelectionCompletionBlock([&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(exists(path));
    signIn(7);
    // Now learner 7 is signed in again, so the same call does remove the file.
    NUVAudienceSelectionPersistentService::deleteAudienceSelectionCompletionBlock([&] { ++calls; });
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(NUVAppSession::sharedSession().isStagingOn());  // the session's selection is left
    // The reader goes by the file and not by the session, which at this point still has staging
    // on.
    EXPECT_EQ(NUVAudienceSelectionPersistentService::audienceSelection(), nullptr);
    // A null completion is accepted, as is a delete with no file left.
    NUVAudienceSelectionPersistentService::deleteAudienceSelectionCompletionBlock(nullptr);
}

TEST_F(SelectionServicesTest, StagingSelectionThatCannotBeWrittenStaysInTheSession) {
    signIn(7);
    std::string path = documents() + "/Users/User7/AudieceSelection/AudieceSelection.archive";
    // Makes the save below fail on disk while the rest of the call runs as usual.
    blockWrites(path);
    std::optional<platform::Error> reported;
    NUVAudienceSelectionPersistentService::saveAudienceSelection(staging(),
                                                                 [&](const auto& error) { reported = error; });
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->domain, "NUVDomain");
    EXPECT_EQ(reported->code, 9000);
    // Only the presence of the path is required here, not the whole wording.
    EXPECT_NE(reported->localizedDescription().find(path), std::string::npos);
    // The session takes the selection even though the write failed, so the choice holds for the
    // running app but is not on disk.
    EXPECT_TRUE(NUVAppSession::sharedSession().isStagingOn());
}

TEST_F(SelectionServicesTest, ViewAsSelectionSwitchesTheSessionAndDeletesOnlyWhenSignedIn) {
    signIn(7);
    bool saved = false;
    NUVProfileViewAsSelectionPeristentService::saveSelection(viewAs(true, 42), [&](const auto& error) {
        EXPECT_FALSE(error);
        saved = true;
    });
    EXPECT_TRUE(saved);
    // While view-as is on, the session answers with the viewed learner's ID, 42, although learner
    // 7 is the one signed in.
    EXPECT_EQ(NUVAppSession::sharedSession().learnerID(), 42);
    auto read = NUVProfileViewAsSelectionPeristentService::selection();
    ASSERT_TRUE(read);
    // The record kept names the administrator who saved it.
    auto expected = viewAs(true, 42);
    expected->adminLearnerID = 7;
    EXPECT_EQ(*read, *expected);

    // This archive lies under Common and not in a user folder, so its path does not depend on who
    // is signed in.
    std::string path = documents() + "/Common/viewAsSelection/viewAsSelection.archive";
    // Kept so that the same learner record can be put back after the sign-out.
    auto before = NUVAppSession::sharedSession().learnerDetails();
    signOut();
    bool called = false;
    NUVProfileViewAsSelectionPeristentService::deleteSelectionCompletionBlock([&] { called = true; });
    // The completion runs even when nothing was deleted, so a caller cannot take it as proof of a
    // deletion.
    EXPECT_TRUE(called);
    EXPECT_TRUE(exists(path));
    EXPECT_TRUE(NUVAppSession::sharedSession().isViewAsMode());

    NUVAppSession::sharedSession().setLearnerDetails(before);
    // The flag is still true from the refused delete, so turning it false shows that this second
    // completion ran as well.
    NUVProfileViewAsSelectionPeristentService::deleteSelectionCompletionBlock([&] { called = false; });
    EXPECT_FALSE(called);
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(NUVAppSession::sharedSession().viewAsSelection(), nullptr);
    // With the selection gone, the ID falls back from 42 to the signed-in learner, 7.
    EXPECT_EQ(NUVAppSession::sharedSession().learnerID(), 7);
}

TEST_F(SelectionServicesTest, ViewAsSelectionThatCannotBeWritten) {
    signIn(7);
    std::string path = documents() + "/Common/viewAsSelection/viewAsSelection.archive";
    blockWrites(path);
    std::optional<platform::Error> reported;
    NUVProfileViewAsSelectionPeristentService::saveSelection(viewAs(true, 42),
                                                             [&](const auto& error) { reported = error; });
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->code, 9000);
    // The whole message is compared, so any change to the service's wording must be made here too.
    EXPECT_EQ(reported->localizedDescription(), "Could not ViewAS details at path " + path);
    // As with staging, a failed write does not undo the switch in the session.
    EXPECT_TRUE(NUVAppSession::sharedSession().isViewAsMode());
    EXPECT_EQ(NUVAppSession::sharedSession().learnerID(), 42);
}

class LearnerDetailsServiceTest : public archivetest::ArchiveTest {};

TEST_F(LearnerDetailsServiceTest, SavedRecordReadsBackAndSetsTheCorporateFlag) {
    auto details = NUVLearnerDetails::initWithAuthDetails(
        platform::Dictionary{{"learnerID", 31}, {"authToken", "tok-31-secret"}, {"expirationTimestamp", 1800000000000}},
        "user31");
    // The flag is on only while the record is updated and off again before the save. The true
    // value found after reading can therefore come only from the record itself.
    NUVAppSession::sharedSession().setCorpUser(true);
    details->updateLeanerDetails(platform::Dictionary{{"firstName", "Kim"}, {"preferredLocaleCode", "en_US"}});
    NUVAppSession::sharedSession().setCorpUser(false);
    NUVAppSession::sharedSession().setLearnerDetails(details);

    int successes = 0;
    // Exactly one of the two callbacks is expected; the failure one fails the test if it runs.
    NUVLearnerDetailsPersistentService::saveLearnerDetails(
        *details, [&] { ++successes; }, [](const platform::Error&) { FAIL(); });
    EXPECT_EQ(successes, 1);
    std::string path = documents() + "/Users/User31/UserDetails/UserDetails.archive";
    ASSERT_TRUE(exists(path));
    // The token must not lie in the archive as plain text, yet the record read back below has to
    // carry it.
    EXPECT_EQ(text(path).find("tok-31-secret"), std::string::npos);

    auto read = NUVLearnerDetailsPersistentService::learnerDetails();
    ASSERT_TRUE(read);
    EXPECT_EQ(archivedFields(*read), archivedFields(*details));
    EXPECT_EQ(read->authToken, "tok-31-secret");
    EXPECT_TRUE(NUVAppSession::sharedSession().isCorpUser());

    signOut();
    // Nobody is signed in, so the file stays; a null completion is fine in this case too.
    NUVLearnerDetailsPersistentService::deleteLearnerDetailsWithCompletionBlock(nullptr);
    EXPECT_TRUE(exists(path));
    // The record just read serves as the signed-in learner, which lets the next delete find the
    // User31 folder.
    NUVAppSession::sharedSession().setLearnerDetails(read);
    bool called = false;
    NUVLearnerDetailsPersistentService::deleteLearnerDetailsWithCompletionBlock([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(NUVLearnerDetailsPersistentService::learnerDetails(), nullptr);
    // The corporate flag goes out together with the deleted record.
    EXPECT_FALSE(NUVAppSession::sharedSession().isCorpUser());
}

TEST_F(LearnerDetailsServiceTest, ADamagedArchiveReadsAsNone) {
    signIn(5);
    // Switched on first, so that a failed read has something to clear.
    NUVAppSession::sharedSession().setCorpUser(true);
    std::string path = documents() + "/Users/User5/UserDetails/UserDetails.archive";
    // No save has run in this test, so the folder must be made by hand before the raw bytes can be
    // written.
    EXPECT_TRUE(platform::FileManager::defaultManager().createDirectory(documents() + "/Users/User5/UserDetails", true));
    auto good = platform::KeyedArchive::archivedData(NUVLearnerDetails());
    // The first half of a valid archive: it begins correctly but ends too soon.
    platform::Data cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // Three degrees of damage: cut short, nothing but the opening letters of a binary property
    // list, and an empty file. Each must read as no record instead of failing in some other way.
    for (const platform::Data& bytes : {cut, platform::Data{'b', 'p', 'l', 'i', 's', 't'}, platform::Data{}}) {
        ASSERT_TRUE(platform::writeFileAtomically(path, bytes));
        EXPECT_EQ(NUVLearnerDetailsPersistentService::learnerDetails(), nullptr);
        EXPECT_FALSE(NUVAppSession::sharedSession().isCorpUser());
    }
}

TEST_F(LearnerDetailsServiceTest, FailedWriteReportsThePath) {
    signIn(5);
    std::string path = documents() + "/Users/User5/UserDetails/UserDetails.archive";
    blockWrites(path);
    std::optional<platform::Error> reported;
    // An empty record is enough, since the path comes from the signed-in learner 5 and not from
    // the record passed in.
    NUVLearnerDetailsPersistentService::saveLearnerDetails(
        NUVLearnerDetails(), [] { FAIL(); }, [&](const platform::Error& error) { reported = error; });
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->code, 9000);
    EXPECT_EQ(reported->localizedDescription(), "Could not archive learn details at path " + path);
}

}  // namespace

}  // namespace selectionandlearnerservicestest
