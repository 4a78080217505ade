// File links from content pages: the target named relative to the page and kept inside its
// package or host, the name a download is kept under, the viewer's own download, and a package
// file copied into the temporary directory and offered through the open-in hook (anchored by
// device). Downloads over the local back end are in threads/FileLinkDownloadTest.cpp.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/web/ui/NUVContentViewerRole.hpp"
#include "Zova/web/ui/NUVFileLinkRequestHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

namespace fs = std::filesystem;
using zova::NUVFileLinkRequestHandler;
using zova::NUVWebContentScreens;

// The app's content viewer as the bridge sees it.
class FileLinkViewer : public platform::ViewController, public zova::NUVContentViewerRole {
public:
    void captureSpentTimeOnContentEvent() override {}
    bool isInteractivityLaunched() const override { return false; }
    void downloadFileLinkWithUrl(const platform::URL& url) override { downloads.push_back(url.absoluteString()); }
    std::vector<std::string> downloads;
};

struct FileLinkOffer {
    std::string fileURL;
    std::optional<platform::Rect> anchor;
    std::shared_ptr<platform::ViewController> presenter;
};

std::string fileLinkRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void fileLinkWrite(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(FileLinkTargetTest, TargetsStayInsideThePackageFolderOrOnThePagesHost) {
    struct Case {
        const char* page;
        const char* link;
        std::optional<std::string> target;
    };
    const std::vector<Case> cases = {
        {"file:///data/Package/index.html", "docs/guide.pdf", "file:///data/Package/docs/guide.pdf"},
        {"file:///data/Package/index.html", "./docs/./my guide.pdf", "file:///data/Package/docs/my%20guide.pdf"},
        {"file:///data/Package/index.html", "docs/../guide.pdf", "file:///data/Package/guide.pdf"},
        {"file:///data/Package/index.html", "/docs/guide.pdf", "file:///data/Package/docs/guide.pdf"},
        // Out of the package, or naming the folder itself.
        {"file:///data/Package/index.html", "../Other/secret.txt", std::nullopt},
        {"file:///data/Package/index.html", "docs/../../secret.txt", std::nullopt},
        {"file:///data/Package/index.html", "docs/..", std::nullopt},
        {"file:///data/Package/index.html", "", std::nullopt},
        // A web page: the page's query and fragment are not the file's; its host never changes.
        {"https://content.example.com/pkg/index.html?x=1#top", "docs/guide.pdf",
         "https://content.example.com/pkg/docs/guide.pdf"},
        {"https://content.example.com/pkg/index.html", "../shared/file.pdf", "https://content.example.com/shared/file.pdf"},
        {"https://content.example.com/pkg/index.html", "//other.example/x.pdf",
         "https://content.example.com/pkg/other.example/x.pdf"},
        {"https://content.example.com/pkg/index.html", "../../x.pdf", std::nullopt},
        // Pages of other kinds name no file.
        {"zova://launch/index.html", "docs/guide.pdf", std::nullopt},
        {"about:blank", "docs/guide.pdf", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " + " + c.link);
        auto target = NUVFileLinkRequestHandler::targetURL(*platform::URL::parse(c.page), c.link);
        ASSERT_EQ(target.has_value(), c.target.has_value()) << (target ? target->absoluteString() : "none");
        if (target) {
            EXPECT_EQ(target->absoluteString(), *c.target);
        }
    }
}

TEST(FileLinkTargetTest, DownloadsAreKeptUnderAPlainNameInTheTemporaryDirectory) {
    platform::TemporaryContainer container;
    const std::string tmp = platform::AppContainer::temporaryPath() + "/";
    const auto url = *platform::URL::parse("https://content.example.com/pkg/docs/guide.pdf");
    const auto bare = *platform::URL::parse("https://content.example.com/");
    struct Case {
        std::optional<std::string> suggested;
        platform::URL url;
        std::optional<std::string> name;
    };
    const std::vector<Case> cases = {
        {"Report 2024.pdf", url, "Report 2024.pdf"},
        {"../../etc/passwd", url, "passwd"},
        {"a\\b.pdf", url, "b.pdf"},
        {"..", url, "guide.pdf"},
        {".", url, "guide.pdf"},
        {"docs/", url, "guide.pdf"},
        {"", url, "guide.pdf"},
        {std::nullopt, url, "guide.pdf"},
        {"bad\nname.pdf", url, "guide.pdf"},
        {"..", bare, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suggested.value_or("(none)"));
        auto path = NUVFileLinkRequestHandler::destinationPath(c.suggested, c.url);
        ASSERT_EQ(path.has_value(), c.name.has_value()) << path.value_or("none");
        if (path) {
            EXPECT_EQ(*path, tmp + *c.name);
        }
    }
}

class FileLinkTest : public zovatest::WebTest {
protected:
    void SetUp() override {
        zovatest::WebTest::SetUp();
        packageFolder = container.path() + "/Documents/Package";
        NUVWebContentScreens::openInMenuHook().install(
            [this](const platform::URL& fileURL, const std::optional<platform::Rect>& anchor,
                   const std::shared_ptr<platform::ViewController>& presenter) {
                offers.push_back({fileURL.absoluteString(), anchor, presenter});
            });
    }
    void TearDown() override {
        NUVWebContentScreens::resetForTesting();
        host.reset();
        zovatest::WebTest::TearDown();
    }

    void showHost(std::shared_ptr<platform::ViewController> screen) {
        host = std::move(screen);
        window->setRootViewController(host);
        driver->runUntilIdle();
        host->view()->addSubview(web);
        driver->runUntilIdle();
    }
    void showPackagePage() { loadFinishedPage(packageFolder + "/index.html"); }
    // The page's call as the dispatcher gets it, the payload encoded twice as the page sends it.
    void send(const std::string& json) {
        const std::string once = platform::percentEncode(json, platform::URLCharacterSet::PathSegment);
        const std::string twice = platform::percentEncode(once, platform::URLCharacterSet::PathSegment);
        zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
            platform::URLRequest(*platform::URL::parse("file:///zova/handleFileLink/" + twice)),
            std::shared_ptr<zova::NUVLearnAssetUserData>(), std::nullopt, web, host);
        driver->runUntilIdle();
    }
    std::string temporaryFile(const std::string& name) { return platform::AppContainer::temporaryPath() + "/" + name; }

    std::string packageFolder;
    std::shared_ptr<platform::ViewController> host;
    std::vector<FileLinkOffer> offers;
};

