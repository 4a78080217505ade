#include <gtest/gtest.h>

#include "RecorderSupport.hpp"

namespace trackline::test {
namespace {

class ApplicationSwitchTest : public RecorderTest {
protected:
    static std::shared_ptr<const ApplicationInfo> app(const std::string& name) {
        return std::make_shared<ApplicationInfo>(name, name + "-id", "area", "7");
    }
    static std::vector<std::string> storedNames() {
        std::vector<std::string> names;
        for (const auto& stored : EventRecorder::applications()) names.push_back(stored->appName());
        return names;
    }
    static std::string appFolder(const std::string& name) { return AppFolder::rootFolder() + "/" + name; }
    // The console lines that start with the text, in order.
    std::vector<std::string> linesStartingWith(const std::string& start) {
        std::vector<std::string> found;
        for (const auto& line : console_.lines())
            if (line.starts_with("\"" + start)) found.push_back(line);
        return found;
    }
};

TEST_F(ApplicationSwitchTest, LeftoversGoInListOrderAndEmptyEarlierApplicationsAreForgotten) {
    make();
    record(3);
    recorder_->applicationChanged(app("Second"));
    // The first application's file is finished and sent as an earlier application's.
    ASSERT_TRUE(settled(1));
    auto uploads = endpoint_.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].fields.at("appName"), "TestApp");
    EXPECT_EQ(uploads[0].fields.at("appid"), "app-1");
    ASSERT_EQ(uploads[0].entries.size(), 1u);
    EXPECT_EQ(uploads[0].entries[0].bytes, "event-1jsonsplitevent-2jsonsplitevent-3jsonsplit");
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"TestApp", "Second"}));
    EXPECT_EQ(EventRecorder::currentApplication()->appName(), "Second");
    EXPECT_EQ(recorder_->appInfo()->appName(), "Second");

    record(2);  // into Second's folder
    console_.clear();
    recorder_->applicationChanged(app("Third"));
    ASSERT_TRUE(settled(2));
    uploads = endpoint_.uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[1].fields.at("appName"), "Second");
    EXPECT_EQ(linesStartingWith("calling upload for old app "),
              (std::vector<std::string>{"\"calling upload for old app TestApp\"\n",
                                        "\"calling upload for old app Second\"\n"}));
    // TestApp had nothing left: it is forgotten with its folder. Second still had an archive.
    EXPECT_EQ(linesStartingWith("Empty folder app name "), std::vector<std::string>{"\"Empty folder app name TestApp\"\n"});
    EXPECT_FALSE(fs::exists(appFolder("TestApp")));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Second", "Third"}));

    // Once its archive is accepted, the next switch forgets Second, and Third that recorded
    // nothing; the current one stays however empty.
    recorder_->applicationChanged(app("Fourth"));
    drain(recorder_->queue());
    drain(recorder_->queue());
    EXPECT_EQ(storedNames(), std::vector<std::string>{"Fourth"});
    EXPECT_FALSE(fs::exists(appFolder("Second")));
    EXPECT_FALSE(fs::exists(appFolder("Third")));
    EXPECT_TRUE(fs::exists(appFolder("Fourth") + "/Events"));
}

TEST_F(ApplicationSwitchTest, AnEarlierApplicationsFailedUploadKeepsItRemembered) {
    make();
    record(3);
    endpoint_.script(answer("[]"));
    recorder_->applicationChanged(app("Second"));
    ASSERT_TRUE(settled(1));
    recorder_->applicationChanged(app("Third"));
    ASSERT_TRUE(settled(2));
    // Sent again, and never forgotten while its files wait.
    EXPECT_EQ(endpoint_.uploads()[1].fields.at("appName"), "TestApp");
    EXPECT_EQ(endpoint_.uploads()[1].entries.at(0).bytes, "event-1jsonsplitevent-2jsonsplitevent-3jsonsplit");
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"TestApp", "Third"}));
}

TEST_F(ApplicationSwitchTest, AStartForAnotherApplicationFinishesTheLastOnesLogFile) {
    // The last run recorded for Earlier and ended with its log file in Events, a torn record last.
    EventRecorder::addApplication(*app("Earlier"));
    EventRecorder::setCurrentApplication(*app("Earlier"));
    writeText(appFolder("Earlier") + "/Events/01-01-2024T10-00-00-000.log", "e-1jsonsplite-2jsonsplite-3 torn");
    make();
    ASSERT_TRUE(settled(1));
    const auto uploads = endpoint_.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].fields.at("appName"), "Earlier");
    ASSERT_EQ(uploads[0].entries.size(), 1u);
    EXPECT_EQ(uploads[0].entries[0].bytes, "e-1jsonsplite-2jsonsplit");
    EXPECT_EQ(EventRecorder::currentApplication()->appName(), "TestApp");
}

}  // namespace
}  // namespace trackline::test
