// The learning path read from fetched sections: which sections are listed, how module sections
// fold into the default one before them, the running numbers, the gate of the current section and
// the locks behind it, completion read from the entry's own kind of record, the path without its
// completed entries, and the progress text filled from a downloaded display text.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/ui/journeys/LearningDatasource.hpp"
#include "tests/Zova/learn/data/sections/SectionsTestSupport.hpp"

namespace learningdatasourcetest {
namespace {

using platform::Dictionary;
using platform::Value;
using zova::LearningDatasource;
using Info = zova::NUVGuidedLearningSectionInfo;
using InfoEntity = zova::NUVGuidedLearningSectionEntity;
using Infos = std::vector<Info>;

// One entry as the store hands it over: kind, ID, the mandatory flag (none: absent), whether the
// learner's record is completed, and whether there is a record at all.
struct E {
    // Goes into the entry as "entityType". recordFor treats "RECOMMENDATION" as a collection and
    // every other kind, "COURSE" included, as an asset.
    const char* kind;
    std::int64_t id;
    // With none the "isMandatory" key is left out altogether, which is a different input from a
    // stored false.
    std::optional<bool> mandatory = std::nullopt;
    bool completed = false;
    bool hasRecord = true;
    // The record is of the other kind (an asset's for a collection entry and the reverse).
    bool otherKindRecord = false;
};
E M(std::int64_t id, bool completed = false) { return E{"ASSET", id, true, completed}; }
// Stores an explicit false for the mandatory flag, unlike a bare E, which has no flag.
E O(std::int64_t id, bool completed = false) { return E{"ASSET", id, false, completed}; }

struct S {
    std::int64_t sectionID;
    const char* type;  // nullptr: no "sectionType"
    std::vector<E> entries;
};

// Turns the short E and S descriptions into the section infos that makeSections takes, with
// learner records behind the entries. The localizer is shared by the whole process, so it is
// cleared before and after each test to keep one test's downloaded texts out of the next.
class LearningDatasourceTest : public sectionstest::SectionsTest {
protected:
    void SetUp() override {
        SectionsTest::SetUp();
        zova::NUVLocalization::sharedLocalizer().clear();
    }
    void TearDown() override {
        zova::NUVLocalization::sharedLocalizer().clear();
        SectionsTest::TearDown();
    }

    std::shared_ptr<platform::ManagedObject> recordFor(const E& e) {
        if (!e.hasRecord) return nullptr;
        // The inequality works as an exclusive or, so otherKindRecord swaps the choice.
        // "RECOMMENDATION" without it gets a collection record and with it an asset record;
        // "ASSET" with it gets a collection record.
        if ((std::string(e.kind) == "RECOMMENDATION") != e.otherKindRecord) {
            auto record = learnerRecordOf(collection(e.id));
            record->setIsCompleted(e.completed);
            return record;
        }
        return holdAsset(e.id, LearnerA, e.completed);
    }
    Infos infos(const std::vector<S>& sections) {
        Infos made;
        for (const auto& s : sections) {
            Info info;
            info.values = Dictionary{{"sectionID", s.sectionID}, {"title", "Section " + std::to_string(s.sectionID)},
                                     {"completed", false}};
            // A null type leaves the key out, which is how a section without a type is made.
            if (s.type) info.values.set("sectionType", s.type);
            for (const auto& e : s.entries) {
                // The principal ID is the entity ID plus 100, so entry 11 carries 111; the
                // identifier "11-111-ASSET" checked further down relies on this.
                Dictionary values{{"entityType", e.kind}, {"entityId", e.id}, {"entityPrincipalId", e.id + 100}};
                if (e.mandatory) values.set("isMandatory", *e.mandatory);
                info.entities.push_back(InfoEntity{std::move(values), recordFor(e)});
            }
            made.push_back(std::move(info));
        }
        return made;
    }
    // A true position as the path reads it: the current section's ID stands under "entityId".
    static std::optional<Value> at(std::int64_t sectionID) { return Value(Dictionary{{"entityId", sectionID}}); }

    void downloadTexts(Dictionary texts) {
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
            Dictionary{{"ZOVA", Value(std::move(texts))}}, "en_US", &error));
        // Drops what the localizer already holds, so the next lookup finds the text just saved.
        zova::NUVLocalization::sharedLocalizer().clear();
    }
};

