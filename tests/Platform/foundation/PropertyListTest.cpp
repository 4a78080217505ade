#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "tests/Platform/foundation/BinaryPropertyListBuilder.hpp"

// The using-directives stay in this file, also in a unity build.
namespace propertylisttest {

using namespace platform;

namespace {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zova-foundation-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) result.push_back(entry.path().filename());
        return result;
    }

private:
    std::string path_;
};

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

}  // namespace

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
    ASSERT_EQ(cyclic[10], 0xA1);  // object 1, the array, after object 0, its element
    cyclic[11] = 0x01;
    cases.push_back(cyclic);
    for (const auto& bytes : cases) {
        Error error;
        EXPECT_FALSE(PropertyList::parse(bytes, &error)) << bytes.size();
        EXPECT_EQ(error.domain, PropertyList::ErrorDomain);
    }
}

TEST(PropertyList, SharedReferencesDecodeOnlyUpToABound) {
    using foundationtest::BinaryPropertyListBuilder;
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
    std::size_t shared = foundationtest::sharedChain(dictionary, 1024, {1000});
    std::vector<std::size_t> keys, values;
    for (int i = 0; i < 1000; ++i) {
        keys.push_back(dictionary.ascii("k" + std::to_string(i)));
        values.push_back(shared);
    }
    EXPECT_FALSE(PropertyList::parse(dictionary.build(dictionary.dictionary(keys, values))));
    BinaryPropertyListBuilder text;
    std::size_t word = text.ascii(std::string(4096, 'w'));
    std::size_t row = text.array(std::vector<std::size_t>(300, word));
    EXPECT_FALSE(PropertyList::parse(text.build(text.array(std::vector<std::size_t>(300, row)))));
}

TEST(PropertyList, ALargePlainBinaryListStillReads) {
    Dictionary root;
    Array blobs, words;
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
    EXPECT_GT(bytes->size(), 5u << 20);
    Error error;
    auto back = PropertyList::parse(*bytes, &error);
    ASSERT_TRUE(back) << error.localizedDescription();
    EXPECT_EQ(*back, original);
}

TEST(PropertyList, EveryTruncationOfABinaryListFailsCleanly) {
    auto good = *PropertyList::write(sample(), PropertyList::Format::Binary);
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(PropertyList::parse(Data(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
}

TEST(PropertyList, FilesAreWrittenAtomically) {
    TempFolder folder;
    std::string path = folder.file("settings.plist");
    ASSERT_TRUE(PropertyList::writeFile(path, sample(), PropertyList::Format::Binary));
    ASSERT_TRUE(PropertyList::writeFile(path, Value(Dictionary{{"v", 2}}), PropertyList::Format::XML));
    EXPECT_EQ(PropertyList::readFile(path), Value(Dictionary{{"v", 2}}));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"settings.plist"}));

    // A failed write leaves the old file alone.
    EXPECT_FALSE(PropertyList::writeFile(path, Value(Array{Value()}), PropertyList::Format::XML));
    EXPECT_EQ(PropertyList::readFile(path), Value(Dictionary{{"v", 2}}));

    Error error;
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
    ASSERT_TRUE(writeFileAtomically(path, Data{4}, 0640));
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(readFile(path), Data{4});
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"data.bin"}));

    Error error;
    EXPECT_FALSE(writeFileAtomically(folder.file("no/such/folder"), Data{1}, &error));
    EXPECT_EQ(error.domain, POSIXErrorDomain);
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"data.bin"}));
}

}  // namespace propertylisttest
