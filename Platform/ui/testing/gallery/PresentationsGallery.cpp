// The presentations' gallery: each page is a library screen in a navigation controller with
// something presented or open over it, built without animation.
#include "Platform/ui/testing/gallery/PresentationsGallery.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/presentations/AdaptivePresentationControllerDelegate.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/EditMenu.hpp"
#include "Platform/ui/presentations/MenuView.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/presentations/PresentationController.hpp"
#include "Platform/ui/presentations/ShareSheet.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace platform {

namespace {

// Builds sample screens for the presentation classes. A page first calls library(), which makes a
// list screen the window's root and lays it out, then builds a note, alert, menu or share sheet
// and shows it over that screen. Popovers, menus and some sheets point at the screen's anchor
// button, so the root must be laid out before they open. Content travels from note() through
// NoteScreen to NoteView, whose measured height also sizes the popovers. Delegates are attached to
// the window by keptBy(), as no page function outlives its own call.
constexpr double galleryInset = 16;

// Bold is applied as a trait to the style's preferred font, so a bold label keeps the size of its
// text style. Passing 0 for lines lets the text wrap freely, which the rows and notes rely on when
// they measure heights.
std::shared_ptr<Label> galleryLabel(const std::string& text, TextStyle style, int lines = 1, bool bold = false) {
    auto l = std::make_shared<Label>();
    l->setText(text);
    Font font = Font::preferredFont(style);
    l->setFont(bold ? font.withSymbolicTraits(FontTrait::Bold) : font);
    l->setAdjustsFontForContentSizeCategory(true);
    l->setNumberOfLines(lines);
    return l;
}

// Where the library screen puts the button that popovers, menus and sheets point at.
enum class AnchorSpot { TopTrailing, Bottom, Leading, Trailing };

// A column of course rows under the bar, and the anchor button.
class LibraryView : public View {
public:
    // Creates the views once, without frames; layoutSubviews() places them later and reads spot_
    // for the anchor.
    LibraryView(AnchorSpot spot, std::size_t rows) : spot_(spot) {
        setBackgroundColor(SystemColor::systemGroupedBackground());
        const char* titles[] = {"Safety basics",    "Greeting customers", "Store opening checklist",
                                "Handling returns", "New season display", "Stock room tidy-up"};
        // The count is capped at the six titles, so a larger request can't read past the array;
        // asking for 2 gives the first two.
        for (std::size_t i = 0; i < std::min(rows, std::size(titles)); ++i) {
            const char* title = titles[i];
            auto row = std::make_shared<View>();
            row->setBackgroundColor(SystemColor::secondarySystemGroupedBackground());
            row->layer()->setCornerRadius(10);
            auto text = galleryLabel(title, TextStyle::Body, 0);
            row->addSubview(text);
            addSubview(row);
            rows_.push_back({row, text});
        }
        anchor = std::make_shared<Button>(Button::Type::System);
        anchor->setImage(systemImageNamed("ellipsis.circle.fill", SymbolConfiguration::withPointSize(22)));
        // The button shows just a symbol, so this label is the text that names it to assistive
        // technology.
        anchor->setAccessibilityLabel("More");
        anchor->setBackgroundColor(SystemColor::secondarySystemGroupedBackground());
        // Half of the 44-point side set in layoutSubviews(), which makes the button a circle.
        // Change the two together.
        anchor->layer()->setCornerRadius(22);
        addSubview(anchor);
    }
    std::string_view className() const override { return "View"; }

