/*
 * Builds a search bar from a text field and a cancel button inside one content view, and turns
 * what the user does there into calls on the bar's delegate. Begin, end and return events of the
 * text field come in through a relay object, while text changes and taps on cancel come in as
 * control actions. The click methods are the common end of the button paths: each calls the
 * delegate first and then notifies its capture point. The text and placeholder are kept only in
 * the text field, so the bar's accessors forward to it. Layout and drawing depend on the cancel
 * flag, style, tint and background image held by the bar.
 */
#include "Platform/ui/controls/SearchField.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

constexpr double Margin = 8;
constexpr double FieldHeight = 36;
constexpr double CancelGap = 8;

}  // namespace

// The search bar's own delegate of its text field: editing goes on to the bar's delegate.
class SearchFieldRelay : public TextFieldDelegate {
public:
    // Keeps a plain reference, since the bar already holds the relay through relay_; a shared
    // pointer back to the bar would form a cycle and neither would be freed.
    explicit SearchFieldRelay(SearchField& bar) : bar_(bar) {}
    bool textFieldShouldBeginEditing(TextField&) override {
        // Locking the weak delegate into a local keeps it alive for the whole call. With no
        // delegate, editing is allowed.
        auto d = bar_.delegate();
        return !d || d->searchBarShouldBeginEditing(bar_);
    }
    void textFieldDidBeginEditing(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidBeginEditing(bar_);
    }
    void textFieldDidEndEditing(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidEndEditing(bar_);
    }
    bool textFieldShouldReturn(TextField&) override {
        // The keyboard's return key takes the same path as a programmatic search click, so the
        // delegate and the capture point both hear of it.
        bar_.clickSearchButton();
        return true;
    }

private:
    SearchField& bar_;
};

SearchField::SearchField() {
    content_ = std::make_shared<View>();
    // The content view has to be the bar's first subview, because apps look for the cancel button
    // among that view's subviews.
    addSubview(content_);
    field_ = std::make_shared<TextField>();
    field_->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field_->setLeftImage(systemImageNamed("magnifyingglass", SymbolConfiguration::withPointSize(15)));
    field_->setAccessibilityTraits(0);
    content_->addSubview(field_);
    cancel_ = std::make_shared<Button>(Button::Type::System);
    cancel_->setTitle(std::string(CancelTitle));
    // Matches the initial showsCancel_ of false; setShowsCancelButton changes the flag and the
    // hidden state together.
    cancel_->setHidden(true);
    content_->addSubview(cancel_);
    relay_ = std::make_shared<SearchFieldRelay>(*this);
    field_->setDelegate(relay_);
    // Text changes arrive as a control action and not through the relay, which has no text-changed
    // callback. The delegate gets the text as the field holds it at that moment.
    field_->addTarget(nullptr,
                      Action("searchFieldEditingChanged",
                             [this](Object*, const Event*) {
                                 if (auto d = delegate()) d->searchBarTextDidChange(*this, field_->text());
                             }),
                      ControlEvent::EditingChanged);
    cancel_->addTarget(nullptr, Action("searchFieldCancel", [this](Object*, const Event*) { clickCancelButton(); }),
                       ControlEvent::TouchUpInside);
}

SearchField::~SearchField() = default;

// The point is created on first use and never deleted, so observers can still reach it while other
// static objects are being destroyed. The four button points below work the same way.
CapturePoint<SearchFieldDelegate*>& SearchField::delegateCapture() {
    static auto* point = new CapturePoint<SearchFieldDelegate*>("SearchField.setDelegate");
    return *point;
}
CapturePoint<>& SearchField::searchButtonCapture() {
    static auto* point = new CapturePoint<>("SearchField.searchButtonClicked");
    return *point;
}
CapturePoint<>& SearchField::bookmarkButtonCapture() {
    static auto* point = new CapturePoint<>("SearchField.bookmarkButtonClicked");
    return *point;
}
CapturePoint<>& SearchField::cancelButtonCapture() {
    static auto* point = new CapturePoint<>("SearchField.cancelButtonClicked");
    return *point;
}
CapturePoint<>& SearchField::resultsListButtonCapture() {
    static auto* point = new CapturePoint<>("SearchField.resultsListButtonClicked");
    return *point;
}

std::optional<std::string> SearchField::placeholder() const { return field_->placeholder(); }
void SearchField::setPlaceholder(std::optional<std::string> placeholder) { field_->setPlaceholder(std::move(placeholder)); }
std::string SearchField::text() const { return field_->text(); }
void SearchField::setText(std::string text) { field_->setText(std::move(text)); }

