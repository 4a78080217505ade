/*
 * Sets attributes on test records by typed setters and by key, saves them, and checks what is read
 * back. Where the stored form matters, open() comes between the save and the fetch, so the values
 * come from the files and not from the objects that were set. RefusingTransformer turns note
 * payloads into bytes and back: its refusal makes a save fail, and its counter shows when stored
 * bytes are decoded. Where equality is too lenient, exactly() turns both values into text that
 * also shows order, type and sign.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/store/ValueTransformer.hpp"
#include "tests/Platform/store/StoreFixture.hpp"

// The using-directives stay in this file, also in a unity build.
namespace attributetest {

using namespace storetest;

using platform::Array;
using platform::Dictionary;
using platform::Key;
using platform::Value;

// One record carries a value for each attribute and the other is mostly bare, because no value,
// empty data and a stored Null have to stay three different things after a reopen.
TEST_F(PlatformStoreTest, AttributesSurviveASaveAndAReopen) {
    // The flag, the integer and the real all stand for 1, so a store that folded them into one
    // number type is caught by the type checks further down.
    Value tokens(Array{Value(true), Value(1), Value(1.0), Value(nullptr), Value("x"),
                       Value(Dictionary{{"entityId", Value(7)}, {"entityType", Value("ASSET")}})});
    {
        auto asset = main->insert<Asset>();
        asset->setAssetID(-42);
        asset->setTitle("Éclair \"quoted\"");
        asset->setRating(3.5);
        asset->setIsFeatured(false);
        // A quarter is exact in binary, so the date can be compared for equality after the trip.
        asset->setPublished(platform::Date{1700000000.25});
        // Includes a zero byte and a byte above 127, which handling the data as text could cut
        // short or change.
        asset->setThumbnail(platform::Data{0, 1, 2, 255});
        asset->setTokens(tokens);
        auto empty = main->insert<Asset>();
        empty->setAssetID(1);
        empty->setThumbnail(platform::Data{});
        empty->setTokens(Value(nullptr));  // a stored Null, not "no value"
        platform::Error error;
        ASSERT_TRUE(main->save(&error)) << error.localizedDescription();
    }
    open();
    auto assets = all<Asset>(main, Key("assetID") == -42);
    ASSERT_EQ(assets.size(), 1u);
    auto a = assets[0];
    EXPECT_EQ(a->assetID(), -42);
    EXPECT_EQ(a->title(), "Éclair \"quoted\"");
    EXPECT_EQ(a->rating(), 3.5);
    EXPECT_EQ(a->isFeatured(), false);
    EXPECT_EQ(a->published(), platform::Date{1700000000.25});
    EXPECT_EQ(a->thumbnail(), (platform::Data{0, 1, 2, 255}));
    ASSERT_TRUE(a->tokens());
    EXPECT_EQ(*a->tokens(), tokens);
    // Equality can hold between values of different types, so the type of each element is checked
    // as well.
    EXPECT_TRUE((*a->tokens()->array())[0].isBool());
    EXPECT_TRUE((*a->tokens()->array())[1].isInteger());
    EXPECT_TRUE((*a->tokens()->array())[2].isReal());

    auto e = all<Asset>(main, Key("assetID") == 1).at(0);
    // The title and the flag were not set on this record and read as none, while the empty data
    // set on it comes back as a value of length zero.
    EXPECT_FALSE(e->title().has_value());
    EXPECT_FALSE(e->isFeatured().has_value());
    EXPECT_EQ(e->thumbnail(), platform::Data{});
    ASSERT_TRUE(e->tokens().has_value());
    EXPECT_TRUE(e->tokens()->isNull());
}

// A value set by key is converted when nothing is lost: true becomes 1 and 12.0 becomes 12, but
// 12.5 has a fraction and "12" is text. A refusal is reported by the returned false.
TEST_F(PlatformStoreTest, GenericAccessConvertsNumbersAndRefusesOtherTypes) {
    auto asset = main->insert<Asset>();
    EXPECT_TRUE(asset->setValue("assetID", Value(true)));
    EXPECT_EQ(asset->assetID(), 1);
    EXPECT_TRUE(asset->setValue("assetID", Value(12.0)));
    EXPECT_EQ(asset->assetID(), 12);
    EXPECT_FALSE(asset->setValue("assetID", Value(12.5)));
    EXPECT_FALSE(asset->setValue("assetID", Value("12")));
    // Neither refused set touched the 12 stored before them.
    EXPECT_EQ(asset->assetID(), 12);
    EXPECT_TRUE(asset->setValue("isFeatured", Value(0)));
    EXPECT_EQ(asset->isFeatured(), false);
    EXPECT_TRUE(asset->setValue("rating", Value(4)));
    EXPECT_EQ(asset->rating(), 4.0);
    EXPECT_FALSE(asset->setValue("noSuchKey", Value(1)));
    // A relationship, not an attribute, so it is refused like the unknown key above.
    EXPECT_FALSE(asset->setValue("userData", Value(1)));
    EXPECT_TRUE(asset->setAttribute<std::string>("title", "t"));
    EXPECT_EQ(asset->attribute<std::string>("title"), "t");
    EXPECT_EQ(asset->attribute<std::int64_t>("assetID"), 12);
    // Passing no value clears the attribute, which then reads as none and not as an empty text.
    EXPECT_TRUE(asset->setValue("title", std::nullopt));
    EXPECT_FALSE(asset->value("title").has_value());
}

// A flag without a value matches neither true nor false.
TEST_F(PlatformStoreTest, BooleansAreTriState) {
    // One record for each state; the last flag is empty and leaves the attribute without a value.
    for (std::optional<bool> flag : {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
        auto asset = main->insert<Asset>();
        asset->setIsFeatured(flag);
    }
    ASSERT_TRUE(main->save());
    EXPECT_EQ(all<Asset>(main, Key("isFeatured") == true).size(), 1u);
    EXPECT_EQ(all<Asset>(main, Key("isFeatured") == false).size(), 1u);
    EXPECT_EQ(all<Asset>(main, Key("isFeatured").isNil()).size(), 1u);
    // Counts the false record and the one without a value. A plain SQL comparison with NULL would
    // drop the second and give 1.
    EXPECT_EQ(all<Asset>(main, Key("isFeatured") != true).size(), 2u);
}

namespace {

// Stores texts as their bytes and refuses the text "bad".
class RefusingTransformer : public platform::ValueTransformer {
public:
    // Returning no data is the refusal that makes a save fail. The type test comes first, as
    // text() may be dereferenced only for a text.
    std::optional<platform::Data> transformedValue(const Value& value) const override {
        if (!value.isText() || *value.text() == "bad") return std::nullopt;
        return platform::Data(value.text()->begin(), value.text()->end());
    }
    // Counts each decoding, so a test can tell whether stored bytes were turned into a value or
    // left alone.
    std::optional<Value> reverseTransformedValue(const platform::Data& data) const override {
        ++reads;
        return Value(std::string(data.begin(), data.end()));
    }
    // Shared by all instances and not reset between tests, so a test has to compare it with a
    // count taken at its own start. Being static, it can be raised from a const method.
    static inline std::atomic<int> reads{0};
};

}  // namespace

// A save that fails half way writes nothing, in any file, and keeps the context's changes.
TEST_F(PlatformStoreTest, NamedTransformersAndAFailedSaveWritesNothing) {
    // Registered before the first save that has to turn a payload into bytes.
    platform::ValueTransformer::setValueTransformer(std::make_shared<RefusingTransformer>(), "RefusingTransformer");
    // The asset and the first note could be stored by themselves; they are here to show that the
    // second note's refusal holds them back too.
    auto asset = main->insert<Asset>();
    asset->setAssetID(1);
    auto good = main->insert<Note>();
    good->setPayload(Value("fine"));
    auto bad = main->insert<Note>();
    bad->setPayload(Value("bad"));
    platform::Error error;
    EXPECT_FALSE(main->save(&error));
    EXPECT_EQ(error.code, platform::StoreSaveFailed);
    EXPECT_TRUE(main->hasChanges());
    // A second context sees what was stored, whereas main would also show its own unsaved inserts.
    auto other = privateContext();
    other->performAndWait([&] {
        EXPECT_TRUE(all<Asset>(other).empty());
        EXPECT_TRUE(all<Note>(other).empty());
    });
    // Replacing the refused payload is enough: the other pending inserts were kept and go out with
    // this save.
    bad->setPayload(Value("mended"));
    ASSERT_TRUE(main->save(&error)) << error.localizedDescription();
    open();
    auto notes = all<Note>(main);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1]->payload(), Value("mended"));
}

// A value down to what reading it back can show: member order, the sign of a zero, the type.
std::string exactly(const Value& value) {
    if (const Array* list = value.array()) {
        std::string text = "[";
        for (const Value& element : *list) text += exactly(element) + ",";
        return text + "]";
    }
    if (const Dictionary* members = value.dictionary()) {
        std::string text = "{";
        for (const auto& [key, member] : *members) text += key + ":" + exactly(member) + ",";
        return text + "}";
    }
    // %a writes the exact bits in hexadecimal and keeps the sign, so 0.0 gives "R0x0p+0" and -0.0
    // gives "R-0x0p+0". The longest double needs 24 characters, so 40 leave room for the letter
    // and the terminator.
    if (auto real = value.realValue()) {
        char text[40];
        std::snprintf(text, sizeof text, "R%a", *real);
        return text;
    }
    return std::string(Value::typeName(value.type())) + ":" + platform::JSON::write(value).value_or("?");
}

// Records saved one after another with structured values that are equal but not the same
// (members in another order, zeros of either sign, a number and a flag) and the same value
// repeated: each reads back as it was set.
TEST_F(PlatformStoreTest, EachStructuredValueIsStoredAsItWasSet) {
    // Neighbours are chosen to be confused with each other: entries 2 and 3 differ in member
    // order, 4 and 5 in the sign of zero, 6 to 8 in type. Entries 0 and 1, 9 and 10, and 11 and 12
    // are true repeats.
    const std::vector<Value> values = {
        Value(Array{}),
        Value(Array{}),
        Value(Dictionary{{"a", 1}, {"b", 2}}),
        Value(Dictionary{{"b", 2}, {"a", 1}}),
        Value(Array{Value(0.0)}),
        Value(Array{Value(-0.0)}),
        Value(Array{Value(1)}),
        Value(Array{Value(true)}),
        Value(Array{Value(1.0)}),
        Value(Dictionary{{"ids", Array{11, 12}}}),
        Value(Dictionary{{"ids", Array{11, 12}}}),
        Value(nullptr),
        Value(nullptr),
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto asset = main->insert<Asset>();
        // The index serves as the record's ID, which ties it to its entry in values after the
        // reopen.
        asset->setAssetID(static_cast<std::int64_t>(i));
        asset->setTokens(values[i]);
    }
    ASSERT_TRUE(main->save());
    open();
    auto stored = all<Asset>(main);
    ASSERT_EQ(stored.size(), values.size());
    // Puts record i beside values[i], whatever order the fetch returned.
    std::sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) { return *a->assetID() < *b->assetID(); });
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(stored[i]->tokens().has_value()) << i;
        EXPECT_EQ(exactly(*stored[i]->tokens()), exactly(values[i])) << "record " << i;
    }
}

// A fetch leaves a stored transformable's bytes as they are: the value is made when it is first
// read, once, and saves of the record's other values neither lose nor rewrite it.
TEST_F(PlatformStoreTest, StoredTransformablesAreReadOnceWhenFirstAskedFor) {
    platform::ValueTransformer::setValueTransformer(std::make_shared<RefusingTransformer>(), "RefusingTransformer");
    for (const char* payload : {"first", "second"}) {
        auto note = main->insert<Note>();
        note->setText(payload);
        note->setPayload(Value(payload));
    }
    ASSERT_TRUE(main->save());
    open();
    // Taken after the reopen, so what follows is measured from here, whatever earlier tests or the
    // save added.
    const int before = RefusingTransformer::reads;
    auto notes = all<Note>(main);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(RefusingTransformer::reads, before);
    notes[0]->setText("changed");
    notes[1]->setPayload(Value("replaced"));
    ASSERT_TRUE(main->save());
    EXPECT_EQ(RefusingTransformer::reads, before + 1);  // the replaced value's stored one, for the change
    // The first read decodes the stored bytes and brings the count to before + 2; the second uses
    // the value already made.
    EXPECT_EQ(notes[0]->payload(), Value("first"));
    EXPECT_EQ(notes[0]->payload(), Value("first"));
    EXPECT_EQ(RefusingTransformer::reads, before + 2);
    open();
    auto stored = all<Note>(main);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]->text(), "changed");
    EXPECT_EQ(stored[0]->payload(), Value("first"));
    EXPECT_EQ(stored[1]->payload(), Value("replaced"));
}

// A record keeps only the values it holds; references read from it follow their attribute
// through sets of others, its own sets, a save, changes undone and a refresh.
TEST_F(PlatformStoreTest, ReadReferencesFollowTheirAttribute) {
    auto asset = main->insert<Asset>();
    // title and thumbnail are copies made while the attributes are still empty. What the getters
    // return therefore has to look up the current value itself; a plain std::optional copy would
    // stay empty.
    auto title = asset->title();
    const auto& tokens = asset->tokens();
    auto thumbnail = asset->thumbnail();
    EXPECT_FALSE(title.has_value());
    EXPECT_FALSE(tokens.has_value());
    // Other attributes are set before and between the three being watched, so a reference tied to
    // a place in the record's storage would now show a wrong value.
    asset->setRating(1.5);
    asset->setAssetID(7);
    asset->setTitle("first");
    asset->setTokens(Value(Array{Value(1)}));
    asset->setPublished(platform::Date{5});
    asset->setIsFeatured(true);
    asset->setThumbnail(platform::Data{1});
    EXPECT_EQ(title, "first");
    EXPECT_EQ(tokens, Value(Array{Value(1)}));
    EXPECT_EQ(thumbnail, platform::Data{1});
    ASSERT_TRUE(main->save());

    // Stored: changed, back, changed again and rolled back; cleared and refreshed.
    asset->setTitle("second");
    asset->setTokens(std::nullopt);
    asset->setRating(std::nullopt);
    EXPECT_EQ(title, "second");
    EXPECT_FALSE(tokens.has_value());
    // The keys come in a fixed order and not in that of the sets above, which was title, tokens,
    // rating.
    EXPECT_EQ(asset->changedKeys(), (std::vector<std::string>{"title", "rating", "tokens"}));
    // 1.5 is the saved rating, so setting it again takes the key off the list of changes.
    asset->setRating(1.5);
    EXPECT_EQ(asset->changedKeys(), (std::vector<std::string>{"title", "tokens"}));
    main->rollback();
    EXPECT_FALSE(main->hasChanges());
    EXPECT_EQ(title, "first");
    EXPECT_EQ(tokens, Value(Array{Value(1)}));
    EXPECT_EQ(asset->rating(), 1.5);
    asset->setTitle(std::nullopt);
    asset->setThumbnail(std::nullopt);
    ASSERT_TRUE(main->save());
    EXPECT_FALSE(title.has_value());
    auto other = privateContext();
    other->performAndWait([&] {
        // Changes the stored row behind main's back. The thumbnail is left alone, so it has to
        // stay empty after the refresh.
        auto mine = std::dynamic_pointer_cast<Asset>(other->existingObjectWithID(asset->objectID()));
        mine->setTitle("elsewhere");
        mine->setTokens(Value(Array{}));
        ASSERT_TRUE(other->save());
    });
    main->refresh(asset, false);
    EXPECT_EQ(asset->assetID(), 7);  // read again here
    EXPECT_EQ(title, "elsewhere");
    EXPECT_EQ(tokens, Value(Array{}));
    EXPECT_FALSE(thumbnail.has_value());
}

}  // namespace attributetest