    // Stacks the rows from the top of the safe area, then the footer, then places the anchor on
    // its own, regardless of the rows. With a safe area 375 wide, a row is 375 - 32 = 343 wide and
    // its text 343 - 32 = 311.
    void layoutSubviews() override {
        Rect area = bounds().insetBy(safeAreaInsets());
        double y = area.minY() + galleryInset;
        double width = std::max(0.0, area.width() - 2 * galleryInset);
        for (auto& [row, text] : rows_) {
            // The text's height plus 12 above and below, but at least 52: a 20-point text gives 44
            // and is raised to 52, a 60-point one gives 84. That is how rows grow with larger text
            // sizes.
            double h = std::max(52.0, text->sizeThatFits({width - 32, 0}).height + 24);
            row->setFrame({area.minX() + galleryInset, y, width, h});
            text->setFrame({16, 0, width - 32, h});
            y += h + 8;
        }
        // Null on pages that set no footer. y already includes the 8 points after the last row, so
        // the footer starts 32 below it.
        if (footer) {
            double h = std::max(52.0, footer->sizeThatFits({width, 0}).height + 24);
            footer->setFrame({area.minX() + galleryInset, y + 24, width, h});
        }
        Size size{44, 44};
        Point at;
        // The trailing and bottom spots subtract the button's own size as well as the inset: in an
        // area 375 wide from 0, the trailing x is 375 - 16 - 44 = 315, leaving 16 at the edge.
        switch (spot_) {
            case AnchorSpot::TopTrailing: at = {area.maxX() - galleryInset - size.width, area.minY() + galleryInset + 4}; break;
            case AnchorSpot::Bottom: at = {area.midX() - size.width / 2, area.maxY() - galleryInset - size.height}; break;
            case AnchorSpot::Leading: at = {area.minX() + galleryInset, area.midY() - size.height / 2}; break;
            case AnchorSpot::Trailing: at = {area.maxX() - galleryInset - size.width, area.midY() - size.height / 2}; break;
        }
        anchor->setFrame({at.x, at.y, size.width, size.height});
        // A footer is added after the constructor has added the anchor and would otherwise lie
        // above it.
        bringSubviewToFront(anchor);
    }

