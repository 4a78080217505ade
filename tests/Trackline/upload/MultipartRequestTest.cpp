/*
 * Checks how multipart upload requests are built, with no network involved. A table of inputs goes
 * through MultipartRequest::make with a fixed boundary, and the resulting body is compared with
 * literal bytes, so a change in a line break, header order or quoting shows up. Separate tests
 * cover the paths that give no request at all and the form and reuse of the boundaries.
 */
#include <gtest/gtest.h>

#include <regex>

#include "Trackline/upload/MultipartRequest.hpp"

namespace trackline {
namespace {

// Copies by iterator range, so zero bytes survive; a request without a body gives an empty string,
// which then fails the comparison instead of crashing.
std::string bodyText(const platform::URLRequest& request) {
    return request.httpBody ? std::string(request.httpBody->begin(), request.httpBody->end()) : std::string();
}

TEST(MultipartRequestTest, BodiesAreLaidOutByteForByte) {
    struct Case {
        const char* what;
        MultipartRequest::Parameters parameters;
        std::string file;
        std::optional<std::string> filename;
        std::string mime;
        std::string expected;
    };
    const std::string b = "B";
    const Case cases[] = {
        {"no fields, empty file", {}, "", std::string("a.zip"), "*/*",
         "--B\r\nContent-Disposition: form-data; name=\"files\"; filename=\"a.zip\"\r\n"
         "Content-Type: application/octet-stream\r\n\r\n\r\n--B--\r\n"},
        {"fields and texts go out unescaped", {{"k\"1", "v\r\n1"}, {"userId", "u"}}, "PK\x03\x04", std::string("x\".zip"),
         "*/*",
         "--B\r\nContent-Disposition: form-data; name=\"k\"1\"\r\n\r\nv\r\n1\r\n"
         "--B\r\nContent-Disposition: form-data; name=\"userId\"\r\n\r\nu\r\n"
         "--B\r\nContent-Disposition: form-data; name=\"files\"; filename=\"x\".zip\"\r\n"
         "Content-Type: application/octet-stream\r\n\r\nPK\x03\x04\r\n--B--\r\n"},
        {"no file name, a concrete type", {}, "z", std::nullopt, "application/zip",
         "--B\r\nContent-Disposition: form-data; name=\"files\"\r\nContent-Type: application/zip\r\n\r\nz\r\n--B--\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto request = MultipartRequest::make("https://collect.example/upload", c.parameters, b,
                                                    platform::Data(c.file.begin(), c.file.end()), "files", c.mime,
                                                    c.filename);
        ASSERT_TRUE(request);
        EXPECT_EQ(bodyText(*request), c.expected);
        EXPECT_EQ(request->httpMethod, "POST");
        EXPECT_EQ(request->timeoutInterval, 60);
        EXPECT_EQ(request->valueForHTTPHeaderField("Content-Type"), "multipart/form-data; boundary=B");
    }
}

TEST(MultipartRequestTest, PathsThatAreNoURLTextGiveNoRequest) {
    // The same empty data goes into each call, so only the path decides between a request and
    // none.
    const platform::Data none;
    EXPECT_FALSE(MultipartRequest::make("", {}, "B", none, "files", "*/*", std::nullopt));
    EXPECT_FALSE(MultipartRequest::make("http://[bad", {}, "B", none, "files", "*/*", std::nullopt));
    // No scheme or host still makes a request; sending it fails later.
    EXPECT_TRUE(MultipartRequest::make("upload/here", {}, "B", none, "files", "*/*", std::nullopt));
}

TEST(MultipartRequestTest, OneBoundaryPerProcessAndFreshRandomOnes) {
    const std::regex form("trackline\\.boundary\\.[0-9a-f]{16}");
    EXPECT_TRUE(std::regex_match(MultipartRequest::boundary(), form)) << MultipartRequest::boundary();
    // Comparing addresses shows that both calls return a reference to one stored string, not two
    // equal copies.
    EXPECT_EQ(&MultipartRequest::boundary(), &MultipartRequest::boundary());
    const auto first = MultipartRequest::randomBoundary();
    const auto second = MultipartRequest::randomBoundary();
    EXPECT_TRUE(std::regex_match(first, form));
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace trackline
