// A web page's file link downloaded from the local back end: kept in the temporary directory under
// the last component of the name the server suggests (else the URL's), replacing a file of that
// name, and offered through the open-in hook on the main thread only after the download succeeded.
// The download finishes on the HTTP completion queue.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/web/ui/NUVFileLinkRequestHandler.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/FileLinkRoutes.hpp"

namespace {

namespace fs = std::filesystem;
using zova::NUVWebContentScreens;

std::string fileLinkDownloadRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FileLinkDownloadTest : public apitest::ApiTest {
protected:
    struct Offer {
        std::string path;
        bool onMain = false;
        bool hadAnchor = false;
        std::shared_ptr<platform::ViewController> presenter;
        std::string contentWhenOffered;
    };

    void SetUp() override {
        ApiTest::SetUp();
        NUVWebContentScreens::openInMenuHook().install(
            [this](const platform::URL& fileURL, const std::optional<platform::Rect>& anchor,
                   const std::shared_ptr<platform::ViewController>& presenter) {
                offers.push_back({fileURL.path(), platform::isMainThread(), anchor.has_value(), presenter,
                                  fileLinkDownloadRead(fileURL.path())});
            });
        host = std::make_shared<platform::ViewController>();
        web = platform::WebView::make({{0, 0}, {375, 600}});
        // The page on the back end's host; the engine commits it as the app's view would.
        web->load(platform::URLRequest(*platform::URL::parse(backend().baseURL() + "/pkg/index.html")));
        settle();
        ASSERT_TRUE(engine.engine().commit(*web));
        ASSERT_TRUE(engine.engine().finish(*web));
        settle();
        ASSERT_TRUE(web->url());
    }
    void TearDown() override {
        NUVWebContentScreens::resetForTesting();
        for (const auto& name : {"guide.pdf", "Guide 2024.pdf"}) (void)fs::remove(temporaryFile(name));
        web.reset();
        host.reset();
        ApiTest::TearDown();
    }

    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    static std::string temporaryFile(const std::string& name) {
        return platform::AppContainer::temporaryPath() + "/" + name;
    }
    void send(const std::string& json) {
        const std::string once = platform::percentEncode(json, platform::URLCharacterSet::PathSegment);
        zova::NUVFileLinkRequestHandler::handleFileLinkOpenRequest(
            platform::URLRequest(*platform::URL::parse("file:///zova/handleFileLink/" +
                                                       platform::percentEncode(once, platform::URLCharacterSet::PathSegment))),
            web, 2007, 2007, host, true, std::nullopt);
    }
    // Until the download has finished and whatever it handed the main queue has run.
    void waitForDownload() {
        ASSERT_TRUE(apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
        settle();
    }

    platform::ScriptedWebEngine::Installation engine;
    zovatest::FileLinkRoutes files{backend()};
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<platform::WebView> web;
    std::vector<Offer> offers;
};

TEST_F(FileLinkDownloadTest, TheFileIsKeptUnderTheSuggestedNameAndOfferedAfterwards) {
    struct Case {
        const char* suggested;
        const char* kept;
    };
    // A suggestion naming folders keeps only its last component; none falls back to the URL's.
    const std::vector<Case> cases = {{"../../Guide 2024.pdf", "Guide 2024.pdf"}, {"", "guide.pdf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suggested);
        offers.clear();
        backend().clearRequests();
        std::ofstream(temporaryFile(c.kept)) << "an older download";
        files.serve("/pkg/docs/guide.pdf", "%PDF-1.4 fresh", c.suggested);

        send(R"({"url":"docs/guide.pdf"})");
        EXPECT_TRUE(offers.empty()) << "offered before the download ended";
        waitForDownload();

        ASSERT_EQ(requestsTo("/pkg/docs/guide.pdf").size(), 1u);
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0].path, temporaryFile(c.kept));
        EXPECT_EQ(offers[0].contentWhenOffered, "%PDF-1.4 fresh");
        EXPECT_TRUE(offers[0].onMain);
        EXPECT_FALSE(offers[0].hadAnchor);  // a phone: the host's whole view
        EXPECT_EQ(offers[0].presenter, host);
        EXPECT_FALSE(fs::exists(platform::AppContainer::temporaryPath() + "/../Guide 2024.pdf"));
    }
}

TEST_F(FileLinkDownloadTest, AFailedDownloadOffersNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"server error", [this] { files.refuse("/pkg/docs/guide.pdf", 500); }},
        {"not found", [this] { files.refuse("/pkg/docs/guide.pdf", 404); }},
        {"dropped connection", [this] { files.drop("/pkg/docs/guide.pdf"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        send(R"({"url":"docs/guide.pdf"})");
        waitForDownload();
        EXPECT_TRUE(offers.empty());
        EXPECT_FALSE(fs::exists(temporaryFile("guide.pdf")));
    }
}

// A host gone before the download ends is not presented on; nothing is left waiting.
TEST_F(FileLinkDownloadTest, AHostGoneMeanwhileHearsNothing) {
    files.serve("/pkg/docs/guide.pdf", "%PDF-1.4 fresh", "guide.pdf");
    send(R"({"url":"docs/guide.pdf"})");
    host.reset();
    waitForDownload();
    EXPECT_TRUE(offers.empty());
}

}  // namespace
