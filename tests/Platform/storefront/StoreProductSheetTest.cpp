/*
 * Tests the store product sheet through its load handler, its place in the presentation chain, the
 * text in the window and its delegate. With no products set, loading fails before it returns, and
 * the sheet shows the unavailable text. With products set through the static StoreCatalogue, each
 * entry's answer decides when, on which thread and with what result the handler is called. Time
 * moves only as the tests ask: runUntilIdle lets queued work run and advance moves the clock, so
 * the expectations between those calls pin down the order of events.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storefront/StoreCatalogue.hpp"
#include "Platform/storefront/StoreProductViewController.hpp"
#include "Platform/storefront/StoreProductViewControllerDelegate.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace zovatest {
namespace {

using platform::StoreProductViewController;

// Counts the delegate calls and notes the sheet's state at the moment of the latest one.
class Finished : public platform::StoreProductViewControllerDelegate {
public:
    int calls = 0;
    bool dismissedFirst = false;
    void productViewControllerDidFinish(StoreProductViewController& controller) override {
        ++calls;
        // True when the sheet no longer has a presenter during the call, which shows that the
        // dismissal came before the delegate was told.
        dismissedFirst = !controller.presentingViewController();
    }
};

class StoreProductSheetTest : public UITest {
protected:
    // The catalogue is set through static calls and so outlives a test; without the reset,
    // products set here could change what later tests get for the same item numbers.
    void TearDown() override {
        platform::StoreCatalogue::reset();
        UITest::TearDown();
    }
};

TEST_F(StoreProductSheetTest, LoadingAnswersUnavailableBeforeItReturns) {
    struct Case {
        platform::Dictionary parameters;
        std::int64_t code;
        std::optional<std::int64_t> item;
    };
    // A whole number held as a double is accepted, so 42.0 gives item 42. Text is not parsed:
    // "1234" counts as an invalid parameter, as a missing identifier does, and leaves
    // itemIdentifier empty.
    const Case cases[] = {
        {{{StoreProductViewController::ItemIdentifierParameter, 1234567890}}, StoreProductViewController::ErrorUnavailable, 1234567890},
        {{{StoreProductViewController::ItemIdentifierParameter, 42.0}}, StoreProductViewController::ErrorUnavailable, 42},
        {{{StoreProductViewController::ItemIdentifierParameter, "1234"}}, StoreProductViewController::ErrorInvalidParameters, std::nullopt},
        {{}, StoreProductViewController::ErrorInvalidParameters, std::nullopt},
    };
    for (const auto& test : cases) {
        auto sheet = std::make_shared<StoreProductViewController>();
        int calls = 0;
        std::optional<platform::Error> error;
        // Starts as true so that the expectation of false passes only if the handler really wrote
        // it.
        bool loaded = true;
        sheet->loadProduct(test.parameters, [&](bool didLoad, const std::optional<platform::Error>& failure) {
            ++calls;
            loaded = didLoad;
            error = failure;
        });
        // A caller that looks right after loading sees the failure already (and presents nothing).
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(loaded);
        // Has to be an ASSERT, since the next lines dereference the error.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, StoreProductViewController::ErrorDomain);
        EXPECT_EQ(error->code, test.code);
        EXPECT_EQ(sheet->itemIdentifier(), test.item);
        // Gives a second, queued answer the chance to show up before the count is checked again.
        driver->runUntilIdle();
        EXPECT_EQ(calls, 1) << "exactly once";
    }
}

TEST_F(StoreProductSheetTest, APresentedSheetSaysTheStoreIsUnavailableAndDoneClosesItThenTellsTheDelegate) {
    auto root = std::make_shared<platform::ViewController>();
    window->setRootViewController(root);
    driver->runUntilIdle();
    // No product is loaded in this test, so the unavailable text appears without any call to
    // loadProduct.
    auto sheet = std::make_shared<StoreProductViewController>();
    auto delegate = std::make_shared<Finished>();
    sheet->setDelegate(delegate);
    root->present(sheet, true);
    advance(1);
    ASSERT_EQ(root->presentedViewController(), sheet);
    EXPECT_NE(platform::describe(*window).find(StoreProductViewController::UnavailableText), std::string::npos)
        << platform::describe(*window);

    ASSERT_TRUE(driver->tap(driver->findByText("Done")));
    EXPECT_EQ(delegate->calls, 0) << "told once the sheet has closed";
    // The tap only starts the closing. The delegate has heard nothing until this second lets the
    // dismissal finish, and then both the presenter link and the count are checked.
    advance(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(delegate->calls, 1);
    EXPECT_TRUE(delegate->dismissedFirst);

    // Not presented, finishing only tells the delegate; without one it does nothing.
    sheet->finish();
    // The count goes from 1 to 2 because this call reaches the delegate directly, with no
    // dismissal to wait for.
    EXPECT_EQ(delegate->calls, 2);
    sheet->setDelegate(nullptr);
    sheet->finish();
    EXPECT_EQ(delegate->calls, 2);
}

TEST_F(StoreProductSheetTest, ACataloguedProductAnswersAsItsEntrySays) {
    using platform::StoreCatalogue;
    using Answer = StoreCatalogue::Answer;
    // Item 10 is left out on purpose: the last case below shows that an item missing from a
    // non-empty catalogue still answers ErrorUnavailable at once.
    StoreCatalogue::setProducts({{7, "Zova", Answer::Loads}, {8, "Broken", Answer::FailsAtOnce}, {9, "Late", Answer::FailsLater}});
    // The two timing flags are running totals, not separate events. Item 7 is false then true, so
    // it is answered by the main queue; item 8 is true for both, as its one answer came before
    // load returned; item 9 is false for both, as it needs the clock to move.
    struct Case {
        std::int64_t item;
        bool atOnce;                      // answered before load returned
        bool afterMainTurn;               // answered once the main queue ran
        bool loaded;
        std::optional<std::int64_t> code;  // the error's, when it failed
        std::optional<std::string> name;   // the sheet's product name at the end
        bool offMain;                     // answered on another thread
    };
    const Case cases[] = {
        {7, false, true, true, std::nullopt, "Zova", false},
        {8, true, true, false, StoreProductViewController::ErrorLoadFailed, std::nullopt, false},
        {9, false, false, false, StoreProductViewController::ErrorLoadFailed, std::nullopt, true},
        {10, true, true, false, StoreProductViewController::ErrorUnavailable, std::nullopt, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.item);
        auto sheet = std::make_shared<StoreProductViewController>();
        // Atomic because item 9's handler runs on another thread while the test reads the count.
        std::atomic<int> calls = 0;
        std::atomic<bool> onMain = true;
        bool loaded = false;
        std::optional<platform::Error> error;
        sheet->loadProduct({{StoreProductViewController::ItemIdentifierParameter, test.item}},
                           [&](bool didLoad, const std::optional<platform::Error>& failure) {
                               onMain = platform::isMainThread();
                               loaded = didLoad;
                               error = failure;
                               // Raised last: once the test has read a count of 1, the plain
                               // loaded and error written before it are visible to the test's
                               // thread too.
                               ++calls;
                           });
        EXPECT_EQ(calls, test.atOnce ? 1 : 0);
        driver->runUntilIdle();
        EXPECT_EQ(calls, test.afterMainTurn ? 1 : 0);
        // A late answer waits for the clock, then comes from a global queue.
        advance(StoreCatalogue::LaterDelay / 2);
        // Only half the delay has passed, so item 9 must still be unanswered. Waiting before the
        // check keeps a too early answer on a global queue from being missed.
        StoreCatalogue::waitForDueAnswers();
        EXPECT_EQ(calls, test.afterMainTurn ? 1 : 0);
        // Brings the total to one and a half times LaterDelay, well past the moment the late
        // answer is due.
        advance(StoreCatalogue::LaterDelay);
        StoreCatalogue::waitForDueAnswers();
        driver->runUntilIdle();
        // Stops this test if no answer came, because the values below would then be only their
        // starting ones.
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(loaded, test.loaded);
        // Reduces the error to an optional code, so a success, with no error, is compared with
        // nullopt in the same line.
        EXPECT_EQ(error ? std::optional(error->code) : std::nullopt, test.code);
        EXPECT_EQ(onMain, !test.offMain);
        EXPECT_EQ(sheet->productName(), test.name);
    }
}

TEST_F(StoreProductSheetTest, ALoadedSheetShowsTheProductsNameAndDoneClosesIt) {
    platform::StoreCatalogue::setProducts({{7, "Zova for the store", platform::StoreCatalogue::Answer::Loads}});
    auto root = std::make_shared<platform::ViewController>();
    window->setRootViewController(root);
    driver->runUntilIdle();
    auto sheet = std::make_shared<StoreProductViewController>();
    // The null handler shows that the sheet takes up the name by itself. A Loads entry has not
    // answered when loadProduct returns, so present is called before the name is known.
    sheet->loadProduct({{StoreProductViewController::ItemIdentifierParameter, 7}}, nullptr);
    root->present(sheet, true);
    advance(1);
    ASSERT_EQ(root->presentedViewController(), sheet);
    const std::string shown = platform::describe(*window);
    EXPECT_NE(shown.find("Zova for the store"), std::string::npos) << shown;
    // The name has to replace the unavailable text, not appear next to it.
    EXPECT_EQ(shown.find(StoreProductViewController::UnavailableText), std::string::npos) << shown;
    ASSERT_TRUE(driver->tap(driver->findByText("Done")));
    advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

}  // namespace
}  // namespace zovatest
