// The entity info: plain values read strictly by kind, objects beside them read only as the type
// they were stored as.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Zova/discover/ui/ActivityEntityInfo.hpp"

namespace entityinfotest {
namespace {

using zova::ActivityEntityInfo;

// Builds entity infos by hand and reads them back through the typed getters, with no app or store
// behind them. The first test covers plain values, where a read succeeds only if the stored kind
// fits the getter. The second covers objects kept beside those values, which come back only under
// the exact type they were stored with. A failed read gives nullopt or a null pointer, so a caller
// cannot tell a missing key from one of the wrong kind.
TEST(ActivityEntityInfoTest, ValuesOfTheWrongKindReadAsAbsent) {
    ActivityEntityInfo info(platform::Dictionary{{"text", "abc"},
                                                 {"number", 12},
                                                 {"whole real", 12.0},
                                                 {"fraction", 12.5},
                                                 {"flag", true},
                                                 {"numbers", platform::Array{1, 2.0, 3}},
                                                 {"mixed", platform::Array{1, "2"}},
                                                 {"empty", platform::Array{}}});
    EXPECT_EQ(info.text("text"), "abc");
    EXPECT_EQ(info.text("number"), std::nullopt);
    EXPECT_EQ(info.integer("number"), 12);
    // A real counts as an integer only when nothing is lost: 12.0 reads as 12, while 12.5 reads as
    // absent rather than being cut to 12.
    EXPECT_EQ(info.integer("whole real"), 12);
    EXPECT_EQ(info.integer("fraction"), std::nullopt);
    // A flag is a kind of its own, so true does not read as 1.
    EXPECT_EQ(info.integer("flag"), std::nullopt);
    EXPECT_EQ(info.integer("text"), std::nullopt);
    EXPECT_EQ(info.integers("numbers"), (std::vector<std::int64_t>{1, 2, 3}));
    // One element of the wrong kind makes the whole list absent; the leading 1 is not returned
    // alone.
    EXPECT_EQ(info.integers("mixed"), std::nullopt);
    // An empty array is a present value and gives an empty list, unlike the lone number below,
    // which gives nullopt.
    EXPECT_EQ(info.integers("empty"), std::vector<std::int64_t>{});
    EXPECT_EQ(info.integers("number"), std::nullopt);
    EXPECT_EQ(info.integer("missing"), std::nullopt);
}

TEST(ActivityEntityInfoTest, ObjectsReadOnlyAsTheirOwnTypeAndGoWhenEmptied) {
    auto name = std::make_shared<std::string>("entity");
    auto info = ActivityEntityInfo::forEntity("ASSET", 7);
    info.setObject(ActivityEntityInfo::EntityKey, name);
    // This one is held by value inside std::any, so it is read with objectValue, whereas the
    // shared name is read with object.
    info.setObject("list", std::any(std::vector<int>{1, 2}));
    // Compares pointers, so the very same instance must come back, not an equal copy.
    EXPECT_EQ(info.object<std::string>(ActivityEntityInfo::EntityKey), name);
    EXPECT_EQ(info.object<int>(ActivityEntityInfo::EntityKey), nullptr);
    EXPECT_EQ(info.object<const std::string>(ActivityEntityInfo::EntityKey), nullptr) << "exactly the type stored";
    ASSERT_TRUE(info.objectValue<std::vector<int>>("list"));
    EXPECT_EQ(info.objectValue<std::vector<int>>("list")->size(), 2u);
    EXPECT_EQ(info.objectValue<std::vector<long>>("list"), nullptr);
    // Keys keep the order of insertion: the two plain values from forEntity first, then the
    // objects.
    EXPECT_EQ(info.keys(), (std::vector<std::string>{"entityType", "entityId", "entity", "list"}));

    // Replaced in place; an empty object removes the key, a null pointer too.
    info.setObject(ActivityEntityInfo::EntityKey, std::make_shared<std::string>("other"));
    EXPECT_EQ(*info.object<std::string>(ActivityEntityInfo::EntityKey), "other");
    info.setObject("list", std::any());
    // The pointer still has its type but points at nothing, and that counts as removal.
    info.setObject(ActivityEntityInfo::EntityKey, std::shared_ptr<std::string>());
    EXPECT_EQ(info.keys(), (std::vector<std::string>{"entityType", "entityId"}));
    EXPECT_EQ(info.object<std::string>(ActivityEntityInfo::EntityKey), nullptr);
}

}  // namespace
}  // namespace entityinfotest
