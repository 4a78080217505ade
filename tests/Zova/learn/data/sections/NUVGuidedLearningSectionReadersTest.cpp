// What the screens read off a list of sections: titles and descriptions by index, the
// instruction texts from the learner's display texts, and the completion counts.

#include <gtest/gtest.h>

#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/Zova/learn/data/sections/SectionsTestSupport.hpp"

namespace sectionreaderstest {

using namespace sectionstest;

// A section as the display read would give it: n entities (records left out) and its values.
Section::Info info(std::optional<std::int64_t> required, std::size_t n, platform::Dictionary values = {}) {
    Section::Info made;
    made.values = std::move(values);
    // Set after the caller's values, so the argument wins over any count they carry. Without a
    // count the key is still present, holding null.
    made.values.set("requiredForCompletion", required ? platform::Value(*required) : platform::Value());
    for (std::size_t i = 0; i < n; ++i)
        made.entities.push_back({*entity("ASSET", static_cast<std::int64_t>(i + 1)).dictionary(), nullptr});
    return made;
}

// Gives each test the same three instruction texts, so expected strings can be written out
// literally. The localizer is shared, so it is cleared again on teardown.
class SectionReadersTest : public SectionsTest {
protected:
    void SetUp() override {
        SectionsTest::SetUp();
        useTexts(platform::Dictionary{{Section::OptionalInstructionKey, "Optional"},
                                      {Section::CompleteAllInstructionKey, "Complete all"},
                                      {Section::CompleteCriteriaInstructionKey, "Complete %@ of these"}});
    }
    void TearDown() override {
        zova::NUVLocalization::sharedLocalizer().clear();
        SectionsTest::TearDown();
    }
    void useTexts(platform::Dictionary texts) {
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Error error;
        // A failed fatal check inside a helper ends only the helper; the calling test would carry
        // on without the new texts.
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
            platform::Dictionary{{"ZOVA", platform::Value(std::move(texts))}}, "en_US", &error));
    }
};

TEST_F(SectionReadersTest, AnIndexOutsideTheListOrANullValueReadsAsNone) {
    Section::Infos sections{info(1, 2, {{"title", "First"}, {"titleDescription", "About it"}}),
                            info(1, 3, {{"title", nullptr}, {"titleDescription", nullptr}})};
    EXPECT_EQ(Section::titleForSection(sections, 0), std::optional<std::string>("First"));
    EXPECT_EQ(Section::description(sections, 0), std::optional<std::string>("About it"));
    EXPECT_EQ(Section::itemsForSection(sections, 1), 3u);
    // Comparing addresses shows that both readers point into the caller's list instead of copying,
    // so the pointers last only as long as that list is alive and unchanged.
    EXPECT_EQ(Section::infoForSection(1, sections), &sections[1]);
    EXPECT_EQ(Section::entitiesForSection(sections, 1), &sections[1].entities);
    EXPECT_EQ(Section::titleForSection(sections, 1), std::nullopt);
    EXPECT_EQ(Section::description(sections, 1), std::nullopt);

    const Section::Infos none;
    using Read = std::pair<const Section::Infos*, std::ptrdiff_t>;
    // The three reads cover one past the end, a negative index, and index 0 of an empty list.
    for (auto [list, index] : {Read{&sections, 2}, Read{&sections, -1}, Read{&none, 0}}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Section::titleForSection(*list, index), std::nullopt);
        EXPECT_EQ(Section::description(*list, index), std::nullopt);
        EXPECT_EQ(Section::infoForSection(index, *list), nullptr);
        EXPECT_EQ(Section::entitiesForSection(*list, index), nullptr);
        EXPECT_EQ(Section::itemsForSection(*list, index), 0u);
        EXPECT_EQ(Section::instructions(*list, index), std::nullopt);
    }
}

