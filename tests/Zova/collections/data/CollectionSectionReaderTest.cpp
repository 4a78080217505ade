// Reading fetched sections: what is skipped, dropped or kept, the entry kinds and identifiers, the
// order of entries, the flags as the back end sends them; the record each entry stands for; the
// identity of sections and entries in a diffable list; copies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/lists/core/ItemKey.hpp"
#include "Zova/collections/data/CollectionDatasource.hpp"
#include "tests/Zova/collections/data/CollectionSectionTestSupport.hpp"

namespace collectionsectiontest {
namespace {

using platform::Dictionary;
using platform::Value;

// Makes an entry from its dictionary alone, without a record, so that a case can leave out or
// mistype keys which row() takes as arguments.
InfoEntity raw(Dictionary values) { return InfoEntity{std::move(values), nullptr}; }

// One table row: fetched sections going in, and the text that described() must give for the
// sections read from them.
struct ReaderCase {
    const char* name;
    Infos input;
    // One line per section that is kept: its ID, then the fields that were set (n= is
    // requiredForCompletion), a colon and the entries. An entry shows its two IDs and its kind,
    // then @ with the display position if it has one, ! for mandatory and ~ for explicitly not
    // mandatory.
    const char* expected;
};

// A section is dropped when its ID is missing or not a number, or when it was fetched with no
// entries. One whose entries are all malformed stays, but empty: section 2 in the "entries" case
// reads as "2:". An entry needs two whole-number IDs and a text type, so 7.5, "7" and a numeric
// type each rule it out.
TEST_F(CollectionSectionTest, ReadsWhatIsWellFormedAndShrinksAroundTheRest) {
    // Entries are sorted by display position, ties keep their fetched order, and a missing or
    // non-numeric position counts as 0. In the "positions" case the entry at -2 comes first, then
    // 2 (none), 6 (the text "0") and 7 (0), then 3 and 5 at 1, and last 1 at 3. Sections are not
    // sorted: 9 stays ahead of 3 although its position is higher.
    const ReaderCase cases[] = {
        {"no sections", {}, ""},
        {"empty dictionaries", {Info{}, Info{Dictionary{}, {row("ASSET", 1, 1)}}}, ""},
        {"section IDs",
         {Info{Dictionary{{"title", "No ID"}}, {row("ASSET", 1, 1)}},
          Info{Dictionary{{"sectionID", "12"}}, {row("ASSET", 2, 2)}},
          Info{Dictionary{{"sectionID", Value()}}, {row("ASSET", 3, 3)}},
          Info{Dictionary{{"sectionID", 13}}, {row("ASSET", 4, 4)}},
          Info{Dictionary{{"sectionID", 14.0}}, {row("ASSET", 5, 5)}}},
         "13: 4-4-ASSET\n14: 5-5-ASSET"},
        {"entries",
         {Info{Dictionary{{"sectionID", 1}}, {}},
          Info{Dictionary{{"sectionID", 2}},
               {InfoEntity{},
                raw(Dictionary{{"entityPrincipalId", 7}, {"entityType", "ASSET"}}),
                raw(Dictionary{{"entityId", 7}, {"entityType", "ASSET"}}),
                raw(Dictionary{{"entityId", 7}, {"entityPrincipalId", 7}}),
                raw(Dictionary{{"entityId", 7}, {"entityPrincipalId", "7"}, {"entityType", "ASSET"}}),
                raw(Dictionary{{"entityId", 7.5}, {"entityPrincipalId", 7}, {"entityType", "ASSET"}}),
                raw(Dictionary{{"entityId", 7}, {"entityPrincipalId", 7}, {"entityType", 7}})}},
          Info{Dictionary{{"sectionID", 3}}, {row("ASSET", 12, 34)}}},
         "2:\n3: 12-34-ASSET"},
        {"kinds",
         {Info{Dictionary{{"sectionID", 1}},
               {row("ASSET", 1, 1), row("SECTION", 2, 2), row("ZOVAPLUS", 3, 3), row("asset", 4, 4),
                row("Course", 5, 5), row("RECOMMENDATION", 6, 6), row("COURSE", 7, 7), row("recommendation", 8, 8),
                row("", 9, 9)}}},
         "1: 1-1-ASSET 2-2-ASSET 3-3-ASSET 4-4-ASSET 5-5-ASSET 6-6-RECOMMENDATION 7-7-COURSE 8-8-ASSET 9-9-ASSET"},
        {"positions",
         {Info{Dictionary{{"sectionID", 1}},
               {row("ASSET", 1, 1, {{"entityDisplayPosition", 3}}), row("ASSET", 2, 2),
                row("ASSET", 3, 3, {{"entityDisplayPosition", 1}}), row("ASSET", 4, 4, {{"entityDisplayPosition", -2}}),
                row("ASSET", 5, 5, {{"entityDisplayPosition", 1}}), row("ASSET", 6, 6, {{"entityDisplayPosition", "0"}}),
                row("ASSET", 7, 7, {{"entityDisplayPosition", 0}})}}},
         "1: 4-4-ASSET@-2 2-2-ASSET 6-6-ASSET 7-7-ASSET@0 3-3-ASSET@1 5-5-ASSET@1 1-1-ASSET@3"},
        {"mandatory flags",
         {Info{Dictionary{{"sectionID", 1}},
               {row("ASSET", 1, 1, {{"isMandatory", true}}), row("ASSET", 2, 2, {{"isMandatory", 1}}),
                row("ASSET", 3, 3), row("ASSET", 4, 4, {{"isMandatory", "yes"}}),
                row("ASSET", 5, 5, {{"isMandatory", false}}), row("ASSET", 6, 6, {{"isMandatory", 0}}),
                row("ASSET", 7, 7, {{"isMandatory", 2}}), row("ASSET", 8, 8, {{"isMandatory", Value()}})}}},
         "1: 1-1-ASSET! 2-2-ASSET! 3-3-ASSET 4-4-ASSET 5-5-ASSET~ 6-6-ASSET~ 7-7-ASSET 8-8-ASSET"},
        {"section fields",
         {Info{Dictionary{{"sectionID", 1},
                          {"title", 7},
                          {"requiredForCompletion", "2"},
                          {"mandatoryCompletion", 1},
                          {"completed", Value()},
                          {"badgeIDs", Value()}},
               {row("ASSET", 1, 1)}},
          Info{Dictionary{{"sectionID", 2},
                          {"title", "Basics"},
                          {"displayPosition", 1},
                          {"requiredForCompletion", -1},
                          {"mandatoryCompletion", "true"},
                          {"completed", true},
                          {"badgeIDs", platform::Array{7, 8}}},
               {row("ASSET", 2, 2)}},
          Info{Dictionary{{"sectionID", 3}, {"requiredForCompletion", 2.0}, {"completed", 1}, {"badgeIDs", platform::Array{7, "8"}}},
               {row("ASSET", 3, 3)}},
          Info{Dictionary{{"sectionID", 4}, {"completed", "true"}, {"badgeIDs", "7"}}, {row("ASSET", 4, 4)}},
          Info{Dictionary{{"sectionID", 5}, {"badgeIDs", platform::Array{}}}, {row("ASSET", 5, 5)}}},
         "1 mandatory: 1-1-ASSET\n"
         "2 'Basics' n=-1 completed badges=7,8: 2-2-ASSET\n"
         "3 n=2 completed: 3-3-ASSET\n"
         "4: 4-4-ASSET\n"
         "5 badges=: 5-5-ASSET"},
        {"sections keep their order",
         {Info{Dictionary{{"sectionID", 9}, {"displayPosition", 2}}, {row("ASSET", 1, 1)}},
          Info{Dictionary{{"sectionID", 3}, {"displayPosition", 1}}, {row("ASSET", 2, 2)}}},
         "9: 1-1-ASSET\n3: 2-2-ASSET"},
    };
    // Values of the wrong type are ignored, not converted: the text "2" or "true" sets nothing,
    // while the number 2.0 is read as 2. Flags accept true, false, 1 and 0, and a mandatory flag
    // of 2 stays unset. One bad badge ID discards the whole list, as with 7 and "8", but an empty
    // list is kept and differs from none. Kinds match by exact case, so "recommendation" falls
    // back to ASSET.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sections = CollectionSection::parseSections(c.input);
        EXPECT_EQ(described(sections), c.expected);
        // Sections start out expanded, whatever the fetched data holds.
        for (const auto& section : sections) EXPECT_TRUE(section->isExpanded);
        // The screens read through a data source of their own; it reads the same.
        EXPECT_EQ(described(zova::CollectionDatasource().parseSections(c.input)), c.expected);
    }
}

TEST_F(CollectionSectionTest, EachEntryHoldsTheRecordTheFetchFoundForIt) {
    auto asset = holdAsset(2001);
    // The local variable hides the fixture's method of the same name even inside its own
    // initializer, so this-> is required.
    auto collection = learnerRecordOf(this->collection(9102));
    auto sections = CollectionSection::parseSections(
        {Info{Dictionary{{"sectionID", 1}},
              {row("ASSET", 2001, 2001, {}, asset), row("RECOMMENDATION", 9102, 9602, {}, collection),
               row("COURSE", 2015, 2015)}}});
    // Fatal, because the next line indexes the list and would read past its end if the section had
    // been dropped.
    ASSERT_EQ(sections.size(), 1u);
    const auto& entries = *sections[0]->entities;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->entity, asset);
    // Each typed accessor answers only for its own kind of record and gives null for the other, so
    // callers can test the result instead of the type.
    EXPECT_EQ(entries[0]->assetRecord(), asset);
    EXPECT_EQ(entries[0]->collectionRecord(), nullptr);
    EXPECT_EQ(entries[1]->collectionRecord(), collection);
    EXPECT_EQ(entries[1]->assetRecord(), nullptr);
    // The back end's RECOMMENDATION is the Collection type in code.
    EXPECT_EQ(entries[1]->entityType, zova::AssetType::Collection);
    // An entry whose record was not found is still kept. Its record is null, and asking whether it
    // is completed must answer false instead of failing.
    EXPECT_EQ(entries[2]->entity, nullptr);
    EXPECT_FALSE(entries[2]->isRecordCompleted());
    // Fields the reader leaves to the learning paths keep their first values.
    EXPECT_EQ(entries[0]->index, 0);
    EXPECT_EQ(entries[0]->isLocked, false);
    EXPECT_EQ(entries[0]->isGatingItem, false);
    EXPECT_FALSE(entries[0]->isCompleted);
    EXPECT_FALSE(entries[0]->showBadge);
}

