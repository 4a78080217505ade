/*
 * Builds two sample pages, one of formatted text and document icons, the other of gradient
 * progress bars, and registers them by name. Each page function asks kitPage for an empty page
 * that is already the window's root view, then adds rows from top to bottom. The page stacks those
 * rows itself, using one routine for both measuring and placing. Fonts are chosen from the text
 * size category the window has when the page is built.
 */
#include "Zova/kit/gallery/KitTextGallery.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/TextStyle.hpp"
#include "Zova/kit/AttributedText.hpp"
#include "Zova/kit/ColorHelpers.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/GradientProgressView.hpp"
#include "Zova/kit/String.hpp"

namespace zova {

namespace {

constexpr double KitMargin = 16;
constexpr double KitGap = 12;

// Rows from the top of the safe area, each as wide as the page less the margins: a view's
// fitting height, or the height it was given.
class KitTextPage : public platform::View {
public:
    // Reports the plain view's name, so anything that reads class names does not see this helper
    // type.
    std::string_view className() const override { return "View"; }
    // A height of 0 means the row is measured by its sizeThatFits; a positive one is used as
    // given. The pointer is moved into the list last, since addSubview still needs it.
    void addRow(std::shared_ptr<platform::View> view, double height = 0) {
        addSubview(view);
        rows_.push_back({std::move(view), height});
        setNeedsLayout();
    }
    void layoutSubviews() override { (void)arrange(bounds().width(), true); }
    // Uses the same walk as layoutSubviews with placing turned off, so the height reported agrees
    // with the layout.
    platform::Size sizeThatFits(platform::Size size) const override { return {size.width, arrange(size.width, false)}; }

private:
    // Returns the height of the whole page, safe area included, and moves the rows only when place
    // is true. With insets of 20 above and 10 below and rows 30 and 8 high, the rows start at 32
    // and 74, y ends at 94 and the result is 104.
    double arrange(double pageWidth, bool place) const {
        auto insets = safeAreaInsets();
        double y = insets.top + KitGap, x = insets.left + KitMargin;
        // A page 390 wide without side insets leaves 358 for the rows. The lower bound of 0 keeps
        // a very narrow page from producing a negative width.
        double width = std::max(0.0, pageWidth - x - insets.right - KitMargin);
        for (auto& [view, fixed] : rows_) {
            double h = fixed > 0 ? fixed : view->sizeThatFits({width, 0}).height;
            if (place) view->setFrame({x, y, width, h});
            y += h + KitGap;
        }
        return y + insets.bottom;
    }
    std::vector<std::pair<std::shared_ptr<platform::View>, double>> rows_;
};

std::shared_ptr<KitTextPage> kitPage(platform::Window& window) {
    auto page = std::make_shared<KitTextPage>();
    page->setBackgroundColor(platform::SystemColor::systemBackground());
    window.setRootView(page);
    return page;
}

std::shared_ptr<platform::Label> kitLabel(const std::string& text, const platform::Font& font,
                                          platform::Color colour = platform::SystemColor::label()) {
    auto label = std::make_shared<platform::Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(colour);
    // Zero lifts the limit on lines, so long text wraps and the row's fitting height grows with
    // it.
    label->setNumberOfLines(0);
    return label;
}

// Covers nested emphasis, a list, struck and underlined text, an inline colour and a link; the
// closing image and script elements go to the converter along with the rest.
constexpr const char* EventDescription =
    "<p><b>Store leadership summit</b> brings the region's store teams together for a day of "
    "<i>hands-on</i> sessions.</p>"
    "<p>What you will do:</p>"
    "<ul><li>Walk the new floor layout with the design team</li>"
    "<li>Practise <b><i>customer conversations</i></b> in small groups</li>"
    "<li>Share what worked in your store</li></ul>"
    "<p>Doors open at <del>9:00</del> <u>9:30</u>.</p>"
    "<p><span style=\"color: #7A7A7A\">Bring your badge; lunch is provided.</span> "
    "Questions? <a href=\"https://events.example.com/summit\">See the event page</a>.</p>"
    "<img src=\"http://127.0.0.1:1/banner.png\"><script>document.write('never')</script>";

void textScreen(platform::Window& window) {
    auto page = kitPage(window);
    auto category = window.traitCollection().preferredContentSizeCategory;
    page->addRow(kitLabel("Event description",
                          FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title2, platform::FontWeight::Bold,
                                                                 true, category)));
    // The conversion may yield nothing; the label then stays empty but still gets its row.
    auto description = String::htmlAttributedString(EventDescription);
    auto body = std::make_shared<platform::Label>();
    body->setNumberOfLines(0);
    if (description)
        body->setAttributedText(AttributedText::applyingDynamicTypeFonts(*description, platform::TextStyle::Body,
                                                                         platform::SystemColor::label(), category));
    page->addRow(body);

