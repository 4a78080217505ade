/*
 * Checks how a page names its interactivity file: a meta tag called zova:interactivity whose
 * content is a path relative to the page's folder. Tables of cases cover the search in a page's
 * text and the check on the path alone, and a fixture with a temporary folder covers reading a
 * page from disk. A missing marker, a refused path and an unreadable page give the same empty
 * result, so a caller cannot tell them apart.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Zova/learn/ui/NUVLearnAssetInteractivityMarker.hpp"

namespace {

using zova::NUVLearnAssetInteractivityMarker;

struct MarkerCase {
    const char* what;
    std::string html;
    // Empty when the page yields no file name, whether the marker is absent, malformed or refused.
    std::optional<std::string> name;
};

TEST(LearnAssetInteractivityMarker, FirstMarkerOfTheIndexPageInAnyHTMLSpelling) {
    // Tag and attribute names and the marker's name match in either case, while the content comes
    // back exactly as written: "Play.HTML" keeps its capitals and "a/../b.html" is not shortened.
    // The rows with line breaks or raw bytes use ordinary literals, since a raw string would keep
    // the escapes as text. In the last row the marker itself is well formed, and the stray bytes
    // after it are enough to refuse the whole page.
    const std::vector<MarkerCase> cases{
        {"double quotes, name first", R"(<head><meta name="zova:interactivity" content="chapter1.html"></head>)",
         "chapter1.html"},
        {"content before name", R"(<meta content="play.html" name="zova:interactivity">)", "play.html"},
        {"single quotes", R"(<meta name='zova:interactivity' content='a b.html'>)", "a b.html"},
        {"no quotes, self-closing", R"(<meta name=zova:interactivity content=play.html />)", "play.html"},
        {"upper-case tag and names", R"(<META NAME="ZOVA:INTERACTIVITY" CONTENT="Play.HTML">)", "Play.HTML"},
        {"spaces and lines around =", "<meta\n  name = \"zova:interactivity\"\n\tcontent =\n'x.html'>", "x.html"},
        {"other attributes, one holding >", R"(<meta data-note="a>b" name="zova:interactivity" lang=en content="x.html">)",
         "x.html"},
        {"after the charset tag", R"(<meta charset="utf-8"><meta name="zova:interactivity" content="x.html">)",
         "x.html"},
        {"in a subfolder", R"(<meta name="zova:interactivity" content="chapters/one.html">)", "chapters/one.html"},
        {"back inside the folder", R"(<meta name="zova:interactivity" content="a/../b.html">)", "a/../b.html"},
        {"the first of two", R"(<meta name="zova:interactivity" content="one.html"><meta name="zova:interactivity" content="two.html">)",
         "one.html"},
        {"non-ASCII name", "<meta name=\"zova:interactivity\" content=\"r\xC3\xA9sum\xC3\xA9.html\">",
         "r\xC3\xA9sum\xC3\xA9.html"},
        // Names nothing.
        {"no marker", R"(<meta charset="utf-8"><title>Page</title>)", std::nullopt},
        {"another meta name", R"(<meta name="zova:interactivityx" content="x.html">)", std::nullopt},
        {"the name as a content", R"(<meta content="zova:interactivity" name="x.html">)", std::nullopt},
        {"not a meta tag", R"(<metadata name="zova:interactivity" content="x.html">)", std::nullopt},
        {"name and content in two tags", R"(<meta name="zova:interactivity"><meta content="x.html">)", std::nullopt},
        {"no content", R"(<meta name="zova:interactivity" content>)", std::nullopt},
        {"empty content", R"(<meta name="zova:interactivity" content="">)", std::nullopt},
        {"unclosed quote", R"(<meta name="zova:interactivity" content="x.html)", std::nullopt},
        {"absolute", R"(<meta name="zova:interactivity" content="/etc/passwd">)", std::nullopt},
        {"out of the folder", R"(<meta name="zova:interactivity" content="../2008/index.html">)", std::nullopt},
        {"out through a subfolder", R"(<meta name="zova:interactivity" content="a/../../x.html">)", std::nullopt},
        {"a folder, not a file", R"(<meta name="zova:interactivity" content="chapters/">)", std::nullopt},
        // The first marker decides: a refused one is not passed over for the next.
        {"first refused, second fine", R"(<meta name="zova:interactivity" content="../x.html"><meta name="zova:interactivity" content="y.html">)",
         std::nullopt},
        {"not UTF-8", "<meta name=\"zova:interactivity\" content=\"x.html\">\xFF\xFE", std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(NUVLearnAssetInteractivityMarker::fileNameInText(test.html), test.name) << test.what;
}

TEST(LearnAssetInteractivityMarker, NamesThatStayInTheirPackage) {
    // A path may step up as long as it does not climb above its folder: "a/./../b.html" goes down
    // one, up one and ends on a file, while "a/b/../../.." goes down two and up three. It must
    // also end on a file, which rules out "a/..", "." and "a/b/". Control characters are refused
    // too. The last row passes its length, 7, because a string built from the literal alone would
    // stop at the zero byte and hold just "x".
    const std::vector<std::pair<std::string, bool>> cases{
        {"index.html", true},       {"./index.html", true},  {"a/b/c.html", true},  {"a//b.html", true},
        {"a/./../b.html", true},    {"", false},             {"/index.html", false}, {"..", false},
        {"../index.html", false},   {"a/..", false},         {"a/b/../../..", false}, {".", false},
        {"a/b/", false},            {"x\n.html", false},     {std::string("x\0.html", 7), false},
    };
    // The quotes make the empty name visible in a failure message.
    for (const auto& [name, inside] : cases)
        EXPECT_EQ(NUVLearnAssetInteractivityMarker::staysInsidePackage(name), inside) << "\"" << name << "\"";
}

// Gives each test a new folder of its own, so pages written by one test cannot be found by
// another.
class LearnAssetInteractivityMarkerFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zova-marker-XXXXXX").string();
        // mkdtemp replaces the six X's in the buffer it is given, so it needs the string's
        // writable data, and pattern holds the real folder name afterwards. If it fails, folder_
        // stays empty and the test body is skipped.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // Returns the path so that a call can stand directly inside the one that reads the page.
    // Writing the same name again replaces the page. The check is an EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = folder_ + "/" + name;
        EXPECT_TRUE(platform::writeFileAtomically(path, platform::Text::data(text)));
        return path;
    }
    std::string folder_;
};

TEST_F(LearnAssetInteractivityMarkerFile, ReadsTheWholeIndexPageWithinItsBound) {
    // Nothing has been written yet, so this is the case of a missing page: an empty result, not an
    // error.
    EXPECT_EQ(NUVLearnAssetInteractivityMarker::fileNameAtPath(folder_ + "/index.html"), std::nullopt);
    // The marker at the very end of a page of the largest size still counts; one byte more and
    // the page is not read.
    const std::string marker = R"(<meta name="zova:interactivity" content="late.html">)";
    // The marker is 52 bytes long, so the padding is 52 short of the limit and the page comes out
    // at exactly the largest size. A reader that stopped early would miss the marker.
    std::string page(NUVLearnAssetInteractivityMarker::LargestIndexPage - marker.size(), ' ');
    page += marker;
    EXPECT_EQ(NUVLearnAssetInteractivityMarker::fileNameAtPath(write("index.html", page)), "late.html");
    // The extra space goes in front, so the marker stays whole at the end and the size is the one
    // thing that changed.
    EXPECT_EQ(NUVLearnAssetInteractivityMarker::fileNameAtPath(write("index.html", " " + page)), std::nullopt);
}

}  // namespace
