/*
 * Checks how the service brings question images to disk, at three levels: one question through
 * downloadImage, one assessment through fetchAssessmentQuestionImages and a list through
 * processAssessments. The fixture empties the media folder and scripts the image route; the tests
 * pass dictionaries in, wait for the completion, and compare what comes back, in places also with
 * the files written and the requests the back end saw. A stored image turns its question's address
 * into a local one, while a question whose image could not be stored keeps the address it came
 * with.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/FileManager.hpp"
#include "tests/Zova/web/data/AssessmentsServiceTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace assessmentsservicetest {
namespace {

using zova::backend::BackendReply;

// The image chain against the local back end's "/quiz-images/" route: "a.png" and "b.png" answer
// with bytes of their own, "missing.png" 404, "empty.png" an empty 200, "drop.png" no reply.
class QuestionImagesTest : public AssessmentsServiceTest {
protected:
    void SetUp() override {
        AssessmentsServiceTest::SetUp();
        // The last two folders reappear in the expected addresses: a.png stored here is named
        // /$Media$/quiz/a.png in the question.
        folder = apitest::world().container.path() + "/Documents/Media/quiz";
        (void)platform::FileManager::defaultManager().removeItem(folder);
        ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
        backend().setHandler("GET", "/quiz-images/*", [](const apitest::RecordedRequest& request) {
            std::string name = request.path.substr(request.path.rfind('/') + 1);
            if (name == "missing.png") return BackendReply::json("{}", 404);
            if (name == "empty.png") return BackendReply::text("", "image/png");
            if (name == "drop.png") {
                BackendReply dropped;
                // Ends the exchange without any response, so the client sees a transport error and
                // not a status.
                dropped.ending = BackendReply::Ending::Drop;
                return dropped;
            }
            return BackendReply::text("bytes of " + name, "image/png");
        });
    }
    std::string image(const std::string& name) { return backend().baseURL() + "/quiz-images/" + name; }
    static Dictionary question(std::int64_t identifier, const Value& imageURL) {
        return Dictionary{{"questionID", identifier}, {"imageURL", imageURL}, {"text", "Q" + std::to_string(identifier)}};
    }
    static Dictionary assessment(std::int64_t identifier, Array questions) {
        return Dictionary{{"assessmentID", identifier},
                          {"questions", Array{Dictionary{{"sectionID", 1}, {"questionBeanList", std::move(questions)}}}}};
    }
    std::vector<apitest::RecordedRequest> imageRequests() {
        std::vector<apitest::RecordedRequest> found;
        for (auto& request : backend().requests())
            if (request.path.rfind("/quiz-images/", 0) == 0) found.push_back(request);
        return found;
    }
    std::optional<std::string> fileText(const std::string& name) const {
        auto bytes = platform::readFile(folder + "/" + name);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }

    // Runs one question through downloadImage.
    std::pair<std::optional<platform::Error>, Dictionary> download(const Dictionary& input, const std::string& into) {
        std::atomic<int> calls{0};
        std::optional<platform::Error> error;
        Dictionary output;
        Service::downloadImage(input, into, [&](const std::optional<platform::Error>& e, const Dictionary& q) {
            error = e;
            output = q;
            // Raised last, so the waiting thread finds error and output complete.
            ++calls;
        });
        EXPECT_TRUE(apitest::waitFor([&] { return calls > 0; }));
        EXPECT_EQ(calls, 1);
        return {error, output};
    }

    std::string folder;
};

TEST_F(QuestionImagesTest, AQuestionWithoutAStoredImagePassesOnUnchanged) {
    struct Case {
        const char* name;
        Value imageURL;
        // An error and a fetch are separate matters: a 404 and an empty 200 are fetched yet give
        // no error, and only the dropped reply does.
        bool failed;
        bool fetched;
    };
    const std::vector<Case> cases{
        {"no address", Value(), false, false},
        {"empty address", Value(""), false, false},
        {"not found", Value(image("missing.png")), false, true},
        {"empty body", Value(image("empty.png")), false, true},
        {"no reply", Value(image("drop.png")), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        Dictionary input = question(1, c.imageURL);
        // question() would leave a null under the key; erasing it makes the address truly absent.
        // The null itself is tried after the loop.
        if (c.imageURL.isNull()) input.erase("imageURL");
        auto [error, output] = download(input, folder);
        EXPECT_EQ(error.has_value(), c.failed);
        EXPECT_EQ(output, input);
        // A dropped connection may be tried again by the HTTP layer.
        EXPECT_EQ(imageRequests().empty(), !c.fetched);
    }
    // A JSON null is no address either.
    auto [error, output] = download(question(2, Value(nullptr)), folder);
    EXPECT_FALSE(error);
    EXPECT_EQ(output, question(2, Value(nullptr)));
    EXPECT_FALSE(fileText("missing.png"));
    EXPECT_FALSE(fileText("empty.png"));
}

TEST_F(QuestionImagesTest, AFetchedImageIsStoredAndItsAddressBecomesLocal) {
    // With answers on and a learner signed in, the service has both headers to send, so their
    // absence below means something.
    zova::NUVAppSession::sharedSession().setShouldShowAnswers(true);
    auto [error, output] = download(question(1, Value(image("a.png"))), folder);
    EXPECT_FALSE(error);
    EXPECT_EQ(output["imageURL"], Value("/$Media$/quiz/a.png"));
    EXPECT_EQ(output["text"], Value("Q1"));
    EXPECT_EQ(fileText("a.png"), "bytes of a.png");
    // A plain fetch: none of the service's headers.
    auto requests = imageRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].header("Auth-Token"));
    EXPECT_FALSE(requests[0].header("showAnswers"));
}

TEST_F(QuestionImagesTest, OnlyAPlainLastSegmentOfTheAddressNamesTheStoredFile) {
    struct Case {
        const char* tail;  // after the server's "/quiz-images/"
        std::optional<std::string> stored;  // the file written in the folder; nothing: unchanged and unfetched
    };
    // Query and fragment are cut off before the last slash is looked for, so c.png?v=/1#/d gives
    // c.png and not d. The name is then decoded once: a%2520b.png becomes a%20b.png, where a
    // second pass would give a b.png. Some bad names show only after decoding, as %2e%2e turns
    // into .. and a%2Fb into a/b. Names that are empty, a dot or two dots, that hold a slash,
    // backslash or null byte, or whose percent sequence is malformed are left alone.
    const std::vector<Case> cases{
        {"a%20b.png", "a b.png"},
        // Decoded once only.
        {"a%2520b.png", "a%20b.png"},
        {"c.png?v=/1#/d", "c.png"},
        // A step up before the name leaves the name plain: the image it reaches still lands in the folder.
        {"../x.png", "x.png"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"%2e%2e", std::nullopt},
        {"%2E", std::nullopt},
        {"sub/..", std::nullopt},
        {"a%2Fb", std::nullopt},
        {"a%2fb.png", std::nullopt},
        {"a%5Cb.png", std::nullopt},
        {"a%00b.png", std::nullopt},
        {"%zz.png", std::nullopt},
    };
    // The address /quiz-images/../x.png resolves to /x.png, which the fixture's route does not
    // cover.
    backend().setHandler("GET", "/x.png", [](const apitest::RecordedRequest&) {
        return BackendReply::text("bytes above", "image/png");
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        backend().clearRequests();
        (void)platform::FileManager::defaultManager().removeItem(folder);
        // A fresh folder for each case lets the listing below be compared whole, so a stray extra
        // file would fail the test too.
        ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
        Dictionary input = question(1, Value(image(c.tail)));
        auto [error, output] = download(input, folder);
        EXPECT_FALSE(error);
        std::vector<std::string> written =
            platform::FileManager::defaultManager().contentsOfDirectory(folder).value_or(std::vector<std::string>{});
        if (!c.stored) {
            EXPECT_EQ(output, input);
            EXPECT_TRUE(imageRequests().empty());
            EXPECT_TRUE(written.empty());
            continue;
        }
        EXPECT_EQ(output["imageURL"], Value("/$Media$/quiz/" + *c.stored));
        EXPECT_EQ(written, std::vector<std::string>{*c.stored});
    }
    // An address that is the server alone names no file either.
    backend().clearRequests();
    auto [error, output] = download(question(2, Value(backend().baseURL())), folder);
    EXPECT_FALSE(error);
    EXPECT_EQ(output, question(2, Value(backend().baseURL())));
    // The whole request list is checked here, because a fetch of the bare server would not be
    // among imageRequests().
    EXPECT_TRUE(backend().requests().empty());
}

TEST_F(QuestionImagesTest, AnImageThatCannotBeWrittenEndsWithTheWriteError) {
    // The folder not-there was never created, so the fetch succeeds and the write fails. The
    // question then comes back with its remote address, since there is no stored file for a local
    // one to name.
    auto [error, output] = download(question(1, Value(image("a.png"))), folder + "/not-there");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, Service::ImageWriteErrorCode);
    EXPECT_EQ(error->localizedDescription(), Service::ImageWriteMessage);
    EXPECT_EQ(output["imageURL"], Value(image("a.png")));
}

TEST_F(QuestionImagesTest, AnAssessmentsImagesComeOneAfterAnotherAndANotFoundOneDoesNotStopThem) {
    zovatest::HoldGate gate;
    // The gate holds each reply until it is released, which lets the test see how many requests
    // are out at one time.
    backend().setHandler("GET", "/quiz-images/held/*", gate.holding([](const apitest::RecordedRequest& request) {
        std::string name = request.path.substr(request.path.rfind('/') + 1);
        if (name == "missing.png") return BackendReply::json("{}", 404);
        return BackendReply::text("held " + name, "image/png");
    }));
    const std::string held = backend().baseURL() + "/quiz-images/held/";
    Dictionary input = assessment(7, Array{question(1, Value(held + "missing.png")), question(2, Value(held + "b.png")),
                                           question(3, Value(""))});
    input.set("title", "kept");
    std::atomic<int> calls{0};
    std::optional<platform::Error> error;
    std::optional<Dictionary> output;
    Service::fetchAssessmentQuestionImages(input, folder,
                                           [&](const std::optional<platform::Error>& e, const std::optional<Dictionary>& a) {
                                               error = e;
                                               output = a;
                                               ++calls;
                                           });
    // The first request is now held unanswered, so anything that arrives during the pause would
    // have been sent alongside it.
    ASSERT_TRUE(gate.waitForArrivals(1));
    // The second is not asked for while the first is out.
    apitest::waitFor([] { return false; }, 0.3);
    EXPECT_EQ(gate.arrivals(), 1u);
    // Releases only the 404 for missing.png. The second arrival then shows that the chain goes on
    // after it.
    gate.releaseOne();
    ASSERT_TRUE(apitest::waitFor([&] { return gate.arrivals() >= 2; }));
    gate.releaseAll();
    ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }));
    EXPECT_FALSE(error);
    ASSERT_TRUE(output);
    EXPECT_EQ((*output)["title"], Value("kept"));
    const Array* sections = (*output)["questions"].array();
    ASSERT_TRUE(sections && !sections->empty());
    const Value& section = sections->front();
    EXPECT_EQ(section["sectionID"], Value(1));
    const Array* beans = section["questionBeanList"].array();
    ASSERT_TRUE(beans);
    ASSERT_EQ(beans->size(), 3u);
    EXPECT_EQ((*beans)[0], Value(question(1, Value(held + "missing.png"))));
    EXPECT_EQ((*beans)[1]["imageURL"], Value("/$Media$/quiz/b.png"));
    EXPECT_EQ((*beans)[2], Value(question(3, Value(""))));
    EXPECT_EQ(fileText("b.png"), "held b.png");
}

TEST_F(QuestionImagesTest, AnAssessmentWithoutQuestionsGoesOnAsItCame) {
    // The three shapes are no questions key, a null under it, and a list whose entry is text and
    // not a section. Each must still reach the completion, or a caller waiting on it would hang.
    for (const Dictionary& input : {Dictionary{{"assessmentID", 4}}, Dictionary{{"assessmentID", 5}, {"questions", nullptr}},
                                    Dictionary{{"assessmentID", 6}, {"questions", Array{Value("x")}}}}) {
        std::atomic<int> calls{0};
        std::optional<Dictionary> output;
        Service::fetchAssessmentQuestionImages(input, folder,
                                               [&](const std::optional<platform::Error>&, const std::optional<Dictionary>& a) {
                                                   output = a;
                                                   ++calls;
                                               });
        ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }));
        EXPECT_EQ(output, input);
    }
}

TEST_F(QuestionImagesTest, ProcessingReportsEveryAssessmentOrTheError) {
    struct Case {
        const char* name;
        Array assessments;
        bool failed;
        std::vector<std::int64_t> finished;  // sorted assessment IDs of the list
    };
    // In the first case the stray text is dropped and assessments 1 and 2 are reported. In the
    // second, the image of assessment 1 can be had, yet one dropped reply costs the whole list. In
    // the third nothing usable remains, which gives an empty list and no error.
    const std::vector<Case> cases{
        {"two assessments and a stray value",
         Array{Value(assessment(1, Array{question(1, Value(image("a.png")))})), Value("stray"),
               Value(assessment(2, Array{question(2, Value(""))}))},
         false,
         {1, 2}},
        {"one download fails",
         Array{Value(assessment(1, Array{question(1, Value(image("a.png")))})),
               Value(assessment(2, Array{question(2, Value(image("drop.png")))}))},
         true,
         {}},
        {"nothing to process", Array{Value(3)}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> calls{0};
        std::optional<platform::Error> error;
        std::optional<Array> list;
        Service::processAssessments(c.assessments, folder,
                                    [&](const std::optional<platform::Error>& e, const std::optional<Array>& l) {
                                        error = e;
                                        list = l;
                                        ++calls;
                                    });
        ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }));
        // The predicate is never true, so this is a plain pause. It gives a second completion time
        // to arrive, such as one from the other assessment after a failure, before the count is
        // checked.
        apitest::waitFor([] { return false; }, 0.2);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(error.has_value(), c.failed);
        EXPECT_EQ(list.has_value(), !c.failed);
        if (!list) continue;
        std::vector<std::int64_t> finished;
        // An entry without an ID counts as -1, which no case expects, so it fails the comparison.
        for (const Value& item : *list) finished.push_back(item["assessmentID"].integerValue().value_or(-1));
        // Sorted because the order in which assessments finish is not part of what is checked.
        std::sort(finished.begin(), finished.end());
        EXPECT_EQ(finished, c.finished);
    }
}

}  // namespace
}  // namespace assessmentsservicetest
