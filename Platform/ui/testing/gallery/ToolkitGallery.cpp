// The toolkit's gallery: screens that show what the toolkit draws, for the snapshot command and
// for a person to look at (text at the text styles and weights, wrapping and truncation, buttons
// in their states with and without button shapes, the controls, image views, symbols, layers and
// blur materials).
#include <cmath>
#include <string>
#include <vector>

#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/controls/PageDots.hpp"
#include "Platform/ui/controls/PickerWheel.hpp"
#include "Platform/ui/controls/PickerWheelDataSource.hpp"
#include "Platform/ui/controls/PickerWheelDelegate.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/controls/Slider.hpp"
#include "Platform/ui/controls/Stepper.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/controls/Toggle.hpp"
#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/declarative/gallery/DeclarativeGallery.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/testing/gallery/BarsGallery.hpp"
#include "Platform/ui/testing/gallery/PresentationsGallery.hpp"
#include "Platform/ui/text/FontMetrics.hpp"

namespace platform {

namespace {

// Builds the toolkit's sample pages out of rows of views. A page function calls page() to install
// a GalleryPage as the window's root, then adds rows from top to bottom; frames are worked out
// later, when the page is laid out or measured, both through arrange(). Small helpers make the
// labels, buttons and test picture that the pages share. Objects that a view holds weakly are
// handed to the page's keep(). The button pages also change the shared accessibility settings,
// which outlast the page.
constexpr double Margin = 16;
// Used between rows, between views in a row, and around the blurs in BlurStage.
constexpr double Gap = 10;

// A column of rows inside the safe area: each row a list of views side by side, as tall as its
// tallest (a view's fitting height, or the height it was given).
class GalleryPage : public View {
public:
    // Zero is a mark and not a size: arrange() tests for values above 0, so a negative width or
    // height is treated like 0.
    struct Item {
        std::shared_ptr<View> view;
        double width;   // 0: shares the row's width
        double height;  // 0: its fitting height
    };
    std::string_view className() const override { return "View"; }