    auto caption = FontHelpers::preferredFontForTextStyle(platform::TextStyle::Footnote, platform::FontWeight::Regular,
                                                          true, category);
    // The fallback texts show up where no initials come back: a dash for the two people, "none"
    // for R2-D2.
    std::string initials = "Initials: Jane Doe " + String::initials("Jane Doe").value_or("-") + ", Mary Ann Lee " +
                           String::initialsFromNames("Mary Ann", "Lee", 3).value_or("-") + ", R2-D2 " +
                           String::initials("R2-D2").value_or("none");
    page->addRow(kitLabel(initials, caption, platform::SystemColor::secondaryLabel()));

    // The row grows with the text but is at least 26 high. A line height of 15.6 gives 16 + 4 =
    // 20, so 26 applies; 30.2 gives 31 + 4 = 35. The icon is 2 smaller and starts at 1, which
    // leaves 1 free above and below.
    double rowHeight = std::max(26.0, std::ceil(caption.lineHeight()) + 4);
    double iconSize = rowHeight - 2;
    for (const char* file : {"Agenda.pdf", "Floor plan.pptx", "Budget.xlsx", "Notes.txt", "Photos.zip"}) {
        // The icon at the row's left, the name beside it.
        auto row = std::make_shared<platform::View>();
        if (auto icon = String::documentIcon(std::string("/tmp/") + file)) {
            auto image = std::make_shared<platform::ImageView>(icon);
            image->setContentMode(platform::ContentMode::ScaleAspectFit);
            image->setTintColor(platform::SystemColor::systemBlue());
            image->setFrame({0, 1, iconSize, iconSize});
            row->addSubview(image);
        }
        auto name = kitLabel(file, caption);
        name->setNumberOfLines(1);
        // The row's width is not known until the page lays it out, so the name gets far more than
        // it needs and the row's clipping cuts it at the edge. The left position does not depend
        // on the icon, so names line up even when one is missing.
        name->setFrame({iconSize + 10, 0, 2000, rowHeight});
        row->addSubview(name);
        row->setClipsToBounds(true);
        page->addRow(row, rowHeight);
    }
}

void progressScreen(platform::Window& window) {
    auto page = kitPage(window);
    auto category = window.traitCollection().preferredContentSizeCategory;
    auto font = FontHelpers::preferredFontForTextStyle(platform::TextStyle::Subheadline, platform::FontWeight::Regular,
                                                       true, category);
    page->addRow(kitLabel("Program progress",
                          FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title2, platform::FontWeight::Bold,
                                                                 true, category)));
    // Holds a pointer to the colours that the view's accessors return by reference, so the table
    // copies no gradients.
    struct Bar {
        const char* title;
        const GradientProgressView::GradientColor* colours;
        float progress;
    };
    const Bar bars[] = {
        {"Green, 35 %", &GradientProgressView::greenGradientColors(), 0.35f},
        {"Gold, 60 %", &GradientProgressView::goldGradientColors(), 0.6f},
        {"Blue, 85 %", &GradientProgressView::blueGradientColors(), 0.85f},
        {"Gold, complete", &GradientProgressView::goldGradientColors(), 1.0f},
    };
    // A starting width only; the page sets it again on layout and also takes off the side insets,
    // which this sum leaves out.
    double width = window.bounds().width() - 2 * KitMargin;
    for (auto& bar : bars) {
        page->addRow(kitLabel(bar.title, font));
        auto view = std::make_shared<GradientProgressView>(platform::Rect{0, 0, width, 8});
        view->setGradientTintColor(*bar.colours);
        // Progress is a fraction of 1, so 0.35 is the 35 % in the title.
        view->setProgress(bar.progress);
        page->addRow(view, 8);
    }
    // A journey bar blends two named colours by its completion.
    page->addRow(kitLabel("Journey, 50 % (blended start)", font));
    auto journey = std::make_shared<GradientProgressView>(platform::Rect{0, 0, width, 8});
    auto& green = GradientProgressView::greenGradientColors();
    auto& blue = GradientProgressView::blueGradientColors();
    // Only the start colour is mixed, halfway between green and blue; the stop colour is blue's
    // own.
    journey->setGradientTintColor({ColorHelpers::interpolate(green.start, blue.start, 0.5), blue.stop});
    journey->setProgress(0.5f);
    page->addRow(journey, 8);
    page->addRow(kitLabel("Not started (plain bar)", font));
    // No gradient is set on this one, so it shows how the view draws without a tint at a progress
    // of 0.2.
    auto plain = std::make_shared<GradientProgressView>(platform::Rect{0, 0, width, 8});
    plain->setProgress(0.2f);
    page->addRow(plain, 8);
}

}  // namespace

void registerKitTextScreens(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("kit.text", textScreen);
    catalogue.registerScreen("kit.progress", progressScreen);
}

}  // namespace zova