    std::shared_ptr<Button> anchor;
    // Below the rows.
    std::shared_ptr<View> footer;

private:
    AnchorSpot spot_;
    std::vector<std::pair<std::shared_ptr<View>, std::shared_ptr<Label>>> rows_;
};

// Carries the spot and row count until loadView() builds the view from them. anchor() casts the
// view without a check, so loadView() must go on supplying a LibraryView.
class LibraryScreen : public ViewController {
public:
    LibraryScreen(AnchorSpot spot, std::size_t rows) : spot_(spot), rows_(rows) { setTitle("Library"); }
    void loadView() override { setView(std::make_shared<LibraryView>(spot_, rows_)); }
    std::shared_ptr<Button> anchor() { return std::static_pointer_cast<LibraryView>(view())->anchor; }

private:
    AnchorSpot spot_;
    std::size_t rows_;
};

// A title and a paragraph: what a sheet or a popover holds.
class NoteView : public View {
public:
    NoteView(const std::string& title, const std::string& text) {
        // Presented content sits lifted off the black in the dark appearance.
        setBackgroundColor(Color::dynamic(SystemColor::systemBackground().resolved(UserInterfaceStyle::Light),
                                          SystemColor::secondarySystemBackground().resolved(UserInterfaceStyle::Dark)));
        title_ = galleryLabel(title, TextStyle::Title2, 0, true);
        text_ = galleryLabel(text, TextStyle::Body, 0);
        text_->setTextColor(SystemColor::secondaryLabel());
        addSubview(title_);
        addSubview(text_);
    }
    std::string_view className() const override { return "View"; }
    // Adds the same paddings that layoutSubviews() uses, so change both together. A title 28 high
    // and a text 44 high give 20 + 28 + 8 + 44 + 20 = 120. The proposed height is ignored, and
    // safe area insets aren't counted.
    Size sizeThatFits(Size size) const override {
        double width = std::max(0.0, size.width - 2 * galleryInset);
        return {size.width, 20 + title_->sizeThatFits({width, 0}).height + 8 + text_->sizeThatFits({width, 0}).height + 20};
    }
    // Measures the labels again at the real width inside the safe area, so a note shown wider or
    // narrower than it was measured still wraps properly.
    void layoutSubviews() override {
        Rect area = bounds().insetBy(safeAreaInsets());
        double width = std::max(0.0, area.width() - 2 * galleryInset);
        double y = area.minY() + 20;
        double h = title_->sizeThatFits({width, 0}).height;
        title_->setFrame({area.minX() + galleryInset, y, width, h});
        y += h + 8;
        text_->setFrame({area.minX() + galleryInset, y, width, text_->sizeThatFits({width, 0}).height});
    }

private:
    std::shared_ptr<Label> title_, text_;
};

class NoteScreen : public ViewController {
public:
    NoteScreen(std::string title, std::string text) : heading_(std::move(title)), text_(std::move(text)) {}
    void loadView() override { setView(std::make_shared<NoteView>(heading_, text_)); }

private:
    std::string heading_, text_;
};

// Leaves the modal style alone; a page that wants another one sets it on the result before
// presenting.
std::shared_ptr<NoteScreen> note(std::string title = "Greeting customers",
                                 std::string text = "Smile, make eye contact and offer help within the first minute. "
                                                    "Three short lessons, about ten minutes in all.") {
    return std::make_shared<NoteScreen>(std::move(title), std::move(text));
}

// The library in a navigation controller as the window's root, laid out.
std::shared_ptr<LibraryScreen> library(Window& window, AnchorSpot spot = AnchorSpot::TopTrailing, std::size_t rows = 6) {
    auto screen = std::make_shared<LibraryScreen>(spot, rows);
    window.setRootViewController(NavigationController::withRoot(screen));
    // Gives the anchor its frame now, before the caller aims a popover or menu at it.
    window.layoutIfNeeded();
    return screen;
}

// Keeps an object alive as long as the window (delegates are held weakly).
template <class T>
std::shared_ptr<T> keptBy(Window& window, const char* key, std::shared_ptr<T> object) {
    // The object is returned so that the call can sit inside a setter that holds it weakly.
    // Delegates of different kinds use different keys, so one doesn't take the other's place.
    window.setAttachedValue(key, object);
    return object;
}

void present(Window& window, const std::shared_ptr<ViewController>& presenter, const std::shared_ptr<ViewController>& presented) {
    // False turns the animation off; the layout that follows puts the presented view in its place
    // before the page function returns.
    presenter->present(presented, false);
    window.layoutIfNeeded();
}

// Keeps a popover a popover in a compact width.
class StaysPopover : public AdaptivePresentationControllerDelegate {
public:
    ViewController::ModalPresentationStyle adaptivePresentationStyleForPresentationController(PresentationController&,
                                                                                             const TraitCollection&) override {
        // None asks for no substitute style, whatever the traits are.
        return ViewController::ModalPresentationStyle::None;
    }
};

// Spot and arrow must agree, because just one direction is permitted: an anchor at the top with an
// arrow pointing up leaves the room below for the popover, and a leading anchor with a left arrow
// leaves the room to its right. Style, size, source and delegate are all set before presenting.
void popoverScreen(Window& window, AnchorSpot spot, unsigned arrow) {
    auto screen = library(window, spot);
    auto content = note("Report an issue", "Tell us what went wrong with this lesson.");
    content->setModalPresentationStyle(ViewController::ModalPresentationStyle::Popover);
    // As wide as a popover's text wants at this size, as tall as the note.
    // (beside the anchor a phone has less room across).
    double most = arrow & (PopoverArrow::Left | PopoverArrow::Right) ? 260 : 340;
    // Scales 260 by the body font's size relative to 17 points, then caps it. At 17 the width is
    // 260; at 20 it is about 306 for up and down arrows but 260 for left and right; at 23 the
    // result of about 352 is cut to 340.
    double width = std::min(260 * textSize(TextStyle::Body, window.traitCollection().preferredContentSizeCategory) / 17, most);
    content->setPreferredContentSize(content->view()->sizeThatFits({width, 0}));
    auto popover = content->popoverPresentationController();
    popover->setSourceView(screen->anchor());
    popover->setPermittedArrowDirections(arrow);
    // Without the window's hold, this shared pointer would be the delegate's last owner and the
    // delegate would be gone before the popover could ask it anything.
    popover->setDelegate(keptBy(window, "gallery.popoverDelegate", std::make_shared<StaysPopover>()));
    present(window, screen, content);
}

// Half the container's height over a dimmed backdrop, top corners rounded.
class HalfHeightPresentation : public PresentationController {
public:
    using PresentationController::PresentationController;
    // In a container 800 high the view starts at 400 and is 400 high, so it ends at the bottom
    // edge.
    Rect frameOfPresentedViewInContainerView() const override {
        Rect b = containerView()->bounds();
        return {0, b.height() / 2, b.width(), b.height() / 2};
    }
    void presentationTransitionWillBegin() override {
        backdrop_ = std::make_shared<View>(containerView()->bounds());
        backdrop_->setBackgroundColor(Color(0, 0, 0, 0.4));
        // The backdrop's frame is set just once, from the container's bounds at this moment; the
        // mask makes it follow later size changes.
        backdrop_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
        // Index 0 puts the backdrop behind everything else in the container, so it dims the
        // library and not the sheet.
        containerView()->insertSubview(backdrop_, 0);
        auto view = presentedView();
        view->layer()->setCornerRadius(12);
        // Without clipping, subviews could draw past the rounded corners.
        view->setClipsToBounds(true);
    }

private:
    std::shared_ptr<View> backdrop_;
};

class HalfHeightDelegate : public TransitioningDelegate {
public:
    // Creates a new controller for each request, so the backdrop it stores belongs to a single
    // presentation.
    std::shared_ptr<PresentationController> presentationControllerFor(const std::shared_ptr<ViewController>& presented,
                                                                      const std::shared_ptr<ViewController>& presenting,
                                                                      const std::shared_ptr<ViewController>&) override {
        return std::make_shared<HalfHeightPresentation>(presented, presenting);
    }
};

// The flag changes nothing but the number of actions, two or three; how the buttons are arranged
// is left to the dialog.
std::shared_ptr<AlertDialog> uploadAlert(bool stacked) {
    auto alert = AlertDialog::make("Upload failed", "Your photos could not be sent. Check your connection and try again.");
    alert->addAction(AlertDialogAction::make("Cancel", AlertDialogAction::Style::Cancel));
    if (stacked) alert->addAction(AlertDialogAction::make("Discard photos", AlertDialogAction::Style::Destructive));
    auto retry = AlertDialogAction::make("Retry", AlertDialogAction::Style::Default);
    alert->addAction(retry);
    // Retry is added first, so the preferred action is one the alert already has.
    alert->setPreferredAction(retry);
    return alert;
}

// Pressed for long, it offers copy and the screen's items.
class CopyLinkLabel : public Label {
public:
    // editMenuScreen() makes the label first responder before it shows the menu, which needs this
    // answer.
    bool canBecomeFirstResponder() const override { return true; }
};

void editMenuScreen(Window& window) {
    auto screen = library(window, AnchorSpot::TopTrailing, 2);
    // The handlers do nothing. The names must match those given to the menu items below.
    for (auto name : {"copyURL", "open"}) screen->declareAction(name, [](Object*, const Event*) {});
    auto link = std::make_shared<CopyLinkLabel>();
    link->setText("https://meet.example.com/j/4821");
    link->setFont(Font::preferredFont(TextStyle::Body));
    link->setAdjustsFontForContentSizeCategory(true);
    link->setTextColor(SystemColor::systemBlue());
    link->setBackgroundColor(SystemColor::secondarySystemGroupedBackground());
    link->setTextAlignment(TextAlignment::Center);
    link->setNumberOfLines(0);
    auto view = std::static_pointer_cast<LibraryView>(screen->view());
    // Both steps are needed: footer lets layoutSubviews() find the link and give it a frame, while
    // addSubview puts it on screen.
    view->footer = link;
    view->addSubview(link);
    // library() has already laid the window out, so the view has to be marked again. Otherwise the
    // link could keep an empty frame, and its bounds are read below to place the menu.
    view->setNeedsLayout();
    window.layoutIfNeeded();
    (void)link->becomeFirstResponder();
    auto& menu = EditMenu::shared();
    menu.setMenuItems({{"Copy", "copyURL"}, {"Open", "open"}});
    // A small target near the top middle of the link: for a link 343 wide it starts at x 171.5, y
    // 10.
    menu.showMenu(link, {link->bounds().midX(), 10, 5, 5});
}

}  // namespace