TEST_F(SectionReadersTest, InstructionsSayOptionalAllOrHowManyOnlyWhenSomeSectionNeedsFewerThanItLists) {
    struct Case {
        const char* name;
        Section::Infos sections;
        std::vector<std::optional<std::string>> expected;
    };
    // One section that needs fewer than it lists turns the texts on for the whole list: 2 of 5
    // makes the 5 of 5 beside it say "Complete all". A missing count acts as 0, so it is below 2
    // and reads "Optional". With 3 of 3 and 4 of 2 no section needs fewer, and neither gets a
    // text. In the last case 1 of 2 switches the texts on, and the 6 of 5 section prints its own
    // 6.
    const Case cases[] = {
        {"2 of 5, 5 of 5, 0 of 3",
         {info(2, 5), info(5, 5), info(0, 3)},
         {"Complete 2 of these", "Complete all", "Optional"}},
        {"no required count is optional", {info(std::nullopt, 2), info(1, 1)}, {"Optional", "Complete all"}},
        {"none needs fewer", {info(3, 3), info(4, 2)}, {std::nullopt, std::nullopt}},
        {"an empty section asks nothing", {info(0, 0)}, {std::nullopt}},
        {"more than it lists, beside one that needs fewer", {info(6, 5), info(1, 2)}, {"Complete 6 of these", "Complete 1 of these"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In each case the texts appear for all sections or for none, so looking at the first and
        // last expected entries is enough.
        EXPECT_EQ(Section::shouldDisplayInstructions(c.sections), c.expected.front().has_value() ||
                                                                      c.expected.back().has_value());
        for (std::size_t i = 0; i < c.sections.size(); ++i)
            EXPECT_EQ(Section::instructions(c.sections, static_cast<std::ptrdiff_t>(i)), c.expected[i]) << i;
    }
}

// A translated text that is no format at all, or asks for more than the count, prints nothing
// it was not given.
TEST_F(SectionReadersTest, TheCriteriaTextIsFilledAsATemplateOnly) {
    Section::Infos sections{info(2, 5)};
    // Only the first %@ takes the count. A second one becomes empty, which leaves two spaces
    // before "more", and other format marks such as %d and %s stay as plain characters.
    for (auto [text, expected] : {std::pair{"Complete %@ (%d%s)", "Complete 2 (%d%s)"},
                                  std::pair{"%@ of them, %@ more", "2 of them,  more"},
                                  std::pair{"Some of these", "Some of these"}}) {
        // The section needs 2 of 5, so the criteria text is the one being read; the other two keys
        // can be left out.
        useTexts(platform::Dictionary{{Section::CompleteCriteriaInstructionKey, text}});
        EXPECT_EQ(Section::instructions(sections, 0), std::optional<std::string>(expected)) << text;
    }
}

// A completed course and a completed collection count alike; the sections by their own flag.
TEST_F(SectionReadersTest, CompletionCountsReadTheRecordsAndTheSectionFlags) {
    auto done = holdAsset(7, LearnerA, true);
    auto open = holdAsset(8, LearnerA, false);
    auto finished = collection(20);
    learnerRecordOf(finished)->setIsCompleted(true);
    auto started = collection(30);

    Section::Info section;
    // The records are cast to their common base so that all four tuples have one type, which the
    // braced list needs in order to be looped over.
    for (auto [kind, id, record] :
         {std::tuple{"COURSE", 7, std::shared_ptr<platform::ManagedObject>(done)},
          std::tuple{"ASSET", 8, std::shared_ptr<platform::ManagedObject>(open)},
          std::tuple{"RECOMMENDATION", 20, std::shared_ptr<platform::ManagedObject>(learnerRecordOf(finished))},
          std::tuple{"RECOMMENDATION", 30, std::shared_ptr<platform::ManagedObject>(learnerRecordOf(started))}})
        section.entities.push_back({*entity(kind, id).dictionary(), record});
    // The starting 99 is not a possible count here, so reading 2 afterwards proves the callback
    // ran before the call returned. The two counted are asset 7 and collection 20.
    std::size_t answered = 99;
    EXPECT_EQ(Section::completedEntityCountForSection(section, [&](std::size_t n) { answered = n; }), 2u);
    EXPECT_EQ(answered, 2u);

    // True and the number 1 count as completed, while false and null do not, giving 2 of 4.
    Section::Infos sections{info(1, 1, {{"completed", true}}), info(1, 1, {{"completed", false}}),
                            info(1, 1, {{"completed", nullptr}}), info(1, 1, {{"completed", 1}})};
    // Reset because the previous check left 2 here, the same number expected next; a callback that
    // never ran would otherwise go unnoticed.
    answered = 99;
    EXPECT_EQ(Section::completedSectionCount(sections, [&](std::size_t n) { answered = n; }), 2u);
    EXPECT_EQ(answered, 2u);
    // The callback may be left out, and an empty list counts as 0.
    EXPECT_EQ(Section::completedSectionCount({}), 0u);
}

TEST_F(SectionReadersTest, SortingByDisplayPositionPutsAbsentFirstAndKeepsTiesInOrder) {
    // Positions 3, 1, null, 1, 2 sort to null, 1, 1, 2, 3. Both sections at position 1 keep their
    // given order, a1 before a2, so the sort has to be stable.
    Section::Infos sections{info(1, 1, {{"displayPosition", 3}, {"title", "c"}}),
                            info(1, 1, {{"displayPosition", 1}, {"title", "a1"}}),
                            info(1, 1, {{"displayPosition", nullptr}, {"title", "none"}}),
                            info(1, 1, {{"displayPosition", 1}, {"title", "a2"}}),
                            info(1, 1, {{"displayPosition", 2}, {"title", "b"}})};
    std::vector<std::string> titles;
    for (const auto& s : Section::sortSections(sections)) titles.push_back(s.title().value_or("?"));
    EXPECT_EQ(titles, (std::vector<std::string>{"none", "a1", "a2", "b", "c"}));
}

}  // namespace sectionreaderstest
