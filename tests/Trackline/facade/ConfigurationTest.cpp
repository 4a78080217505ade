#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/foundation/PropertyList.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/files/Environment.hpp"
#include "Trackline/files/UploadConfiguration.hpp"

namespace trackline {
namespace {

// Follows the host directly in a built path, so it has to begin with a slash.
const std::string uploadFiles =
    "/pmx/tracklineServer/businessareas/utilities/subjectareas/tracklineServer/proxy/tracklineUploadFiles";

TEST(UploadConfigurationTest, MinimumsAndLimits) {
    struct Case {
        std::int64_t seconds, events;
        double expectedSeconds;
        std::int64_t expectedEvents;
    };
    // Each number is raised to 10 on its own: 5 and 3 both become 10, negative values do too, and
    // 10 and 11 show that the minimum itself and anything above it are kept.
    const Case cases[] = {{5, 3, 10, 10}, {10, 10, 10, 10}, {600, 50, 600, 50}, {-5, -3, 10, 10}, {11, 11, 11, 11}};
    for (const auto& c : cases) {
        const UploadConfiguration configuration(c.seconds, c.events);
        EXPECT_EQ(configuration.frequency(), Repeater::Interval::seconds(c.expectedSeconds)) << c.seconds;
        EXPECT_EQ(configuration.eventsCount(), c.expectedEvents) << c.events;
        // This is 10 * 1024 * 1024 bytes. It does not depend on the constructor's arguments and is
        // twice what the default object uses.
        EXPECT_EQ(configuration.fileSize(), Size::bytes(10485760));
        EXPECT_EQ(configuration.storageSize(), Size::bytes(10485760));
        EXPECT_EQ(configuration.uploadPath(), std::nullopt);
    }
}

TEST(UploadConfigurationTest, OneDefaultObject) {
    const auto first = UploadConfiguration::defaultConfiguration();
    EXPECT_EQ(first, UploadConfiguration::defaultConfiguration());
    EXPECT_EQ(first, Trackline::shared().uploadConfiguration());
    // Half an hour, well above the minimum of 10 seconds, while the default event count sits
    // exactly on its minimum.
    EXPECT_EQ(first->frequency(), Repeater::Interval::seconds(1800));
    EXPECT_EQ(first->eventsCount(), 10);
    EXPECT_EQ(first->fileSize(), Size::bytes(5242880));
    EXPECT_EQ(first->storageSize(), Size::bytes(5242880));
    // No test sets an endpoint on the facade's environment before this first use.
    EXPECT_EQ(first->uploadPath(), "no such path");
    EXPECT_TRUE(UploadConfiguration::testUploadPath().starts_with("https://"));
}

// 0 and 2 are the ends of the valid range and -1 and 3 lie just outside it, where the result is
// empty. The key is the name a stage has in the property list.
TEST(EndpointTest, RawValues) {
    EXPECT_EQ(endpoint(0), Endpoint::dev);
    EXPECT_EQ(endpoint(2), Endpoint::prod);
    EXPECT_EQ(endpoint(3), std::nullopt);
    EXPECT_EQ(endpoint(-1), std::nullopt);
    EXPECT_EQ(key(Endpoint::uat), "uat");
}

// Points the framework at a folder of its own for the property list.
class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs at the same time, and tests within one run,
        // out of each other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("trackline-env-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        Environment::setResourceFolder(folder_.string());
    }
    void TearDown() override {
        // Cleared before the folder is deleted, so the shared setting does not go on naming a
        // folder that is gone.
        Environment::setResourceFolder(std::nullopt);
        std::filesystem::remove_all(folder_);
    }
    void writeList(const platform::Value& contents) {
        // A failed ASSERT leaves only this helper, so the calling test would carry on with the
        // list it had before.
        ASSERT_TRUE(platform::PropertyList::writeFile(plist(), contents, platform::PropertyList::Format::XML));
    }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before an endpoint is set. Opening it replaces an earlier list.
    void writeRaw(const std::string& text) { std::ofstream(plist()) << text; }
    std::string plist() const { return (folder_ / "Environment.plist").string(); }

