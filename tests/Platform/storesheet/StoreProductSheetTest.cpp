/*
 * Tests a store product sheet for which every load shown here fails. One test drives loadProduct
 * directly and checks that its handler runs once, before the call returns, with an error code that
 * depends on the parameters. The other presents the sheet from a root controller, closes it with
 * its Done button and follows the order of dismissal and delegate call, using advance to let the
 * transitions finish.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Platform/storesheet/StoreProductViewController.hpp"
#include "Platform/storesheet/StoreProductViewControllerDelegate.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace zovatest {
namespace {

using platform::StoreProductViewController;

// Records how often the delegate was told and whether the sheet had already lost its presenter at
// the latest call.
class Finished : public platform::StoreProductViewControllerDelegate {
public:
    int calls = 0;
    bool dismissedFirst = false;
    void productViewControllerDidFinish(StoreProductViewController& controller) override {
        ++calls;
        dismissedFirst = !controller.presentingViewController();
    }
};

using StoreProductSheetTest = UITest;

TEST_F(StoreProductSheetTest, LoadingAnswersUnavailableBeforeItReturns) {
    struct Case {
        platform::Dictionary parameters;
        std::int64_t code;
        std::optional<std::int64_t> item;
    };
    // The identifier has to be a number: 42.0 is taken as item 42, while the text "1234" is
    // refused like an absent one. Refused parameters leave itemIdentifier empty.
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
        // Starts as the opposite of the expected value, so a handler that never ran cannot pass
        // for a failed load.
        bool loaded = true;
        sheet->loadProduct(test.parameters, [&](bool didLoad, const std::optional<platform::Error>& failure) {
            ++calls;
            loaded = didLoad;
            error = failure;
        });
        // A caller that looks right after loading sees the failure already (and presents nothing).
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(loaded);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, StoreProductViewController::ErrorDomain);
        EXPECT_EQ(error->code, test.code);
        EXPECT_EQ(sheet->itemIdentifier(), test.item);
        // Lets queued work run, so that a second answer posted for later would be counted below.
        driver->runUntilIdle();
        EXPECT_EQ(calls, 1) << "exactly once";
    }
}

TEST_F(StoreProductSheetTest, APresentedSheetSaysTheStoreIsUnavailableAndDoneClosesItThenTellsTheDelegate) {
    auto root = std::make_shared<platform::ViewController>();
    window->setRootViewController(root);
    driver->runUntilIdle();
    // Presented without a load, so the unavailable text does not depend on one having failed.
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
    // Until this second passes the sheet is still closing, which is why the count was 0 just after
    // the tap.
    advance(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(delegate->calls, 1);
    EXPECT_TRUE(delegate->dismissedFirst);

    // Not presented, finishing only tells the delegate; without one it does nothing.
    sheet->finish();
    EXPECT_EQ(delegate->calls, 2);
    // The count staying at 2 after this shows that the old delegate is no longer called.
    sheet->setDelegate(nullptr);
    sheet->finish();
    EXPECT_EQ(delegate->calls, 2);
}

}  // namespace
}  // namespace zovatest