TEST_F(CollectionSectionTest, SectionsAndEntriesAreTheSameInAListWheneverTheirIDsAre) {
    auto first = std::make_shared<CollectionSection>(5);
    first->title = "First";
    auto renamed = std::make_shared<CollectionSection>(5);
    renamed->title = "Renamed";
    renamed->requiredForCompletion = 3;
    auto other = std::make_shared<CollectionSection>(6);
    // Equality looks at the ID alone, so a new title or completion count does not make a different
    // section. Code that has to notice such a change cannot rely on ==.
    EXPECT_EQ(*first, *renamed);
    EXPECT_FALSE(*first == *other);
    // Equal objects must hash alike, or hashed containers would fail to find them.
    EXPECT_EQ(std::hash<CollectionSection>{}(*first), std::hash<CollectionSection>{}(*renamed));
    // As a diffable list keeps them.
    using platform::ItemKey;
    // The list compares keys and not the objects themselves, so the keys have to follow the same
    // rule as ==.
    EXPECT_EQ(ItemKey::of(CollectionSection::Key{first}), ItemKey::of(CollectionSection::Key{renamed}));
    EXPECT_FALSE(ItemKey::of(CollectionSection::Key{first}) == ItemKey::of(CollectionSection::Key{other}));

    auto entry = std::make_shared<ZOVAEntity>(12, 34, zova::AssetType::Resource);
    auto again = std::make_shared<ZOVAEntity>(12, 34, zova::AssetType::Resource);
    // Position and record are changed on one side only, to show that neither counts towards
    // identity.
    again->displayPosition = 4;
    again->entity = holdAsset(12);
    // The identifier joins both IDs and the back end's name for the kind, so Resource appears as
    // ASSET.
    EXPECT_EQ(entry->identifier, "12-34-ASSET");
    EXPECT_EQ(*entry, *again);
    EXPECT_EQ(std::hash<ZOVAEntity>{}(*entry), std::hash<ZOVAEntity>{}(*again));
    EXPECT_EQ(ItemKey::of(ZOVAEntity::Key{entry}), ItemKey::of(ZOVAEntity::Key{again}));
    // Each differs from 12-34-ASSET in one way: the kind, the order of the two IDs, or the second
    // ID alone. Swapping the IDs must not give the same entry.
    const ZOVAEntity different[] = {{12, 34, zova::AssetType::Collection}, {34, 12, zova::AssetType::Resource},
                                    {12, 35, zova::AssetType::Resource}};
    for (const auto& other : different) {
        SCOPED_TRACE(other.identifier);
        EXPECT_FALSE(*entry == other);
    }
    EXPECT_EQ(different[0].identifier, "12-34-RECOMMENDATION");
}