    std::filesystem::path folder_;
};

TEST_F(EnvironmentTest, EndpointsBuildTheUploadPath) {
    writeList(platform::Dictionary{{"uploadBases", platform::Dictionary{{"prod", "p.example:8443"}, {"dev", "d.example"}}},
                                   {"other", 1}});
    Environment environment;
    EXPECT_EQ(environment.uploadPath(), "no such path");
    EXPECT_EQ(environment.endpoint(), std::nullopt);

    environment.setEndpoint(Endpoint::prod);
    EXPECT_EQ(environment.uploadPath(), "https://p.example:8443" + uploadFiles);
    // The whole list is kept, including entries that play no part in the path: "uploadBases" and
    // "other" make 2.
    EXPECT_EQ(environment.environmentDict()->size(), 2u);
    environment.setEndpoint(Endpoint::uat);  // no host for uat: the path stays
    EXPECT_EQ(environment.endpoint(), Endpoint::uat);
    EXPECT_EQ(environment.uploadPath(), "https://p.example:8443" + uploadFiles);

    // A path set by hand survives clearing the endpoint, but the next endpoint that has a host
    // replaces it.
    environment.setUploadPath("https://by.hand/");
    environment.setEndpoint(std::nullopt);
    EXPECT_EQ(environment.uploadPath(), "https://by.hand/");
    environment.setEndpoint(Endpoint::dev);
    EXPECT_EQ(environment.uploadPath(), "https://d.example" + uploadFiles);
}

TEST_F(EnvironmentTest, UnusableListsKeepThePath) {
    Environment environment;
    environment.setEndpoint(Endpoint::prod);  // no list at all
    EXPECT_EQ(environment.uploadPath(), "no such path");
    EXPECT_EQ(environment.environmentDict(), std::nullopt);

    // The list appears after the environment was made and after prod was already set. Setting the
    // same endpoint again is enough to pick it up, so the file is read on each such call.
    writeList(platform::Dictionary{{"uploadBases", platform::Dictionary{{"prod", "p.example"}}}});
    environment.setEndpoint(Endpoint::prod);
    const auto good = "https://p.example" + uploadFiles;
    ASSERT_EQ(environment.uploadPath(), good);

    // A list that is no dictionary at its top level empties environmentDict, while the path built
    // earlier stays in use.
    writeList(platform::Array{"not", "a dictionary"});
    environment.setEndpoint(Endpoint::prod);
    EXPECT_EQ(environment.uploadPath(), good);
    EXPECT_EQ(environment.environmentDict(), std::nullopt);

    writeRaw("garbage");
    environment.setEndpoint(Endpoint::prod);
    EXPECT_EQ(environment.uploadPath(), good);
    EXPECT_EQ(environment.environmentDict(), std::nullopt);

    // These are proper dictionaries that lead to no host: no "uploadBases", an empty one, a host
    // that is a number, and a text where a dictionary is needed. Unlike the lists above, they
    // leave environmentDict filled.
    const platform::Dictionary withoutKey[] = {
        {{"other", "x"}},
        {{"uploadBases", platform::Dictionary{}}},
        {{"uploadBases", platform::Dictionary{{"prod", 7}}}},
        {{"uploadBases", "prod"}},
    };
    for (const auto& contents : withoutKey) {
        writeList(contents);
        environment.setEndpoint(Endpoint::prod);
        EXPECT_EQ(environment.uploadPath(), good);
        EXPECT_TRUE(environment.environmentDict());
    }
}

TEST(ShippedEnvironmentTest, ListBesideTheLibraryNamesEveryStage) {
    Environment environment;
    for (auto stage : {Endpoint::dev, Endpoint::uat, Endpoint::prod}) {
        // Reset for each stage; otherwise a stage missing from the list would pass with the path
        // left by the one before it.
        environment.setUploadPath("unset");
        environment.setEndpoint(stage);
        EXPECT_TRUE(environment.uploadPath().starts_with("https://")) << key(stage);
        EXPECT_TRUE(environment.uploadPath().ends_with(uploadFiles));
    }
}

}  // namespace
}  // namespace trackline