    // The views become subviews before the list is moved into rows_; after the move, items can no
    // longer be read. Rows appear in the order they were added.
    void addRow(std::vector<Item> items) {
        for (auto& item : items) addSubview(item.view);
        rows_.push_back(std::move(items));
        setNeedsLayout();
    }
    // A single view with width 0 has nothing to share with, so it takes the full width between the
    // margins.
    void addRow(std::shared_ptr<View> view, double height = 0) { addRow({{std::move(view), 0, height}}); }
    // What the page's views hold weakly (data sources, delegates) lives as long as the page.
    void keep(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

    // Uses the same arithmetic as sizeThatFits(), with placing switched on, so the measured height
    // and the laid-out rows agree for the same width and insets.
    void layoutSubviews() override { (void)arrange(bounds().width(), true); }
    // As tall as its rows (a full-height picture grows the window to it).
    Size sizeThatFits(Size size) const override { return {size.width, arrange(size.width, false)}; }

private:
    // Places the rows in the width (or only measures them); the height they take.
    double arrange(double pageWidth, bool place) const {
        auto insets = safeAreaInsets();
        // Starts below the top inset and takes the insets and a margin off both sides: a page 375
        // wide without side insets has left = 16 and width = 343.
        double y = insets.top + Gap, left = insets.left + Margin, width = pageWidth - left - insets.right - Margin;
        for (auto& row : rows_) {
            // Fixed widths must be summed before the rest can be divided among the views that
            // share.
            double fixed = 0;
            int sharing = 0;
            for (auto& item : row) {
                if (item.width > 0) fixed += item.width;
                else ++sharing;
            }
            // With 343 points, a row of one sharing view and one 44 wide leaves 343 - 44 - 10 =
            // 289 for the first; four sharing views get (343 - 30) / 4 = 78.25 each. Fixed widths
            // that exceed the row give a share of 0, not a negative one. An empty row has no
            // sharing views, so size() - 1 is never evaluated for it.
            double share = sharing ? std::max(0.0, width - fixed - Gap * double(row.size() - 1)) / sharing : 0;
            double height = 0;
            // The tallest view has to be known before any can be centred, hence a separate pass.
            // The width and height rules must stay the same as in the placing loop below.
            for (auto& item : row) {
                double w = item.width > 0 ? item.width : share;
                double h = item.height > 0 ? item.height : item.view->sizeThatFits({w, 0}).height;
                height = std::max(height, h);
            }
            double x = left;
            for (auto& item : row) {
                double w = item.width > 0 ? item.width : share;
                double h = item.height > 0 ? item.height : item.view->sizeThatFits({w, 0}).height;
                // Centres each view in the row: one 20 high in a row 44 high sits 12 points down.
                // When just measuring, no frame is touched.
                if (place) item.view->setFrame({x, y + (height - h) / 2, w, h});
                x += w + Gap;
            }
            y += height + Gap;
        }
        // y already includes the Gap after the last row, which serves as the bottom margin.
        return y + insets.bottom;
    }

    // Holds the layout data next to the subview list; a view removed from the page elsewhere would
    // still take up room here.
    std::vector<std::vector<Item>> rows_;
    // A shared_ptr<void> can own objects of unrelated types and still destroys each one correctly.
    std::vector<std::shared_ptr<void>> kept_;
};

// Replaces the window's root. The page comes back empty, and each addRow() marks it for layout, so
// callers needn't lay it out themselves.
std::shared_ptr<GalleryPage> page(Window& window) {
    auto page = std::make_shared<GalleryPage>();
    page->setBackgroundColor(SystemColor::systemBackground());
    window.setRootView(page);
    return page;
}

// Following the content size category is off unless asked for, so labels with fixed-size system
// fonts keep their size; text style pages pass true where the text should adjust.
std::shared_ptr<Label> label(const std::string& text, const Font& font, int lines = 1, bool adjusts = false) {
    auto l = std::make_shared<Label>();
    l->setText(text);
    l->setFont(font);
    l->setNumberOfLines(lines);
    l->setAdjustsFontForContentSizeCategory(adjusts);
    return l;
}

// A colourful picture to put images and blurs over: a gradient with discs and stripes.
std::shared_ptr<Image> picture(double width, double height, double scale) {
    ImageRenderer renderer({width, height}, scale, true);
    return renderer.image([&](GraphicsContext& g) {
        // Positions are fractions of the picture's size, so the 160 by 90 and 343 by 120 versions
        // show the same scene.
        g.drawLinearGradient({Color::fromHex(0xFF7A45), Color::fromHex(0x7B61FF), Color::fromHex(0x00B8A9)}, {}, {0, 0},
                             {width, height});
        g.setFillColor(Color(1, 1, 1, 0.85));
        // Both sides of the ellipse come from the height, which keeps it a circle in a picture of
        // any proportions: 45 by 45 in one 90 high.
        g.fillEllipse({width * 0.1, height * 0.2, height * 0.5, height * 0.5});
        g.setFillColor(Color::fromHex(0xFFD23F));
        g.fillEllipse({width * 0.55, height * 0.35, height * 0.45, height * 0.45});
        g.setFillColor(Color(0, 0, 0, 0.6));
        // Stripes 10 wide every 24 points along the bottom 18 percent: a width of 160 gives seven,
        // starting at 0 to 144. On a width of 343 the last starts at 336 and runs past the edge.
        for (double x = 0; x < width; x += 24) g.fillRect({x, height * 0.82, 10, height * 0.18});
    });
}

void textScreen(Window& window) {
    auto p = page(window);
    p->addRow(label("Text", Font::preferredFont(TextStyle::LargeTitle).withSymbolicTraits(FontTrait::Bold), 1, true));
    const std::pair<TextStyle, const char*> styles[] = {
        {TextStyle::Title1, "Title 1"},         {TextStyle::Title2, "Title 2"},     {TextStyle::Title3, "Title 3"},
        {TextStyle::Headline, "Headline"},       {TextStyle::Body, "Body text"},     {TextStyle::Callout, "Callout"},
        {TextStyle::Subheadline, "Subheadline"}, {TextStyle::Footnote, "Footnote"}, {TextStyle::Caption1, "Caption 1"},
        {TextStyle::Caption2, "Caption 2"},
    };
    // Each sample is drawn in the style it names and adjusts to the content size category, unlike
    // the row of weights below, which is fixed at 17 points.
    for (auto& [style, name] : styles) p->addRow(label(name, Font::preferredFont(style), 1, true));
    // Four widths of 0, so the samples get equal columns.
    p->addRow({{label("Light", Font::systemFont(17, FontWeight::Light)), 0, 0},
               {label("Regular", Font::systemFont(17)), 0, 0},
               {label("Bold", Font::boldSystemFont(17)), 0, 0},
               {label("Italic", Font::italicSystemFont(17)), 0, 0}});
    auto wrapped = label("Learning that fits in your day: short lessons, quick quizzes and the badges you earn along the way "
                         "wrap at word boundaries.",
                         Font::preferredFont(TextStyle::Body), 0, true);
    p->addRow(wrapped);
    // One line each, with a text meant to be too long for it, so the modes differ in where the
    // ellipsis falls: start, middle or end.
    for (auto mode : {LineBreakMode::TruncateHead, LineBreakMode::TruncateMiddle, LineBreakMode::TruncateTail}) {
        auto l = label("Truncation keeps the line inside its width with an ellipsis", Font::preferredFont(TextStyle::Subheadline), 1, true);
        l->setLineBreakMode(mode);
        l->setTextColor(SystemColor::secondaryLabel());
        p->addRow(l);
    }
    // Each run carries its own font, as the label is given no font to fall back on.
    TextAttributes bold, tinted, underlined;
    bold.font = Font::boldSystemFont(17);
    tinted.font = Font::systemFont(17);
    tinted.foregroundColor = SystemColor::systemBlue();
    underlined.font = Font::systemFont(17);
    underlined.underlineStyle = UnderlineStyle::Single;
    AttributedString mixed("Mixed ", bold);
    mixed.append(AttributedString("runs of colour ", tinted));
    mixed.append(AttributedString("and underline ", underlined));
    TextAttachment star;
    star.image = systemImageNamed("star.circle", SymbolConfiguration::withPointSize(17));
    // The negative y lowers the star slightly against the baseline so that it sits level with the
    // text. If the symbol isn't found, a 17 by 17 space is used and the null image isn't
    // dereferenced.
    star.bounds = {0, -3, star.image ? star.image->size().width : 17, star.image ? star.image->size().height : 17};
    mixed.append(AttributedString::withAttachment(star));
    auto attributed = std::make_shared<Label>();
    attributed->setAttributedText(mixed);
    attributed->setNumberOfLines(0);
    p->addRow(attributed);
    auto accents = label("Crème brûlée · naïve façade · déjà vu", Font::systemFont(17));
    auto rtl = label("مرحبا بكم في التطبيق", Font::systemFont(17));
    // The alignment is set by hand, so the sample doesn't depend on the label working out the
    // direction of the text.
    rtl->setTextAlignment(TextAlignment::Right);
    p->addRow(accents);
    p->addRow(rtl);
}

std::shared_ptr<Button> button(const std::string& title, Button::Type type = Button::Type::System) {
    auto b = std::make_shared<Button>(type);
    b->setTitle(title);
    return b;
}

// Shapes are switched on or off before any button is created. Both pages write the flag, so
// opening the plain page after the shapes page turns it off again.
void buttonsScreen(Window& window, bool shapes) {
    // Takes the current settings and changes one field, so the other accessibility choices survive
    // the write.
    auto settings = Accessibility::shared().settings();
    settings.buttonShapes = shapes;
    Accessibility::shared().setSettings(settings);
    auto p = page(window);
    p->addRow(label(shapes ? "Buttons, with button shapes" : "Buttons", Font::preferredFont(TextStyle::Title2).withSymbolicTraits(FontTrait::Bold)));
    auto normal = button("Normal");
    auto highlighted = button("Highlighted");
    highlighted->setHighlighted(true);
    auto selected = button("Selected");
    // A title registered for the selected state specifically, so this button exercises the lookup
    // by state as well as the selected look.
    selected->setTitle(std::string("Selected"), ControlState::Selected);
    selected->setSelected(true);
    auto disabled = button("Disabled");
    disabled->setEnabled(false);
    p->addRow({{normal, 0, 44}, {highlighted, 0, 44}});
    p->addRow({{selected, 0, 44}, {disabled, 0, 44}});
    // The custom type starts without the system look; background, corners and font are all
    // supplied here.
    auto filled = button("Sign in", Button::Type::Custom);
    filled->setBackgroundColor(SystemColor::systemBlue());
    filled->layer()->setCornerRadius(10);
    filled->titleLabel()->setFont(Font::boldSystemFont(17));
    p->addRow(filled, 50);
    auto plain = button("Title set without button shapes");
    TextAttributes noUnderline;
    // States outright that there is no underline, where the other titles leave it unset. On the
    // shapes page this shows a title that decides the matter for itself.
    noUnderline.underlineStyle = UnderlineStyle::None;
    noUnderline.foregroundColor = SystemColor::systemBlue();
    plain->setAttributedTitle(AttributedString("Title set without button shapes", noUnderline));
    p->addRow(plain, 44);
    auto withImage = button("Bookmark");
    withImage->setImage(systemImageNamed("bookmark.fill", SymbolConfiguration::withPointSize(17)));
    withImage->setContentEdgeInsets({0, 8, 0, 8});
    auto like = std::make_shared<Button>(Button::Type::System);
    like->setImage(systemImageNamed("hand.thumbsup.fill", SymbolConfiguration::withPointSize(20)));
    like->setAccessibilityLabel("Like");
    // The thumb button is a fixed 44-point square and the bookmark button takes the rest of the
    // row.
    p->addRow({{withImage, 0, 44}, {like, 44, 44}});
}

// Heights, and widths where a control has one, come from the controls' own constants where they
// exist, so the page follows a change in a control's natural size.
void controlsScreen(Window& window) {
    auto p = page(window);
    p->addRow(label("Controls", Font::preferredFont(TextStyle::Title2).withSymbolicTraits(FontTrait::Bold)));
    auto on = std::make_shared<Toggle>();
    on->setOn(true);
    auto off = std::make_shared<Toggle>();
    // The label shares and the toggle is fixed, so the label fills the row and pushes the toggle
    // to the trailing margin.
    p->addRow({{label("Notifications", Font::preferredFont(TextStyle::Body)), 0, 0}, {on, Toggle::Width, Toggle::Height}});
    p->addRow({{label("Offline mode", Font::preferredFont(TextStyle::Body)), 0, 0}, {off, Toggle::Width, Toggle::Height}});
    auto period = std::make_shared<SegmentPicker>(std::vector<std::string>{"Day", "Week", "Month"});
    // Indexes start at 0, so this selects Week.
    period->setSelectedSegmentIndex(1);
    p->addRow(period, SegmentPicker::Height);
    auto slider = std::make_shared<Slider>();
    slider->setValue(0.35f);
    p->addRow(slider, Slider::Height);
    auto stepper = std::make_shared<Stepper>();
    stepper->setValue(3);
    auto dots = std::make_shared<PageDots>();
    dots->setNumberOfPages(5);
    dots->setCurrentPage(2);
    p->addRow({{stepper, Stepper::Width, Stepper::Height}, {dots, 0, PageDots::Height}});
    auto progress = std::make_shared<ProgressView>();
    progress->setProgress(0.4f);
    p->addRow(progress, ProgressView::NaturalHeight);
    auto bar = std::make_shared<ProgressView>(ProgressView::Style::Bar);
    bar->setProgress(0.75f);
    bar->setProgressTintColor(SystemColor::systemGreen());
    // Half as tall again as the bar's natural height, to show the track stretched.
    p->addRow(bar, ProgressView::NaturalHeight * 1.5);
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Medium);
    spinner->startAnimating();
    auto large = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Large);
    large->startAnimating();
    // The larger spinner sets the row height to at least 37, so the smaller one sits at least 8.5
    // points down, centred beside it.
    p->addRow({{spinner, 20, 20}, {large, 37, 37}, {label("Loading", Font::preferredFont(TextStyle::Footnote)), 0, 0}});
    // One field is left empty to show its placeholder and the other is filled, both in the same
    // border.
    auto empty = std::make_shared<TextField>();
    empty->setPlaceholder(std::string("Store name"));
    empty->setBorderStyle(TextField::BorderStyle::RoundedRect);
    auto filled = std::make_shared<TextField>();
    filled->setText("learner@example.com");
    filled->setBorderStyle(TextField::BorderStyle::RoundedRect);
    p->addRow(empty, 36);
    p->addRow(filled, 36);
    auto search = std::make_shared<SearchField>();
    search->setPlaceholder(std::string("Search"));
    search->setShowsCancelButton(true);
    p->addRow(search, SearchField::Height);
}

// Seasons of a leaderboard in one wheel, and a day and time in three.
struct GalleryWheel : PickerWheelDataSource, PickerWheelDelegate {
    // The outer index is the wheel's component, the inner one its row. Fill it before the wheel
    // asks for counts or titles.
    std::vector<std::vector<std::string>> columns;
    std::vector<double> widths;
    // Widths may be given for the first components alone: {170} with three columns answers 170, 0
    // and 0.
    double widthForComponent(PickerWheel&, int component) override {
        return std::size_t(component) < widths.size() ? widths[std::size_t(component)] : 0;
    }
    int numberOfComponents(PickerWheel&) override { return int(columns.size()); }
    int numberOfRows(PickerWheel&, int component) override { return int(columns[std::size_t(component)].size()); }
    // Neither index is checked, so the wheel must stay within the counts reported by the two
    // methods above.
    std::optional<std::string> titleForRow(PickerWheel&, int row, int component) override {
        return columns[std::size_t(component)][std::size_t(row)];
    }
};

// Each wheel gets its data source before a row is selected, as the selection refers to rows that
// the source supplies.
void pickerWheelScreen(Window& window) {
    auto p = page(window);
    auto seasons = std::make_shared<GalleryWheel>();
    // One object is both data source and delegate. The wheel doesn't keep it alive, so without
    // this it would be destroyed when the function returns.
    p->keep(seasons);
    seasons->columns = {{"Jan 1 - Mar 31, 2026", "Apr 1 - Jun 30, 2026", "Jul 1 - Sep 30, 2026", "Oct 1 - Dec 31, 2026",
                         "Jan 1 - Mar 31, 2027"}};
    auto time = std::make_shared<GalleryWheel>();
    p->keep(time);
    std::vector<std::string> hours, minutes;
    for (int h = 1; h <= 12; ++h) hours.push_back(std::to_string(h));
    // Twelve entries from 00 to 55, padded to two digits: 5 becomes "05" and 10 stays "10".
    for (int m = 0; m < 60; m += 5) minutes.push_back((m < 10 ? "0" : "") + std::to_string(m));
    time->widths = {170};
    time->columns = {{"Mon 14 Dec", "Tue 15 Dec", "Wed 16 Dec", "Today", "Sat 19 Dec", "Sun 20 Dec"}, hours, minutes};
    p->addRow(label("Picker wheels", Font::preferredFont(TextStyle::Title2).withSymbolicTraits(FontTrait::Bold), 0));
    p->addRow(label("Season", Font::preferredFont(TextStyle::Headline), 0));
    auto seasonWheel = std::make_shared<PickerWheel>();
    seasonWheel->setDataSource(seasons);
    seasonWheel->setDelegate(seasons);
    seasonWheel->selectRow(2, 0, false);
    p->addRow(seasonWheel, PickerWheel::Height);
    p->addRow(label("Reminder", Font::preferredFont(TextStyle::Headline), 0));
    auto timeWheel = std::make_shared<PickerWheel>();
    timeWheel->setDataSource(time);
    timeWheel->setDelegate(time);
    // Rows count from 0: row 3 is "Today", row 8 of the hours is 9 and row 6 of the minutes is 30,
    // so the wheel reads Today, 9, 30.
    timeWheel->selectRow(3, 0, false);
    timeWheel->selectRow(8, 1, false);
    timeWheel->selectRow(6, 2, false);
    p->addRow(timeWheel, PickerWheel::Height);
}

void imagesScreen(Window& window) {
    auto p = page(window);
    // A display scale of 0 or less counts as not known and is replaced by 2, so the picture never
    // gets an empty bitmap.
    double scale = window.traitCollection().displayScale > 0 ? window.traitCollection().displayScale : 2;
    p->addRow(label("Images and layers", Font::preferredFont(TextStyle::Title2).withSymbolicTraits(FontTrait::Bold)));
    // The picture is wider in proportion than the cells it goes into on a phone, which is what
    // makes the content modes look different.
    auto source = picture(160, 90, scale);
    std::vector<GalleryPage::Item> modes;
    for (auto mode : {ContentMode::ScaleToFill, ContentMode::ScaleAspectFit, ContentMode::ScaleAspectFill, ContentMode::Center}) {
        auto view = std::make_shared<ImageView>(source);
        view->setContentMode(mode);
        // Aspect fill and centre can draw beyond the cell, so they are clipped; the background
        // colour shows what aspect fit leaves uncovered.
        view->setClipsToBounds(true);
        view->setBackgroundColor(SystemColor::secondarySystemBackground());
        modes.push_back({view, 0, 70});
    }
    p->addRow(modes);
    std::vector<GalleryPage::Item> symbols;
    const std::pair<const char*, Color> named[] = {
        {"sidebar.left", SystemColor::systemBlue()},          {"person.crop.circle.fill", SystemColor::systemGray()},
        {"bookmark.fill", SystemColor::systemOrange()},       {"hand.thumbsup.fill", SystemColor::systemGreen()},
        {"hand.thumbsdown.fill", SystemColor::systemRed()},   {"compass", SystemColor::systemPurple()},
        {"heart.text.square", SystemColor::systemPink()},     {"star.circle", SystemColor::systemYellow()},
        {"magnifyingglass", SystemColor::label()},
    };
    for (auto& [name, colour] : named) {
        // Rendered at the window's scale and centred at its own size, so the symbol isn't
        // stretched to the cell.
        auto view = std::make_shared<ImageView>(systemImageNamed(name, SymbolConfiguration::withTextStyle(TextStyle::Title1), scale));
        view->setContentMode(ContentMode::Center);
        view->setTintColor(colour);
        symbols.push_back({view, 0, 34});
    }
    p->addRow(symbols);

    auto gradient = std::make_shared<GradientLayer>();
    // If the named colours can't be found, plain ones take their place and the gradient is still
    // drawn.
    gradient->colors = {Color::named("GradientBlueDark").value_or(Color::blue()), Color::named("GradientBlueLight").value_or(Color::white())};
    gradient->startPoint = {0, 0};
    gradient->endPoint = {1, 1};
    gradient->setCornerRadius(12);
    class LayerFill : public View {
    public:
        // Layers added by hand don't follow the view's size, so they are resized here on each
        // layout. Layers that belong to a subview are skipped, since that view sets their
        // geometry. The position is the middle of the view because a layer is placed by its
        // centre.
        void layoutSubviews() override {
            for (auto& l : layer()->sublayers()) {
                if (l->delegateView()) continue;
                l->setBounds({0, 0, bounds().width(), bounds().height()});
                l->setPosition({bounds().width() / 2, bounds().height() / 2});
            }
        }
    };
    auto holder = std::make_shared<LayerFill>();
    holder->layer()->addSublayer(gradient);
    auto ring = std::make_shared<LayerFill>();
    auto shape = std::make_shared<ShapeLayer>();
    // The path is fixed and doesn't scale, so it relies on the 80-point cell given below. The
    // 8-point line lies half on each side of the oval, so it reaches from 6 to 74 and stays inside
    // the cell.
    shape->path = Path::oval({10, 10, 60, 60});
    shape->fillColor.reset();
    shape->strokeColor = SystemColor::systemGreen();
    shape->lineWidth = 8;
    shape->lineCap = ShapeLayer::LineCap::Round;
    // Draws the first 70 percent of the outline, leaving a gap that shows the round caps.
    shape->strokeEnd = 0.7;
    ring->layer()->addSublayer(shape);
    auto card = std::make_shared<View>();
    card->setBackgroundColor(Color::named("Cell Content Background").value_or(Color::white()));
    card->layer()->setCornerRadius(12);
    // The card isn't clipped to its bounds, as clipping would cut off the shadow outside them.
    card->layer()->setShadowOpacity(0.25f);
    card->layer()->setShadowRadius(6);
    card->layer()->setShadowOffset({0, 3});
    card->layer()->setBorderWidth(1);
    card->layer()->setBorderColor(Color::named("imageBorder"));
    auto masked = std::make_shared<ImageView>(source);
    masked->setContentMode(ContentMode::ScaleAspectFill);
    auto rounded = std::make_shared<ShapeLayer>();
    // Nothing resizes the mask, so its 80 by 80 path must match the size given to the image in the
    // row below.
    rounded->path = Path::roundedRect({0, 0, 80, 80}, Path::AllCorners, {20, 20});
    rounded->fillRule = ShapeLayer::FillRule::EvenOdd;
    masked->layer()->setMask(rounded);
    p->addRow({{holder, 0, 80}, {ring, 80, 80}, {card, 0, 80}, {masked, 80, 80}});

    // Three materials over a picture.
    class BlurStage : public ImageView {
    public:
        using ImageView::ImageView;
        // Divides the width into three, whatever the number of subviews, so it suits exactly the
        // three blurs added below. At 343 wide each is (343 - 40) / 3 = 101, at x = 10, 121 and
        // 232.
        void layoutSubviews() override {
            double w = (bounds().width() - 4 * Gap) / 3;
            for (std::size_t i = 0; i < subviews().size(); ++i)
                subviews()[i]->setFrame({Gap + double(i) * (w + Gap), 16, w, bounds().height() - 32});
        }
    };
    auto stage = std::make_shared<BlurStage>(picture(343, 120, scale));
    stage->setContentMode(ContentMode::ScaleToFill);
    for (auto [style, name] : {std::pair{BlurStyle::Regular, "Regular"}, std::pair{BlurStyle::Prominent, "Prominent"},
                               std::pair{BlurStyle::SystemChromeMaterial, "Chrome"}}) {
        auto blur = std::make_shared<VisualEffectView>(style);
        blur->setFrame({0, 0, 100, 88});  // the caption's frame below is relative to this size
        blur->layer()->setCornerRadius(10);
        blur->setClipsToBounds(true);
        auto caption = label(name, Font::preferredFont(TextStyle::Footnote));
        caption->setTextAlignment(TextAlignment::Center);
        caption->setFrame({0, 0, 100, 88});
        // The caption starts at the blur's exact size, so when the stage resizes the blur, the
        // flexible mask keeps the caption filling it and the text centred.
        caption->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
        // Content goes in the effect view's contentView, so that it is drawn over the blur.
        blur->contentView()->addSubview(caption);
        stage->addSubview(blur);
    }
    p->addRow(stage, 120);
}

// A text view's last line making room for a label laid over its end, which shows only when the
// text was cut.
class MoreOverLastLine : public View {
public:
    std::shared_ptr<TextView> text = std::make_shared<TextView>();
    std::shared_ptr<Label> more = label("more", Font::boldSystemFont(15));
    // The label is added second so that it lies over the text.
    MoreOverLastLine() {
        addSubview(text);
        more->setTextColor(SystemColor::systemBlue());
        addSubview(more);
    }
    // The order matters: the text gets its frame, then the excluded area, and the line fragments
    // are read last, because both decide where the text is cut. The geometry assumes two lines and
    // no container inset, as textViewScreen() sets up.
    void layoutSubviews() override {
        View::layoutSubviews();
        text->setFrame(bounds());
        Size size = more->intrinsicContentSize();
        double line = text->font().lineHeight();
        // The second line starts one line height down, and the label is centred in it: with a line
        // of 22 and a label of 18, y is 22 + 2 = 24.
        more->setFrame({bounds().width() - size.width, line + (line - size.height) / 2, size.width, size.height});
        // Starts 4 points before the label and runs to the right edge. It is pulled in 2 points at
        // the top and bottom so that it doesn't touch the first line: for a line of 22 it covers y
        // from 24 to 42.
        text->setExclusionRects({{more->frame().minX() - 4, line + 2, size.width + 4, line - 4}});
        bool cut = false;
        for (auto& fragment : text->lineFragments()) cut = cut || fragment.truncatedGlyphRange.has_value();
        // The space stays reserved even when the label is hidden; just its visibility depends on
        // the cut.
        more->setHidden(!cut);
    }
};

// Text views of two lines: cut at the tail, making room for "more", too short to need it; then
// every line.
void textViewScreen(Window& window) {
    auto p = page(window);
    p->addRow(label("Text views", Font::preferredFont(TextStyle::LargeTitle).withSymbolicTraits(FontTrait::Bold), 1, true));
    const std::string title =
        "Greeting customers at the door: a short video on eye contact, an open question and walking them to "
        "the shelf they came for";
    Font font = Font::preferredFont(TextStyle::Body);
    auto textView = [&](TextView& view, const std::string& text, int lines) {
        view.setEditable(false);
        view.setFont(font);
        // With no inset the first line begins at the top of the view, which the placing of "more"
        // counts on.
        view.setTextContainerInset({0, 0, 0, 0});
        view.setMaximumNumberOfLines(lines);
        view.setLineBreakMode(LineBreakMode::TruncateTail);
        view.setText(text);
    };
    // MoreOverLastLine has no fitting height of its own, so its row needs one. A line height of
    // 20.3 gives 40.6, rounded up to 41, plus 2 to spare: 43.
    double twoLines = std::ceil(2 * font.lineHeight()) + 2;
    auto tail = std::make_shared<TextView>();
    textView(*tail, title, 2);
    p->addRow(tail);
    // The long text is cut and shows "more"; the short one fits and keeps it hidden.
    for (const auto& text : {title, std::string("Greeting customers")}) {
        auto withMore = std::make_shared<MoreOverLastLine>();
        textView(*withMore->text, text, 2);
        p->addRow(withMore, twoLines);
    }
    auto all = std::make_shared<TextView>();
    // A maximum of 0 lines sets no limit, so the view's fitting height covers the whole text.
    textView(*all, title, 0);
    p->addRow(all);
}

}  // namespace

// The one call that fills a catalogue with the whole gallery: the pages defined here, then those
// of the other gallery groups, each through its own function. The two button pages share a builder
// and differ in the flag alone.
void registerToolkitGallery(ScreenCatalogue& catalogue) {
    catalogue.registerScreen("gallery.textView", textViewScreen);
    catalogue.registerScreen("gallery.text", textScreen);
    catalogue.registerScreen("gallery.buttons", [](Window& w) { buttonsScreen(w, false); });
    catalogue.registerScreen("gallery.buttons.shapes", [](Window& w) { buttonsScreen(w, true); });
    catalogue.registerScreen("gallery.controls", controlsScreen);
    catalogue.registerScreen("gallery.images", imagesScreen);
    catalogue.registerScreen("gallery.pickerWheel", pickerWheelScreen);
    registerListsGallery(catalogue);
    registerPresentationsGallery(catalogue);
    registerBarsGallery(catalogue);
    declarative::registerDeclarativeGallery(catalogue);
}

}  // namespace platform