void SearchField::setShowsCancelButton(bool shows, bool animated) {
    ui_detail::requireMainThread("SearchField::setShowsCancelButton");
    showsCancel_ = shows;
    cancel_->setHidden(!shows);
    if (animated) {
        // When the button is being shown it starts transparent, so that the animation has a fade
        // from 0 to 1 to run.
        cancel_->setAlpha(shows ? 0 : 1);
        View::animate(0.25, [&] { cancel_->setAlpha(1); });
    }
    // The text field's width depends on whether the cancel button is shown, so the bar must be
    // laid out again.
    setNeedsLayout();
}

void SearchField::setDelegate(const std::shared_ptr<SearchFieldDelegate>& delegate) {
    ui_detail::requireMainThread("SearchField::setDelegate");
    // Stored before the notification, so an observer that reads delegate() already finds the new
    // one. Clearing the delegate passes a null pointer to the observers.
    delegate_ = delegate;
    delegateCapture().notify(*this, delegate.get());
}

void SearchField::clickSearchButton() {
    // The delegate may drop the last outside reference to the bar, for instance by closing the
    // screen. This reference keeps the bar alive until the capture point has been notified, and it
    // requires the bar to be owned by a shared pointer. The other click methods do the same.
    auto self = shared_from_this();
    if (auto d = delegate()) d->searchBarSearchButtonClicked(*this);
    searchButtonCapture().notify(*this);
}

void SearchField::clickCancelButton() {
    auto self = shared_from_this();
    if (auto d = delegate()) d->searchBarCancelButtonClicked(*this);
    cancelButtonCapture().notify(*this);
}

void SearchField::clickBookmarkButton() {
    auto self = shared_from_this();
    if (auto d = delegate()) d->searchBarBookmarkButtonClicked(*this);
    bookmarkButtonCapture().notify(*this);
}

void SearchField::clickResultsListButton() {
    auto self = shared_from_this();
    if (auto d = delegate()) d->searchBarResultsListButtonClicked(*this);
    resultsListButtonCapture().notify(*this);
}

Size SearchField::intrinsicContentSize() const { return {NoIntrinsicMetric, Height}; }
Size SearchField::sizeThatFits(Size size) const { return {size.width, Height}; }

// Places the cancel button at the right edge and gives the text field what is left. In a bar 320
// wide and 56 high with a cancel button 50 wide, the button starts at 320 - 8 - 50 = 262 and the
// field runs from 8 to 254, leaving the gap of 8; both have y = 28 - 18 = 10.
void SearchField::layoutSubviews() {
    content_->setFrame(bounds());
    Rect b = bounds();
    double cancelWidth = 0;
    if (showsCancel_) {
        // The button is laid out before it is measured, and its width must be known before the
        // field's width is worked out.
        cancel_->layoutIfNeeded();
        cancelWidth = cancel_->intrinsicContentSize().width;
        cancel_->setFrame({b.maxX() - Margin - cancelWidth, b.midY() - FieldHeight / 2, cancelWidth, FieldHeight});
    }
    double fieldWidth = b.width() - 2 * Margin - (showsCancel_ ? cancelWidth + CancelGap : 0);
    // A bar too narrow for both would give a negative width: 60 wide with a 50 wide button leaves
    // 60 - 16 - 58 = -14, which becomes 0.
    field_->setFrame({b.minX() + Margin, b.midY() - FieldHeight / 2, std::max(0.0, fieldWidth), FieldHeight});
}

void SearchField::draw(GraphicsContext& g, const Rect& rect) {
    // The order decides which setting wins: the minimal style paints nothing, a background image
    // hides the bar tint even when it is empty, and the system colour is the last resort.
    if (style_ == Style::Minimal) return;
    if (backgroundImage_) {
        // An empty image: no background at all.
        if (backgroundImage_->hasBitmap()) g.drawImage(*backgroundImage_, rect);
        return;
    }
    g.setFillColor(barTint_ ? *barTint_ : SystemColor::secondarySystemBackground());
    g.fillRect(rect);
}

void SearchField::describeInto(DescribeNode& node) const {
    node.text = field_->text();
    if (auto p = field_->placeholder()) node.addWord("placeholder=" + DescribeNode::quoted(*p));
    // The button's current title is reported and not the default one, since apps may retitle it.
    if (showsCancel_) node.addWord("cancel=" + DescribeNode::quoted(cancel_->currentTitle().value_or("")));
    if (field_->isEditing()) node.addWord("editing");
    node.coversSubviews = true;
}

}  // namespace platform
