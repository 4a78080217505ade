/*
 * Runs the upload services against a fake backend and a real store on disk. The network service
 * sends requests and reports a list or an error, and for link details it also stores the result.
 * The persistent service reads and writes rows for the learner who is signed in at that moment, so
 * switching learner in the session changes what the same calls return. Both services work
 * asynchronously, so the tests wait on atomic flags before looking at results.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/upload/data/MediaUploadNetworkService.hpp"
#include "Zova/upload/data/MediaUploadPersistentService.hpp"
#include "Zova/upload/data/NUVUploadEntities.hpp"
#include "Zova/upload/data/NUVUploadTask.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/UploadRoutes.hpp"

namespace mediauploadservicestest {
namespace {

using zova::MediaUploadNetworkService;
using zova::MediaUploadPersistentService;
using zova::UploadItem;
using zova::backend::BackendReply;

// The fixture's members depend on their order: the routes are built from the storage server, so
// that must be declared first. The store is created in SetUp rather than at construction because
// the old database has to be removed before it opens.
class MediaUploadServicesTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        // The base fixture comes first, then the database folder is deleted so that row counts
        // start from zero. The entities must be registered with the builder before the store is
        // made from it.
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        signIn(501);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerUploadEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        MediaUploadPersistentService::useStore(store_.get());
    }
    void TearDown() override {
        // Draining the main loop lets queued work finish while the store still exists. The service
        // is then detached before the store is destroyed, so it is not left holding a dangling
        // pointer.
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
        MediaUploadPersistentService::useStore(nullptr);
        store_.reset();
        ApiTest::TearDown();
    }
    // Switches the session to a learner with three categories. The first two share the type used
    // for upload links and the third has another type, which lets a test see it being filtered
    // out. The service is handed the store again after the switch; on the first call, from SetUp,
    // that pointer is still null.
    void signIn(std::int64_t learnerID) {
        auto details = apitest::learner(learnerID, "auth");
        auto pdf = std::make_shared<zova::NUVCategory>();
        pdf->categoryType = "UploadLinkFileType";
        pdf->categoryCode = 1;
        pdf->acceptedFileFormats = std::vector<std::string>{"pdf", "mov"};
        pdf->translationKey = "K.PDF";
        // Copying the first category carries its type over, so only the code, formats and title
        // key need replacing.
        auto images = std::make_shared<zova::NUVCategory>(*pdf);
        images->categoryCode = 2;
        images->acceptedFileFormats = std::vector<std::string>{"jpg", "pdf"};
        images->translationKey = "K.IMG";
        auto other = std::make_shared<zova::NUVCategory>(*pdf);
        other->categoryType = "Other";
        other->categoryCode = 3;
        details->categories = {pdf, images, other};
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        MediaUploadPersistentService::useStore(store_.get());
    }
    void save(std::vector<UploadItem> items) {
        // The flag is shared with the completion, so a completion that arrives after the wait has
        // timed out still writes to live memory.
        auto done = std::make_shared<std::atomic<bool>>(false);
        MediaUploadPersistentService::saveUploadItems(std::move(items), [done] { *done = true; });
        ASSERT_TRUE(apitest::waitFor([done] { return done->load(); }));
    }
    static UploadItem item(const std::string& uuid, std::optional<zova::FileUploadStatus> status, std::int64_t link = 7) {
        UploadItem item;
        item.fileName = uuid + ".pdf";
        item.fileUUID = uuid;
        item.uploadLinkID = link;
        item.fileUploadStatus = status;
        return item;
    }
    // Counts the rows of all learners by asking the store directly instead of the service, which
    // filters by learner. A failed fetch also reads as 0.
    std::size_t rowCount() {
        auto found = store_->mainObjectContext()->fetch<zova::NUVUploadTask>(platform::Fetch<zova::NUVUploadTask>());
        return found ? found->size() : 0;
    }
    std::unique_ptr<zova::NUVPersistentStore> store_;
    zovatest::StorageServer storage_;
    zovatest::UploadRoutes routes_{backend(), storage_};
};

TEST_F(MediaUploadServicesTest, RowsBelongToOneLearner) {
    auto later = item("u1", zova::FileUploadStatus::initiated);
    later.fileName = "later.pdf";
    // Three items with two distinct UUIDs give two rows. The second "u1" replaces the name and
    // also the failed status of the first, which is why the failed query for "u1" below finds
    // nothing.
    save({item("u1", zova::FileUploadStatus::failed), later, item("u2", zova::FileUploadStatus::failed)});
    EXPECT_EQ(rowCount(), 2u) << "one row per file, the later item winning";
    auto read = MediaUploadPersistentService::fetchUploadItemsWithFileUUIDs(std::vector<std::string>{"u1"});
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].fileName, "later.pdf");
    EXPECT_EQ(read[0].uploadLinkID, 7);
    // The item was saved as initiated, yet it comes back without a status. Failure is observed
    // through the failed-items query instead.
    EXPECT_FALSE(read[0].fileUploadStatus);
    EXPECT_TRUE(MediaUploadPersistentService::fetchUploadItemsWithFileUUIDs(std::nullopt).empty());
    // Without a UUID, the query covers the whole link and finds "u2".
    EXPECT_EQ(MediaUploadPersistentService::fetchFailedUploadItems(7, std::nullopt).size(), 1u);
    EXPECT_EQ(MediaUploadPersistentService::fetchFailedUploadItems(7, std::string("u1")).size(), 0u);

    signIn(502);
    EXPECT_TRUE(MediaUploadPersistentService::fetchUploadItemsWithFileUUIDs(std::vector<std::string>{"u1", "u2"}).empty());
    save({item("u1", std::nullopt)});
    EXPECT_EQ(rowCount(), 3u) << "B's row beside A's";
    MediaUploadPersistentService::markUploadTasksFailed(std::vector<std::string>{"u1"});
    // Marking as failed has no completion to wait for, so a condition that is never true simply
    // gives the work a short time to land.
    apitest::waitFor([] { return false; }, 0.05);
    EXPECT_EQ(MediaUploadPersistentService::fetchFailedUploadItems(7, std::string("u1")).size(), 1u);

    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    save({item("u9", std::nullopt)});
    EXPECT_EQ(rowCount(), 3u) << "no learner: nothing stored, the completion still runs";
}

TEST_F(MediaUploadServicesTest, DeletingRemovesTheTemporaryCopyNeverADocumentInPlace) {
    // The temporary file sits in a folder of its own, and deleting the task is expected to remove
    // that folder along with the file. The document lies outside the temporary area and must
    // survive.
    std::string tmpFolder = platform::AppContainer::temporaryPath() + "/pick-1";
    std::string documents = zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/mine";
    const auto& files = platform::FileManager::defaultManager();
    ASSERT_TRUE(files.createDirectory(tmpFolder, true));
    ASSERT_TRUE(files.createDirectory(documents, true));
    ASSERT_TRUE(platform::writeFileAtomically(tmpFolder + "/a.pdf", platform::Data{1}));
    ASSERT_TRUE(platform::writeFileAtomically(documents + "/b.pdf", platform::Data{2}));
    auto copied = item("u1", zova::FileUploadStatus::initiated);
    copied.localFileURL = platform::URL::fileURL(tmpFolder + "/a.pdf");
    auto inPlace = item("u2", zova::FileUploadStatus::initiated);
    inPlace.localFileURL = platform::URL::fileURL(documents + "/b.pdf");
    // The third item belongs to link 8, so deleting everything under link 7 takes two of the three
    // rows.
    save({copied, inPlace, item("u3", zova::FileUploadStatus::initiated, 8)});
    MediaUploadPersistentService::deleteUploadTasks(7, std::nullopt);
    EXPECT_EQ(rowCount(), 1u) << "the other link's row stays";
    EXPECT_FALSE(files.fileExists(tmpFolder));
    EXPECT_TRUE(files.fileExists(documents + "/b.pdf"));
    EXPECT_TRUE(files.fileExists(platform::AppContainer::temporaryPath())) << "never tmp itself";
}

TEST_F(MediaUploadServicesTest, RepliesOfTheWrongShape) {
    // Each row expects exactly one of the two error kinds. A 204 without a body succeeds at the
    // HTTP level but still fails the shape check, while a 500 keeps the HTTP layer's own code and
    // never reaches that check.
    struct Case {
        const char* name;
        BackendReply reply;
        bool invalid;     // 9000 "Invalid response object"
        bool httpError;   // the HTTP layer's error
    } cases[] = {
        {"an object", BackendReply::json(R"({"a":1})"), true, false},
        {"no body", BackendReply::text("", "application/json", 204), true, false},
        {"500", BackendReply::text("<html>x</html>", "text/html", 500), false, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes_.upload(c.reply);
        std::atomic<bool> done{false};
        std::optional<platform::Error> error;
        std::optional<platform::Array> result;
        MediaUploadNetworkService::uploadFilesWithUploadLinkID(7, 0, "ASSET", {}, [&](const auto& list, const auto& failure) {
            result = list;
            error = failure;
            // The flag is set last, so once the wait sees it, the list and the error have already
            // been written.
            done = true;
        });
        ASSERT_TRUE(apitest::waitFor([&] { return done.load(); }));
        EXPECT_FALSE(result);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code == 9000 && error->localizedDescription() == "Invalid response object", c.invalid);
        EXPECT_EQ(error->code != 9000, c.httpError);
    }
    // The delete: an array body, and "fileDetails" as a list of objects.
    struct DeleteCase {
        const char* body;
        // Null means the delete succeeds. A missing "fileDetails" and one that is not a list give
        // the same message, while a top-level array is rejected earlier as an invalid response.
        const char* message;
    } deletes[] = {{"{}", "File details are missing"}, {R"({"fileDetails":"x"})", "File details are missing"},
                   {"[]", "Invalid response object"}, {R"({"fileDetails":[{"fileUUID":"A"}]})", nullptr}};
    for (const auto& d : deletes) {
        SCOPED_TRACE(d.body);
        routes_.deleteFiles(BackendReply::json(d.body));
        std::atomic<bool> done{false};
        std::optional<platform::Error> error;
        std::optional<platform::Array> result;
        MediaUploadNetworkService::deleteFileWithIdentifers({"A", "B"}, [&](const auto& list, const auto& failure) {
            result = list;
            error = failure;
            done = true;
        });
        ASSERT_TRUE(apitest::waitFor([&] { return done.load(); }));
        if (d.message) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->localizedDescription(), d.message);
        } else {
            EXPECT_FALSE(error);
            EXPECT_EQ(result->size(), 1u);
        }
    }
    auto sent = requestsTo(path("media/delete"));
    ASSERT_FALSE(sent.empty());
    // The identifiers are sent as a bare JSON array in the given order, not wrapped in an object.
    EXPECT_EQ(platform::JSON::parse(sent[0].body), platform::Value(platform::Array{"A", "B"}));
    // The space, ampersand and equals sign are escaped so the identifier cannot split the query;
    // hyphens pass unchanged.
    EXPECT_EQ(MediaUploadNetworkService::downloadPath("a b&c=d"), "media/download?fileUUID=a%20b%26c%3Dd");
    EXPECT_EQ(MediaUploadNetworkService::downloadPath("0f3e-41aa"), "media/download?fileUUID=0f3e-41aa");
}

TEST_F(MediaUploadServicesTest, LinkDetailsAreStoredWithTheLearnersAcceptedTypes) {
    // Type 3 is listed, but its category has another type and is left out. The stored order
    // follows the learner's categories, not the listed ids: ids 2,1 still give category 1's "pdf",
    // "mov" before category 2's "jpg", "pdf". The repeated "pdf" is kept.
    routes_.details(BackendReply::json(
        R"({"uploadLinkId":7,"userFacingTitle":"Week 1","maxNumberOfFiles":"3","acceptedFileTypeIds":[2,1,3],)"
        R"("fileDetails":[{"fileUUID":"a"}]})"));
    std::atomic<bool> done{false};
    std::shared_ptr<zova::NUVUploadLink> link;
    std::string queue;
    MediaUploadNetworkService::getUploadLinkDetailsWithUploadLinkID(7, [&](const auto& stored, const auto&) {
        link = stored;
        // The label is recorded inside the callback because the queue can only be observed while
        // running on it. It must be the private context's queue, so a caller that touches the
        // interface has to switch to the main queue itself.
        queue = platform::DispatchQueue::currentLabel();
        done = true;
    });
    ASSERT_TRUE(apitest::waitFor([&] { return done.load(); }));
    ASSERT_TRUE(link);
    EXPECT_EQ(queue, MediaUploadPersistentService::privateContext()->queue()->label());
    auto read = MediaUploadPersistentService::fetchUploadLink(7);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->userFacingTitle(), std::string("Week 1"));
    EXPECT_FALSE(read->maxFileCount()) << "a text where a number belongs clears it";
    EXPECT_EQ(read->acceptedFileTypes(), platform::Value(platform::Array{"pdf", "mov", "jpg", "pdf"}));
    EXPECT_EQ(read->acceptedFileCategories(), platform::Value(platform::Array{"K.PDF", "K.IMG"}));
    // "mov" yields movie and "jpg" yields image, while "pdf" adds no media type.
    EXPECT_EQ(read->acceptedMediaTypes(),
              (std::set<zova::NUVUploadLink::MediaType>{zova::NUVUploadLink::MediaType::movie, zova::NUVUploadLink::MediaType::image}));
    EXPECT_EQ(requestsTo(path("media/upload-link/details")).at(0).query, "uploadLinkId=7");
    // Links belong to a learner just as task rows do, so the next learner does not see this one.
    signIn(502);
    EXPECT_FALSE(MediaUploadPersistentService::fetchUploadLink(7));
}

}  // namespace
}  // namespace mediauploadservicestest
