/*
 * Checks UserDefaults as a memory copy of a property list file: set and remove write through to
 * disk, reads answer from memory, and reload() drops memory in favour of the file. Many tests
 * therefore call reload() before checking, to prove that a value reached the disk. Others change
 * the file directly to see when the store notices, or block it to see that a failed write leaves
 * memory unchanged. The last one has several threads writing at once.
 */
#include "Platform/storage/UserDefaults.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "StorageTestSupport.hpp"

namespace platform {
namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    std::string file() const { return AppContainer::preferencesPath() + "/UserDefaults.plist"; }

    TemporaryContainer container;
    // One shared instance serves all the tests, while the container and the file under it belong
    // to the running test.
    UserDefaults& defaults = UserDefaults::standard();
};

TEST_F(UserDefaultsTest, EveryKindOfValueSurvivesARereadWithItsType) {
    // Values are picked to show lossy storage: 9007199254740993 is 2 to the 53rd plus 1, which a
    // double cannot hold, and 3.0 must not come back as the integer 3.
    struct Case {
        const char* key;
        Value value;
    } cases[] = {
        {"bool", true},
        {"falseBool", false},
        {"integer", std::int64_t{9'007'199'254'740'993}},
        {"negative", -42},
        {"real", 0.1},
        {"wholeReal", 3.0},
        {"text", "grüße"},
        {"emptyText", ""},
        {"data", Data{0, 1, 2, 255}},
        {"date", Date{1'700'000'000.5}},
        {"array", Array{1, "two", 3.5, false}},
        {"dictionary", Dictionary{{"nested", Dictionary{{"deep", 1}}}, {"list", Array{}}}},
    };
    for (const Case& c : cases) ASSERT_TRUE(defaults.set(c.key, c.value)) << c.key;
    // Without this the checks would only see the values still in memory.
    defaults.reload();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto stored = defaults.object(c.key);
        ASSERT_TRUE(stored);
        // The type is compared separately, so a real returned as an integer fails here however
        // equality treats the two.
        EXPECT_EQ(stored->type(), c.value.type());
        EXPECT_EQ(*stored, c.value);
    }
    // The file on disk is an ordinary property list.
    auto onDisk = PropertyList::readFile(file());
    ASSERT_TRUE(onDisk && onDisk->dictionary());
    // One entry per case, so the store adds no keys of its own to the file.
    EXPECT_EQ(onDisk->dictionary()->size(), std::size(cases));
}

TEST_F(UserDefaultsTest, RefusesWhatAPropertyListCannotHold) {
    ASSERT_TRUE(defaults.set("kept", 1));
    std::string before = storagetest::readText(file());
    // The null sits at the top, inside an array and two dictionaries deep, so the check has to
    // look into nested values.
    for (const Value& refused : {Value(), Value(Array{1, Value()}), Value(Dictionary{{"a", Dictionary{{"b", Value()}}}})}) {
        // Tried on an existing key and on a new one: the first must keep its old value, the second
        // must not appear.
        EXPECT_FALSE(defaults.set("kept", refused));
        EXPECT_FALSE(defaults.set("new", refused));
    }
    EXPECT_EQ(defaults.object("kept"), Value(1));
    EXPECT_FALSE(defaults.object("new"));
    // The file must be the same byte for byte, so a refused value leaves no trace on disk either.
    EXPECT_EQ(storagetest::readText(file()), before);
}

TEST_F(UserDefaultsTest, TypedReadsConvert) {
    // Numbers are cut toward zero: 2.75 reads as 2 and -2.75 as -2, not -3. Text converts by its
    // leading number, so " 17" gives 17 and "YES" gives 0, though "YES" is true as a boolean. An
    // absent key gives false and zeros.
    struct Case {
        const char* name;
        std::optional<Value> stored;  // nothing: key absent
        // Nothing for booleans, data and arrays, which have no text form here; numbers do have
        // one.
        std::optional<std::string> text;
        bool boolean;
        std::int64_t integer;
        double real;
    } cases[] = {
        {"absent", std::nullopt, std::nullopt, false, 0, 0},
        {"true", true, std::nullopt, true, 1, 1},
        {"false", false, std::nullopt, false, 0, 0},
        {"integer", 42, "42", true, 42, 42},
        {"zero", 0, "0", false, 0, 0},
        {"real", 2.75, "2.75", true, 2, 2.75},
        {"negative real", -2.75, "-2.75", true, -2, -2.75},
        {"text YES", "YES", "YES", true, 0, 0},
        {"text true", "true", "true", true, 0, 0},
        {"text NO", "NO", "NO", false, 0, 0},
        {"text number", " 17", " 17", true, 17, 17},
        {"text decimal", "3.9", "3.9", true, 3, 3.9},
        {"text zero", "0", "0", false, 0, 0},
        {"text word", "maybe", "maybe", false, 0, 0},
        {"data", Data{1}, std::nullopt, false, 0, 0},
        {"array", Array{1}, std::nullopt, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one key, so each has to overwrite or remove what the last one left.
        if (c.stored) ASSERT_TRUE(defaults.set("key", *c.stored));
        else ASSERT_TRUE(defaults.remove("key"));
        EXPECT_EQ(defaults.string("key"), c.text);
        EXPECT_EQ(defaults.boolean("key"), c.boolean);
        EXPECT_EQ(defaults.integer("key"), c.integer);
        EXPECT_DOUBLE_EQ(defaults.real("key"), c.real);
    }
}

TEST_F(UserDefaultsTest, RemoveIsWrittenAndAllKeysAreListed) {
    ASSERT_TRUE(defaults.set("a", 1));
    ASSERT_TRUE(defaults.set("b", "two"));
    ASSERT_TRUE(defaults.set("c", 3.0));
    ASSERT_TRUE(defaults.remove("b"));
    // Removing an unknown key succeeds and changes nothing.
    ASSERT_TRUE(defaults.remove("never there"));
    defaults.reload();
    EXPECT_EQ(defaults.dictionaryRepresentation(), (Dictionary{{"a", 1}, {"c", 3.0}}));
}

TEST_F(UserDefaultsTest, ReadsWhatIsOnDiskAfterReload) {
    ASSERT_TRUE(defaults.set("mine", 1));
    // Writes the file without the store's knowledge; the next read must still answer from memory.
    ASSERT_TRUE(PropertyList::writeFile(file(), Value(Dictionary{{"theirs", "x"}}), PropertyList::Format::XML));
    EXPECT_EQ(defaults.object("mine"), Value(1));
    defaults.reload();
    // Reloading replaces what was in memory and does not merge the two.
    EXPECT_FALSE(defaults.object("mine"));
    EXPECT_EQ(defaults.string("theirs"), "x");
}

TEST_F(UserDefaultsTest, DamagedFileReadsAsEmptyAndIsReplaced) {
    // The second text is a well-formed property list, but its root is an array; without a
    // dictionary at the top it counts as damaged too.
    for (const char* damage : {"not a property list", "<?xml version=\"1.0\"?><plist><array></array></plist>"}) {
        SCOPED_TRACE(damage);
        storagetest::writeText(file(), damage);
        defaults.reload();
        EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
        ASSERT_TRUE(defaults.set("fresh", true));
        defaults.reload();
        // Only the new key is there, so the write replaced the damaged file as a whole.
        EXPECT_EQ(defaults.dictionaryRepresentation(), (Dictionary{{"fresh", true}}));
    }
}

TEST_F(UserDefaultsTest, FailedWriteIsReportedAndChangesNothing) {
    ASSERT_TRUE(defaults.set("kept", 1));
    // A folder where the file belongs: nothing can be written there.
    ASSERT_TRUE(FileManager::defaultManager().removeItem(file()));
    // No intermediates are needed, since the first set already made the preferences folder.
    ASSERT_TRUE(FileManager::defaultManager().createDirectory(file(), false));
    EXPECT_FALSE(defaults.set("lost", 1));
    // A removal that cannot be written is undone, so "kept" is still there in the check below.
    EXPECT_FALSE(defaults.remove("kept"));
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(defaults.dictionaryRepresentation(), (Dictionary{{"kept", 1}}));

    // Once the way is clear, synchronizing writes what the store holds.
    ASSERT_TRUE(FileManager::defaultManager().removeItem(file()));
    // No value has changed since the failures, yet the file is gone, so synchronizing must write
    // it out again.
    EXPECT_TRUE(defaults.synchronize());
    defaults.reload();
    EXPECT_EQ(defaults.dictionaryRepresentation(), (Dictionary{{"kept", 1}}));
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
    // 8 threads of 25 keys each make 200 distinct keys, so one lost update shows in the final
    // count.
    constexpr int Threads = 8, PerThread = 25;
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t) {
        // The thread number is captured by value because the loop goes on changing t; the store is
        // captured by reference, as the threads must share it.
        writers.emplace_back([&defaults = defaults, t] {
            for (int i = 0; i < PerThread; ++i) {
                std::string key = std::to_string(t) + "-" + std::to_string(i);
                EXPECT_TRUE(defaults.set(key, i));
                // The value is ignored; the call only mixes reads in with the other threads'
                // writes.
                defaults.integer(key);
            }
        });
    }
    // Every writer must finish before the reload, or the count could miss late keys.
    for (auto& writer : writers) writer.join();
    defaults.reload();
    Dictionary all = defaults.dictionaryRepresentation();
    EXPECT_EQ(all.size(), std::size_t{Threads * PerThread});
    // The last key of the last thread: t is 7 and i is 24, and the stored value is i.
    EXPECT_EQ(all["7-24"], Value(24));
}

}  // namespace
}  // namespace platform
