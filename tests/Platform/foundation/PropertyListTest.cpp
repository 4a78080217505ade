/*
 * Checks reading and writing of property lists as XML and as binary, and the atomic file writes
 * beneath them. Input comes in three ways: readXML wraps a body in a document,
 * BinaryPropertyListBuilder lays out objects by hand, and sample() goes through
 * PropertyList::write and may then be cut or damaged. Results are compared as whole Values, while
 * refusals are checked by error domain and mostly by code: InvalidInput for reading,
 * UnsupportedValue for writing. The tests share no state, and those that touch the disk work in a
 * TempFolder of their own.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <limits>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "tests/Platform/foundation/BinaryPropertyListBuilder.hpp"

// The using-directives stay in this file, also in a unity build.
namespace propertylisttest {

using namespace platform;

namespace {

// Owns one new directory for the length of a test and deletes it with all it holds when it goes
// out of scope, also after a failed ASSERT has left the test early.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zova-foundation-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X's, so it needs the string's own writable
        // buffer. It returns a pointer into that buffer, which path_ copies before pattern is
        // destroyed.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Lists whatever is in the folder, so a leftover temporary file shows up. The iterator's order
    // is unspecified; a comparison with more than one name would have to sort first.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) result.push_back(entry.path().filename());
        return result;
    }

private:
    std::string path_;
};

// Holds values that are easily changed on the way: false must not become 0, 2.0 must not become
// the integer 2, the text needs escaping in XML and goes beyond 16-bit characters, and "nested"
// has its keys out of alphabetical order. It has no date, because XML drops fractions of a second;
// the round trip adds a whole one itself.
Value sample() {
    return Value(Dictionary{
        {"flag", true},
        {"zero", false},
        {"count", 42},
        {"negative", -7},
        {"large", INT64_MAX},
        {"ratio", 0.1},
        {"whole", 2.0},
        {"text", "caf\xC3\xA9 <&> \xF0\x9F\x98\x80"},
        {"bytes", Data{0, 1, 254, 255}},
        {"items", Array{Value("a"), Value(Array{}), Value(Dictionary{})}},
        {"nested", Dictionary{{"b", 1}, {"a", 2}}},
    });
}

// A document around one XML value.
std::optional<Value> readXML(const std::string& body, Error* error = nullptr) {
    // The body goes in unescaped, so a caller can pass broken markup or bytes that are not UTF-8.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
    return PropertyList::parse(Data(text.begin(), text.end()), error);
}

// The error is taken by reference, so a caller may run the read inside the argument list. The code
// is looked at only in here, after the read has filled it, whatever order the arguments are
// evaluated in.
void expectRefused(const std::optional<Value>& value, const Error& error, std::int64_t code) {
    EXPECT_FALSE(value);
    EXPECT_EQ(error.domain, PropertyList::ErrorDomain);
    EXPECT_EQ(error.code, code);
}

// Reads <tag>text</tag> and checks it gives the value expected, or a read error when none is.
std::optional<Value> expectXMLValue(const std::string& tag, const std::string& text, const std::optional<Value>& expected) {
    Error error;
    auto value = readXML("<" + tag + ">" + text + "</" + tag + ">", &error);
    if (!expected) {
        expectRefused(value, error, PropertyList::InvalidInput);
        // Returning nothing tells the caller that there is no value to check further.
        return std::nullopt;
    }
    // A failed read is an empty optional and so differs from the expected value; the streamed
    // message then says why it failed.
    EXPECT_EQ(value, expected) << error.localizedDescription();
    return value;
}

}  // namespace

// Leading zeros don't mean octal: "010" is 10, and "083" reads although 8 is no octal digit. Space
// around the digits is skipped, space between them is refused. The limits are tested on both
// sides: 9223372036854775807 reads, one more fails instead of wrapping to a negative number.
TEST(PropertyList, XMLIntegersAreDecimalAndWithinSixtyFourSignedBits) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;  // nothing: the read fails
    };
    const Case cases[] = {
        {"0", 0},
        {"010", 10},
        {"083", 83},
        {"-007", -7},
        {"+5", 5},
        {" 12\n", 12},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999999", std::nullopt},
        {"0x1F", std::nullopt},
        {"1.5", std::nullopt},
        {"1 2", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto value = expectXMLValue("integer", c.text, c.value ? std::optional(Value(*c.value)) : std::nullopt);
        if (value) {
            EXPECT_TRUE(value->isInteger());
        }
    }
    // What the writer makes of the extremes reads back the same, in both formats.
    for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
        // INT64_MIN has no positive counterpart in 64 bits, so writing a minus sign and then the
        // negated number would overflow on it.
        const Value extremes(Array{Value(INT64_MIN), Value(INT64_MAX), Value(-1), Value(0)});
        EXPECT_EQ(PropertyList::parse(*PropertyList::write(extremes, format)), extremes);
    }
}

// Unsigned 128-bit integers of the binary format: up to 2^63 - 1 they read, above it (2^64 - 1
// included) they fail the read, as in XML.
TEST(PropertyList, BinaryIntegersOutsideSixtyFourSignedBitsAreRefused) {
    // The integer tested is high * 2^64 + low, so the row {1, 0} is 2^64. A reader that kept just
    // the low half would take it for 0.
    struct Case {
        std::uint64_t high, low;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {0, 42, 42},
        {0, 0x7FFFFFFFFFFFFFFFull, INT64_MAX},
        {0, 0x8000000000000000ull, std::nullopt},
        {0, 0xFFFFFFFFFFFFFFFFull, std::nullopt},
        {1, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.high) + ":" + std::to_string(c.low));
        foundationtest::BinaryPropertyListBuilder list;
        // The marker of an integer of 2^4 = 16 bytes: the upper four bits give the type, the lower
        // four the exponent of the length.
        Data object{0x14};
        // The format stores the most significant byte first, so the shifts run from 56 down to 0
        // and the high half goes before the low one. For 42 this makes fifteen zero bytes and then
        // 0x2A.
        for (int i = 7; i >= 0; --i) object.push_back(static_cast<std::uint8_t>(c.high >> (8 * i)));
        for (int i = 7; i >= 0; --i) object.push_back(static_cast<std::uint8_t>(c.low >> (8 * i)));
        const auto bytes = list.build(list.array({list.add(object)}));
        Error error;
        auto value = PropertyList::parse(bytes, &error);
        if (!c.value) {
            expectRefused(value, error, PropertyList::InvalidInput);
            continue;
        }
        ASSERT_TRUE(value) << error.localizedDescription();
        EXPECT_EQ(*value, Value(Array{Value(*c.value)}));
    }
}

// Dates far from 2001 read as what they say, not as the end of a 32-bit range, and the writer
// writes them; only what the text form cannot hold fails.
TEST(PropertyList, XMLDatesReadAndWriteBeyondThirtyTwoBitSeconds) {
    // Two rows sit just outside 32 bits of seconds counted from 2001, which is 978307200: adding
    // 2^31 gives 3125790848, in 2069, and subtracting 2^31 + 1 gives -1169176449, in 1932. The
    // refused rows have a day, month or hour that doesn't exist, or lack the T or the Z.
    struct Case {
        const char* text;
        std::optional<double> seconds;  // since 1970; nothing: the read fails
    };
    const Case cases[] = {
        {"2024-02-29T12:00:00Z", 1709208000},
        {"2069-01-19T03:14:08Z", 3125790848},
        {"2100-01-01T00:00:00Z", 4102444800},
        {"9999-12-31T23:59:59Z", 253402300799},
        {"1932-12-13T20:45:51Z", -1169176449},
        {"1900-01-01T00:00:00Z", -2208988800},
        {"0001-01-01T00:00:00Z", -62135596800},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2024-13-01T00:00:00Z", std::nullopt},
        {"2024-01-01T24:00:00Z", std::nullopt},
        {"2024-01-01 00:00:00Z", std::nullopt},
        {"2024-01-01T00:00:00", std::nullopt},
        {"garbage", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto value = expectXMLValue("date", c.text, c.seconds ? std::optional(Value(Date{*c.seconds})) : std::nullopt);
        if (!value) continue;
        auto written = PropertyList::write(*value, PropertyList::Format::XML);
        ASSERT_TRUE(written);
        // The text must come back character for character, so the year 1 has to be written with
        // its zeros, as 0001.
        EXPECT_NE(std::string(written->begin(), written->end()).find(std::string("<date>") + c.text + "</date>"),
                  std::string::npos);
        EXPECT_EQ(PropertyList::parse(*written), value);
    }
    // Whole seconds: a fraction goes on writing, towards the past.
    EXPECT_EQ(PropertyList::parse(*PropertyList::write(Value(Date{-0.5}), PropertyList::Format::XML)), Value(Date{-1}));
    // The text form has four digits for the year. 253402300800 is one second after the last good
    // row above and falls in the year 10000; -62167219201 is one second before the year 0000
    // begins. 1e300 doesn't even fit a 64-bit integer.
    for (double seconds : {253402300800.0, -62167219201.0, 1e300}) {
        Error error;
        EXPECT_FALSE(PropertyList::write(Value(Date{seconds}), PropertyList::Format::XML, &error)) << seconds;
        EXPECT_EQ(error.code, PropertyList::UnsupportedValue);
        // Binary stores a date as a floating-point number of seconds, so the same dates pass there
        // unchanged.
        EXPECT_EQ(PropertyList::parse(*PropertyList::write(Value(Date{seconds}), PropertyList::Format::Binary)),
                  Value(Date{seconds}));
    }
}

// A key is text like any other: bytes that are not UTF-8 fail the read and the write, in both
// formats.
TEST(PropertyList, KeysMustBeUTF8LikeTexts) {
    // In UTF-8 the byte 0xE9 opens a sequence of three bytes, but here a tag or the end of the
    // text follows it.
    const std::string bad = "caf\xE9";  // Latin-1
    for (const std::string& body : {"<dict><key>" + bad + "</key><true/></dict>", "<string>" + bad + "</string>",
                                    "<dict><key>ok</key><dict><key>" + bad + "</key><string>x</string></dict></dict>"}) {
        SCOPED_TRACE(body);
        Error error;
        expectRefused(readXML(body, &error), error, PropertyList::InvalidInput);
    }
    for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
        Error error;
        // Nothing is refused when the dictionary is made; the bad key comes to light in write,
        // with the code for values that cannot be written.
        EXPECT_FALSE(PropertyList::write(Value(Dictionary{{bad, 1}}), format, &error));
        EXPECT_EQ(error.code, PropertyList::UnsupportedValue);
    }
}

// What XML allows around the values reads; damage is a clear error, never a part of the list.
TEST(PropertyList, XMLReadsTheDocumentAndRefusesDamage) {
    // The first row puts a byte order mark, a document type, comments, character references, a
    // CDATA section and broken-up base64 into one document. "AAEC/w==" decodes to 0, 1, 2, 255
    // once the white space is dropped. The second row shows that the plist element itself may be
    // left out.
    const std::pair<std::string, Value> good[] = {
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//x//y\" \"z.dtd\">\n<!-- a note -->"
         "<plist version=\"1.0\"><dict>\n\t<key>a &amp; b</key>\n\t<string>&lt;&#65;&#x1F600;&gt; <![CDATA[<raw>&]]></string>"
         "<key>n</key><!-- between --><array><true/><false></false><real>-0.5</real><data> AAEC\n/w== </data>"
         "<dict/><array/><string/></array></dict></plist>\n",
         Value(Dictionary{{"a & b", "<A\xF0\x9F\x98\x80> <raw>&"},
                          {"n", Array{Value(true), Value(false), Value(-0.5), Value(Data{0, 1, 2, 255}),
                                      Value(Dictionary{}), Value(Array{}), Value("")}}})},
        {"<dict><key>k</key><integer>1</integer></dict>", Value(Dictionary{{"k", 1}})},
        {"<plist><real>+infinity</real></plist>", Value(std::numeric_limits<double>::infinity())},
    };
    for (const auto& [text, expected] : good) {
        SCOPED_TRACE(text);
        Error error;
        auto value = PropertyList::parse(Data(text.begin(), text.end()), &error);
        ASSERT_TRUE(value) << error.localizedDescription();
        EXPECT_EQ(*value, expected);
    }
    // Each text has one fault, and the reader must not return what it had read before reaching it.
    // &#0; and &#xD800; name no character that XML allows. 1e999 is too large for a double and is
    // refused, although an infinity that is spelled out reads.
    const char* damaged[] = {
        "<plist><true/><false/></plist>",
        "<plist><string>a</string>junk</plist>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><true/></dict></plist>",
        "<plist><key>a</key></plist>",
        "<plist><foo/></plist>",
        "<plist></plist>",
        "<plist><string>&bogus;</string></plist>",
        "<plist><string>&#0;</string></plist>",
        "<plist><string>&#xD800;</string></plist>",
        "<plist><string>a<b/></string></plist>",
        "<plist><string>open</plist>",
        "<plist><array><true/></plist>",
        "<plist><data>not base64!</data></plist>",
        "<plist><real>1e999</real></plist>",
        "<plist><true/></plist><plist><true/></plist>",
        "<plist><!-- unfinished <true/></plist>",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        Error error;
        const std::string bytes(text);
        expectRefused(PropertyList::parse(Data(bytes.begin(), bytes.end()), &error), error, PropertyList::InvalidInput);
    }
    // Nesting is bounded, as in the binary format.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<array>";
        for (int i = 0; i < depth; ++i) text += "</array>";
        return text;
    };
    // The bound lies somewhere from 100 to 599 levels; the test doesn't fix it more closely.
    // Without one, a reader that calls itself for each level could run out of stack on a short
    // text.
    EXPECT_TRUE(readXML(nested(100)));
    Error error;
    expectRefused(readXML(nested(600), &error), error, PropertyList::InvalidInput);
}

// Beyond equality, the types are asked for by name: "whole" must still be a real, "flag" a bool
// and "count" an integer. The keys are compared on their own as well.
TEST(PropertyList, RoundTripKeepsTypesInBothFormats) {
    for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
        Value original = sample();
        original.dictionary()->set("when", Date{1715006279});  // whole seconds: XML holds no fraction
        auto bytes = PropertyList::write(original, format);
        ASSERT_TRUE(bytes);
        auto back = PropertyList::parse(*bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, original);
        EXPECT_EQ(back->dictionary()->keys(), original.dictionary()->keys());
        EXPECT_TRUE((*back)["whole"].isReal());
        EXPECT_TRUE((*back)["flag"].isBool());
        EXPECT_TRUE((*back)["count"].isInteger());
    }
}

// Binary dates count from 2001, Date from 1970, so each trip shifts by 978307200 seconds and back.
// 978307200001 ms is 0.001 s in the file; adding the base to such a small fraction rounds it, and
// the result must still equal the Date made from the milliseconds.
TEST(PropertyList, BinaryKeepsMillisecondDatesExactly) {
    Array dates;
    for (std::int64_t ms : {1715006279123LL, -1234567LL, 0LL, 978307200001LL, -978307199999LL, 4102444800999LL})
        dates.emplace_back(Date::fromMilliseconds(ms));
    auto bytes = PropertyList::write(Value(dates), PropertyList::Format::Binary);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(PropertyList::parse(*bytes), Value(dates));
}

TEST(PropertyList, XMLIsText) {
    auto bytes = PropertyList::write(Value(Dictionary{{"k", 1}}), PropertyList::Format::XML);
    ASSERT_TRUE(bytes);
    std::string text(bytes->begin(), bytes->end());
    EXPECT_NE(text.find("<key>k</key>"), std::string::npos);
    EXPECT_NE(text.find("<integer>1</integer>"), std::string::npos);
}

TEST(PropertyList, NullCannotBeWritten) {
    const Value cases[] = {
        Value(),
        Value(Array{Value(1), Value()}),
        Value(Dictionary{{"a", Dictionary{{"b", nullptr}}}}),
    };
    for (const auto& v : cases)
        for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
            Error error;
            EXPECT_FALSE(PropertyList::write(v, format, &error));
            EXPECT_EQ(error.domain, PropertyList::ErrorDomain);
            EXPECT_EQ(error.code, PropertyList::UnsupportedValue);
        }
}

// The first cases are an empty input, a header with nothing after it, half a list, an element left
// open and bytes of neither format. The damage may be noticed at different places, so only the
// domain is checked.
TEST(PropertyList, DamagedInputGivesAnError) {
    auto good = *PropertyList::write(sample(), PropertyList::Format::Binary);
    std::vector<Data> cases = {
        {},
        Data{'b', 'p', 'l', 'i', 's', 't', '0', '0'},
        Data(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
        Data{'<', 'p', 'l', 'i', 's', 't', '>'},
        Data{'{', '}'},
    };
    // A trailer whose offset table points outside the file.
    Data badTrailer = good;
    badTrailer[badTrailer.size() - 1] = 0xFF;
    cases.push_back(badTrailer);
    // An array that contains itself.
    Data cyclic = *PropertyList::write(Value(Array{Value(1)}), PropertyList::Format::Binary);
    // After the eight header bytes, object 0, the integer, takes bytes 8 and 9. Byte 10 marks an
    // array of one element and byte 11 holds that element's number; changing it from 0 to 1 makes
    // the array its own element. The assertion stops the test if the writer's layout changes,
    // before some other byte is damaged.
    ASSERT_EQ(cyclic[10], 0xA1);  // object 1, the array, after object 0, its element
    cyclic[11] = 0x01;
    cases.push_back(cyclic);
    for (const auto& bytes : cases) {
        Error error;
        EXPECT_FALSE(PropertyList::parse(bytes, &error)) << bytes.size();
        EXPECT_EQ(error.domain, PropertyList::ErrorDomain);
    }
}

// A binary dictionary's keys: texts of either width, a repeated key keeping its last value; any
// other key refused, and a key that fails to read reports its own fault.
TEST(PropertyList, BinaryDictionaryKeysAreTexts) {
    using foundationtest::BinaryPropertyListBuilder;
    // The function adds its objects to the builder and returns the number of the root. "reads" is
    // empty where the read must fail, and "fault" is then a piece of the message expected; it is
    // null for rows that read.
    struct Case {
        const char* what;
        std::function<std::size_t(BinaryPropertyListBuilder&)> build;
        std::optional<Value> reads;
        const char* fault;
    };
    // The UTF-16 key is a marker for one unit followed by 0x00E9, which comes out as the two UTF-8
    // bytes C3 A9. The last row has a key of the text type with a byte that is no valid text, so
    // it must be refused with the text's own fault, not as a key of the wrong type.
    const std::vector<Case> cases = {
        {"two keys",
         [](BinaryPropertyListBuilder& b) { return b.dictionary({b.ascii("a"), b.ascii("bb")}, {b.integer(1), b.integer(2)}); },
         Value(Dictionary{{"a", Value(1)}, {"bb", Value(2)}}), nullptr},
        {"a key twice",
         [](BinaryPropertyListBuilder& b) { return b.dictionary({b.ascii("a"), b.ascii("a")}, {b.integer(1), b.integer(2)}); },
         Value(Dictionary{{"a", Value(2)}}), nullptr},
        {"a UTF-16 key",
         [](BinaryPropertyListBuilder& b) { return b.dictionary({b.add(Data{0x61, 0x00, 0xE9})}, {b.integer(7)}); },
         Value(Dictionary{{"\xC3\xA9", Value(7)}}), nullptr},
        {"an integer key", [](BinaryPropertyListBuilder& b) { return b.dictionary({b.integer(3)}, {b.integer(1)}); }, std::nullopt,
         "dictionary key is not text"},
        {"an array key", [](BinaryPropertyListBuilder& b) { return b.dictionary({b.array({b.integer(3)})}, {b.integer(1)}); },
         std::nullopt, "dictionary key is not text"},
        {"a key that is not UTF-8", [](BinaryPropertyListBuilder& b) { return b.dictionary({b.add(Data{0x51, 0xFF})}, {b.integer(1)}); },
         std::nullopt, "not UTF-8"},
    };
    for (const auto& c : cases) {
        BinaryPropertyListBuilder list;
        auto bytes = list.build(c.build(list));
        Error error;
        auto value = PropertyList::parse(bytes, &error);
        EXPECT_EQ(value, c.reads) << c.what;
        if (c.fault) {
            EXPECT_NE(error.localizedDescription().find(c.fault), std::string::npos) << c.what << ": " << error.localizedDescription();
        }
    }
}

// Binary arrays name their elements by number, so many may point at one object that the file
// stores once. Decoding copies it for each reference: 150 * 150 * 150 * 8192 bytes is about 27 GB.
// The total must be bounded while modest sharing, such as 40 * 40 * 16 KiB = 25 MiB, still reads.
TEST(PropertyList, SharedReferencesDecodeOnlyUpToABound) {
    using foundationtest::BinaryPropertyListBuilder;
    // "blob" is the size in bytes of the innermost data, and "fanOut" the number of references at
    // each level, from the root inwards.
    struct Case { const char* what; std::size_t blob; std::vector<std::size_t> fanOut; bool reads; };
    const Case cases[] = {
        {"150 x 150 x 150 references to 8 KiB (27 GB)", 8192, {150, 150, 150}, false},
        {"100 x 50 references to 64 KiB (320 MiB)", 65536, {100, 50}, false},
        {"a 1 KiB blob shared 1000 times", 1024, {1000}, true},
        {"40 x 40 references to 16 KiB (25 MiB)", 16384, {40, 40}, true},
    };
    for (const auto& c : cases) {
        BinaryPropertyListBuilder list;
        auto bytes = list.build(foundationtest::sharedChain(list, c.blob, c.fanOut));
        // The file itself stays small, so a refusal can only come from what it would grow to.
        EXPECT_LT(bytes.size(), 80 * 1024u) << c.what;
        Error error;
        auto value = PropertyList::parse(bytes, &error);
        EXPECT_EQ(value.has_value(), c.reads) << c.what;
        if (!c.reads) {
            EXPECT_EQ(error.domain, PropertyList::ErrorDomain) << c.what;
            EXPECT_EQ(error.code, PropertyList::InvalidInput) << c.what;
            continue;
        }
        ASSERT_TRUE(value) << c.what;
        const Value* leaf = &*value;
        // Goes down one level for each count, through the last element. Comparing it with the
        // first shows that both ends of the array were decoded in full. After the loop, leaf is
        // the blob.
        for (auto n : c.fanOut) {
            ASSERT_TRUE(leaf->array() && leaf->array()->size() == n) << c.what;
            EXPECT_EQ(leaf->array()->front(), leaf->array()->back()) << c.what;
            leaf = &leaf->array()->back();
        }
        ASSERT_TRUE(leaf->data()) << c.what;
        EXPECT_EQ(*leaf->data(), Data(c.blob, 0xAB)) << c.what;
    }

    // The same through a dictionary whose values all share one array, and through shared text.
    BinaryPropertyListBuilder dictionary;
    // This chain alone is about 1 MiB when decoded and reads, as the third row shows. Under 1000
    // keys it comes to about 1 GB.
    std::size_t shared = foundationtest::sharedChain(dictionary, 1024, {1000});
    std::vector<std::size_t> keys, values;
    for (int i = 0; i < 1000; ++i) {
        keys.push_back(dictionary.ascii("k" + std::to_string(i)));
        values.push_back(shared);
    }
    EXPECT_FALSE(PropertyList::parse(dictionary.build(dictionary.dictionary(keys, values))));
    BinaryPropertyListBuilder text;
    // 300 * 300 references to 4096 characters make about 369 million bytes, so text has to count
    // towards the bound just as data does.
    std::size_t word = text.ascii(std::string(4096, 'w'));
    std::size_t row = text.array(std::vector<std::size_t>(300, word));
    EXPECT_FALSE(PropertyList::parse(text.build(text.array(std::vector<std::size_t>(300, row)))));
}

// The counterpart to the test above: a list that is large because it really holds that much must
// not run into the bound on shared references.
TEST(PropertyList, ALargePlainBinaryListStillReads) {
    Dictionary root;
    Array blobs, words;
    // Each blob has its own fill byte, so no two are equal, and even a writer that stored equal
    // objects once would have to write all 40.
    for (int i = 0; i < 40; ++i) blobs.emplace_back(Data(128 * 1024, static_cast<std::uint8_t>(i)));
    for (int i = 0; i < 50000; ++i) words.push_back(Value("word " + std::to_string(i)));
    Dictionary many;
    for (int i = 0; i < 20000; ++i) many.set("key " + std::to_string(i), i);
    root.set("blobs", std::move(blobs));
    root.set("words", std::move(words));
    root.set("many", std::move(many));
    Value original(std::move(root));
    auto bytes = PropertyList::write(original, PropertyList::Format::Binary);
    ASSERT_TRUE(bytes);
    // 5 << 20 is 5242880, exactly the 40 blobs of 128 KiB; the words and keys take the file beyond
    // it.
    EXPECT_GT(bytes->size(), 5u << 20);
    Error error;
    auto back = PropertyList::parse(*bytes, &error);
    ASSERT_TRUE(back) << error.localizedDescription();
    EXPECT_EQ(*back, original);
}

// Cuts the list at each length from nothing to one byte short. The trailer that leads to the
// objects stands at the very end, so each cut loses part of it, and the bytes now in its place
// must not be followed out of the input.
TEST(PropertyList, EveryTruncationOfABinaryListFailsCleanly) {
    auto good = *PropertyList::write(sample(), PropertyList::Format::Binary);
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(PropertyList::parse(Data(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
}

// The second write replaces a binary file with an XML one under the same name. readFile is not
// told the format and must find it from the contents. The folder listing shows that no temporary
// file stays behind.
TEST(PropertyList, FilesAreWrittenAtomically) {
    TempFolder folder;
    std::string path = folder.file("settings.plist");
    ASSERT_TRUE(PropertyList::writeFile(path, sample(), PropertyList::Format::Binary));
    ASSERT_TRUE(PropertyList::writeFile(path, Value(Dictionary{{"v", 2}}), PropertyList::Format::XML));
    EXPECT_EQ(PropertyList::readFile(path), Value(Dictionary{{"v", 2}}));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"settings.plist"}));

    // A failed write leaves the old file alone.
    EXPECT_FALSE(PropertyList::writeFile(path, Value(Array{Value()}), PropertyList::Format::XML));
    // The array with a null cannot be written, and that has to be found out before the file is
    // replaced.
    EXPECT_EQ(PropertyList::readFile(path), Value(Dictionary{{"v", 2}}));

    Error error;
    // A missing file is reported with the system's domain and errno, not as damaged input, so a
    // caller can tell the two apart.
    EXPECT_FALSE(PropertyList::readFile(folder.file("missing.plist"), &error));
    EXPECT_EQ(error.domain, POSIXErrorDomain);
    EXPECT_EQ(error.code, ENOENT);
}

TEST(FileIO, AtomicWriteSetsModeAndLeavesNoTemporaryFile) {
    TempFolder folder;
    std::string path = folder.file("data.bin");
    // Whatever the umask lets through, a file is the user's alone unless asked otherwise.
    mode_t umask = ::umask(0);
    ASSERT_TRUE(writeFileAtomically(path, Data{1, 2, 3}));
    ::umask(umask);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The file already exists with mode 0600, so this also shows that a replacement takes the mode
    // of the new call, not that of the old file.
    ASSERT_TRUE(writeFileAtomically(path, Data{4}, 0640));
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(readFile(path), Data{4});
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"data.bin"}));

    Error error;
    // The parent folder "no/such" is missing, so the write fails with ENOENT; the listing below
    // shows that it created neither the folders nor a stray file.
    EXPECT_FALSE(writeFileAtomically(folder.file("no/such/folder"), Data{1}, &error));
    EXPECT_EQ(error.domain, POSIXErrorDomain);
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"data.bin"}));
}

}  // namespace propertylisttest