TEST_F(CollectionSectionTest, ACopyHasItsOwnEntryListOverTheSameEntries) {
    auto sections = CollectionSection::parseSections(
        {Info{Dictionary{{"sectionID", 4},
                         {"title", "Week one"},
                         {"displayPosition", 2},
                         {"requiredForCompletion", 1},
                         {"mandatoryCompletion", true},
                         {"completed", true},
                         {"badgeIDs", platform::Array{7}}},
              {row("ASSET", 1, 1), row("ASSET", 2, 2)}}});
    ASSERT_EQ(sections.size(), 1u);
    auto original = sections[0];
    // Moved away from its starting value of true, so that setting the copy to true further down
    // would show here if the two shared the flag.
    original->isExpanded = false;
    // Both ways of copying follow the same rule, and deepCopy shares the entries too. The two
    // copies are made before the loop body first runs, so changes in the first pass come after the
    // second copy was taken.
    for (const auto& copy : {original->deepCopy(), original->copy()}) {
        ASSERT_NE(copy, original);
        EXPECT_EQ(described({copy}), described({original}));
        EXPECT_EQ(copy->displayPosition, 2);
        ASSERT_TRUE(copy->entities);
        // Compares the addresses of the two lists, since equal contents would not show whether
        // they are separate.
        EXPECT_NE(&*copy->entities, &*original->entities);
        // The entries are the same objects in both lists.
        EXPECT_EQ(copy->entities->at(0), original->entities->at(0));
        // The lists are apart, the entries shared.
        copy->entities->pop_back();
        // Removing an entry from the copy leaves both in the original.
        EXPECT_EQ(original->entities->size(), 2u);
        // Changing an entry through the copy also changes it for the original. Code that needs an
        // independent entry must make its own.
        copy->entities->at(0)->isLocked = true;
        EXPECT_EQ(original->entities->at(0)->isLocked, true);
        copy->isExpanded = true;
        EXPECT_FALSE(original->isExpanded);
    }
}

}  // namespace
}  // namespace collectionsectiontest
