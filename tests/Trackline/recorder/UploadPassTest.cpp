/*
 * Drives whole upload passes of a recorder against a local collection endpoint and checks which
 * log files survive the answer, what reaches the console and what is sent. The fixture leaves two
 * files waiting, one in the upload folder and one still in the events folder, and one more event
 * starts the pass. Where a test scripts a reply or holds it back, it does so before that event,
 * then waits with settled before looking at the folders. The expected name and text of the current
 * file live in the fixture, so a test that loops refreshes them after recording new events.
 */
#include <gtest/gtest.h>

#include <future>

#include "Platform/foundation/JSON.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "RecorderSupport.hpp"

namespace trackline::test {
namespace {

// Calls that pass {Earlier, current_} to kept rely on this name sorting before the current file's.
constexpr const char* Earlier = "01-01-2024T10-00-00-000.log";
constexpr const char* EarlierText = "old-1jsonsplitold-2jsonsplit";

// A recorder whose Upload holds an earlier finished file; ten events fill the current one and the
// eleventh sends both in one archive.
class UploadPassTest : public RecorderTest {
protected:
    // The order matters: the earlier file has to exist, and the clock has to be past its creation,
    // before record makes the current log file. The text read at the end holds ten records;
    // sendPass adds the eleventh.
    void SetUp() override {
        RecorderTest::SetUp();
        writeText(upload() + "/" + Earlier, EarlierText);
        afterEarlier();
        make();
        record(10);
        current_ = namesIn(events()).at(0);
        currentText_ = readText(events() + "/" + current_);
    }
    // Lets the file clock move past the earlier file's creation, so that the log file made next
    // is the newer of the two.
    void afterEarlier() {
        // The probe lies outside the upload folder, so it does not join the archive. writeNewer
        // remakes it until its creation time passes the earlier file's, and a file made after that
        // is at least as late as the probe.
        const auto probe = container_.path() + "/probe";
        writeNewer(probe, "", upload() + "/" + Earlier);
        fs::remove(probe);
    }
    // The expected text is extended first because record advances recorded_. After set-up
    // recorded_ is 10, so "event-11jsonsplit" is appended and then event-11 is recorded.
    void sendPass() {
        currentText_ += "event-" + std::to_string(recorded_ + 1) + "jsonsplit";
        record(1);
    }
    // Builds the same "name=text;" form as folderText, which lists names sorted, so the names have
    // to come in sorted order. A name other than Earlier is taken to be the current file.
    std::string kept(const std::vector<std::string>& names) {
        std::string text;
        for (const auto& name : names) text += name + "=" + (name == Earlier ? EarlierText : currentText_) + ";";
        return text;
    }

