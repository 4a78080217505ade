// The locked sheet as a tap opens it: its texts and inline key, what the screen reader hears, the
// symbol, key and sheet growing with the text size, and Close.

#include <algorithm>
#include <string>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/ui/journeys/ContentLockedViewController.hpp"
#include "tests/Zova/programs/ui/journeys/presenter/PresenterTestSupport.hpp"

namespace presentertest {
namespace {

using platform::ContentSizeCategory;
using zova::ContentLockedViewController;

// Expected texts are looked up by key, so the tests hold for whatever wording ships.
std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The sheet is opened by a tap on a locked entry and not constructed here, so it has the size and
// the stack it gets in use.
class ContentLockedViewControllerTest : public PresenterTest {
protected:
    // Returns null when nothing was presented, the sheet's stack is empty or its first screen is
    // of another kind, so callers assert before using it.
    std::shared_ptr<ContentLockedViewController> openSheet() {
        // The entry carries no record: the lock alone is enough to open the sheet.
        tap(entry(AssetType::Resource, 2001, nullptr, true));
        auto sheet = presentedSheet();
        if (!sheet || sheet->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<ContentLockedViewController>(sheet->viewControllers().front());
    }
};

TEST_F(ContentLockedViewControllerTest, TheDescriptionCarriesTheKeyInlineAndIsSpokenWithoutAPicture) {
    auto locked = openSheet();
    ASSERT_TRUE(locked);
    ASSERT_TRUE(locked->titleLabel() && locked->subtitleLabel() && locked->imageView() && locked->imageSizeConstraint());
    EXPECT_EQ(locked->titleLabel()->text(), text(ContentLockedViewController::TitleKey));
    EXPECT_TRUE(locked->titleLabel()->accessibilityTraits() & platform::AccessibilityTrait::Header);

    const std::string description = text(ContentLockedViewController::DescriptionKey);
    // Checked first, because without a placeholder in the source text the later checks that none
    // is left would pass without proving anything.
    ASSERT_NE(description.find("%@"), std::string::npos) << "the shipped text places the key";
    const auto& shown = locked->subtitleLabel()->attributedText();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->string().find("%@"), std::string::npos) << "the placeholder is filled";
    bool hasKey = false;
    // The key is an attachment on one of the text's runs, so one such run anywhere is enough.
    for (const auto& run : shown->runs()) hasKey = hasKey || run.attributes.attachment.has_value();
    EXPECT_TRUE(hasKey) << "the key sits in the text";
    const auto spoken = locked->subtitleLabel()->accessibilityLabel();
    // The spoken text fills the placeholder with nothing: "Find %@ here" would become "Find
    // here", the words around the key staying as they are.
    EXPECT_EQ(spoken, platform::TextTemplate::fill(description, {""}));
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->find("%@"), std::string::npos);
    // An attributed string holds this character where an attachment stands, so a label copied
    // straight from the shown text would carry it along.
    EXPECT_EQ(spoken->find("\xEF\xBF\xBC"), std::string::npos) << "no object replacement character";

    const auto& items = locked->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 1u);
    const auto& close = items.front();
    EXPECT_EQ(close->title(), text(ContentLockedViewController::CloseTitleKey));
    EXPECT_EQ(close->style(), platform::BarButtonItem::Style::Done);
    ASSERT_TRUE(driver->tapBarItem(text(ContentLockedViewController::CloseTitleKey))) << driver->lastFailure();
    // Lets the dismissal finish; the sheet may still count as presented while it is closing.
    driver->settle();
    EXPECT_FALSE(navigation->presentedViewController()) << "Close dismisses the sheet";
}

// The symbol and key follow the body metrics (never below their base), the sheet the title-1
// metrics, also when the text size changes while the sheet is up.
TEST_F(ContentLockedViewControllerTest, SymbolKeyAndSheetGrowWithTheTextSize) {
    struct Case {
        ContentSizeCategory category;
    };
    // The largest size has to stay last, because the checks after the loop read the state it
    // leaves behind.
    const Case cases[] = {{ContentSizeCategory::ExtraSmall}, {ContentSizeCategory::Large}, {ContentSizeCategory::AccessibilityExtraExtraExtraLarge}};
    auto locked = openSheet();
    ASSERT_TRUE(locked);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        // The same sheet stays open through the loop, so the new sizes must come from its reaction
        // to the change and not from being opened again.
        driver->setContentSizeCategory(c.category);
        driver->settle();
        const platform::FontMetrics body(platform::TextStyle::Body);
        // The base of 12 is a floor: a scaled value of 11 would still give 12. The key is twice as
        // wide as it is high, so its smallest size is 24 by 12.
        const double side = std::max(body.scaledValue(12, c.category), 12.0);
        EXPECT_DOUBLE_EQ(locked->imageSizeConstraint()->constant(), std::max(body.scaledValue(82, c.category), 82.0));
        EXPECT_DOUBLE_EQ(locked->keyAttachmentBounds().size.width, 2 * side);
        EXPECT_DOUBLE_EQ(locked->keyAttachmentBounds().size.height, side);
        // The sheet is compared with the scaled size as it comes, without the floor applied to the
        // symbol and the key.
        EXPECT_EQ(presentedSheet()->preferredContentSize(), zova::modal::scaledSheetSize(zova::Modal::ContentLocked, c.category));
    }
    // The largest size is larger than the default one.
    EXPECT_GT(locked->imageSizeConstraint()->constant(), 82);
    // 674 is the sheet's height at the Large text size.
    EXPECT_GT(presentedSheet()->preferredContentSize().height, 674);
}

}  // namespace
}  // namespace presentertest
