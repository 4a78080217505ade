// The requirement text of a section and what it adds to the collection's required and completed
// totals, from sections read with the learner's records behind their entries.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/Zova/collections/data/CollectionSectionTestSupport.hpp"

namespace collectionsectiontest {
namespace {

using platform::Dictionary;
using platform::Value;

// Turns a short string of entry marks into a section with stored records behind its entries, then
// checks the text and the two counts the section gives. A table of cases goes through sectionOf,
// which builds the entry dictionaries and runs them through the real parser, and each result is
// also kept so the totals over the whole list can be compared with the sum of the single shares. A
// second test builds sections by hand without an entry list, and a third checks which entries
// count as completed and in what order.
struct RequirementCase {
    const char* name;
    // Empty leaves the key out of the dictionary, which is not the same as 0: both read OPTIONAL,
    // but with no number four entries give a required count of 4, while 0 gives 0.
    std::optional<std::int64_t> required;  // "requiredForCompletion"
    bool mandatoryCompletion;
    // Per entry: "D" an asset done, "." one not done, "C" a collection done, "c" one not done, "x" no
    // record; then "!" flagged mandatory, "~" flagged not, nothing for no flag.
    const char* entries;
    // Empty when the section has no requirement text at all, as when 4 are asked of three entries.
    std::optional<std::string> text;
    std::int64_t requiredCount;
    std::int64_t completedCount;
};

class CollectionRequirementTest : public CollectionSectionTest {
protected:
    // The texts go in after the base setup, which clears the shared localizer. The cases expect
    // them upper-cased, with the number in place of %@.
    void SetUp() override {
        CollectionSectionTest::SetUp();
        downloadSectionTexts();
    }
    // The section of the case, read as the screens read it.
    CollectionSection::Section sectionOf(const RequirementCase& c, std::int64_t sectionID) {
        Dictionary values{{"sectionID", sectionID}};
        if (c.required) values.set("requiredForCompletion", *c.required);
        values.set("mandatoryCompletion", c.mandatoryCompletion);
        std::vector<InfoEntity> entries;
        // Each mark takes one fresh ID, used as both the entity ID and the principal ID. An "x"
        // falls to the default branch, so its entry keeps the kind ASSET and a null record.
        for (const char* at = c.entries; *at; ++at) {
            std::int64_t id = nextID_++;
            std::shared_ptr<platform::ManagedObject> record;
            const char* kind = "ASSET";
            switch (*at) {
            case 'D': record = holdAsset(id, LearnerA, true); break;
            case '.': record = holdAsset(id, LearnerA, false); break;
            case 'C':
            case 'c': {
                // The this-> is needed: the variable being declared has the same name as the
                // fixture's method and would hide it in its own initializer.
                auto collection = learnerRecordOf(this->collection(id));
                collection->setIsCompleted(*at == 'C');
                record = collection;
                kind = "RECOMMENDATION";
                break;
            }
            default: break;
            }
            Dictionary more;
            // Reading at[1] is within bounds even on the last mark, where it is the terminator.
            // When a flag follows, ++at steps onto it, so the loop's own step then moves past it:
            // "D!." gives a flagged entry and a plain one.
            if (at[1] == '!' || at[1] == '~') more.set("isMandatory", *++at == '!');
            entries.push_back(row(kind, id, id, std::move(more), record));
        }
        auto read = CollectionSection::parseSections({Info{values, entries}});
        EXPECT_EQ(read.size(), 1u);
        return read.empty() ? nullptr : read[0];
    }

