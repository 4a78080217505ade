// What the content viewer reaches on the demo tenant, through the app's own services: an asset's
// address by its content type, the viewer's page unpacked with the files it links to, and the
// content log.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/net/HTTPCookie.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/net/URLSession.hpp"
#include "Zova/api/NUVContentLogNetworkService.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/SourceTree.hpp"
#include "tools/backend/DemoTenant.hpp"
#include "tools/backend/core/FolderArchive.hpp"

namespace demotenantviewertest {
namespace {

// One plain request over the platform's session, to its end.
struct Fetched {
    // Stays 0 when the request ends without a response, so it can't be mistaken for a real status.
    int status = 0;
    std::string body;
    platform::HTTPHeaderFields headers;
    std::optional<std::string> header(std::string_view name) const { return platform::headerValue(headers, name); }
};
// Sends one request and blocks until its completion has run. An empty body or token means that
// none is set on the request. The address must parse, since the result is dereferenced unchecked.
Fetched fetch(const std::string& address, const char* method = "GET", const std::string& body = "",
              const std::string& authToken = "") {
    platform::URLRequest request(*platform::URL::parse(address));
    request.httpMethod = method;
    if (!body.empty()) request.httpBody = platform::Data(body.begin(), body.end());
    if (!authToken.empty()) platform::setHeaderValue(request.allHTTPHeaderFields, "Auth-Token", authToken);
    Fetched fetched;
    std::atomic<bool> done{false};
    auto task = platform::URLSession::sharedSession()->dataTaskWithRequest(
        request, [&](const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>& response, const auto&) {
            fetched.body.assign(data.begin(), data.end());
            if (response) {
                fetched.status = response->statusCode;
                fetched.headers = response->allHeaderFields;
            }
            // Set last, after the fields are filled: the waiting thread reads them once it sees
            // the flag.
            done = true;
        });
    // A data task does nothing until it is resumed.
    task->resume();
    EXPECT_TRUE(apitest::waitFor([&] { return done.load(); })) << address;
    return fetched;
}
Fetched get(const std::string& address, const std::string& authToken = "") { return fetch(address, "GET", "", authToken); }
Fetched post(const std::string& address, const std::string& body, const std::string& authToken) {
    return fetch(address, "POST", body, authToken);
}

// Puts the tenant on the test backend and signs learner 1001 in with the tenant's own token, so
// the app's services are accepted without going through sign-in.
class DemoTenantViewerTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        tenant.install(backend());
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(1001, tenant.authToken()));
    }

    struct Address {
        std::optional<std::string> url;
        std::vector<platform::HTTPCookie> cookies;
        bool failed = false;
    };
    // Turns the service's two callbacks into one value. Either callback ends the wait: success
    // fills the address and its cookies, and failure sets only the flag and leaves url empty.
    Address fetchAddress(std::int64_t assetID) {
        Address address;
        std::atomic<bool> done{false};
        zova::NUVLearnNetworkService::fetchStreamURLForAsset(
            assetID,
            [&](const platform::URL& url, const std::vector<platform::HTTPCookie>& cookies) {
                address.url = url.absoluteString();
                address.cookies = cookies;
                done = true;
            },
            [&](const platform::Error&) {
                address.failed = true;
                done = true;
            });
        EXPECT_TRUE(apitest::waitFor([&] { return done.load(); }));
        return address;
    }
    zova::backend::DemoTenant tenant;
};

TEST_F(DemoTenantViewerTest, AnAssetsAddressFollowsItsContentType) {
    const std::string base = backend().baseURL();
    struct Case {
        std::int64_t assetID;
        const char* kind;
        std::optional<std::string> url;
    } cases[] = {
        {2008, "HTML with a page", base + "/content/2008/index.html"},
        {2001, "video", base + "/media/stream/2001.m3u8"},
        {2004, "audio", base + "/media/stream/2004.m3u8"},
        {2007, "training shell without a page", std::nullopt},
        {2006, "PDF", std::nullopt},
        {9999, "unknown", std::nullopt},
    };
    // A row without a url expects the failure callback, so url and failed must disagree in each
    // row. The cookie checks are skipped for those rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto address = fetchAddress(c.assetID);
        EXPECT_EQ(address.url, c.url);
        EXPECT_EQ(address.failed, !c.url);
        if (!c.url) continue;
        // The stream cookie comes with the address, for the page's (or the stream's) own loads.
        ASSERT_EQ(address.cookies.size(), 1u);
        EXPECT_EQ(address.cookies[0].name, "ZovaStream");
        // The value is tied to the asset: for 2008 it is "2008-demo".
        EXPECT_EQ(address.cookies[0].value, std::to_string(c.assetID) + "-demo");
        EXPECT_TRUE(address.cookies[0].httpOnly);
    }
}

