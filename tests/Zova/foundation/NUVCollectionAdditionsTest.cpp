/*
 * Checks how JSON files become dictionaries, how dictionaries and arrays become JSON text, and how
 * nulls are taken out of arrays. The file test writes raw bytes into the fixture's container and
 * reads them back through the function under test; the other tests work purely on values in memory
 * and so need no fixture.
 */
#include <gtest/gtest.h>

#include "FoundationTestSupport.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Zova/foundation/NUVArrayAdditions.hpp"
#include "Zova/foundation/NUVDictionaryAdditions.hpp"

using zova::NUVArrayAdditions;
using zova::NUVDictionaryAdditions;

namespace {

class NUVCollectionAdditionsTest : public zovatest::FoundationTest {
protected:
    // Returns the path so that a call can be nested in the read under test. EXPECT is used because
    // gtest's ASSERT macros need a function returning void.
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = containerPath() + "/" + name;
        EXPECT_TRUE(platform::writeFileAtomically(path, platform::Data(bytes.begin(), bytes.end())));
        return path;
    }
};

// Every caller reads the file as a dictionary (a package's manifest among them): anything else
// is nothing, never another kind of value.
TEST_F(NUVCollectionAdditionsTest, JSONFileGivesItsObjectOrNothing) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first three rows fail as JSON: bytes FF and FE never occur in UTF-8, the object is not
    // closed, and there is no text at all. The last three are valid JSON whose top level is not an
    // object.
    const Case unusable[] = {
        {"not-utf8.json", "{\"a\": \"\xFF\xFE\"}"},
        {"not-json.json", "{\"a\": 1"},
        {"empty.json", ""},
        {"array.json", "[{\"a\": 1}]"},
        {"text.json", "\"manifest\""},
        {"number.json", "42"},
    };
    for (const auto& c : unusable) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NUVDictionaryAdditions::dictionaryWithContentsOfJSONFile(write(c.name, c.bytes)), std::nullopt);
    }
    // A missing file gives the same answer as an unusable one, so callers cannot tell the two
    // apart.
    EXPECT_EQ(NUVDictionaryAdditions::dictionaryWithContentsOfJSONFile(containerPath() + "/missing.json"), std::nullopt);

    auto manifest = NUVDictionaryAdditions::dictionaryWithContentsOfJSONFile(
        write("manifest.json", "{\"version\": 3, \"files\": [\"index.html\", null]}"));
    ASSERT_TRUE(manifest);
    EXPECT_EQ((*manifest)["version"].integerValue(), 3);
    // A null inside the file's array survives as a null element; reading does not filter it out.
    EXPECT_EQ((*manifest)["files"], platform::Value(platform::Array{"index.html", nullptr}));
}

TEST(NUVCollectionJSONTest, JSONStringIsPrettyAndRefusesWhatJSONCannotCarry) {
    platform::Dictionary dictionary{{"a", 1}, {"b", platform::Array{true}}};
    // The expected text fixes the layout exactly: two spaces per level, one element per line and
    // no newline at the end.
    EXPECT_EQ(NUVDictionaryAdditions::jsonString(dictionary), "{\n  \"a\": 1,\n  \"b\": [\n    true\n  ]\n}");
    EXPECT_EQ(NUVArrayAdditions::jsonString(platform::Array{"x", nullptr}), "[\n  \"x\",\n  null\n]");
    // JSON has no date or binary type. One such value makes the whole result nothing, rather than
    // being left out or turned into text.
    EXPECT_EQ(NUVDictionaryAdditions::jsonString({{"when", platform::Date{0}}}), std::nullopt);
    EXPECT_EQ(NUVArrayAdditions::jsonString(platform::Array{platform::Data{1, 2}}), std::nullopt);
}

TEST(NUVCollectionJSONTest, RemovingNullObjectsKeepsTheOrder) {
    EXPECT_EQ(NUVArrayAdditions::removingNullObjects(platform::Array{nullptr, nullptr}), platform::Array{});
    // Only nulls go: false stays, so the filter must not test for truth. Five elements become
    // three, in their first order.
    EXPECT_EQ(NUVArrayAdditions::removingNullObjects(platform::Array{3, nullptr, "b", nullptr, false}),
              (platform::Array{3, "b", false}));
}

}  // namespace
