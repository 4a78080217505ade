/*
 * Checks how alerts travel from AlertPresenter::shared() to a presenter, here a
 * RecordingAlertPresenter, and how a tap finds and runs an action by its title. It also covers the
 * choice of the preferred action and a handler that frees its own alert.
 */
#include "Platform/presentation/AlertPresenter.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/presentation/testing/RecordingAlertPresenter.hpp"

namespace platform {
namespace {

TEST(AlertPresenterTest, AnAlertWithoutAPresenterGoesNowhere) {
    bool ran = false;
    auto alert = std::make_shared<Alert>(Alert{"T", "M", Alert::Style::Alert, {{"OK", AlertAction::Style::Default, [&] { ran = true; }}}, std::nullopt});
    // No presenter exists yet, so the alert is dropped, not kept for later: the recorder made
    // below sees one presentation, not two.
    AlertPresenter::shared().present(alert, nullptr, true);
    AlertPresenter::shared().dismiss(alert, true);
    EXPECT_FALSE(ran);

    // Creating the recorder is enough for the shared presenter to reach it; no further call
    // connects them.
    RecordingAlertPresenter recorder;
    auto host = std::make_shared<ViewControllerHandle>("host");
    AlertPresenter::shared().present(alert, host, true);
    ASSERT_EQ(recorder.presented().size(), 1u);
    EXPECT_EQ(recorder.presented()[0].host, host);
    EXPECT_TRUE(recorder.presented()[0].animated);
    EXPECT_FALSE(recorder.tap("Cancel"));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(recorder.tap("OK"));
    EXPECT_TRUE(ran);
}

TEST(AlertPresenterTest, ThePreferredActionIsOneOfTheActionsOrNone) {
    Alert alert;
    alert.actions = {{"Retry", AlertAction::Style::Default, nullptr}, {"Cancel", AlertAction::Style::Cancel, nullptr}};
    struct Case {
        std::optional<std::size_t> index;
        // Index 2 is one past the end of the two actions and must give none instead of reading
        // beyond them.
        const char* preferred;  // nullptr: none
    } cases[] = {{std::nullopt, nullptr}, {0, "Retry"}, {1, "Cancel"}, {2, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index ? std::to_string(*c.index) : "none");
        alert.preferredActionIndex = c.index;
        const AlertAction* preferred = alert.preferredAction();
        if (!c.preferred) {
            EXPECT_EQ(preferred, nullptr);
        } else {
            ASSERT_NE(preferred, nullptr);
            EXPECT_EQ(preferred->title, c.preferred);
        }
    }
}

// A handler that lets go of the last reference to its own alert must still run to its end.
TEST(AlertPresenterTest, AHandlerMayReleaseItsOwnAlert) {
    auto alert = std::make_shared<Alert>();
    int steps = 0;
    alert->actions.push_back({"Close", AlertAction::Style::Cancel, [&alert, &steps] {
                                  // Destroys the alert, and with it the action list that holds
                                  // this very handler. The next line still uses the handler's
                                  // captures, so tap() has to keep the handler alive until it
                                  // returns.
                                  alert.reset();
                                  ++steps;
                              }});
    // Taken beforehand because `alert` is empty after the tap; from then on this pointer must not
    // be used.
    Alert* raw = alert.get();
    EXPECT_TRUE(AlertPresenter::tap(*raw, "Close"));
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(alert);
}

}  // namespace
}  // namespace platform
