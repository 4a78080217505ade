/*
 * These tests follow a feedback report from its attachments through storage to the upload, and
 * also cover the fetch of the support categories and the limits of the attachment list. The submit
 * helper sends a report and waits for its answer, which an Answer object counts, and then for a
 * running resend pass to end. The tests then read the stored case folder, its file modes and the
 * recorded requests. A refused case stays on disk, which is how the stored form can be examined,
 * while an accepted one is deleted. Cases belong to the signed-in learner, so the helpers that
 * look at the folder depend on who is signed in at that moment.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/admin/data/NUVFeedbackNetworkService.hpp"
#include "Zova/admin/data/NUVProfileFeedbackAttachments.hpp"
#include "Zova/archive/NUVFeedbackCategories.hpp"
#include "Zova/archive/NUVFeedbackCategoriesPersistentService.hpp"
#include "Zova/archive/NUVFeedbackPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "tests/Zova/admin/data/AdminTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace feedbacksubmittest {

using platform::PhotoLibrary;
using platform::PhotoLibraryAuthorization;
using zova::NUVFeedbackNetworkService;
using zova::NUVFeedbackPersistentService;
using zova::NUVProfileFeedbackAttachments;
using zova::backend::BackendReply;
using zovatest::AdminRoutes;
using Attachments = NUVProfileFeedbackAttachments;

// The buffer needs side * side * 4 bytes: a side of 16 takes 1024 bytes. Each byte gets the same
// shade, the fourth of each pixel included.
std::shared_ptr<platform::Image> square(std::uint32_t side, std::uint8_t shade) {
    return platform::Image::withPixels(side, side, platform::Data(side * side * 4, shade));
}

// The mask drops the file type and keeps the permission bits. A path that cannot be read gives 0,
// which matches none of the expected modes, so a missing file fails the comparison.
unsigned int modeOf(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// The administrator signed in (learner 900) with a photo library of readable pictures.
class FeedbackTest : public admintest::AdminTest {
protected:
    // The base SetUp runs first because clearCases at the end needs the signed-in learner's folder
    // path. Photo access is reset and then granted, so no test depends on the state an earlier one
    // left.
    void SetUp() override {
        AdminTest::SetUp();
        PhotoLibraryAuthorization::reset();
        PhotoLibraryAuthorization::setAuthorizationStatus(PhotoLibraryAuthorization::AccessLevel::ReadWrite,
                                                          PhotoLibraryAuthorization::Status::Authorized);
        libraryFolder_ = zova::NUVPersistentService::commonDataRootFolderPath() + "/../PhotoLibrary";
        (void)platform::FileManager::defaultManager().removeItem(libraryFolder_);
        // The folder is emptied before the library is pointed at it, so pictures of an earlier
        // test are not in it.
        PhotoLibrary::sharedPhotoLibrary().setFolder(libraryFolder_);
        clearCases();
    }
    void TearDown() override {
        // A pass that is still running could read or delete cases while clearCases removes the
        // folder, so it has to end first.
        ASSERT_TRUE(apitest::waitFor([] { return !NUVFeedbackNetworkService::isResending(); }, 5));
        clearCases();
        PhotoLibraryAuthorization::reset();
        AdminTest::TearDown();
    }
    // One category has a number as its ID and the other a text, and French has an empty list, so
    // the accepted reply covers mixed ID types and a locale without entries.
    platform::Dictionary fixture() override {
        auto base = AdminTest::fixture();
        base.set("supportCategories",
                 platform::Dictionary{{"en_US", platform::Array{platform::Dictionary{{"title", "Content"}, {"supportCategoryID", 1}},
                                                                 platform::Dictionary{{"title", "App"}, {"supportCategoryID", "A-2"}}}},
                                      {"fr_FR", platform::Array{}}});
        return base;
    }
    // Removes the cases of the learner signed in at the time of the call. A test that stores cases
    // under a second learner has to clear them while that learner is signed in.
    static void clearCases() {
        if (auto root = zova::NUVPersistentService::feedbackSubmitionsFolderPath())
            (void)platform::FileManager::defaultManager().removeItem(*root);
    }
public:
    // Public because the prepare functions of the missing picture test call it through a
    // FeedbackTest reference, which protected access would not allow from a derived test class.
    std::string addPhoto(std::uint32_t side) {
        auto jpeg = square(side, 90)->jpegData(1.0);
        auto identifier = PhotoLibrary::sharedPhotoLibrary().addImageData(*jpeg, "jpg");
        EXPECT_TRUE(identifier);
        // A failed add has already been recorded as a test failure; the empty text merely lets the
        // test go on.
        return identifier.value_or("");
    }

protected:
    // The optional has no value when the case folder is gone, so tests use it as a check that a
    // case exists. The root path is dereferenced unchecked, which means a learner must be signed
    // in.
    static std::optional<std::vector<std::string>> caseFiles(const std::string& caseID) {
        auto root = zova::NUVPersistentService::feedbackSubmitionsFolderPath();
        return platform::FileManager::defaultManager().contentsOfDirectory(*root + "/" + caseID);
    }
    // (successes, failures, the first error)
    struct Answer {
        // The answers are counted instead of flagged, so a report that is answered twice shows up
        // as 2 and fails the tests that expect exactly 1.
        std::atomic<int> successes{0};
        std::atomic<int> failures{0};
        std::mutex mutex;
        std::optional<platform::Error> error;
        NUVFeedbackNetworkService::Success success() {
            // The callback keeps a plain pointer to this Answer, so the object has to outlive the
            // call it is passed to. The tests ensure that by waiting for the answer in the same
            // scope.
            return [this] { ++successes; };
        }
        NUVFeedbackNetworkService::Failure failure() {
            return [this](const platform::Error& e) {
                {
                    // The error is stored before the failure count rises. A test that has seen the
                    // count above 0 can therefore read the error without taking the lock.
                    std::lock_guard lock(mutex);
                    if (!error) error = e;
                }
                ++failures;
            };
        }
        // The two counts are read one after the other, which is enough here: they only grow, so a
        // true result cannot turn false again.
        bool arrived() const { return successes + failures > 0; }
    };
    // Sends a report with fixed values, so that tests differ only in case ID and attachments. It
    // has no principal asset, and asset 41 and part PN-1 are looked for again in the stored
    // parameters. The wait for the answer comes before the wait for the pass, since a successful
    // report can start one.
    void submit(const std::string& caseID, const Attachments& attachments, Answer& answer) {
        NUVFeedbackNetworkService::submitFeedback(platform::Value("A-2"), 41, std::nullopt, "PN-1", caseID, 1700000000000,
                                                  "It froze", attachments, answer.success(), answer.failure());
        ASSERT_TRUE(apitest::waitFor([&] { return answer.arrived(); }));
        ASSERT_TRUE(apitest::waitFor([] { return !NUVFeedbackNetworkService::isResending(); }));
    }

    std::string libraryFolder_;
};

// The first fetch fills the archive with two English categories. Each bad reply after it must fail
// once and leave those two in place.
TEST_F(FeedbackTest, CategoriesReplaceTheArchiveOnlyWithAnObjectOfLists) {
    Answer first;
    NUVFeedbackNetworkService::fetchFeedbackCategoriesSuccess(first.success(), first.failure());
    ASSERT_TRUE(apitest::waitFor([&] { return first.arrived(); }));
    ASSERT_EQ(first.successes, 1);
    auto stored = zova::NUVFeedbackCategoriesPersistentService::feedbackCategories();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->feedbackCategoriesCountForLocale("en_US"), 2u);
    // The text ID comes back as text, compared as a whole Value and not as a converted number.
    EXPECT_EQ(stored->feedbackCategoryAtIndex(1, "en_US")->feedbackCategoryID, platform::Value("A-2"));

    struct Case {
        const char* name;
        BackendReply reply;
        // True for replies that arrive as valid JSON but have the wrong shape, which end in the
        // save message. False for replies that fail earlier, by status or content type, and carry
        // a different error.
        bool saveError;
    };
    const Case cases[] = {
        {"a list", BackendReply::json("[]"), true},
        {"a locale without a list", BackendReply::json(R"({"en_US":{"title":"x"}})"), true},
        {"server error", BackendReply::json("{}", 500), false},
        {"HTML", BackendReply::text("<html/>", "text/html"), false},
    };
    for (const Case& c : cases) {
        // Only the route changes between rows. The archive is not written again, so each row
        // checks the copy left by the first fetch.
        routes_.reply("GET", AdminRoutes::CategoriesPath, c.reply);
        Answer answer;
        NUVFeedbackNetworkService::fetchFeedbackCategoriesSuccess(answer.success(), answer.failure());
        ASSERT_TRUE(apitest::waitFor([&] { return answer.arrived(); }));
        EXPECT_EQ(answer.successes, 0) << c.name;
        ASSERT_EQ(answer.failures, 1) << c.name;
        // Comparing two truth values tests both directions: rows with false also require that the
        // message is not the save message.
        EXPECT_EQ(answer.error->localizedDescription() == NUVFeedbackNetworkService::CategoriesSaveErrorMessage,
                  c.saveError)
            << c.name;
        auto kept = zova::NUVFeedbackCategoriesPersistentService::feedbackCategories();
        ASSERT_TRUE(kept) << c.name;
        EXPECT_EQ(kept->feedbackCategoriesCountForLocale("en_US"), 2u) << c.name;
    }

    // A cancelled fetch still ends once, with the cancellation (the task groups wait for it).
    zovatest::HoldGate gate;
    backend().setHandler("GET", AdminRoutes::CategoriesPath,
                         gate.holding([](const zova::backend::RecordedRequest&) { return BackendReply::json("{}"); }));
    Answer cancelled;
    NUVFeedbackNetworkService::fetchFeedbackCategoriesSuccess(cancelled.success(), cancelled.failure());
    // The order matters. The request must have arrived so that there is something to cancel, and
    // the gate opens only after the cancellation, or the held reply could complete the fetch
    // first.
    ASSERT_TRUE(gate.waitForArrivals(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    gate.releaseAll();
    ASSERT_TRUE(apitest::waitFor([&] { return cancelled.arrived(); }));
    EXPECT_EQ(cancelled.failures, 1);
    EXPECT_TRUE(zova::NUVNetworkService::isCancellation(*cancelled.error));
}

TEST_F(FeedbackTest, AReportWithoutPicturesIsStoredAsItsParametersAndSentAsFields) {
    // An accepted report would be deleted, leaving nothing to look at, so the backend is told to
    // refuse this case.
    routes_.refuseCase("1001");
    Attachments attachments;
    Answer answer;
    submit("1001", attachments, answer);
    EXPECT_EQ(answer.failures, 1) << "refused: the case stays";
    auto files = caseFiles("1001");
    ASSERT_TRUE(files);
    EXPECT_EQ(*files, (std::vector<std::string>{"Params.plist"}));
    std::string folder = *zova::NUVPersistentService::feedbackSubmitionsFolderPath() + "/1001";
    // Folder and file are open to their owner alone: 0700 lets the owner list and enter the
    // folder, 0600 lets the owner read and write the file.
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder + "/Params.plist"), 0600u);
    auto params = platform::PropertyList::readFile(folder + "/Params.plist");
    ASSERT_TRUE(params && params->dictionary());
    const platform::Dictionary& stored = *params->dictionary();
    // One entry for each of the seven values passed to submitFeedback ahead of the attachments:
    // category, asset, principal asset, part number, case ID, time stamp and text.
    EXPECT_EQ(stored.size(), 7u) << "the device fields are never stored";
    EXPECT_EQ(stored["assetID"].integerValue(), 41);
    // The report was sent with no principal asset, which reads back as 0.
    EXPECT_EQ(stored["principalAssetID"].integerValue(), 0);
    EXPECT_EQ(stored["partNumber"].textValue(), "PN-1");
    EXPECT_EQ(stored["supportCategoryID"].textValue(), "A-2");
    EXPECT_EQ(stored["feedbackTimestamp"].integerValue(), 1700000000000);
    auto sent = requestsTo(AdminRoutes::FeedbackPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body.find("filename="), std::string::npos);
    EXPECT_NE(sent[0].body.find("name=\"feedbackResponse\"\r\n\r\nIt froze"), std::string::npos);
    // The device ID is missing from the stored file but present in the request, so it is added
    // when the case is sent.
    EXPECT_NE(sent[0].body.find("name=\"deviceID\""), std::string::npos);
}

// Photos are halved when gathered and again when stored; the screenshot only when stored. Stored
// files are sent as parts named by their position in the listing, Params.plist counted.
TEST_F(FeedbackTest, PicturesAreStoredHalvedAndSentAsNumberedParts) {
    routes_.refuseCase("1002");
    std::string photo = addPhoto(16);
    Attachments attachments;
    // Setting the image and attaching the entry are separate steps and a screenshot needs both. An
    // entry without its image makes the report fail, as the test for missing pictures shows.
    attachments.setAppScreenShot(square(16, 200));
    ASSERT_TRUE(attachments.attachAppScreenShotError(nullptr));
    ASSERT_TRUE(attachments.attachPhotoWithLocalIdentifier(photo, nullptr));
    Answer answer;
    submit("1002", attachments, answer);
    auto files = caseFiles("1002");
    ASSERT_TRUE(files);
    std::string photoFile = NUVFeedbackPersistentService::attachmentFileName(photo);
    // The file name is derived from the photo's identifier. It must hold no slash, or the picture
    // would land in a subfolder and be missing from the listing of the case.
    EXPECT_EQ(photoFile.find('/'), std::string::npos);
    std::vector<std::string> expected{"AppScreenShot.JPG", "Params.plist", photoFile};
    // Where the photo falls in the listing depends on its identifier, so the expected names are
    // sorted instead of written in a fixed order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(*files, expected);
    std::string folder = *zova::NUVPersistentService::feedbackSubmitionsFolderPath() + "/1002";
    auto shot = platform::Image::imageWithContentsOfFile(folder + "/AppScreenShot.JPG");
    auto stored = platform::Image::imageWithContentsOfFile(folder + "/" + photoFile);
    ASSERT_TRUE(shot && stored);
    // Both pictures start 16 pixels wide. The screenshot is halved once, to 8; the photo is halved
    // twice, from 16 to 8 and then to 4.
    EXPECT_EQ(shot->width(), 8u);
    EXPECT_EQ(stored->width(), 4u);
    EXPECT_EQ(modeOf(folder + "/" + photoFile), 0600u);

    auto sent = requestsTo(AdminRoutes::FeedbackPath);
    ASSERT_EQ(sent.size(), 1u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The number is the position in the listing counted from 1. With the order
        // AppScreenShot.JPG, Params.plist, photo, the pictures would be parts 1 and 3, and 2 would
        // stay unused.
        std::string part = "name=\"" + std::to_string(i + 1) + "\"; filename=\"" + expected[i] + "\"\r\nContent-Type: image/JPG";
        // For Params.plist the right side is false, so the line then demands that no such part
        // exists.
        EXPECT_EQ(sent[0].body.find(part) != std::string::npos, expected[i] != "Params.plist") << expected[i];
    }
}

TEST_F(FeedbackTest, ASuccessfulReportIsDeletedAndStartsAPassForTheOlderCases) {
    // Saving the case directly puts it on disk without sending it, as if an earlier report had
    // failed.
    NUVFeedbackPersistentService::saveFeedbackParams({{"caseID", "0900"}, {"feedbackResponse", "older"}}, {});
    // Another learner's case is not this learner's to send.
    zova::NUVAppSession::sharedSession().setLearnerDetails(admintest::administrator(901));
    NUVFeedbackPersistentService::saveFeedbackParams({{"caseID", "0901"}, {"feedbackResponse", "theirs"}}, {});
    // The first learner has to be back before the report is submitted, because the pass works on
    // the cases of whoever is signed in.
    zova::NUVAppSession::sharedSession().setLearnerDetails(admintest::administrator());

    Attachments attachments;
    Answer answer;
    submit("1003", attachments, answer);
    ASSERT_EQ(answer.successes, 1);
    // The pass starts after the success is told: submit's wait may have looked before it did.
    ASSERT_TRUE(apitest::waitFor([this] { return requestsTo(AdminRoutes::FeedbackPath).size() >= 2; }));
    ASSERT_TRUE(apitest::waitFor([] { return !NUVFeedbackNetworkService::isResending(); }));
    EXPECT_FALSE(caseFiles("1003"));
    EXPECT_FALSE(caseFiles("0900")) << "sent by the pass";
    auto sent = requestsTo(AdminRoutes::FeedbackPath);
    // The report itself comes first and the older case second. A third request would mean that
    // case 0901 had been sent too.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[1].body.find("older"), std::string::npos);
    for (const auto& request : sent) EXPECT_EQ(request.body.find("theirs"), std::string::npos);
    // caseFiles looks in the folder of the signed-in learner, so 0901 can be seen only after
    // switching back to 901.
    zova::NUVAppSession::sharedSession().setLearnerDetails(admintest::administrator(901));
    EXPECT_TRUE(caseFiles("0901"));
    clearCases();
}

// A missing or unreadable picture fails the report once, stores nothing and sends nothing.
TEST_F(FeedbackTest, MissingPicturesFailOnceAndStoreNothing) {
    // Each row prepares attachments that cannot be turned into pictures, in a different way. The
    // fixture is passed along so that a row can add photos to the library.
    struct Case {
        const char* name;
        std::function<void(Attachments&, FeedbackTest&)> prepare;
    };
    const Case cases[] = {
        {"a photo deleted after picking",
         [](Attachments& a, FeedbackTest& t) {
             // The photo is attached while it exists and removed afterwards, so the attachment
             // list holds an identifier with no asset behind it.
             std::string photo = t.addPhoto(8);
             ASSERT_TRUE(a.attachPhotoWithLocalIdentifier(photo, nullptr));
             ASSERT_TRUE(PhotoLibrary::sharedPhotoLibrary().removeAsset(photo));
         }},
        {"two unreadable photos",
         [](Attachments& a, FeedbackTest& t) {
             // Forty equal bytes are no readable picture. Two such photos give two chances to
             // fail, and the report must still answer once; the good photo after them must not
             // turn the result into a success.
             for (int i = 0; i < 2; ++i) {
                 auto identifier = PhotoLibrary::sharedPhotoLibrary().addImageData(platform::Data(40, 1), "jpg");
                 ASSERT_TRUE(a.attachPhotoWithLocalIdentifier(*identifier, nullptr));
             }
             ASSERT_TRUE(a.attachPhotoWithLocalIdentifier(t.addPhoto(8), nullptr));
         }},
        {"a screenshot entry without its image", [](Attachments& a, FeedbackTest&) { ASSERT_TRUE(a.attachAppScreenShotError(nullptr)); }},
    };
    for (const Case& c : cases) {
        Attachments attachments;
        c.prepare(attachments, *this);
        Answer answer;
        // The rows share one case ID. That works because each row has to leave no case folder
        // behind for the next.
        submit("1004", attachments, answer);
        // The library answers in order on its one queue: once this answer came, every earlier one has.
        std::atomic<bool> drained{false};
        // An asset the library does not have is enough here, since only the fact that an answer
        // comes matters. The flag is captured by reference and is waited for before it goes out of
        // scope.
        PhotoLibrary::sharedPhotoLibrary().requestImageDataForAsset({"none/L0/001"}, [&](auto&, auto&) { drained = true; });
        ASSERT_TRUE(apitest::waitFor([&] { return drained.load(); }));
        // Checked only after the library's queue has drained, so that a second failure from a
        // later photo would already have been counted.
        EXPECT_EQ(answer.failures, 1) << c.name;
        EXPECT_EQ(answer.successes, 0) << c.name;
        EXPECT_EQ(answer.error->domain, NUVFeedbackNetworkService::ImageAssetErrorDomain) << c.name;
        EXPECT_EQ(answer.error->code, NUVFeedbackNetworkService::ImageAssetErrorCode) << c.name;
        EXPECT_FALSE(caseFiles("1004")) << c.name;
        // Recorded requests are not cleared between rows, so a request sent by an earlier row
        // would show up here as well.
        EXPECT_TRUE(requestsTo(AdminRoutes::FeedbackPath).empty()) << c.name;
    }
}

TEST_F(FeedbackTest, APassSendsAroundARefusedCaseAndKeepsIt) {
    for (const char* caseID : {"2001", "2002", "2003"})
        NUVFeedbackPersistentService::saveFeedbackParams({{"caseID", caseID}, {"feedbackResponse", caseID}}, {});
    // The refused case lies between two accepted ones, so the test covers going on after a
    // refusal. All three are sent once, and only 2002 remains on disk.
    routes_.refuseCase("2002");
    NUVFeedbackNetworkService::uploadAllPendingFeedback();
    ASSERT_TRUE(apitest::waitFor([] { return !NUVFeedbackNetworkService::isResending(); }));
    EXPECT_EQ(requestsTo(AdminRoutes::FeedbackPath).size(), 3u);
    EXPECT_FALSE(caseFiles("2001"));
    EXPECT_TRUE(caseFiles("2002"));
    EXPECT_FALSE(caseFiles("2003"));
}

TEST(FeedbackAttachmentsTest, FourEntriesAtMostCommittedAndRolledBackThroughTheDefaults) {
    // This test uses no fixture, so it has to set up the shared test environment itself.
    apitest::world();
    auto& defaults = platform::UserDefaults::standard();
    {
        // The inner block limits the life of the list, so that the effect of its end on the user
        // defaults can be checked after the block.
        Attachments attachments;
        ASSERT_TRUE(attachments.attachAppScreenShotError(nullptr));
        for (const char* photo : {"p1/L0/001", "p2/L0/001", "p3/L0/001"})
            ASSERT_TRUE(attachments.attachPhotoWithLocalIdentifier(photo, nullptr));
        platform::Error error;
        // One screenshot and three photos fill the four places. The next photo is refused with
        // error 9000 and the count stays at 4.
        EXPECT_FALSE(attachments.attachPhotoWithLocalIdentifier("p4/L0/001", &error)) << "the screenshot counts";
        EXPECT_EQ(error.code, 9000);
        EXPECT_EQ(attachments.attachmentCount(), 4u);
        // Marks the state that the later rollback returns to; the removals below are not
        // committed.
        attachments.commit();

        attachments.removeAppScreenShot();
        attachments.removeAttachmentWithLocalIdentifier("p2/L0/001");
        EXPECT_FALSE(attachments.isAppScreenShotAttached());
        EXPECT_EQ(attachments.attachmentCount(), 2u);
        attachments.rollback();
        // Both removed entries are back in their old places, so rollback restores the order and
        // not just the members.
        EXPECT_EQ(attachments.allAttachments(),
                  (std::vector<std::string>{"AppScreenShot", "p1/L0/001", "p2/L0/001", "p3/L0/001"}));
        EXPECT_TRUE(defaults.object(Attachments::AttachmentsKey));
    }
    EXPECT_FALSE(defaults.object(Attachments::AttachmentsKey)) << "the list's end removes the key";
    Attachments fresh;
    // With the key gone there is nothing to restore, and a rollback leaves the list empty.
    fresh.rollback();
    EXPECT_EQ(fresh.attachmentCount(), 0u);
}

}  // namespace feedbacksubmittest