// "sectionID: entry ..." per section, " | " between; an entry as its number with "*" for
// mandatory, "c" completed, "k" a gate, "L" locked.
std::string described(const LearningDatasource::Sections& sections) {
    std::string text;
    for (const auto& section : sections) {
        if (!text.empty()) text += " | ";
        text += std::to_string(section->sectionID) + ":";
        for (const auto& entry : section->entities.value_or(zova::CollectionSection::Entries{})) {
            // An entry without a number prints as "?", so a missing number shows in the comparison
            // and cannot pass for a real one.
            text += " " + (entry->index ? std::to_string(*entry->index) : std::string("?"));
            if (entry->mandatory()) text += "*";
            if (entry->isCompleted) text += "c";
            // An unset flag and a false one both print nothing, so the expected strings do not
            // tell them apart.
            if (entry->isGatingItem.value_or(false)) text += "k";
            if (entry->isLocked.value_or(false)) text += "L";
        }
    }
    return text;
}

// The expected index is the last running number handed out, and it can exceed the number of
// entries shown. With entries 1 and 2 shown, 3 in an unlisted section and 4 shown, it is 4.
struct PathCase {
    const char* name;
    std::vector<S> sections;
    std::optional<Value> truePosition;
    const char* expected;
    std::int64_t index;
};

