// The rules by which one reply, or the next one, shapes the stored tree: which sections keep or
// drop levels and tasks, which items match which program, the current and next level, and the
// identity of programs and level sections across imports. Each case imports as a learner of its
// own, so the cases share the store and nothing else.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/Zova/programs/data/ProgramStoreTestSupport.hpp"

namespace programtreerulestest {

using namespace programtest;

namespace {

using Change = std::function<void(Array& items)>;

// The item must be in the list, as the result of the search is dereferenced unchecked. The
// reference points into the list, so changes reach the reply that is imported, and it must not be
// used after the list has grown.
Dictionary& of(Array& items, const std::string& kind, std::int64_t ID) { return *itemOf(items, kind, ID); }

// The reference to an entity in a section's "entities".
Dictionary& reference(Dictionary& section, std::int64_t entityID) {
    // The entry is returned in place, so setting or erasing a key changes the section itself. The
    // section needs an "entities" list.
    for (Value& entry : *section.find("entities")->array())
        if (entry["entityId"] == Value(entityID)) return *entry.dictionary();
    ADD_FAILURE() << "no reference " << entityID;
    // Gives the caller something valid to change after the failure has been recorded. Being
    // static, it outlives the call that returns it.
    static Dictionary none;
    return none;
}

// The type has to be passed in lower case, since the section's own type is lowered before the
// comparison: "LEVEL" is removed by "level". A section whose type is no text counts as "" and
// stays.
void removeSections(Dictionary& program, const std::string& type) {
    Array* sections = program.find("sections")->array();
    std::erase_if(*sections, [&](const Value& section) {
        std::string kind = section["sectionType"].textValue().value_or("");
        // std::tolower is undefined for negative values other than EOF, which a plain char can
        // hold, hence the step through unsigned char.
        for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return kind == type;
    });
}

// Goes by the section ID alone and does not look at the section's type.
void removeLevelSection(Dictionary& program, std::int64_t sectionID) {
    std::erase_if(*program.find("sections")->array(),
                  [&](const Value& section) { return section["sectionId"] == Value(sectionID); });
}

// The item is recognised by its address and not by its content, so an equal copy elsewhere in the
// list would stay.
void removeItem(Array& items, const std::string& kind, std::int64_t ID) {
    const Dictionary* item = itemOf(items, kind, ID);
    std::erase_if(items, [&](const Value& entry) { return entry.dictionary() == item; });
}

// Tests hand a table of cases to run(), which imports one or two replies per case and then lets
// the case look at the stored tree. New cases need no cleanup, as the next one signs in as another
// learner.
class NUVProgramTreeRulesTest : public ProgramStoreTest {
protected:
    struct Case {
        const char* what;
        Change first;   // the fixture as first imported (nothing: unchanged)
        Change second;  // the next reply; nothing: one import only
        // Receives the fixture as an argument, so that checks can be lambdas without captures.
        std::function<void(NUVProgramTreeRulesTest&)> check;
    };