    // Counts on through all sections of a test, so no two entries share an ID and one case's
    // records cannot stand behind another's entries.
    std::int64_t nextID_ = 3000;
};

TEST_F(CollectionRequirementTest, EachSectionGivesItsTextAndItsShareOfTheTotals) {
    // The completed share is capped by the number asked: three done of 2 asked count as 2. In a
    // mandatory section only entries flagged "!" count on either side, so "D!.!D~" gives 2
    // required and 1 completed even with 5 asked. Elsewhere a negative number asks for the whole
    // list, so "D.." gives 3 and 1.
    const RequirementCase cases[] = {
        {"2 of 3 with 3 done", 2, false, "DDD", "COMPLETE ANY 2", 2, 2},
        {"1 of 3 with none done", 1, false, "...", "COMPLETE ANY 1", 1, 0},
        {"equal to the entries", 3, false, "D..", "COMPLETE ALL", 3, 1},
        {"above the entries", 4, false, "D..", std::nullopt, 4, 1},
        {"0 and not mandatory", 0, false, "DD.", "OPTIONAL", 0, 0},
        {"none given", std::nullopt, false, "D...", "OPTIONAL", 4, 1},
        {"-1 and not mandatory", -1, false, "D..", "COMPLETE ALL REQUIRED", 3, 1},
        {"below -1 as -1", -3, false, "DD..", "COMPLETE ALL REQUIRED", 4, 2},
        {"mandatory, -1, the two mandatory done", -1, true, "D!D!D~..", "COMPLETE ALL REQUIRED", 2, 2},
        {"mandatory ones counted whatever is asked", 5, true, "D!.!D~", std::nullopt, 2, 1},
        {"mandatory with 0 counts nothing done", 0, true, "D!D!", "OPTIONAL", 2, 0},
        {"done without a flag in a mandatory section", 1, true, "D.!", "COMPLETE ANY 1", 1, 0},
        {"done without a flag elsewhere", 1, false, "D.", "COMPLETE ANY 1", 1, 1},
        {"nested collections", 2, false, "CcD", "COMPLETE ANY 2", 2, 2},
        {"entries without a record never done", std::nullopt, false, "xx", "OPTIONAL", 2, 0},
    };
    CollectionSection::Sections all;
    std::int64_t required = 0, completed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The section IDs run from 1 upwards, since a section is added to the list only after its
        // own checks.
        auto section = sectionOf(c, static_cast<std::int64_t>(all.size()) + 1);
        ASSERT_TRUE(section);
        EXPECT_EQ(section->sectionHeaderTitle(), c.text);
        EXPECT_EQ(CollectionSection::requiredCount({section}), c.requiredCount);
        EXPECT_EQ(CollectionSection::completedCount({section}), c.completedCount);
        all.push_back(section);
        required += c.requiredCount;
        completed += c.completedCount;
    }
    // The collection's totals are the sections' shares added up, never below zero.
    EXPECT_EQ(CollectionSection::requiredCount(all), required);
    EXPECT_EQ(CollectionSection::completedCount(all), completed);
    EXPECT_EQ(CollectionSection::requiredCount({}), 0);
    EXPECT_EQ(CollectionSection::completedCount({}), 0);
}

TEST_F(CollectionRequirementTest, ASectionWithoutAnEntryListAsksForWhatItSays) {
    struct Case {
        std::optional<std::int64_t> required;
        bool mandatoryCompletion;
        std::optional<std::string> text;
        std::int64_t requiredCount;
    };
    const Case cases[] = {
        {std::nullopt, false, "OPTIONAL", 0}, {0, false, "OPTIONAL", 0},        {-1, false, "COMPLETE ALL REQUIRED", 0},
        {2, false, std::nullopt, 2},         {2, true, std::nullopt, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.required ? std::to_string(*c.required) : "none");
        // Made without the parser, so the entry list stays unset rather than empty. With nothing
        // to count, a missing number gives 0 here, and 2 stays 2 even when the section is
        // mandatory.
        auto section = std::make_shared<CollectionSection>(1);
        section->requiredForCompletion = c.required;
        section->isMandatoryCompletion = c.mandatoryCompletion;
        EXPECT_EQ(section->sectionHeaderTitle(), c.text);
        EXPECT_EQ(CollectionSection::requiredCount({section}), c.requiredCount);
        EXPECT_EQ(CollectionSection::completedCount({section}), 0);
        EXPECT_TRUE(section->completedEntries({}).empty());
    }
}

TEST_F(CollectionRequirementTest, CompletedEntriesAreThoseOfTheGivenListThatCountInTheirOrder) {
    // sectionOf reads only the number, the mandatory flag and the marks; the text and the counts
    // given here are fillers. The entries at 0, 3 and 5 are both done and flagged "!", while 1 is
    // not done, 2 is flagged not mandatory and 4 has no record.
    auto section = sectionOf({"mandatory", 1, true, "D!.!D~D!xC!", std::nullopt, 0, 0}, 1);
    ASSERT_TRUE(section && section->entities);
    const auto& entries = *section->entities;
    std::vector<std::string> kept;
    for (const auto& entry : section->completedEntries(entries)) kept.push_back(entry->identifier);
    EXPECT_EQ(kept, (std::vector<std::string>{entries[0]->identifier, entries[3]->identifier, entries[5]->identifier}));
    // Any list, not only the section's own, in the order given.
    CollectionSection::Entries reversed(entries.rbegin(), entries.rend());
    kept.clear();
    for (const auto& entry : section->completedEntries(reversed)) kept.push_back(entry->identifier);
    EXPECT_EQ(kept, (std::vector<std::string>{entries[5]->identifier, entries[3]->identifier, entries[0]->identifier}));
    // Elsewhere the flag does not matter.
    section->isMandatoryCompletion = false;
    // With the flags ignored the done entry marked "~" counts too, which makes four: 0, 2, 3 and
    // 5.
    EXPECT_EQ(section->completedEntries(entries).size(), 4u);
}

}  // namespace
}  // namespace collectionsectiontest
