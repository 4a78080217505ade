/*
 * Writes objects and plain values into keyed archives and reads them back, then feeds the reader
 * damaged, foreign and oversized data. An Archivable stores its fields through a KeyedArchiver; on
 * reading, the stored class name picks a registered factory, which rebuilds the object from a
 * KeyedUnarchiver and in turn decodes nested objects. Factories must therefore be registered
 * before an object is read, which the fixture does for the common classes. Data that cannot be
 * decoded gives an empty result.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "tests/Platform/foundation/BinaryPropertyListBuilder.hpp"

// The using-directives stay in this file, also in a unity build.
namespace keyedarchivetest {

using namespace platform;

namespace {

// A record with nested records and a list of them, as stored records are.
struct Lesson : Archivable {
    std::string title;
    std::int64_t minutes = 0;
    std::string archiveClassName() const override { return "TestLesson"; }
    // The keys must match those the factory in registerClasses reads, as nothing else ties the two
    // sides together.
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encode("title", title);
        coder.encode("minutes", minutes);
    }
};

// Covers each way a field can be stored: plain values, an optional, a single object, a list of
// objects and an object of its own class.
struct Learner : Archivable {
    std::string name;
    bool active = false;
    double score = 0;
    std::optional<Date> lastSeen;
    std::shared_ptr<Lesson> current;
    std::vector<std::shared_ptr<Lesson>> completed;
    std::shared_ptr<Learner> mentor;

    std::string archiveClassName() const override { return "TestLearner"; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encode("name", name);
        coder.encode("active", active);
        coder.encode("score", score);
        // A missing date writes no key at all, and reading the absent key then gives an empty
        // optional again.
        if (lastSeen) coder.encode("lastSeen", *lastSeen);
        // current and mentor may be null here, and a null one must come back as null.
        coder.encodeObject("current", current);
        coder.encodeObjects("completed", completed);
        coder.encodeObject("mentor", mentor);
    }
};

// Links each stored class name with the factory that rebuilds it. The fixture calls this before
// each of its tests, so registering a name again has to be accepted.
void registerClasses() {
    KeyedArchive::registerClass("TestLesson", [](KeyedUnarchiver& coder) -> std::shared_ptr<Archivable> {
        auto title = coder.text("title");
        // The title is required. Returning null marks the record as not decodable, which
        // ListsSkipElementsThatDoNotDecode relies on.
        if (!title) return nullptr;
        auto lesson = std::make_shared<Lesson>();
        lesson->title = *title;
        lesson->minutes = coder.integer("minutes").value_or(0);
        return lesson;
    });
    KeyedArchive::registerClass("TestLearner", [](KeyedUnarchiver& coder) -> std::shared_ptr<Archivable> {
        auto learner = std::make_shared<Learner>();
        // Unlike a lesson's title, no field of a learner is required: an absent one takes its
        // default.
        learner->name = coder.text("name").value_or("");
        learner->active = coder.boolean("active").value_or(false);
        learner->score = coder.real("score").value_or(0);
        learner->lastSeen = coder.date("lastSeen");
        learner->current = coder.decodeObject<Lesson>("current");
        // decodeObjects gives no list when the key is missing or holds something else; the learner
        // then gets an empty one.
        learner->completed = coder.decodeObjects<Lesson>("completed").value_or(std::vector<std::shared_ptr<Lesson>>{});
        // Decodes through this same factory again, and ends at the learner that has no mentor.
        learner->mentor = coder.decodeObject<Learner>("mentor");
        return learner;
    });
}

std::shared_ptr<Lesson> lesson(std::string title, std::int64_t minutes) {
    auto l = std::make_shared<Lesson>();
    l->title = std::move(title);
    l->minutes = minutes;
    return l;
}

// The mentor has only a name and one lesson, so a round trip also covers a missing date and a null
// current, one level down.
Learner sampleLearner() {
    Learner learner;
    learner.name = "Ana";
    learner.active = true;
    learner.score = 4.5;
    // The time has a fraction of a second, .123, so an archive that kept whole seconds would fail
    // the comparison.
    learner.lastSeen = Date::fromMilliseconds(1715006279123);
    learner.current = lesson("Greeting", 5);
    learner.completed = {lesson("Intro", 3), lesson("Products", 12)};
    learner.mentor = std::make_shared<Learner>();
    learner.mentor->name = "Ben";
    learner.mentor->completed = {lesson("All", 99)};
    return learner;
}

class KeyedArchiveTest : public testing::Test {
protected:
    void SetUp() override { registerClasses(); }
};


TEST_F(KeyedArchiveTest, NestedObjectsAndListsRoundTrip) {
    auto data = KeyedArchive::archivedData(sampleLearner());
    auto back = KeyedArchive::unarchiveObjectOfClass<Learner>(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Ana");
    EXPECT_TRUE(back->active);
    EXPECT_EQ(back->score, 4.5);
    EXPECT_EQ(back->lastSeen, Date::fromMilliseconds(1715006279123));
    ASSERT_TRUE(back->current);
    EXPECT_EQ(back->current->title, "Greeting");
    ASSERT_EQ(back->completed.size(), 2u);
    EXPECT_EQ(back->completed[1]->title, "Products");
    EXPECT_EQ(back->completed[1]->minutes, 12);
    ASSERT_TRUE(back->mentor);
    EXPECT_EQ(back->mentor->name, "Ben");
    EXPECT_FALSE(back->mentor->current);
    ASSERT_EQ(back->mentor->completed.size(), 1u);
    EXPECT_EQ(back->mentor->completed[0]->minutes, 99);
    // The archive holds a learner. Asked for as a lesson it must give null, not a pointer of the
    // wrong type.
    EXPECT_FALSE(KeyedArchive::unarchiveObjectOfClass<Lesson>(data));
}

TEST_F(KeyedArchiveTest, LayoutIsABinaryPropertyList) {
    Lesson l;
    l.title = "T";
    l.minutes = 1;
    auto data = KeyedArchive::archivedData(l);
    // Reads the archive with the general property list parser, which fixes the stored layout
    // itself. A round trip would not notice a renamed key, because writer and reader would change
    // together.
    auto plist = PropertyList::parse(data);
    ASSERT_TRUE(plist);
    EXPECT_EQ(*plist, Value(Dictionary{
                          {"$archiver", "ZovaKeyedArchive"},
                          {"$version", 1},
                          {"$top", Dictionary{{"$class", "TestLesson"}, {"$fields", Dictionary{{"title", "T"}, {"minutes", 1}}}}},
                      }));
}

TEST_F(KeyedArchiveTest, PlainValuesRoundTripWithTheirTypes) {
    // 3 and 3.0 stand side by side to show that integers and reals stay apart. The last case is a
    // null value, for which the result must be present and hold null.
    const Value cases[] = {
        Value("text"), Value(3), Value(3.0), Value(false), Value(Date{12.5}), Value(Data{9}),
        Value(Array{Value(1), Value("a"), Value(nullptr), Value(Array{Value(true)})}),
        Value(Dictionary{{"k", Dictionary{{"n", nullptr}, {"l", Array{}}}}}), Value(),
    };
    for (const auto& v : cases) {
        auto back = KeyedArchive::unarchiveValue(KeyedArchive::archivedData(v));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, v);
        // Checked besides equality, so that a changed number type is noticed whatever equality
        // says of it.
        EXPECT_EQ(back->type(), v.type());
    }
}

TEST_F(KeyedArchiveTest, DamagedOrForeignDataDecodesAsNone) {
    auto good = KeyedArchive::archivedData(sampleLearner());
    // Cuts the archive at every seventh length from 0 on. At least the last byte is always
    // missing, and a binary property list keeps its trailer at the end, so no cut leaves a
    // readable one.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        Data truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(KeyedArchive::unarchiveObject(truncated)) << n;
        EXPECT_FALSE(KeyedArchive::unarchiveValue(truncated)) << n;
    }
    std::vector<Data> foreign = {
        *PropertyList::write(Value(Dictionary{{"$top", "x"}}), PropertyList::Format::Binary),
        *PropertyList::write(Value(Dictionary{{"$archiver", "Other"}, {"$version", 1}, {"$top", 1}}),
                             PropertyList::Format::Binary),
        *PropertyList::write(Value(Dictionary{{"$archiver", "ZovaKeyedArchive"}, {"$version", 2}, {"$top", 1}}),
                             PropertyList::Format::Binary),
        *PropertyList::write(Value(Dictionary{{"$archiver", "ZovaKeyedArchive"}, {"$version", 1}, {"$top", 1}}),
                             PropertyList::Format::XML),
        Data{'h', 'e', 'l', 'l', 'o'},
    };
    for (const auto& data : foreign) EXPECT_FALSE(KeyedArchive::unarchiveObject(data));
    // A well-formed archive of an unknown class, and a plain value where an object should be.
    auto unknown = KeyedArchive::archivedData(Value(Dictionary{{"$class", "Nobody"}, {"$fields", Dictionary{}}}));
    EXPECT_FALSE(KeyedArchive::unarchiveObject(unknown));
    EXPECT_FALSE(KeyedArchive::unarchiveObject(KeyedArchive::archivedData(Value("text"))));
}

TEST_F(KeyedArchiveTest, SharedReferencesDecodeOnlyUpToABound) {
    using foundationtest::BinaryPropertyListBuilder;
    // The archive's root around a value of shared references, under "$top" or as an object's field.
    auto archive = [](std::size_t blob, const std::vector<std::size_t>& fanOut, bool asObject) {
        // The builder puts the list together object by object, so one object can be referred to
        // many times. A small file can thus stand for a huge value once each reference is
        // expanded.
        BinaryPropertyListBuilder list;
        std::size_t shared = foundationtest::sharedChain(list, blob, fanOut);
        std::size_t top = shared;
        if (asObject) {
            // Wraps the shared value by hand in the layout of an archived object, a class name and
            // its fields, so that it is reached through a factory.
            std::size_t fields = list.dictionary({list.ascii("items")}, {shared});
            top = list.dictionary({list.ascii("$class"), list.ascii("$fields")}, {list.ascii("TestShelf"), fields});
        }
        std::size_t root = list.dictionary({list.ascii("$archiver"), list.ascii("$version"), list.ascii("$top")},
                                           {list.ascii("ZovaKeyedArchive"), list.integer(1), top});
        return list.build(root);
    };
    // Keeps only the number of items. It encodes nothing, because its archives are built by hand.
    struct Shelf : Archivable {
        std::size_t items = 0;
        std::string archiveClassName() const override { return "TestShelf"; }
        void encodeWithCoder(KeyedArchiver&) const override {}
    };
    // Shelf offers no initWithCoder, so even a read by type depends on this registration.
    KeyedArchive::registerClass("TestShelf", [](KeyedUnarchiver& coder) -> std::shared_ptr<Archivable> {
        const Value* items = coder.value("items");
        if (!items || !items->array()) return nullptr;
        auto shelf = std::make_shared<Shelf>();
        shelf->items = items->array()->size();
        return shelf;
    });
    struct Case { std::size_t blob; std::vector<std::size_t> fanOut; bool decodes; };
    // What counts is the expanded size, the blob times all fan-outs: 8192 times 150 three times
    // over is 27,648,000,000 bytes. The last case shares as well but comes to just 1,024,000
    // bytes, so sharing alone must not be refused.
    const Case cases[] = {
        {8192, {150, 150, 150}, false},  // 27 GB from 10 KB
        {65536, {100, 50}, false},       // 320 MiB
        {1024, {1000}, true},
    };
    // Each case is read twice, as a plain value and as an object's field, since the bound has to
    // hold on both ways in.
    for (const auto& c : cases) {
        auto value = KeyedArchive::unarchiveValue(archive(c.blob, c.fanOut, false));
        EXPECT_EQ(value.has_value(), c.decodes) << c.blob;
        if (value) {
            // The first fan-out is the length of the outermost array.
            EXPECT_EQ(value->array()->size(), c.fanOut[0]);
        }
        auto shelf = KeyedArchive::unarchiveObjectOfClass<Shelf>(archive(c.blob, c.fanOut, true));
        EXPECT_EQ(shelf != nullptr, c.decodes) << c.blob;
        if (shelf) {
            EXPECT_EQ(shelf->items, c.fanOut[0]);
        }
    }
}

TEST_F(KeyedArchiveTest, NestedObjectsReadTheirFieldsWhereTheyLie) {
    // Each box holds a blob and the next box. A copy of the fields for each nested object would
    // cost the depth times the archive.
    struct Box : Archivable {
        std::shared_ptr<Box> inner;
        // This and the next pointer are only compared as addresses and never read through.
        const std::uint8_t* blobSeen = nullptr;        // where this box's coder holds the blob
        const std::uint8_t* innerBlobSeen = nullptr;  // where it holds the inner box's blob
        std::shared_ptr<KeyedUnarchiver> kept;         // a coder kept beyond the decoding
        std::string archiveClassName() const override { return "TestBox"; }
        void encodeWithCoder(KeyedArchiver& coder) const override {
            coder.encode("blob", Data(4096, 7));
            // The innermost box writes no "inner" key, which ends the recursion on reading.
            if (inner) coder.encodeObject("inner", *inner);
        }
    };
    KeyedArchive::registerClass("TestBox", [](KeyedUnarchiver& coder) -> std::shared_ptr<Archivable> {
        auto box = std::make_shared<Box>();
        // Every box writes its blob, so the value is used here without a check.
        box->blobSeen = coder.value("blob")->data()->data();
        // Finds the inner box's blob by way of this box's fields. The inner box records the same
        // blob through its own coder, and the two addresses agree only if its fields were not
        // copied.
        if (const Value* inner = coder.value("inner")) box->innerBlobSeen = (*inner)["$fields"]["blob"].data()->data();
        box->inner = coder.decodeObject<Box>("inner");
        // Copies the coder, so the copy must keep alive whatever its fields lie in after the
        // decoding has returned.
        box->kept = std::make_shared<KeyedUnarchiver>(coder);
        return box;
    });
    Box outer;
    Box* last = &outer;
    // Hangs five boxes below the outer one, six in all.
    for (int i = 0; i < 5; ++i) {
        last->inner = std::make_shared<Box>();
        last = last->inner.get();
    }
    auto back = KeyedArchive::unarchiveObjectOfClass<Box>(KeyedArchive::archivedData(outer));
    ASSERT_TRUE(back);
    int depth = 0;
    // Visits each pair of a box and its inner box and stops at the innermost, so six boxes give a
    // depth of 5.
    for (const Box* box = back.get(); box->inner; box = box->inner.get(), ++depth) {
        EXPECT_EQ(box->inner->blobSeen, box->innerBlobSeen) << depth;
        EXPECT_EQ(box->inner->kept->data("blob"), Data(4096, 7)) << depth;
    }
    EXPECT_EQ(depth, 5);
}

TEST_F(KeyedArchiveTest, ListsSkipElementsThatDoNotDecode) {
    KeyedArchiver coder;
    // The null in the middle must not appear in the decoded list, nor cost the lesson after it.
    coder.encodeObjects("lessons", std::vector<std::shared_ptr<Lesson>>{lesson("a", 1), nullptr, lesson("b", 2)});
    // Works on a copy of the encoded list, so that elements the archiver would not write can be
    // added.
    Array items = *coder.fields()["lessons"].array();
    items.push_back(Value("not an object"));
    items.push_back(Value(Dictionary{{"$class", "TestLesson"}, {"$fields", Dictionary{}}}));  // factory refuses
    // The reader takes the fields directly, without an archive around them.
    KeyedUnarchiver reader(Dictionary{{"lessons", items}, {"one", 1}});
    auto lessons = reader.decodeObjects<Lesson>("lessons");
    ASSERT_TRUE(lessons);
    // Of five offered elements two lessons remain. They close up, so "b" is at index 1.
    ASSERT_EQ(lessons->size(), 2u);
    EXPECT_EQ((*lessons)[1]->title, "b");
    // A value that is no list and a missing key both give no result, which differs from an empty
    // list.
    EXPECT_FALSE(reader.decodeObjects<Lesson>("one"));
    EXPECT_FALSE(reader.decodeObjects<Lesson>("missing"));
    // The integer 1 may be read as the real 1.0, but it is not turned into text or a boolean.
    EXPECT_FALSE(reader.text("one"));
    EXPECT_EQ(reader.real("one"), 1.0);
    EXPECT_FALSE(reader.boolean("one"));
}

TEST_F(KeyedArchiveTest, Files) {
    // TempDir ends with a separator, so the name is appended directly.
    std::string path = testing::TempDir() + "zova-keyed-archive-test.bin";
    ASSERT_TRUE(KeyedArchive::archiveRootObject(sampleLearner(), path));
    auto back = KeyedArchive::unarchiveObjectOfClassWithFile<Learner>(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->completed.size(), 2u);
    // Removed before the next read, which then shows that a missing file decodes as none.
    std::remove(path.c_str());
    EXPECT_FALSE(KeyedArchive::unarchiveObjectWithFile(path));
    Error error;
    // The folder does not exist, so the write fails and the system's own error is passed on.
    EXPECT_FALSE(KeyedArchive::archiveRootObject(sampleLearner(), "/nonexistent-folder/x.bin", &error));
    EXPECT_EQ(error.domain, POSIXErrorDomain);
}

// Read by type, a class with its own name and initWithCoder needs no registration by hand; read
// only through its name, an unregistered one decodes as none.
struct Badge : Archivable {
    static constexpr const char* ArchiveClassName = "TestSelfDecodingBadge";
    std::string name;
    std::vector<std::shared_ptr<Badge>> parts;
    // Returns the same constant that a read by type registers, so the written and the registered
    // name cannot drift apart.
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encode("name", name);
        coder.encodeObjects("parts", parts);
    }
    static std::shared_ptr<Badge> initWithCoder(const KeyedUnarchiver& coder) {
        auto badge = std::make_shared<Badge>();
        badge->name = coder.text("name").value_or("");
        // Reads its parts by type too, so a tree of badges needs no other class.
        badge->parts = coder.decodeObjects<Badge>("parts").value_or(std::vector<std::shared_ptr<Badge>>{});
        return badge;
    }
};

// Has the same shape as Badge, yet must not be read by type anywhere in this test program. That
// would register it, and the last check of the next test would depend on the order of the tests.
struct Stamp : Archivable {
    static constexpr const char* ArchiveClassName = "TestNeverReadByTypeStamp";
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(KeyedArchiver&) const override {}
    static std::shared_ptr<Stamp> initWithCoder(const KeyedUnarchiver&) { return std::make_shared<Stamp>(); }
};

// Uses TEST without the fixture, as no registration by hand may take part.
TEST(KeyedArchiveSelfDecoding, AClassReadByTypeRegistersItself) {
    Badge badge;
    badge.name = "gold";
    badge.parts.push_back(std::make_shared<Badge>());
    badge.parts.back()->name = "ribbon";
    auto back = KeyedArchive::unarchiveObjectOfClass<Badge>(KeyedArchive::archivedData(badge));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "gold");
    ASSERT_EQ(back->parts.size(), 1u);
    EXPECT_EQ(back->parts[0]->name, "ribbon");

    // The archive is well formed, but only its class name is at hand and no factory is known for
    // it.
    EXPECT_FALSE(KeyedArchive::unarchiveObject(KeyedArchive::archivedData(Stamp())));
}

}  // namespace

}  // namespace keyedarchivetest