    std::string current_, currentText_;
};

TEST_F(UploadPassTest, EachAnswerDeletesOrKeepsTheArchivesFiles) {
    struct Case {
        const char* what;
        BackendReply reply;
        bool keptBoth;  // else the names below
        std::vector<std::string> keptNames;
        // The transport tries a dropped reused connection once more on a new one.
        std::size_t times = 1;
    };
    BackendReply dropped;
    dropped.ending = BackendReply::Ending::Drop;
    // Replaced below: the current file's name is known once the fixture has run.
    const std::string current = "CURRENT";
    // Both files go when the reply reports success without failures. With both lists present only
    // the named failure stays; a failure list alone keeps both files, even though "x" names
    // neither of them.
    const Case cases[] = {
        {"accepted", accepted(), false, {}},
        {"accepted, an empty failure list", answer(R"([{"statusCode":"1","failure":[]}])"), false, {}},
        {"a failure list and a success list",
         answer(R"([{"statusCode":"1","failure":["CURRENT"],"success":[")" + std::string(Earlier) + R"("]}])"), false,
         {current}},
        {"a failure list without a success list", answer(R"([{"statusCode":"1","failure":["x"]}])"), true, {}},
        {"an empty result list", answer("[]"), true, {}},
        {"datas empty", BackendReply::json(R"({"datas":[]})"), true, {}},
        {"datas an object", BackendReply::json(R"({"datas":{}})"), true, {}},
        {"an HTML error page", BackendReply::text("<html>500</html>", "text/html", 500), true, {}},
        {"a dropped connection", dropped, true, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names = c.keptNames;
        for (auto& name : names)
            if (name == current) name = current_;
        if (c.keptBoth) names = {Earlier, current_};
        // kept writes the names in the order given, while folderText sorts them.
        std::sort(names.begin(), names.end());

        auto reply = c.reply;
        const auto at = reply.body.find("CURRENT");
        if (at != std::string::npos) reply.body.replace(at, 7, current_);
        // Replies leave the script only when a request takes them. An unused second copy would
        // answer the next round, so a row with times above 1 belongs at the end of the table.
        for (std::size_t i = 0; i < c.times; ++i) endpoint_.script(reply);
        // Requests add up over the rounds, so the count to wait for is relative: 1 in the first
        // round, 2 in the second.
        const auto before = endpoint_.server().requests().size();
        sendPass();
        ASSERT_TRUE(settled(before + 1));
        EXPECT_LE(endpoint_.server().requests().size(), before + c.times);
        const auto sent = endpoint_.uploads().back();
        ASSERT_EQ(sent.entries.size(), 2u);
        EXPECT_EQ(sent.entries[0].name, current_);  // newest first
        EXPECT_EQ(sent.entries[1].name, Earlier);
        EXPECT_EQ(sent.entries[1].bytes, EarlierText);
        EXPECT_EQ(namesIn(backup()), std::vector<std::string>{});
        EXPECT_EQ(folderText(upload()), kept(names));
        // The count is not reset between rounds, so 1 here means that none of the replies so far
        // made the recorder ask for credentials again.
        EXPECT_EQ(handlerCalls(), 1);

        // The next round starts from the same two files.
        for (const auto& name : namesIn(upload())) fs::remove(upload() + "/" + name);
        // Files kept by the last answer were removed just before, or the next archive would hold
        // more than two entries. The earlier file is made anew, so the clock has to pass its
        // creation again to keep the newest-first order.
        writeText(upload() + "/" + Earlier, EarlierText);
        afterEarlier();
        record(10);
        current_ = namesIn(events()).at(0);
        currentText_ = readText(events() + "/" + current_);
    }
}

// The console lines of a pass, in debug form, read back as their texts.
TEST_F(UploadPassTest, ThePassSaysWhatItSendsButNeverTheToken) {
    console_.clear();
    sendPass();
    ASSERT_TRUE(settled(1));
    std::vector<std::string> texts;
    for (const auto& line : console_.lines()) {
        EXPECT_EQ(line.find("token-u1"), std::string::npos) << line;
        EXPECT_EQ(line.find("cookie"), std::string::npos) << line;
        // The line's last character is cut off before parsing; lines that do not parse to a text
        // are left out of the order check.
        const auto text = platform::JSON::parse(std::string_view(line).substr(0, line.size() - 1), nullptr, true);
        if (text && text->isText()) texts.push_back(*text->text());
    }
    const auto at = [&](const std::string& start) {
        return std::find_if(texts.begin(), texts.end(), [&](const std::string& text) { return text.starts_with(start); });
    };
    const auto uploading = at("Uploading logs for applicaton TestApp");
    const auto begin = at("************************************Request Info Begin");
    const auto url = at("url is: ");
    const auto fields = at("Body parameters: ");
    const auto end = at("************************************Request Info End *");
    const auto code = at("Reponse Code is: ");
    ASSERT_NE(code, texts.end());
    // A text that was not found is texts.end(), which is less than no other iterator here. With
    // code known to be found, the strict chain therefore also proves that the other five were
    // logged.
    EXPECT_TRUE(uploading < begin && begin < url && url < fields && fields < end && end < code);
    EXPECT_EQ(*url, "url is: " + endpoint_.url());
    EXPECT_EQ(*code, "Reponse Code is: 10000000");
    // 17 is the length of "Body parameters: ", so the rest is the printed dictionary.
    const auto shown = platform::JSON::parse(fields->substr(17));
    ASSERT_TRUE(shown && shown->isDictionary());
    EXPECT_FALSE(shown->dictionary()->contains("authtoken"));
    EXPECT_EQ((*shown)["userId"], platform::Value("u1"));
    EXPECT_EQ((*shown)["appName"], platform::Value("TestApp"));
    EXPECT_EQ((*shown)["delimeter"], platform::Value("jsonsplit"));
    // The field itself still goes out.
    EXPECT_EQ(endpoint_.uploads().at(0).fields.at("authtoken"), "token-u1");
}

TEST_F(UploadPassTest, RefusedCredentialsKeepTheFilesAndAskAgain) {
    for (const char* code : {"10000002", "10000003", "10000008"}) {
        SCOPED_TRACE(code);
        // Read anew for each code, since the handler's total carries on through the loop and one
        // further call is expected per refusal.
        const int calls = handlerCalls();
        endpoint_.script(answer(R"([{"statusCode":")" + std::string(code) + R"("}])"));
        const auto before = endpoint_.server().requests().size();
        sendPass();
        ASSERT_TRUE(settled(before + 1));
        EXPECT_TRUE(eventually([&] { return handlerCalls() == calls + 1; }));
        EXPECT_EQ(namesIn(backup()), std::vector<std::string>{});
        EXPECT_EQ(folderText(upload()), kept({Earlier, current_}));
        // Not sent again until the next trigger.
        EXPECT_EQ(endpoint_.server().requests().size(), before + 1);
        for (const auto& name : namesIn(upload())) fs::remove(upload() + "/" + name);
        writeText(upload() + "/" + Earlier, EarlierText);
        afterEarlier();
        record(10);
        current_ = namesIn(events()).at(0);
        currentText_ = readText(events() + "/" + current_);
    }
    // The handler returned the same user each time, which is why the files were kept; the next
    // test changes the user.
    EXPECT_EQ(platform::UserDefaults::standard().string(EventRecorder::UserKey), "u1");
}

TEST_F(UploadPassTest, ANewUsersCredentialsWipeTheOldUsersFiles) {
    setUser("u2");
    endpoint_.script(answer(R"([{"statusCode":"10000003"}])"));
    sendPass();
    ASSERT_TRUE(settled(1));
    ASSERT_TRUE(eventually([&] { return platform::UserDefaults::standard().string(EventRecorder::UserKey) == "u2"; }));
    EXPECT_EQ(namesIn(upload()), std::vector<std::string>{});
    EXPECT_EQ(namesIn(backup()), std::vector<std::string>{});
    // The folders are there again at once: the next events are kept, and go with the new token.
    record(11);
    ASSERT_TRUE(settled(2));
    const auto sent = endpoint_.uploads().back();
    EXPECT_EQ(sent.cookie, "token-u2");
    EXPECT_EQ(sent.fields.at("userId"), "u2");
    ASSERT_EQ(sent.entries.size(), 1u);
    // Event 11 went with the wiped files, so this file starts at 12: ten events fill it and the
    // eleventh, 22, triggers the pass.
    EXPECT_EQ(sent.entries[0].bytes, "event-12jsonsplitevent-13jsonsplitevent-14jsonsplitevent-15jsonsplitevent-16"
                                     "jsonsplitevent-17jsonsplitevent-18jsonsplitevent-19jsonsplitevent-20jsonspli"
                                     "tevent-21jsonsplitevent-22jsonsplit");
}

TEST_F(UploadPassTest, AnArchiveUnderWayIsNotSentAgain) {
    // If an assertion ends the test early, destroying the promise also makes the future ready, so
    // the endpoint's waiting handler is let go before TearDown.
    std::promise<void> release;
    auto released = release.get_future().share();
    endpoint_.holdAnswers(released);
    sendPass();
    ASSERT_TRUE(endpoint_.server().waitForRequests(1, 10));
    record(11);  // a second pass while the first archive is still under way
    ASSERT_TRUE(endpoint_.server().waitForRequests(2, 10));
    drain(recorder_->queue());
    EXPECT_EQ(recorder_->uploadManager()->uploadsInProgress().size(), 2u);
    release.set_value();
    ASSERT_TRUE(settled(2));
    const auto uploads = endpoint_.uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_NE(uploads[0].fileName, uploads[1].fileName);
    // Answered in either order: the first archive (both files) and the second (the new one).
    EXPECT_EQ(uploads[0].entries.size() + uploads[1].entries.size(), 3u);
    EXPECT_EQ(namesIn(backup()), std::vector<std::string>{});
    EXPECT_EQ(namesIn(upload()), std::vector<std::string>{});
}

TEST_F(UploadPassTest, ASwitchLeavesAnArchiveUnderWayToItsAnswer) {
    std::promise<void> release;
    endpoint_.holdAnswers(release.get_future().share());
    sendPass();
    ASSERT_TRUE(endpoint_.server().waitForRequests(1, 10));
    // The earlier application's writer and pass come while the archive is still under way.
    recorder_->applicationChanged(std::make_shared<ApplicationInfo>("Other", "o", "area", "7"));
    drain(recorder_->queue());
    drain(recorder_->queue());
    EXPECT_EQ(endpoint_.server().requests().size(), 1u);
    // The folders checked are still TestApp's, since the fixture's folder_ does not follow the
    // switch. The single backup entry stays until the answer, and the empty upload folder shows
    // that its files were not put back for another pass.
    EXPECT_EQ(namesIn(backup()).size(), 1u);
    EXPECT_EQ(namesIn(upload()), std::vector<std::string>{});
    release.set_value();
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(endpoint_.server().requests().size(), 1u);
    EXPECT_EQ(namesIn(backup()), std::vector<std::string>{});
    EXPECT_EQ(namesIn(upload()), std::vector<std::string>{});
}

}  // namespace
}  // namespace trackline::test