    // Learners are numbered from 901 upwards, one per case. The fixture's usual learner is signed
    // in again at the end, for whatever a test does after its table.
    void run(const std::vector<Case>& cases) {
        std::int64_t learnerID = 900;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            signIn(++learnerID);
            Array items = fixtureItems();
            if (c.first) c.first(items);
            EXPECT_TRUE(importPrograms(items).programs);
            // A second change that does nothing still causes a second import, unlike nullptr,
            // which leaves it out. The second reply starts from the unchanged fixture, so a change
            // of the first that should still hold has to be made again.
            if (c.second) {
                Array next = fixtureItems();
                c.second(next);
                EXPECT_TRUE(importPrograms(next).programs);
            }
            c.check(*this);
        }
        signIn(Learner);
    }

public:
    // Public because the checks call it through a reference to this class: a test derives from the
    // class, and C++ gives a derived class no access to protected members through a reference to
    // its base. Null when the program or the level is not stored.
    std::shared_ptr<NUVProgramLevel> levelOf(std::int64_t programID, std::int64_t levelID) {
        auto found = program(programID);
        return found ? level(*found, levelID) : nullptr;
    }
    // Filters by the signed-in learner as well as by the level, because the records of earlier
    // cases are still in the store. A fetch without a result reads as an empty list.
    std::vector<std::shared_ptr<NUVProgramLevelSection>> sectionsOfLevel(std::int64_t ulmarLevelID) {
        drain();
        return main()
            ->fetch<NUVProgramLevelSection>(platform::Fetch<NUVProgramLevelSection>(
                NUVProgramLevelSection::ulmarLevelIDKey == ulmarLevelID && NUVProgramLevelSection::learnerIDKey == learner()))
            .value_or(std::vector<std::shared_ptr<NUVProgramLevelSection>>{});
    }
};

using T = NUVProgramTreeRulesTest;

// Each case imports the plain fixture first and the changed one second, so the checks show what
// the second reply does to a tree already stored. A missing list and an empty list are different
// things here.
TEST_F(NUVProgramTreeRulesTest, SectionsKeepOrDropLevelsAndTasks) {
    run({
        {"no \"sections\" keeps levels and tasks", nullptr, [](Array& items) { of(items, "PROGRAM", 100).erase("sections"); },
         [](T& t) {
             auto p = t.program(100);
             // Without the key the reply says nothing about the tree, so nothing is removed, and
             // the next level is still found.
             EXPECT_EQ(levelIDs(*p), (std::vector<std::int64_t>{1001, 1002}));
             EXPECT_EQ(taskIDs(*p), (std::vector<std::int64_t>{2001, 2002}));
             EXPECT_EQ(p->nextLevel()->levelID(), 1002);
         }},
        {"no level section loses every level with its sublevels", nullptr,
         [](Array& items) { removeSections(of(items, "PROGRAM", 100), "level"); },
         [](T& t) {
             auto p = t.program(100);
             EXPECT_TRUE(levelIDs(*p).empty());
             // Losing the levels also clears both links to them, while the tasks, which come from
             // another section, are untouched.
             EXPECT_FALSE(p->currentLevel());
             EXPECT_FALSE(p->nextLevel());
             EXPECT_EQ(taskIDs(*p), (std::vector<std::int64_t>{2001, 2002}));
             // The other programs' levels and sublevels stay; none is left without its level.
             EXPECT_EQ(t.countOfLearner<NUVProgramLevel>(), 4u);
             EXPECT_EQ(t.countOfLearner<NUVProgramSublevel>(), 2u);
         }},
        {"no task section loses every task", nullptr, [](Array& items) { removeSections(of(items, "PROGRAM", 100), "task"); },
         [](T& t) {
             EXPECT_TRUE(taskIDs(*t.program(100)).empty());
             // Two tasks belonged to program 100; the three counted here are those of the other
             // programs.
             EXPECT_EQ(t.countOfLearner<NUVProgramTask>(), 3u);
             EXPECT_EQ(levelIDs(*t.program(100)), (std::vector<std::int64_t>{1001, 1002}));
         }},
        {"a task section without entities loses every task", nullptr,
         [](Array& items) { sectionOf(of(items, "PROGRAM", 100), "task")->set("entities", Array{}); },
         [](T& t) { EXPECT_TRUE(taskIDs(*t.program(100)).empty()); }},
        {"a task item of store 0 deletes its stored task", nullptr,
         [](Array& items) { of(items, "TASK", 2001).set("storeTrelbyId", 0); },
         [](T& t) { EXPECT_EQ(taskIDs(*t.program(100)), (std::vector<std::int64_t>{2002})); }},
        {"a task item of another store deletes its stored task", nullptr,
         [](Array& items) { of(items, "TASK", 2001).set("storeTrelbyId", 8); },
         [](T& t) { EXPECT_EQ(taskIDs(*t.program(100)), (std::vector<std::int64_t>{2002})); }},
        {"a reference without a position clears the task's position", nullptr,
         [](Array& items) { reference(*sectionOf(of(items, "PROGRAM", 100), "task"), 2001).erase("entityDisplayPosition"); },
         [](T& t) {
             // The position comes with the reference in the program's task section, not with the
             // task item. Its absence empties the stored value instead of keeping the old one, and
             // the other task's position is not affected.
             EXPECT_EQ(task(*t.program(100), 2001)->displayPosition(), std::nullopt);
             EXPECT_EQ(task(*t.program(100), 2002)->displayPosition(), 2);
         }},
        {"a sublevel item missing from the reply deletes its sublevel", nullptr,
         [](Array& items) { removeItem(items, "SUBLEVEL", 3002); },
         [](T& t) { EXPECT_EQ(sublevelIDs(*t.levelOf(100, 1001)), (std::vector<std::int64_t>{3001, 3003})); }},
        {"a level section with an empty list loses its sublevels", nullptr,
         [](Array& items) { sectionOf(of(items, "PROGRAM", 100), "level")->set("entities", Array{}); },
         [](T& t) {
             // An empty list states that the level has no sublevels, so they and the current one
             // go. The next case leaves the key out, which states nothing and keeps all three.
             EXPECT_TRUE(sublevelIDs(*t.levelOf(100, 1001)).empty());
             EXPECT_FALSE(t.levelOf(100, 1001)->currentSubLevel());
         }},
        {"a level section without entities keeps its sublevels", nullptr,
         [](Array& items) { sectionOf(of(items, "PROGRAM", 100), "level")->erase("entities"); },
         [](T& t) { EXPECT_EQ(sublevelIDs(*t.levelOf(100, 1001)), (std::vector<std::int64_t>{3001, 3002, 3003})); }},
    });
}

// A "sections" list with anything but sections in it is mistyped: the program's own values are
// copied, its levels, tasks and next level stay as they are.
TEST_F(NUVProgramTreeRulesTest, ASectionsListWithAnythingButSectionsKeepsTheTree) {
    // The next reply renames program 100 and gives it the sections that make() builds from its
    // first level section and its task section.
    auto mistyped = [](Array (*make)(const Value& level, const Value& task)) -> Change {
        // make is a plain function pointer, which the lambdas without captures in the table
        // convert to, and it is copied into the returned change.
        return [make](Array& items) {
            Dictionary& p = of(items, "PROGRAM", 100);
            // Both sections are copied before "sections" is replaced, because sectionOf points
            // into the very list that the new one takes the place of.
            Value level(*sectionOf(p, "level"));
            Value task(*sectionOf(p, "task"));
            // The new title shows that the item itself was imported, so an unchanged tree cannot
            // come from the whole item being skipped.
            p.set("title", "Renamed");
            p.set("sections", make(level, task));
        };
    };
    auto kept = [](T& t) {
        auto p = t.program(100);
        EXPECT_EQ(p->title(), "Renamed");
        EXPECT_EQ(levelIDs(*p), (std::vector<std::int64_t>{1001, 1002}));
        EXPECT_EQ(taskIDs(*p), (std::vector<std::int64_t>{2001, 2002}));
        // The ASSERT ends the check here if the link is missing, before the next line dereferences
        // it.
        ASSERT_TRUE(p->currentLevel());
        EXPECT_EQ(p->currentLevel()->levelID(), 1001);
        ASSERT_TRUE(p->nextLevel());
        EXPECT_EQ(p->nextLevel()->levelID(), 1002);
        EXPECT_EQ(sublevelIDs(*t.levelOf(100, 1001)), (std::vector<std::int64_t>{3001, 3002, 3003}));
    };
    // Skipping the bad entry would not be enough. {5, task} without the 5 is a list with no level
    // section, which drops every level as in the test above; {level, null} would likewise drop the
    // tasks and level 1002. The bad entry stands first, last and alone, so its place does not
    // matter.
    run({
        {"a list of a number", nullptr, mistyped([](const Value&, const Value&) { return Array{5}; }), kept},
        {"a number before the task section", nullptr,
         mistyped([](const Value&, const Value& task) { return Array{5, task}; }), kept},
        {"a null after a level section", nullptr,
         mistyped([](const Value& level, const Value&) { return Array{level, Value()}; }), kept},
        {"a text after both", nullptr,
         mistyped([](const Value& level, const Value& task) { return Array{level, task, "LEVEL"}; }), kept},
        {"a list among them", nullptr,
         mistyped([](const Value& level, const Value& task) { return Array{level, Array{task}}; }), kept},
    });
}

TEST_F(NUVProgramTreeRulesTest, CurrentAndNextLevels) {
    run({
        {"a deleted current level leaves no current level", nullptr,
         [](Array& items) { removeLevelSection(of(items, "PROGRAM", 100), 1001); },
         [](T& t) {
             // Level 1002 stays but does not move up to current. The next level is looked up at
             // the current level's position plus one, and with no current level that is position
             // 1, where nothing is left.
             auto p = t.program(100);
             EXPECT_EQ(levelIDs(*p), (std::vector<std::int64_t>{1002}));
             EXPECT_FALSE(p->currentLevel());
             EXPECT_FALSE(p->nextLevel()) << "no level at position 1";
             EXPECT_EQ(p->learnerProgramDetails().find("sublevels"), nullptr);
         }},
        {"a deleted current sublevel leaves no current sublevel", nullptr,
         [](Array& items) {
             // Removes the reference to the current sublevel from the level section, while its
             // SUBLEVEL item stays in the reply. The reference is what ties it to the level.
             Array& refs = *sectionOf(of(items, "PROGRAM", 100), "level")->find("entities")->array();
             std::erase_if(refs, [](const Value& r) { return r["entityId"] == Value(3001); });
         },
         [](T& t) {
             EXPECT_FALSE(t.levelOf(100, 1001)->currentSubLevel());
             EXPECT_EQ(t.countOfLearner<NUVProgramSublevel>(), 5u);
         }},
        {"a level that is no longer current keeps the current level", nullptr,
         [](Array& items) { sectionOf(of(items, "PROGRAM", 100), "level")->set("isCurrent", 0); },
         [](T& t) {
             // The level's own flag is cleared, yet the program still points to it. Here no other
             // section claims to be current, so nothing takes its place.
             EXPECT_EQ(t.program(100)->currentLevel()->levelID(), 1001);
             EXPECT_EQ(t.levelOf(100, 1001)->isCurrent(), false);
         }},
        {"of two current level sections the later wins",
         [](Array& items) { sectionOf(of(items, "PROGRAM", 100), "level", 1)->set("isCurrent", 1); }, nullptr,
         [](T& t) {
             auto p = t.program(100);
             // Sections are taken in the order of the list, and a later current one replaces the
             // link set by an earlier one. The flag of level 1001 stays true, so more than one
             // level may carry it; the program's link is what decides.
             EXPECT_EQ(p->currentLevel()->levelID(), 1002);
             EXPECT_EQ(t.levelOf(100, 1001)->isCurrent(), true);
             EXPECT_FALSE(p->nextLevel()) << "nothing at position 3";
             // The sections of the later current level's item (store 7, the program's).
             EXPECT_EQ(p->currentLevelResource()->sectionId(), 9004);
         }},
        {"a hidden successor gives no next level",
         [](Array& items) { sectionOf(of(items, "PROGRAM", 100), "level", 1)->set("hidden", true); }, nullptr,
         [](T& t) { EXPECT_FALSE(t.program(100)->nextLevel()); }},
        {"two current sublevels: the later is the level's",
         [](Array& items) { reference(*sectionOf(of(items, "PROGRAM", 100), "level"), 3002).set("isCurrent", 1); }, nullptr,
         [](T& t) {
             auto level = t.levelOf(100, 1001);
             // The same rule one step down: both sublevels keep their flag, and the level points
             // to the later.
             EXPECT_EQ(level->currentSubLevel()->recommendationID(), 3002);
             EXPECT_EQ(sublevel(*level, 3001)->isCurrent(), true);
         }},
        {"a reference whose isCurrent is no number is not current",
         [](Array& items) { reference(*sectionOf(of(items, "PROGRAM", 100), "level"), 3001).set("isCurrent", "1"); },
         nullptr,
         [](T& t) {
             auto level = t.levelOf(100, 1001);
             // The text "1" is not converted. The flag is stored as false, not left empty, and the
             // level gets no current sublevel.
             EXPECT_EQ(sublevel(*level, 3001)->isCurrent(), false);
             EXPECT_FALSE(level->currentSubLevel());
         }},
        {"a level item of another store imports no section",
         [](Array& items) { of(items, "LEVEL", 501).set("storeTrelbyId", 8); }, nullptr,
         [](T& t) {
             // The item's store has to match the program's. With 8 instead of 7 the level's
             // sections are not stored, so the program has no resource for its current level.
             EXPECT_FALSE(t.program(100)->currentLevelResource());
             EXPECT_TRUE(t.sectionsOfLevel(501).empty());
         }},
        {"a sublevel item of another store is not imported",
         [](Array& items) { of(items, "SUBLEVEL", 3002).set("storeTrelbyId", 8); }, nullptr,
         [](T& t) { EXPECT_EQ(sublevelIDs(*t.levelOf(100, 1001)), (std::vector<std::int64_t>{3001, 3003})); }},
    });
}

TEST_F(NUVProgramTreeRulesTest, IdentityOfProgramsAndSections) {
    auto copyOf = [](Array& items, std::int64_t ID, const std::function<void(Dictionary&)>& change) {
        // Copied by value before the list grows, since push_back may move the items and leave a
        // reference into them dangling. The copy lands behind the original, so where both mean the
        // same record its values are the ones that last.
        Dictionary copy = of(items, "PROGRAM", ID);
        change(copy);
        items.push_back(Value(std::move(copy)));
    };
    run({
        {"the same program for two stores is two records",
         [&](Array& items) { copyOf(items, 100, [](Dictionary& d) { d.set("storeTrelbyId", 9); }); }, nullptr,
         [](T& t) { EXPECT_EQ(t.programsWithID(100).size(), 2u); }},
        {"two items of one identity in one reply make one record",
         [&](Array& items) { copyOf(items, 100, [](Dictionary& d) { d.set("title", "Second"); }); }, nullptr,
         [](T& t) {
             // Program 100 appears twice in the reply with the same store, and the second item
             // updates the record made by the first instead of adding one.
             ASSERT_EQ(t.programsWithID(100).size(), 1u);
             EXPECT_EQ(t.program(100)->title(), "Second");
         }},
        {"a program without a store is found again",
         [](Array& items) { of(items, "PROGRAM", 100).erase("storeTrelbyId"); },
         [](Array& items) {
             of(items, "PROGRAM", 100).set("storeTrelbyId", "7");  // no integer either
             of(items, "PROGRAM", 100).set("title", "Renamed");
         },
         [](T& t) {
             ASSERT_EQ(t.programsWithID(100).size(), 1u);
             EXPECT_EQ(t.program(100)->title(), "Renamed");
             // A store given as the text "7" is read as no store, so the second reply finds the
             // record of the first and leaves its store empty. No store is not the same as store 0
             // either, as the next line shows.
             EXPECT_FALSE(t.program(100)->storeTrelbyID());
             EXPECT_FALSE(NUVProgram::matchesRecommendationID(*t.program(100), 100, 0));
         }},
        {"a program of a store is not the one without a store",
         [](Array& items) { of(items, "PROGRAM", 100).erase("storeTrelbyId"); }, [](Array&) {},
         [](T& t) { EXPECT_EQ(t.programsWithID(100).size(), 2u); }},
        {"a program item without a 32-bit recommendation ID is skipped",
         [](Array& items) {
             // 4,294,967,496 is 2^32 + 200, so cutting it to 32 bits would give 200 again and
             // wrongly import the program. It has to be refused as too large, just as the text
             // "300" is refused as no number.
             of(items, "PROGRAM", 200).set("recommendationID", 4294967496LL);
             of(items, "PROGRAM", 300).set("recommendationID", "300");
         },
         nullptr,
         [](T& t) {
             // Program 100 alone is left, and the tasks of the two skipped programs are not stored
             // without them.
             EXPECT_EQ(t.countOfLearner<NUVProgram>(), 1u);
             EXPECT_EQ(t.countOfLearner<NUVProgramTask>(), 2u);
         }},
        {"a level section without a numeric section ID is skipped",
         [](Array& items) { sectionOf(of(items, "PROGRAM", 100), "level", 1)->set("sectionId", "1002"); }, nullptr,
         [](T& t) { EXPECT_EQ(levelIDs(*t.program(100)), (std::vector<std::int64_t>{1001})); }},
        {"level sections keep the key they were looked up by",
         [](Array& items) {
             Array& sections = *of(items, "LEVEL", 501).find("sections")->array();
             sections[1].dictionary()->set("ulmarLevelID", 999);
             sections[2].dictionary()->erase("sectionId");
         },
         [](Array& items) {
             // The same changes are made again because this reply starts from the unchanged
             // fixture. Both replies must be alike to show that the odd sections are found again
             // and not stored a second time.
             Array& sections = *of(items, "LEVEL", 501).find("sections")->array();
             sections[1].dictionary()->set("ulmarLevelID", 999);
             sections[2].dictionary()->erase("sectionId");
         },
         [](T& t) {
             auto sections = t.sectionsOfLevel(501);
             std::vector<std::int64_t> IDs;
             // An unset ID would appear as -1, which tells it apart from a stored 0.
             for (const auto& s : sections) IDs.push_back(s->sectionId().value_or(-1));
             std::sort(IDs.begin(), IDs.end());
             // The three sections are still found under level 501, so the 999 in the item did not
             // replace the key of the lookup. The section that lost its ID is stored under 0, and
             // after two imports it is there once. Sorting makes the result independent of the
             // order of the fetch.
             EXPECT_EQ(IDs, (std::vector<std::int64_t>{0, 9001, 9002}));
         }},
        {"a level section comes once per learner", nullptr, [](Array&) {},
         [](T& t) { EXPECT_EQ(t.sectionsOfLevel(501).size(), 3u); }},
    });
    // One record of each section per learner: the eight cases' learners.
    drain();
    // No learner in the filter, so the records of every case are counted. Section 9001 is imported
    // for each of the eight learners above; adding or removing a case changes the number expected
    // below.
    auto all = main()->fetch<NUVProgramLevelSection>(
        platform::Fetch<NUVProgramLevelSection>(NUVProgramLevelSection::sectionIdKey == 9001));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 8u);
}

// Outside staging the same two items make two records, as the first case of the identity test
// shows. In staging the store is not part of the identity, so the copy for store 9 updates the
// record of store 7.
TEST_F(NUVProgramTreeRulesTest, InStagingOneRecordServesEveryStore) {
    setStaging(true, "en_US");
    Array items = fixtureItems();
    // A copy of the item, not a reference, because it is changed and then appended to the list it
    // comes from.
    Dictionary copy = *itemOf(items, "PROGRAM", 100);
    copy.set("storeTrelbyId", 9);
    copy.set("title", "Store nine");
    items.push_back(Value(std::move(copy)));
    ASSERT_TRUE(importPrograms(items).programs);
    ASSERT_EQ(programsWithID(100).size(), 1u);
    EXPECT_EQ(program(100)->storeTrelbyID(), 9) << "the last item wins";
    EXPECT_EQ(program(100)->title(), "Store nine");
    // The fixture's three programs and no fourth for the added item.
    EXPECT_EQ(count<NUVProgram>(), 3u);
}

}  // namespace
}  // namespace programtreerulestest
