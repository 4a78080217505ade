/*
 * Checks how script evaluations report back: with a value, an error or neither, on a later turn
 * and in the order issued. The fixture's completions append to one list, so a position in it
 * stands for a call, and the tests compare before and after the driver runs.
 */
#include <gtest/gtest.h>

#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using platform::ScriptedWebEngine;
using platform::Value;
using zovatest::WebTest;

class WebViewEvaluationTest : public WebTest {
protected:
    // Both members are empty when a script gives null or undefined, so an empty result alone does
    // not mean failure.
    struct Outcome {
        std::optional<Value> result;
        std::optional<platform::Error> error;
    };
    std::vector<Outcome> outcomes;
    // The completion captures the fixture and appends to it, so it may be handed out many times
    // and must not run after the test has ended.
    platform::WebView::EvaluationCompletion record() {
        return [this](std::optional<Value> result, std::optional<platform::Error> error) {
            outcomes.push_back({std::move(result), std::move(error)});
        };
    }
};

TEST_F(WebViewEvaluationTest, ResultsComeBackAsValuesOrErrorsInTheOrderIssued) {
    // Scripts are matched by their exact text and none is executed; "undefined" falls through to
    // the empty answer at the end.
    engine().setResponder([](const std::string& script) -> ScriptedWebEngine::Answer {
        if (script == "'ok:' + 7") return {Value("ok:7"), std::nullopt};
        if (script == "missing()")
            return {std::nullopt, platform::WebError::make(platform::WebError::JavaScriptException,
                                                           "TypeError: undefined is not a function")};
        if (script == "1 + 1.0") return {Value(2.0), std::nullopt};
        if (script == "null") return {Value(), std::nullopt};
        if (script == "true") return {Value(true), std::nullopt};
        return {};
    });
    loadFinishedPage();
    for (auto script : {"'ok:' + 7", "missing()", "1 + 1.0", "null", "true", "undefined"})
        web->evaluate(script, record());
    EXPECT_TRUE(outcomes.empty()) << "completions wait for a later turn";
    driver->runUntilIdle();
    ASSERT_EQ(outcomes.size(), 6u);
    EXPECT_EQ(outcomes[0].result, Value("ok:7"));
    EXPECT_FALSE(outcomes[0].error);
    EXPECT_FALSE(outcomes[1].result);
    ASSERT_TRUE(outcomes[1].error);
    EXPECT_EQ(outcomes[1].error->localizedDescription(), "TypeError: undefined is not a function");
    EXPECT_EQ(outcomes[2].result, Value(2));
    // The responder gave 2.0 and the caller gets the integer 2: whole numbers lose their
    // floating-point kind on the way.
    EXPECT_TRUE(outcomes[2].result->isInteger());
    EXPECT_FALSE(outcomes[3].result) << "null is none";
    EXPECT_EQ(outcomes[4].result, Value(true));
    EXPECT_FALSE(outcomes[5].result);
    EXPECT_FALSE(outcomes[5].error);
}

TEST_F(WebViewEvaluationTest, AViewThatGoesCompletesWhatIsPendingAsCancelledOnALaterTurn) {
    loadFinishedPage();
    // No idle run comes between these calls and the removal below, so both evaluations are still
    // pending when the view goes.
    web->evaluate("slow()", record());
    web->evaluate("slower()", record());
    window->subviews();
    web->removeFromSuperview();
    web.reset();
    // Even with the view gone its completions are not called from within the reset, but when the
    // driver next runs.
    EXPECT_TRUE(outcomes.empty());
    driver->runUntilIdle();
    ASSERT_EQ(outcomes.size(), 2u);
    for (auto& outcome : outcomes) {
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, platform::URLError::Cancelled);
        EXPECT_EQ(outcome.error->domain, platform::URLError::Domain);
    }
}

}  // namespace