// Each page is a function taking the window it fills. The lambdas capture nothing, so they depend
// on no state from this call.
void registerPresentationsGallery(ScreenCatalogue& catalogue) {
    catalogue.registerScreen("gallery.presentations.sheet", [](Window& w) {
        auto screen = library(w);
        present(w, screen, note());
    });
    catalogue.registerScreen("gallery.presentations.formSheet", [](Window& w) {
        auto screen = library(w);
        auto sheet = note();
        sheet->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        present(w, screen, sheet);
    });
    catalogue.registerScreen("gallery.presentations.popover.up", [](Window& w) { popoverScreen(w, AnchorSpot::TopTrailing, PopoverArrow::Up); });
    catalogue.registerScreen("gallery.presentations.popover.down", [](Window& w) { popoverScreen(w, AnchorSpot::Bottom, PopoverArrow::Down); });
    catalogue.registerScreen("gallery.presentations.popover.left", [](Window& w) { popoverScreen(w, AnchorSpot::Leading, PopoverArrow::Left); });
    catalogue.registerScreen("gallery.presentations.popover.right", [](Window& w) { popoverScreen(w, AnchorSpot::Trailing, PopoverArrow::Right); });
    catalogue.registerScreen("gallery.presentations.halfHeight", [](Window& w) {
        auto screen = library(w);
        auto sheet = note("Filter", "Show only the courses due this week.");
        // The custom style is what brings the transitioning delegate into play; it supplies the
        // half-height controller.
        sheet->setModalPresentationStyle(ViewController::ModalPresentationStyle::Custom);
        sheet->setTransitioningDelegate(keptBy(w, "gallery.transitioningDelegate", std::make_shared<HalfHeightDelegate>()));
        present(w, screen, sheet);
    });
    catalogue.registerScreen("gallery.presentations.alert", [](Window& w) { present(w, library(w), uploadAlert(false)); });
    catalogue.registerScreen("gallery.presentations.alert.stacked", [](Window& w) { present(w, library(w), uploadAlert(true)); });
    catalogue.registerScreen("gallery.presentations.actionSheet", [](Window& w) {
        auto screen = library(w);
        auto sheet = AlertDialog::make("Add a file", "Choose where the file comes from.", AlertDialog::Style::ActionSheet);
        sheet->addAction(AlertDialogAction::make("Files", AlertDialogAction::Style::Default));
        sheet->addAction(AlertDialogAction::make("Photo Library", AlertDialogAction::Style::Default));
        sheet->addAction(AlertDialogAction::make("Remove all files", AlertDialogAction::Style::Destructive));
        sheet->addAction(AlertDialogAction::make("Cancel", AlertDialogAction::Style::Cancel));
        // Gives the sheet a place to point from where it is shown as a popover.
        sheet->popoverPresentationController()->setSourceView(screen->anchor());
        present(w, screen, sheet);
    });
    catalogue.registerScreen("gallery.presentations.menu", [](Window& w) {
        auto screen = library(w);
        auto menu = Menu::make("", {
                                       MenuAction::make("Share", "square.and.arrow.up", {}),
                                       MenuAction::make("Save", "bookmark", {}),
                                       MenuAction::make("Download", "square.and.arrow.down", {}, MenuAction::Disabled),
                                       MenuAction::make("Report an issue", "exclamationmark.bubble", {}),
                                       MenuAction::make("Remove from list", "", {}, MenuAction::Destructive),
                                   });
        (void)MenuView::open(menu, screen->anchor());
        // The menu is opened directly and doesn't go through present(), so the page does its own
        // layout.
        w.layoutIfNeeded();
    });
    catalogue.registerScreen("gallery.presentations.editMenu", editMenuScreen);
    catalogue.registerScreen("gallery.presentations.shareSheet", [](Window& w) {
        auto screen = library(w);
        auto sheet = ShareSheet::make({ActivityItem(Pasteboard::Item(*URL::parse("https://learn.example.com/asset/42")))});
        // Shortens the list of activities, in contrast to the everyActivity page, which excludes
        // none.
        sheet->setExcludedActivityTypes({ActivityType::AddToReadingList, ActivityType::AssignToContact, ActivityType::MarkupAsPDF,
                                         ActivityType::OpenInBooks, ActivityType::PostToVimeo, ActivityType::PostToWeibo,
                                         ActivityType::PostToFlickr, ActivityType::PostToTwitter, ActivityType::PostToFacebook,
                                         ActivityType::PostToTencentWeibo, ActivityType::Print, ActivityType::SaveToCameraRoll});
        sheet->popoverPresentationController()->setSourceView(screen->anchor());
        present(w, screen, sheet);
    });
    catalogue.registerScreen("gallery.presentations.shareSheet.everyActivity", [](Window& w) {
        auto screen = library(w);
        auto sheet = ShareSheet::make({ActivityItem(std::string("Greeting customers: three short lessons"))});
        sheet->popoverPresentationController()->setSourceView(screen->anchor());
        present(w, screen, sheet);
    });
}

}  // namespace platform
