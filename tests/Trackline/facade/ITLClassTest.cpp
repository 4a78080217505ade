/*
 * Checks that each ITLClass value has its own raw text and is found again from it, and that titles
 * set by the host replace those texts as category titles. The custom titles are static state of
 * Trackline, so the second test empties them before it ends.
 */
#include <gtest/gtest.h>

#include <set>

#include "Trackline/capture/ITLClass.hpp"
#include "Trackline/facade/Trackline.hpp"

namespace trackline {
namespace {

TEST(ITLClassTest, RawTextsAreDistinctAndMatchedExactly) {
    std::set<std::string_view> seen;
    // The cast needs the kinds numbered from 0 to ITLClassCount - 1 without gaps.
    for (std::size_t i = 0; i < ITLClassCount; ++i) {
        const auto kind = static_cast<ITLClass>(i);
        const auto text = rawValue(kind);
        EXPECT_TRUE(seen.insert(text).second) << text;
        EXPECT_EQ(itlClass(text), kind) << text;
    }
    EXPECT_EQ(rawValue(ITLClass::button), "Button");
    EXPECT_EQ(rawValue(ITLClass::viewController), "Screen");
    EXPECT_EQ(rawValue(ITLClass::tableviewSwipeAction), "RowActionButton");
    for (const char* text : {"button", "BUTTON", "Button ", "", "UnknownKind"}) EXPECT_EQ(itlClass(text), std::nullopt) << text;
}

TEST(ITLClassTest, CategoryTitlesAreTheHostsOrTheRawText) {
    EXPECT_EQ(categoryTitle(ITLClass::button), "Button");
    // Each call replaces the whole set. Keys are raw texts, so "NoSuchKind" matches no kind and is
    // dropped.
    Trackline::categoryCustomTitles(TextAttributes{{"Button", "Knopf"}, {"Slider", ""}, {"NoSuchKind", "x"}});
    EXPECT_EQ(Trackline::categoryCustomTitles(),
              (std::map<ITLClass, std::string>{{ITLClass::button, "Knopf"}, {ITLClass::slider, ""}}));
    EXPECT_EQ(categoryTitle(ITLClass::button), "Knopf");
    EXPECT_EQ(categoryTitle(ITLClass::slider), "");
    EXPECT_EQ(categoryTitle(ITLClass::stepper), "Stepper");
    Trackline::categoryCustomTitles(TextAttributes{});
    EXPECT_EQ(categoryTitle(ITLClass::button), "Button");
}

}  // namespace
}  // namespace trackline
