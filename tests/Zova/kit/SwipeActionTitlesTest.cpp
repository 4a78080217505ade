/*
 * Checks the raw values, order, localization keys and displayed titles of swipe actions and of
 * confirmed options. A title comes from a strings file in a bundle the test writes or from a table
 * saved through the localization service; with neither, the key itself is the title. The localizer
 * is shared between tests, so the fixture clears it around each one and again after each saved
 * table. Texts are therefore put in place first and titles read afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/kit/OptionTypes.hpp"
#include "Zova/kit/SwipeAction.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace swipetitlestest {
namespace {

using zova::OptionTypes;
using zova::SwipeAction;

// A row that builds its custom actions from its current actions on every read, as the list rows do.
class ActionRow : public platform::View {
public:
    // Tests change this directly; nothing is cached, so the next read of the custom actions
    // follows it.
    std::vector<SwipeAction> actions;
    std::vector<platform::AccessibilityCustomAction> accessibilityCustomActions() const override {
        std::vector<platform::AccessibilityCustomAction> made;
        // The handler only reports success, since the tests look at the names alone. The title is
        // looked up here, on each read, and not when the action is stored.
        for (auto action : actions) made.push_back({zova::title(action), [] { return true; }});
        return made;
    }
};

class SwipeActionTitlesTest : public zovatest::StoreTest {
protected:
    // The base fixture comes up first. The localizer is then emptied of texts an earlier test may
    // have loaded.
    void SetUp() override {
        StoreTest::SetUp();
        zova::NUVLocalization::sharedLocalizer().clear();
        signIn(31);
    }
    // Runs in the reverse order of the set-up, so this test's texts are dropped before the base
    // fixture goes.
    void TearDown() override {
        zova::NUVLocalization::sharedLocalizer().clear();
        StoreTest::TearDown();
    }
    // The learner's downloaded texts, as the localization download leaves them.
    void download(platform::Dictionary texts) {
        // A failed assertion in this helper ends the helper only; the calling test carries on.
        platform::Error error;
        // The texts are nested one level down, under "ZOVA", and saved for the "en_US" language.
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
            platform::Dictionary{{"ZOVA", platform::Value(std::move(texts))}}, "en_US", &error));
        // Makes the localizer forget what it held, so the next title reflects the table just
        // saved.
        zova::NUVLocalization::sharedLocalizer().clear();
    }
    // Writes the body as the English strings file of a new directory and makes that directory the
    // main bundle. Unlike download, it does not clear the localizer, so its caller ships the
    // strings before reading the first title.
    void shipStrings(const std::string& body) {
        std::string bundle = containerPath() + "/Shipped";
        ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(bundle + "/en.lproj", true));
        ASSERT_TRUE(platform::writeFileAtomically(bundle + "/en.lproj/Localizable.strings", platform::Text::data(body)));
        platform::Bundle::setMainPath(bundle);
    }
};

// Each row is an action, its raw value and its key, in raw value order from 0 to 7. The table is
// static, so the returned reference stays valid in the callers' loops.
const std::vector<std::tuple<SwipeAction, int, std::string>>& swipeCases() {
    static const std::vector<std::tuple<SwipeAction, int, std::string>> cases{
        {SwipeAction::Unsave, 0, "VST.UNSAVE.TITLE"},     {SwipeAction::Save, 1, "VST.SAVE.TITLE"},
        {SwipeAction::Share, 2, "VST.SHARE.TITLE"},       {SwipeAction::ReportIssue, 3, "VST.REPORT.TITLE"},
        {SwipeAction::Like, 4, "VST.LIKE.TITLE"},         {SwipeAction::Liked, 5, "VST.LIKED.TITLE"},
        {SwipeAction::Dislike, 6, "VST.DISLIKE.TITLE"},   {SwipeAction::Disliked, 7, "VST.DISLIKED.TITLE"},
    };
    return cases;
}

TEST_F(SwipeActionTitlesTest, EachActionHasItsOwnKeyAndWithNoTextAnywhereTheKeyIsItsTitle) {
    std::set<std::string> keys;
    for (const auto& [action, raw, key] : swipeCases()) {
        EXPECT_EQ(zova::swipeActionFromRawValue(raw), action) << key;
        // The raw value doubles as the index into the list: raw value 3 must find ReportIssue at
        // position 3.
        EXPECT_EQ(zova::AllSwipeActions[std::size_t(raw)], action) << "declaration order";
        EXPECT_EQ(zova::localizationKey(action), key);
        EXPECT_EQ(zova::title(action), key) << "the test bundle ships no strings";
        keys.insert(key);
    }
    // A set drops duplicates, so the two sizes agree only if no two actions share a key.
    EXPECT_EQ(keys.size(), swipeCases().size());
    // -1 and 8 lie just outside the valid range of 0 to 7.
    for (int other : {-1, 8, 100}) EXPECT_FALSE(zova::swipeActionFromRawValue(other)) << other;
}

TEST_F(SwipeActionTitlesTest, TheStatesOfAnActionReadDifferentlyFromTheActions) {
    shipStrings(
        "\"VST.UNSAVE.TITLE\" = \"Unsave\";\n\"VST.SAVE.TITLE\" = \"Save\";\n\"VST.SHARE.TITLE\" = \"Share\";\n"
        "\"VST.REPORT.TITLE\" = \"Report an Issue\";\n\"VST.LIKE.TITLE\" = \"Like\";\n\"VST.LIKED.TITLE\" = \"Liked\";\n"
        "\"VST.DISLIKE.TITLE\" = \"Dislike\";\n\"VST.DISLIKED.TITLE\" = \"Disliked\";\n");
    // Each pair is an action and its opposite or resulting state; mixing up their keys would show
    // the wrong word.
    const std::vector<std::tuple<SwipeAction, SwipeAction, std::string, std::string>> pairs{
        {SwipeAction::Save, SwipeAction::Unsave, "Save", "Unsave"},
        {SwipeAction::Like, SwipeAction::Liked, "Like", "Liked"},
        {SwipeAction::Dislike, SwipeAction::Disliked, "Dislike", "Disliked"},
    };
    for (const auto& [action, state, actionText, stateText] : pairs) {
        EXPECT_EQ(zova::title(action), actionText);
        EXPECT_EQ(zova::title(state), stateText);
    }
    EXPECT_EQ(zova::title(SwipeAction::ReportIssue), "Report an Issue");
}

TEST_F(SwipeActionTitlesTest, ARowsActionsCarryTheTitlesAndFollowANewDownloadedTable) {
    download({{"VST.SAVE.TITLE", "Keep"}, {"VST.LIKE.TITLE", "Thumbs up"}, {"VST.SHARE.TITLE", "Pass on"}});
    ActionRow first, second;
    first.actions = {SwipeAction::Save, SwipeAction::Like, SwipeAction::Share};
    second.actions = {SwipeAction::Like};
    // Asks the row for a new list at each call, so every comparison below sees the actions and
    // texts of that moment.
    auto names = [](const ActionRow& row) {
        std::vector<std::string> out;
        for (const auto& action : row.accessibilityCustomActions()) out.push_back(action.name);
        return out;
    };
    EXPECT_EQ(names(first), (std::vector<std::string>{"Keep", "Thumbs up", "Pass on"}));
    EXPECT_EQ(names(second), (std::vector<std::string>{"Thumbs up"})) << "the same case reads the same in any row";

    // The asset was liked: the row's next list has the state, with the state's text.
    first.actions = {SwipeAction::Unsave, SwipeAction::Liked};
    // The downloaded table has no text for these two keys and no strings are shipped, so the keys
    // show through.
    EXPECT_EQ(names(first), (std::vector<std::string>{"VST.UNSAVE.TITLE", "VST.LIKED.TITLE"}));

    // The second table replaces the first and is not merged into it: "Thumbs up" was there for the
    // like key, the new table lacks that key, and the untouched second row falls back to the key.
    download({{"VST.SAVE.TITLE", "Bookmark"}, {"VST.LIKED.TITLE", "You like this"}});
    first.actions = {SwipeAction::Save, SwipeAction::Liked};
    EXPECT_EQ(names(first), (std::vector<std::string>{"Bookmark", "You like this"}));
    EXPECT_EQ(names(second), (std::vector<std::string>{"VST.LIKE.TITLE"})) << "a text gone from the table is not kept";
}

TEST_F(SwipeActionTitlesTest, ConfirmedOptionsHaveTheirWordsAndSymbolsInRawValueOrder) {
    // Only two of the three options get a text, so the disliked row shows the fallback to the key.
    download({{"VST.SAVED.TITLE", "Saved"}, {"VST.LIKED.TITLE", "Liked"}});
    const std::vector<std::tuple<OptionTypes, int, std::string, std::string, std::string>> cases{
        {OptionTypes::saved, 0, "VST.SAVED.TITLE", "Saved", "bookmark.fill"},
        {OptionTypes::liked, 1, "VST.LIKED.TITLE", "Liked", "hand.thumbsup.fill"},
        {OptionTypes::disliked, 2, "VST.DISLIKED.TITLE", "VST.DISLIKED.TITLE", "hand.thumbsdown.fill"},
    };
    for (const auto& [option, raw, key, text, symbol] : cases) {
        EXPECT_EQ(zova::optionTypesFromRawValue(raw), option);
        // As with the swipe actions, the raw value is the position in the list, so the list's
        // order must not change alone.
        EXPECT_EQ(zova::AllOptionTypes[std::size_t(raw)], option);
        EXPECT_EQ(zova::localizationKey(option), key);
        EXPECT_EQ(zova::title(option), text);
        EXPECT_EQ(zova::imageName(option), symbol);
    }
    // 3 is the first value past the last option.
    for (int other : {-1, 3}) EXPECT_FALSE(zova::optionTypesFromRawValue(other)) << other;
}

}  // namespace
}  // namespace swipetitlestest