TEST_F(DemoTenantViewerTest, ThePageIsServedUnpackedAndAsItsPackage) {
    // Every file of the page's folder where the page names it, and the folder's ZIP for a download.
    const std::string folder = zovatest::sourcePath("tools/backend/data/packages/viewer-page");
    // The names are read from the folder in the source tree, so a file added there is fetched
    // below without a change to this test. The three expected names also keep an empty listing
    // from passing unnoticed.
    const auto names = zova::backend::FolderArchive::entryNames(folder);
    for (const char* expected : {"index.html", "js/viewer.js", "css/viewer.css"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto reply = get(backend().baseURL() + "/content/2008/" + name);
        EXPECT_EQ(reply.status, 200);
        EXPECT_FALSE(reply.body.empty());
    }
    auto index = get(backend().baseURL() + "/content/2008/index.html");
    // Searching backwards from position 0 is a prefix test, so a charset after the type is
    // accepted.
    EXPECT_EQ(index.header("Content-Type").value_or("").rfind("text/html", 0), 0u);
    // The script is named by a relative path, which a browser resolves to
    // /content/2008/js/viewer.js, one of the addresses fetched above.
    EXPECT_NE(index.body.find("<script src=\"js/viewer.js\">"), std::string::npos);
    EXPECT_EQ(get(backend().baseURL() + "/content/2008/missing.html").status, 404);
    // 2007 is the asset without a page in the test above, so it has no page address here either.
    EXPECT_EQ(get(backend().baseURL() + "/content/2007/index.html").status, 404);
    // Only the folder's own files: nothing above it.
    EXPECT_EQ(get(backend().baseURL() + "/content/2008/%2E%2E/%2E%2E/tenant.json").status, 404);

    // The page's files above were fetched without a token, while the package is asked for with the
    // learner's.
    auto package = get(backend().baseURL() + "/NUVService/assets/download/2008", tenant.authToken());
    EXPECT_EQ(package.status, 200);
    // Compared byte for byte, which needs zip() to give the same bytes each time for the same
    // folder.
    EXPECT_EQ(package.body, zova::backend::FolderArchive::zip(folder));
}

TEST_F(DemoTenantViewerTest, TheLinkedFilesNameThemselves) {
    auto checklist = get(backend().baseURL() + "/content/files/store-checklist.pdf");
    EXPECT_EQ(checklist.status, 200);
    EXPECT_EQ(checklist.header("Content-Type"), "application/pdf");
    // The name offered for saving differs from the one in the address, and is quoted because it
    // contains a space.
    EXPECT_EQ(checklist.header("Content-Disposition"), "attachment; filename=\"Store Checklist.pdf\"");
    EXPECT_EQ(checklist.body.rfind("%PDF-", 0), 0u);

    auto display = get(backend().baseURL() + "/content/files/display.usdz");
    EXPECT_EQ(display.status, 200);
    // The display file comes without a file name of its own, unlike the checklist.
    EXPECT_FALSE(display.header("Content-Disposition"));
    EXPECT_FALSE(display.body.empty());
    EXPECT_EQ(get(backend().baseURL() + "/content/files/other.pdf").status, 404);
}

TEST_F(DemoTenantViewerTest, TheContentLogTakesTheSignedInLearnersLines) {
    // The outer optional tells whether the completion has run, and the inner one holds its error,
    // if there was one.
    std::optional<std::optional<platform::Error>> outcome;
    zova::NUVContentLogNetworkService::sendContentLogMessageWithMessage(
        "Inventory Counts Simulation loaded", [&](const std::optional<platform::Error>& error) { outcome = error; });
    ASSERT_TRUE(apitest::waitFor([&] { return outcome.has_value(); }));
    // Dereferencing once leaves the inner optional, so this checks that the answer came without an
    // error.
    EXPECT_FALSE(*outcome);

    // Without the learner's token, or without a text line, it is refused.
    EXPECT_EQ(post(backend().baseURL() + "/NUVService/log/info", "{\"log\":\"x\"}", "").status, 401);
    // The token is valid here, so the refusal is about the body: "log" holds a number where text
    // is expected.
    EXPECT_EQ(post(backend().baseURL() + "/NUVService/log/info", "{\"log\":3}", tenant.authToken()).status, 400);
}

}  // namespace
}  // namespace demotenantviewertest
