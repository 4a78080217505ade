/*
 * Checks how a boolean flag in a declarative screen brings up the store's product sheet, and what
 * happens when the product cannot be loaded. A small screen binds the flag to a button and to the
 * representable under test: the tap sets it, the sheet is presented, the flag goes back to false,
 * and a failed load sends the store page to the app's opener. The catalogue decides for each
 * product whether and when loading fails, and the opener hook collects the addresses. Cases show
 * the screen, tap, let late answers arrive and then compare sheet, flag, addresses and log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storefront/StoreCatalogue.hpp"
#include "Platform/storefront/StoreProductViewController.hpp"
#include "Platform/ui/declarative/Declarative.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Zova/signin/ui/StorvexProductViewControllerRepresentable.hpp"
#include "Zova/signin/ui/StorvexProductViewDelegate.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace storvexproducttest {

namespace dc = platform::declarative;
using platform::StoreCatalogue;
using platform::StoreProductViewController;
using Answer = StoreCatalogue::Answer;

constexpr const char* StorePage = "https://store.example/zova";

// The screen's side: its sheet flag, and a second value that only makes it evaluate again.
class Panel : public dc::ObservableObject {
public:
    dc::Published<bool> isDisplayingStorvexPanel{*this, false};
    dc::Published<int> unrelated{*this, 0};
};

// The least a screen needs to use the representable. It keeps the panel as an observed object, so
// that a change to a published value evaluates the body again.
struct UpdateScreen {
    dc::ObservedObject<Panel> panel;
    std::int64_t productID;
    std::string storvexURL;
    dc::Node body() const {
        // One binding shared by the button, which sets the flag, and the representable, which
        // reads it and sets it back.
        auto flag = dc::Binding<bool>::to(panel.get(), &Panel::isDisplayingStorvexPanel);
        // Reading the unrelated value here is what ties the body to it: without this read a change
        // to it need not evaluate anything.
        return dc::Column({dc::Text("A new edition " + std::to_string(panel->unrelated.get())),
                           dc::Button("Open the store", [flag] { flag.set(true); }),
                           zova::StorvexProductViewControllerRepresentable{flag, productID, storvexURL}.node()});
    }
};

class StorvexProductViewTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // One product for each way loading can go; an identifier outside this list, like the 0
        // used below, is unknown to the store.
        StoreCatalogue::setProducts({{7, "Zova", Answer::Loads}, {8, "Zova", Answer::FailsAtOnce}, {9, "Zova", Answer::FailsLater}});
        // Returns true so the caller takes the page as opened. The hook holds a pointer to this
        // fixture, so TearDown has to remove it before the fixture goes.
        platform::Application::externalOpenerHook().install([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        platform::Application::externalOpenerHook().reset();
        StoreCatalogue::reset();
        UITest::TearDown();
    }

    // Makes a new panel and host each time, so the flag starts as false and no earlier sheet is
    // found through the host.
    void show(std::int64_t productID, std::string url) {
        panel = std::make_shared<Panel>();
        host = std::make_shared<dc::HostingController>(UpdateScreen{panel, productID, std::move(url)});
        window->setRootViewController(host);
        driver->settle();
    }
    void tapOpen() {
        auto button = driver->findByLabel("Open the store");
        // A failed assertion here ends this helper but not the test that called it.
        ASSERT_TRUE(button && driver->tap(button)) << platform::describe(*window);
        driver->settle();
    }
    // Lets a late answer come and its opening reach the main queue.
    void letLateAnswersCome() {
        // The order counts: the clock moves until the answer is due, the wait lets it be
        // delivered, and the settle runs what it queued.
        advance(StoreCatalogue::LaterDelay);
        StoreCatalogue::waitForDueAnswers();
        driver->settle();
    }
    // Null when nothing is presented, and also when the presented controller is of another kind.
    std::shared_ptr<StoreProductViewController> sheet() const {
        return std::dynamic_pointer_cast<StoreProductViewController>(host->presentedViewController());
    }

    std::vector<std::string> opened;
    std::shared_ptr<Panel> panel;
    std::shared_ptr<dc::HostingController> host;
};

TEST_F(StorvexProductViewTest, TheFlagPresentsTheSheetAndAFailedLoadOpensTheStorePage) {
    struct Case {
        const char* name;
        std::int64_t productID;
        std::string url;
        bool presented;                  // a sheet in front at the end
        std::vector<std::string> opened; // outside the app
    };
    // A failure at once leaves no sheet, while a later one leaves the sheet in front and opens the
    // page besides. An empty address, or one with a space in the host, opens nothing.
    const Case cases[] = {
        {"loads", 7, StorePage, true, {}},
        {"fails at once", 8, StorePage, false, {StorePage}},
        {"unknown to the store", 0, StorePage, false, {StorePage}},
        {"fails after it is shown", 9, StorePage, true, {StorePage}},
        {"fails at once, empty page", 8, "", false, {}},
        {"fails later, unparsable page", 9, "https://store example/zova", true, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Made anew for each row, so the count of errors below covers this row alone.
        platform::LogCapture log;
        opened.clear();
        show(test.productID, test.url);
        tapOpen();
        letLateAnswersCome();
        EXPECT_EQ(sheet() != nullptr, test.presented) << platform::describe(*window);
        if (test.presented) {
            EXPECT_EQ(sheet()->itemIdentifier(), test.productID);
        }
        EXPECT_FALSE(panel->isDisplayingStorvexPanel.get()) << "back to false once asked";
        EXPECT_EQ(opened, test.opened);
        const bool failed = test.productID != 7;
        // One error line for a failed load, and still one when the page cannot be opened either.
        EXPECT_EQ(log.countContaining("Error: ", zova::StorvexProductViewDelegate::LogCategory), failed ? 1u : 0u);

        // Evaluating the screen again for another reason asks the store nothing more.
        panel->unrelated.set(1);
        // Gives a second request the time to fail too; it would then show up as another opened
        // address.
        letLateAnswersCome();
        EXPECT_EQ(opened, test.opened);
        if (auto shown = sheet()) shown->finish();
        driver->settle();
    }
}

TEST_F(StorvexProductViewTest, ClosingTheSheetLeavesTheScreenAsItWasAndTheButtonOpensANewOne) {
    show(7, StorePage);
    // Taken before the tap and compared after the sheet closes, so a view left behind in the
    // screen would be noticed.
    const std::string before = platform::describe(*window);
    tapOpen();
    // Holding on to the first sheet keeps its address from being used again, so the comparison
    // further down really tells two objects apart.
    auto first = sheet();
    ASSERT_TRUE(first);
    // The catalogue's title for product 7, which shows that the sheet has its content in the
    // window.
    EXPECT_NE(platform::describe(*window).find("Zova"), std::string::npos);
    ASSERT_TRUE(driver->tap(driver->findByText("Done")));
    driver->settle();
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_EQ(platform::describe(*window), before);

    tapOpen();
    ASSERT_TRUE(sheet());
    EXPECT_NE(sheet(), first) << "a new sheet each time";
    EXPECT_TRUE(opened.empty());
}

TEST_F(StorvexProductViewTest, AControllerGoneBeforeItsTurnPresentsNothingAndKeepsTheFlag) {
    auto root = std::make_shared<platform::ViewController>();
    window->setRootViewController(root);
    driver->settle();
    // Starts as true, as if the button had just been tapped, so the last check can tell whether
    // somebody set it back.
    auto flag = std::make_shared<platform::ObservableValue<bool>>(true);
    auto presenter = std::make_shared<zova::StorvexProductViewDelegate>(dc::Binding<bool>::toValue(flag), 7, StorePage);
    root->addChild(presenter);
    // Only asks: the presentation itself waits for its turn, which comes with the settle below.
    presenter->presentStoreProduct();
    presenter->removeFromParent();
    // Gives up the test's own reference after the parent's, so the waiting work has to cope with a
    // controller that no longer exists.
    presenter.reset();
    driver->settle();
    EXPECT_FALSE(root->presentedViewController());
    // The flag goes back with the presentation; as that did not take place, it keeps its value.
    EXPECT_TRUE(flag->value());
}

}  // namespace storvexproducttest