// Each case compares the whole path as one string. In the current section every open mandatory
// entry is a gate, and everything unfinished after the first gate is locked, later sections
// included; completed entries stay unlocked. So 1 done, 2 open mandatory, 3 open, 4 done and 5
// open mandatory read "1*c 2*k 3L 4c 5*kL", where 5 is both a gate and locked.
TEST_F(LearningDatasourceTest, NumbersFoldsAndLocksThePath) {
    // The current section of five: 1 done mandatory, 2 open mandatory, 3 open, 4 done, 5 open mandatory.
    const std::vector<E> five{M(1, true), M(2), O(3), O(4, true), M(5)};
    // One open and one completed entry, to show that the lock reaches the next section but passes
    // over finished entries: "6L 7c".
    const std::vector<E> later{O(6), O(7, true)};
    // Folding and gating are separate questions. With section 2 current and folded into section 1,
    // entry 12 is the gate and the open mandatory 11 before it is not. A leading module has no
    // section to fold into and is not listed, yet its open mandatory entry takes number 1 and
    // locks what follows, giving "2: 2L 3c".
    const PathCase cases[] = {
        {"no sections", {}, at(1), "", 0},
        {"a default section without entries takes the module's",
         {{1, "DEFAULT", {}}, {2, "MODULE", {O(11), O(12), O(13)}}}, std::nullopt, "1: 1 2 3", 3},
        {"two groups",
         {{1, "DEFAULT", {O(11), O(12)}}, {2, "MODULE", {O(13)}}, {3, "DEFAULT", {O(14), O(15)}}}, std::nullopt,
         "1: 1 2 3 | 3: 4 5", 5},
        {"another kind of section is read but not shown",
         {{1, "DEFAULT", {O(11), O(12)}}, {2, "OTHER", {O(13)}}, {3, "DEFAULT", {O(14)}}}, std::nullopt,
         "1: 1 2 | 3: 4", 4},
        {"sections between a default and its module fold in too",
         {{1, "DEFAULT", {O(11)}}, {2, "OTHER", {O(12)}}, {3, "MODULE", {O(13)}}}, std::nullopt, "1: 1 2 3", 3},
        {"a module before any default is numbered and closes the gate",
         {{1, "MODULE", {M(11)}}, {2, "DEFAULT", {O(12), O(13, true)}}}, at(1), "2: 2L 3c", 3},
        {"the current section's gate and locks",
         {{1, "DEFAULT", five}, {2, "DEFAULT", later}}, at(1), "1: 1*c 2*k 3L 4c 5*kL | 2: 6L 7c", 7},
        {"the same section not current", {{1, "DEFAULT", five}, {2, "DEFAULT", later}}, at(2),
         "1: 1*c 2* 3 4c 5* | 2: 6 7c", 7},
        {"no true position", {{1, "DEFAULT", five}}, std::nullopt, "1: 1*c 2* 3 4c 5*", 5},
        {"a true position without an integer names section 0",
         {{0, "DEFAULT", {M(11)}}, {5, "DEFAULT", {M(12)}}}, Value(Dictionary{{"entityId", "5"}, {"sectionId", 5}}),
         "0: 1*k | 5: 2*L", 2},
        {"a true position that is no dictionary names section 0 too", {{0, "DEFAULT", {M(11), O(12)}}},
         Value(platform::Array{}), "0: 1*k 2L", 2},
        {"current is the section an entry comes from, not the one it shows in",
         {{1, "DEFAULT", {M(11)}}, {2, "MODULE", {M(12), O(13)}}}, at(2), "1: 1* 2*k 3L", 3},
        {"entries of a current default folded with a later module's",
         {{1, "DEFAULT", {M(11)}}, {2, "MODULE", {M(12)}}}, at(1), "1: 1*k 2*L", 2},
        {"a missing record is not completed, and locked behind the gate",
         {{1, "DEFAULT", {M(11), E{"ASSET", 12, false, true, false}}}}, at(1), "1: 1*k 2L", 2},
        {"an absent mandatory flag is never a gate",
         {{1, "DEFAULT", {E{"ASSET", 11}, E{"ASSET", 12}}}}, at(1), "1: 1 2", 2},
        {"completion comes from the record of the entry's kind",
         {{1, "DEFAULT",
           {E{"RECOMMENDATION", 11, true, true}, E{"COURSE", 12, false, true}, E{"ASSET", 13, false, true, true, true},
            E{"RECOMMENDATION", 14, false, true, true, true}, M(15)}}},
         at(1), "1: 1*c 2c 3 4 5*k", 5},
        {"sections without a type are dropped, their entries unread",
         {{1, "DEFAULT", {O(11)}}, {2, nullptr, {O(12)}}, {3, "MODULE", {O(13)}}}, std::nullopt, "1: 1 2", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = LearningDatasource::makeSections(infos(c.sections), c.truePosition);
        EXPECT_EQ(described(source.allSections()), c.expected);
        EXPECT_EQ(source.index(), c.index);
        // Asking for the path without hiding anything must give the same entries, numbers and
        // locks as the full list.
        EXPECT_EQ(described(source.sections(false)), c.expected);
    }
}

TEST_F(LearningDatasourceTest, SkipsBadSectionsAndEntriesWithoutTakingNumbers) {
    Infos input = infos({{1, "DEFAULT", {O(11)}}});
    // Entries without IDs or a kind, and an empty one, take no number.
    input[0].entities.insert(input[0].entities.begin(),
                             {InfoEntity{}, InfoEntity{Dictionary{{"entityType", "ASSET"}, {"entityPrincipalId", 1}}, nullptr},
                              InfoEntity{Dictionary{{"entityType", "ASSET"}, {"entityId", 1}}, nullptr},
                              InfoEntity{Dictionary{{"entityId", 1}, {"entityPrincipalId", 1}, {"entityType", 7}}, nullptr}});
    Info noID;
    noID.values = Dictionary{{"sectionType", "DEFAULT"}};
    // The bad sections carry a valid entry, 91, so accepting one of them by mistake would change
    // the numbers or add a section to the result.
    noID.entities = infos({{9, "DEFAULT", {O(91)}}})[0].entities;
    Info textID = noID;
    // The ID is text here; it is not converted, and the section is dropped like one without an ID.
    textID.values.set("sectionID", "9");
    Info badType = noID;
    badType.values = Dictionary{{"sectionID", 8}, {"sectionType", 8}};
    // Bad sections go in front, where a number wrongly taken by one of them would shift every good
    // entry; 11 and 12 must still be numbered 1 and 2.
    input.insert(input.begin(), {Info{}, noID, textID, badType});
    Info second = infos({{2, "DEFAULT", {O(12)}}})[0];
    input.push_back(second);

    auto source = LearningDatasource::makeSections(input, std::nullopt);
    EXPECT_EQ(described(source.allSections()), "1: 1 | 2: 2");
    EXPECT_EQ(source.index(), 2);
}

TEST_F(LearningDatasourceTest, CarriesTheSectionFieldsAndReadsAMissingCompletedFlagAsFalse) {
    Infos input = infos({{1, "DEFAULT", {O(11)}}, {2, "DEFAULT", {O(12)}}, {3, "DEFAULT", {O(13)}}});
    // Replaces the whole dictionary, because infos fills in a title and a false "completed" that
    // would hide the missing flag in the second section.
    input[0].values = Dictionary{{"sectionID", 1}, {"sectionType", "DEFAULT"}, {"title", "Week one"},
                                 {"displayPosition", 4}, {"requiredForCompletion", 2}, {"mandatoryCompletion", true},
                                 {"completed", true}, {"badgeIDs", platform::Array{7, 8}}};
    input[1].values = Dictionary{{"sectionID", 2}, {"sectionType", "DEFAULT"}};
    // "completed" holds text here, so it must read as false just like an absent flag.
    input[2].values = Dictionary{{"sectionID", 3}, {"sectionType", "DEFAULT"}, {"completed", "yes"}};
    input[0].entities[0].values.set("showAsBadge", true);
    input[0].entities[0].values.set("entityDisplayPosition", 3);

    auto source = LearningDatasource::makeSections(input, std::nullopt);
    const auto& sections = source.allSections();
    ASSERT_EQ(sections.size(), 3u);
    const auto& first = *sections[0];
    EXPECT_EQ(first.title, "Week one");
    EXPECT_EQ(first.displayPosition, 4);
    EXPECT_EQ(first.requiredForCompletion, 2);
    EXPECT_TRUE(first.isMandatoryCompletion);
    EXPECT_TRUE(first.isCompleted);
    EXPECT_EQ(first.badgeIDs, (std::vector<std::int64_t>{7, 8}));
    const auto& entry = *first.entities->front();
    EXPECT_TRUE(entry.showBadge);
    EXPECT_EQ(entry.displayPosition, 3);
    // Built from the entity ID, the principal ID and the kind, in that order.
    EXPECT_EQ(entry.identifier, "11-111-ASSET");
    EXPECT_TRUE(entry.entity);
    for (const auto& section : sections) EXPECT_FALSE(section->isExpanded) << section->sectionID;
    EXPECT_FALSE(sections[1]->isCompleted) << "no flag";
    EXPECT_FALSE(sections[2]->isCompleted) << "not a flag";
    EXPECT_FALSE(sections[1]->entities->front()->showBadge);
}

TEST_F(LearningDatasourceTest, HidingCompletedCopiesTheSectionsAndKeepsTheNumbers) {
    auto source = LearningDatasource::makeSections(
        infos({{1, "DEFAULT", {O(11, true), O(12, true)}}, {2, "DEFAULT", {O(13, true), O(14), O(15, true), O(16)}}}),
        at(2));
    auto hidden = source.sections(true);
    // Section 1 is fully completed and disappears. Section 2 loses entries 3 and 5, and the rest
    // stay 4 and 6 instead of being renumbered.
    EXPECT_EQ(described(hidden), "2: 4 6");
    EXPECT_EQ(described(source.allSections()), "1: 1c 2c | 2: 3c 4 5c 6") << "the path itself keeps them";
    ASSERT_EQ(hidden.size(), 1u);
    // Compares the pointers: the filtered section must be another object, since removing entries
    // from the listed one would shorten the path itself.
    EXPECT_NE(hidden[0], source.allSections()[1]) << "a copy, not the listed section";
    EXPECT_EQ(hidden[0]->title, source.allSections()[1]->title);
    // A second call gives the same answer, so the first one left the source unchanged.
    EXPECT_EQ(described(source.sections(true)), "2: 4 6") << "asked again, the same";

    // The module's entry folds into section 1, so a single section holds everything; once all of
    // it is completed the section goes too, and no empty one is left behind.
    auto done = LearningDatasource::makeSections(infos({{1, "DEFAULT", {O(11, true)}}, {2, "MODULE", {M(12, true)}}}), at(1));
    EXPECT_TRUE(done.sections(true).empty());
    EXPECT_EQ(described(done.sections(false)), "1: 1c 2*c");
}

TEST_F(LearningDatasourceTest, ProgressTextFillsTheDownloadedTextWithTheCounts) {
    // Builds the path anew on each call. Entries 11, 13 and 14 are completed out of five, but 13
    // sits in a section that is not listed, so the counts are 2 of 4; the total is therefore not
    // the running index, which would be 5.
    auto path = [this] {
        return LearningDatasource::makeSections(
            infos({{1, "DEFAULT", {O(11, true), O(12)}}, {2, "OTHER", {O(13, true)}}, {3, "DEFAULT", {O(14, true), O(15)}}}),
            std::nullopt);
    };
    downloadTexts(Dictionary{{"VST.LEARNINGPATH.PROGRESSLABEL", "%@ of %@ completed"}});
    EXPECT_EQ(path().progressText(), "2 of 4 completed") << "the unlisted entry is not counted";
    // An empty path still gives a filled text with two zeros.
    EXPECT_EQ(LearningDatasource::makeSections({}, std::nullopt).progressText(), "0 of 0 completed");

    // A downloaded text is only ever filled with the two numbers, never read as a format.
    downloadTexts(Dictionary{{"VST.LEARNINGPATH.PROGRESSLABEL", "%2$@ items, %1$@ done %d%s"}});
    // The numbered placeholders pick by position, not by order in the text: the second value is
    // the total, 4, and the first is the completed count, 2. The "%d%s" at the end has no value to
    // take and stays as written.
    EXPECT_EQ(path().progressText(), "4 items, 2 done %d%s");
}

}  // namespace
}  // namespace learningdatasourcetest