// Inside the content viewer the link goes to the viewer's own download; a payload without a text
// "url", one that does not read, or a link out of the package does nothing.
TEST_F(FileLinkTest, InsideTheViewerTheLinkGoesToItsOwnDownload) {
    auto viewer = std::make_shared<FileLinkViewer>();
    showHost(viewer);
    showPackagePage();
    send(R"({"url":"docs/guide.pdf"})");
    EXPECT_EQ(viewer->downloads, std::vector<std::string>{"file://" + packageFolder + "/docs/guide.pdf"});

    viewer->downloads.clear();
    for (const char* payload : {R"({})", R"({"url":null})", R"({"url":7})", R"(["docs/guide.pdf"])", "{\"url\":",
                                R"({"url":"../../secure/keys"})"}) {
        SCOPED_TRACE(payload);
        send(payload);
    }
    EXPECT_TRUE(viewer->downloads.empty());
    EXPECT_TRUE(offers.empty());
}

// Elsewhere a package file is copied into the temporary directory, replacing a file of that name,
// and offered over the host: anchored below the bar on a tablet, from the host's view on a phone.
TEST_F(FileLinkTest, APackageFileIsCopiedAndOfferedAnchoredByDevice) {
    fileLinkWrite(packageFolder + "/docs/guide.pdf", "%PDF-1.4 the guide");
    showHost(std::make_shared<platform::ViewController>());
    showPackagePage();
    struct Case {
        const char* name;
        bool tablet;
        bool statusBarHidden;
    };
    const std::vector<Case> cases = {{"phone", false, false}, {"tablet", true, false}, {"tablet without status bar", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->applyProfile(c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        app->setStatusBarHidden(c.statusBarHidden);
        driver->runUntilIdle();
        fileLinkWrite(temporaryFile("guide.pdf"), "an older download");
        offers.clear();

        send(R"({"url":"docs/guide.pdf"})");

        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0].fileURL, platform::URL::fileURL(temporaryFile("guide.pdf")).absoluteString());
        EXPECT_EQ(offers[0].presenter, host);
        EXPECT_EQ(fileLinkRead(temporaryFile("guide.pdf")), "%PDF-1.4 the guide");
        if (!c.tablet) {
            EXPECT_FALSE(offers[0].anchor);
            continue;
        }
        ASSERT_TRUE(offers[0].anchor);
        const platform::Rect screen = app->screenBounds();
        const double bar = app->profile().statusBarHeight(platform::InterfaceOrientation::Portrait);
        const double y = c.statusBarHidden ? 66 : (bar + 44) * 1.5;
        EXPECT_EQ(*offers[0].anchor, platform::Rect(screen.width() / 2, y, screen.width() / 2, 1));
    }
    // The package itself is untouched.
    EXPECT_EQ(fileLinkRead(packageFolder + "/docs/guide.pdf"), "%PDF-1.4 the guide");
}

// A file that is not there, a folder, or a link inside the package pointing out of it is never
// copied or offered; without the hook nothing is shown and one "web" line says so.
TEST_F(FileLinkTest, OnlyAPlainPackageFileIsOffered) {
    fileLinkWrite(container.path() + "/Library/secret.txt", "not for pages");
    fileLinkWrite(packageFolder + "/docs/guide.pdf", "%PDF-1.4 the guide");
    fs::create_directories(packageFolder + "/docs/folder");
    fs::create_symlink(container.path() + "/Library/secret.txt", packageFolder + "/docs/link.txt");
    showHost(std::make_shared<platform::ViewController>());
    showPackagePage();

    for (const char* link : {"docs/missing.pdf", "docs/folder", "docs/link.txt"}) {
        SCOPED_TRACE(link);
        send(std::string(R"({"url":")") + link + "\"}");
    }
    EXPECT_TRUE(offers.empty());
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporaryFile("link.txt"))));
    EXPECT_FALSE(fs::exists(temporaryFile("missing.pdf")));
    EXPECT_FALSE(fs::exists(temporaryFile("folder")));

    NUVWebContentScreens::openInMenuHook().reset();
    platform::LogCapture log;
    send(R"({"url":"docs/guide.pdf"})");
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].category, "web");
    EXPECT_TRUE(offers.empty());
}

}  // namespace
