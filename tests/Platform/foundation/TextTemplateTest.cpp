#include <gtest/gtest.h>

#include "Platform/foundation/TextTemplate.hpp"

namespace texttemplatetest {
namespace {

using platform::TextTemplate::fill;

TEST(TextTemplateTest, FillsOnlyTextPlaceholdersFromTheGivenTexts) {
    struct Case {
        const char* format;
        std::vector<std::string> texts;
        const char* expected;
    };
    const Case cases[] = {
        {"Level %@ of %@", {"Gold", "Retail"}, "Level Gold of Retail"},
        {"%2$@ – %1$@", {"July", "September"}, "September – July"},
        {"%1$@ and %1$@", {"A"}, "A and A"},
        {"100%% of %@", {"you"}, "100% of you"},
        // Missing texts fill nothing.
        {"%@ / %@", {"one"}, "one / "},
        {"[%3$@]", {"a", "b"}, "[]"},
        {"[%99999999999999999999999$@]", {"a"}, "[]"},
        {"%@", {}, ""},
        // Everything else stays as written: no conversions, no writes, no stray reads.
        {"%d %s %n %x %ld", {"a"}, "%d %s %n %x %ld"},
        {"%1$s %2$d", {"a", "b"}, "%1$s %2$d"},
        {"%0$@ %$@ %1$", {"a"}, "%0$@ %$@ %1$"},
        {"ends with %", {}, "ends with %"},
        {"%%@", {"a"}, "%@"},
        {"", {"a"}, ""},
        // The texts are inserted, never read as formats themselves.
        {"%@ and %@", {"%@", "%2$@ %%"}, "%@ and %2$@ %%"},
        {"Ünïcödé %@ ✓", {"日本"}, "Ünïcödé 日本 ✓"},
    };
    for (const Case& c : cases) EXPECT_EQ(fill(c.format, c.texts), c.expected) << c.format;
}

}  // namespace
}  // namespace texttemplatetest

namespace texttemplatetest {
namespace {

TEST(TextTemplateTest, FillsOneIntegerPlaceholderAndNothingElse) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"You can attach up to %d pictures.", "You can attach up to 4 pictures."},
        {"Max %ld", "Max 4"},
        {"Max %i", "Max 4"},
        // One number to fill: a second placeholder gets nothing, never a stray read.
        {"%d of %d", "4 of "},
        {"100%% %d", "100% 4"},
        {"%s %@ %x %n %", "%s %@ %x %n %"},
        {"%l", "%l"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::TextTemplate::fillInteger(c.format, 4), c.expected) << c.format;
}

}  // namespace
}  // namespace texttemplatetest

namespace texttemplatetest {
namespace {

TEST(TextTemplateTest, FillsMixedTextAndNumberSlotsInOrderAndByPosition) {
    using platform::TextTemplate::Value;
    const std::vector<Value> values = {Value(std::string("Gold")), Value(3LL), Value(12LL)};
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"%@ needs %d of %ld", "Gold needs 3 of 12"},
        {"%3$d then %1$@ then %2$i", "12 then Gold then 3"},
        // A number in a text slot and a text in a number slot show as given.
        {"%2$@ and %1$d", "3 and Gold"},
        // Past the values, or a position of zero or one too large: empty, never a stray read.
        {"%@ %d %d %d", "Gold 3 12 "},
        {"[%4$d][%99999999999999999999$@]", "[][]"},
        {"%0$d", "%0$d"},
        {"100%% %s %x %n %1$s %", "100% %s %x %n %1$s %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::TextTemplate::fillValues(c.format, values), c.expected) << c.format;
    EXPECT_EQ(platform::TextTemplate::fillValues("%d%%", {}), "%");
}

}  // namespace
}  // namespace texttemplatetest
