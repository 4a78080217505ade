/*
 * Checks how the short-video page handles captions: which text its caption box shows, and when the
 * player's caption option is switched off and given back. One test hands caption strings straight
 * to the page's output callback, with no clip loaded. The other two play a scripted clip and call
 * the page's player-screen callbacks by hand, in the order a real transition would bring them.
 * They compare two places that can hold an option: the player item's current selection, and the
 * option the page remembers while the player's is off. Work that comes back later is driven by the
 * test clock and the main queue.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/MediaSelectionOption.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "tests/Zova/shortvideo/ui/page/ZOVAPlusScrollViewCellExtrasTestSupport.hpp"

namespace {

using zova::ZOVAPlusScrollViewCell;

// The same string serves twice: it is the key under which the clip is scripted and the URL the
// page opens, so the two uses must stay identical for the player to get the scripted clip.
constexpr const char* CaptionedClip = "https://media.example/captioned.mp4";

class ZOVAPlusScrollViewCellCaptionsTest : public pageextrastest::PageExtrasTest {
protected:
    // A page playing a clip with an English caption track, the English option selected.
    std::shared_ptr<ZOVAPlusScrollViewCell> captionedPage() {
        // The 20 second length leaves room for the seek to 5 seconds in the full-screen test,
        // which has to land away from both the start and the end.
        platform::ScriptedEngine::Asset clip;
        clip.duration = 20;
        platform::ScriptedEngine::Track english;
        english.name = "English";
        english.language = "en";
        clip.legibleTracks.push_back(english);
        // Scripting comes before setupPlayer, so the engine already knows the clip when the page
        // asks for it.
        engine->script(CaptionedClip, clip);
        auto cell = page();
        if (!cell) return nullptr;
        show(*cell, video({.liked = false}));
        cell->setupPlayer(parentScreen(), *platform::URL::parse(CaptionedClip));
        driver->runUntilIdle();
        auto item = this->item(*cell);
        // EXPECT with an explicit return is used in place of ASSERT, because gtest's ASSERT macros
        // only compile in functions returning void. The null result then stops the caller at its
        // own ASSERT_TRUE(cell).
        EXPECT_TRUE(item);
        if (!item) return nullptr;
        // The caption group is polled for, since it may not be there as soon as the item exists.
        // The wait ends as soon as the group appears.
        EXPECT_TRUE(apitest::waitFor([&] { return group(*item) != nullptr; }));
        auto captions = group(*item);
        if (!captions || captions->options().empty()) return nullptr;
        // Selecting the option by hand gives the transitions something to switch off. The tests
        // rely on starting from "en", not on an automatic choice of track.
        item->selectMediaOption(captions->options().front(), *captions);
        driver->runUntilIdle();
        return cell;
    }
    static std::shared_ptr<platform::PlayerItem> item(ZOVAPlusScrollViewCell& cell) {
        // Null when the page has no player yet or the player has no item, so callers check the
        // result before using it.
        auto player = cell.playerController()->player();
        return player ? player->currentItem() : nullptr;
    }
    static std::shared_ptr<const platform::MediaSelectionGroup> group(platform::PlayerItem& item) {
        return item.asset() ? item.asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible) : nullptr;
    }
    // The caption option the player shows now (empty: its captions are off).
    static std::string selected(ZOVAPlusScrollViewCell& cell) {
        // Gives one of four kinds of answer: "no group" when there is no item or caption group, an
        // empty string when the group has no option selected, "?" for an option without a locale,
        // and otherwise the locale, such as "en". The distinct "no group" keeps a lost item from
        // passing as captions that are off.
        auto shown = item(cell);
        auto captions = shown ? group(*shown) : nullptr;
        if (!captions) return "no group";
        auto option = shown->currentMediaSelection().selectedMediaOption(*captions);
        return option ? option->localeIdentifier.value_or("?") : "";
    }
    static void deliver(ZOVAPlusScrollViewCell& cell, std::vector<std::string> texts) {
        std::vector<platform::AttributedString> strings;
        for (const auto& text : texts) strings.emplace_back(text);
        // Calls the page's output callback directly with the page's own caption output, so the box
        // can be tested without a player. The time is zero for each delivery.
        cell.legibleOutputDidOutputAttributedStrings(*cell.captionOutput(), strings, platform::MediaTime::zero());
    }
};

// Only the first caption string is shown; an empty list, or picture in picture, hides the box
// whatever comes.
TEST_F(ZOVAPlusScrollViewCellCaptionsTest, TheBoxShowsTheFirstCaptionOutsidePictureInPicture) {
    auto cell = page();
    ASSERT_TRUE(cell);
    show(*cell, video({.liked = false}));
    ASSERT_TRUE(cell->shouldDisplayCaptions());
    auto box = cell->closedCaptionsContainerView();
    // The label column is the text the label must hold after the step, not the text that is
    // visible. An empty delivery hides the box but leaves the old text, so row two still expects
    // "Welcome in", and the last row still expects "While floating".
    struct Step {
        std::vector<std::string> strings;
        bool pictureInPicture;
        bool shown;
        const char* label;
    } steps[] = {
        {{"Welcome in", "and second line"}, false, true, "Welcome in"},
        {{}, false, false, "Welcome in"},
        {{"Hello again"}, false, true, "Hello again"},
        {{"While floating"}, true, false, "While floating"},
        {{}, true, false, "While floating"},
    };
    // The rows run in order on one page, and each depends on what the previous one left behind.
    // Reordering them changes the expected labels.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        // Picture in picture is started once, at the fourth row, and stays on for the fifth. The
        // rows that need it off must therefore come first.
        if (step.pictureInPicture && !cell->isPictureInPictureActive())
            cell->playerViewControllerWillStartPictureInPicture(*cell->playerController());
        deliver(*cell, step.strings);
        EXPECT_EQ(!box->isHidden(), step.shown);
        // ASSERT protects the dereference on the next line, which would crash the test on a label
        // with no text.
        ASSERT_TRUE(cell->closedCaptionsLabel()->attributedText());
        EXPECT_EQ(cell->closedCaptionsLabel()->attributedText()->string(), step.label);
    }
    EXPECT_TRUE(cell->playerController()->allowsPictureInPicturePlayback());
}

// Picture in picture: the player's caption option goes off as it stops and comes back 0.25 s
// after it stopped; stopped at time 0 the page shows its stopped controls at once, out of full
// screen.
TEST_F(ZOVAPlusScrollViewCellCaptionsTest, PictureInPictureHandsTheCaptionOptionBackAfterAQuarterSecond) {
    auto cell = captionedPage();
    ASSERT_TRUE(cell);
    ASSERT_EQ(selected(*cell), "en");
    auto& controller = *cell->playerController();
    cell->playerViewControllerWillStartPictureInPicture(controller);
    EXPECT_TRUE(cell->isPictureInPictureActive());
    cell->playerViewControllerWillStopPictureInPicture(controller);
    // Two different holders are read here: selected() asks the player item, which now has no
    // option, while selectedMediaOption() is the page's memory of it, still "en". The later
    // restore depends on that memory.
    EXPECT_EQ(selected(*cell), "") << "the player's captions are off";
    ASSERT_TRUE(cell->selectedMediaOption());
    EXPECT_EQ(cell->selectedMediaOption()->localeIdentifier, "en");

    cell->playerViewControllerDidStopPictureInPicture(controller);
    EXPECT_FALSE(cell->isPictureInPictureActive());
    EXPECT_FALSE(cell->isFullScreen());
    EXPECT_FALSE(controller.showsPlaybackControls());
    // Playback was never moved from time 0, which is what leads to the stopped controls here. They
    // are checked before the clock advances, so they cannot depend on the quarter-second delay.
    EXPECT_FALSE(cell->replayButtonContainerView()->isHidden()) << "the stopped controls at once";
    EXPECT_TRUE(cell->videoView()->isHidden());
    // The two advances bracket the 0.25 s delay: at 0.24 s the option must still be off, and at
    // 0.26 s it must be back.
    advance(0.24);
    EXPECT_EQ(selected(*cell), "");
    advance(0.02);
    EXPECT_EQ(selected(*cell), "en");

    // A stop with no option selected keeps the one remembered.
    cell->playerViewControllerWillStopPictureInPicture(controller);
    // The first stop remembers "en" and switches the player's option off, so this second one finds
    // nothing selected. Storing that empty selection would lose the option for good.
    cell->playerViewControllerWillStopPictureInPicture(controller);
    EXPECT_EQ(cell->selectedMediaOption()->localeIdentifier, "en");
}

// Full screen: the option goes off as the presentation begins and as it ends, and comes back once
// each transition is over. Leaving full screen paused shows the play button; playing hides it
// and plays on.
TEST_F(ZOVAPlusScrollViewCellCaptionsTest, FullScreenTransitionsSuspendTheCaptionOptionAndRestorePlayback) {
    auto cell = captionedPage();
    ASSERT_TRUE(cell);
    auto& controller = *cell->playerController();
    auto player = controller.player();

    auto begin = std::make_shared<platform::TransitionCoordinator>(0.3);
    cell->playerViewControllerWillBeginFullScreenPresentation(controller, begin);
    EXPECT_EQ(selected(*cell), "");
    // The coordinator does nothing by itself; the test runs its animations and then its
    // completions, which allows a check between the stages.
    begin->runAnimations();
    begin->runCompletions();
    EXPECT_EQ(selected(*cell), "") << "back on the main queue, after the transition";
    // Only this drain lets the restore run. The check before it shows that the completion queues
    // the restore and does not do it on the spot.
    driver->runUntilIdle();
    EXPECT_EQ(selected(*cell), "en");

    // Away from the start, so that only the play button's step runs.
    player->seek(platform::MediaTime::make(5, 1));
    driver->runUntilIdle();
    struct Case {
        bool playing;
        bool playShown;
    } cases[] = {{false, true}, {true, false}};
    // Both cases reuse the same page and player, so each sets its views and the playback state
    // before ending full screen. The queue is drained first so that the play or pause has taken
    // effect when the callback reads it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playing);
        cell->videoView()->setHidden(false);
        cell->playButtonContainerView()->setHidden(c.playing);
        if (c.playing) player->play();
        else player->pause();
        driver->runUntilIdle();
        auto end = std::make_shared<platform::TransitionCoordinator>(0.3);
        cell->playerViewControllerWillEndFullScreenPresentation(controller, end);
        EXPECT_EQ(selected(*cell), "");
        end->runAnimations();
        // Checked between the animations and the completions: playback must already match its
        // earlier state at this point, before the caption option returns.
        EXPECT_EQ(cell->isPlaying(), c.playing);
        end->runCompletions();
        driver->runUntilIdle();
        EXPECT_EQ(selected(*cell), "en");
        EXPECT_EQ(!cell->playButtonContainerView()->isHidden(), c.playShown);
        // Compares against Paused and not for a playing status, so a player still waiting to start
        // also counts as playing on.
        EXPECT_EQ(player->timeControlStatus() != platform::Player::TimeControlStatus::Paused, c.playing);
    }

    // Back at the start out of full screen: the stopped controls.
    player->pause();
    // The pause and the seek must settle before the callback, since the position it finds decides
    // between the stopped controls and the play button used in the cases above.
    player->seek(platform::MediaTime::zero());
    driver->runUntilIdle();
    auto end = std::make_shared<platform::TransitionCoordinator>(0.3);
    cell->playerViewControllerWillEndFullScreenPresentation(controller, end);
    end->runAnimations();
    end->runCompletions();
    // No queue drain is needed here, unlike for the caption option: the stopped controls are in
    // place once the animations and completions have run.
    EXPECT_FALSE(cell->replayButtonContainerView()->isHidden());
    EXPECT_TRUE(cell->videoView()->isHidden());
}

}  // namespace
