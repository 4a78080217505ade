/*
 * Builds and lays out the buttons of a swiped row and turns a tap on one into a call of the list's
 * runSwipeAction. The container makes one button per action, in the configuration's order, and
 * scales their widths to whatever part of the row is revealed. A button tracks its own press and,
 * when the touch ends inside it, reports to its superview, which sends the action on with the
 * button's index. The list is held weakly, so a tap after it has gone does nothing.
 */
#include "Platform/ui/lists/core/SwipeActionsView.hpp"

#include <algorithm>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/core/ListBase.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

namespace {

constexpr double buttonPadding = 15;
constexpr double minimumButtonWidth = 74;

}  // namespace

SwipeActionButton::SwipeActionButton(std::shared_ptr<SwipeAction> action, std::size_t index)
    : action_(std::move(action)), index_(index) {
    Color fallback = action_->style() == SwipeAction::Style::Destructive ? SystemColor::systemRed() : SystemColor::systemGray();
    setBackgroundColor(action_->backgroundColor().value_or(fallback));
    // Layout makes a button narrower than its content while the row is partly open; clipping keeps
    // that content off the neighbouring buttons.
    setClipsToBounds(true);
    if (auto image = action_->image()) {
        image_ = std::make_shared<ImageView>(image);
        addSubview(image_);
    }
    if (action_->title()) {
        title_ = std::make_shared<Label>();
        title_->setText(action_->title());
        title_->setTextColor(Color::white());
        title_->setFont(Font::systemFont(15, FontWeight::Medium));
        title_->setTextAlignment(TextAlignment::Center);
        addSubview(title_);
    }
}

// Title and image are stacked, so the wider of the two counts, not their sum. A title 40 wide
// needs 40 + 30 = 70 and gets the minimum of 74; one 60 wide gets 90.
double SwipeActionButton::preferredWidth() const {
    double content = 0;
    if (title_) content = std::max(content, title_->intrinsicContentSize().width);
    if (image_ && action_->image()) content = std::max(content, action_->image()->size().width);
    return std::max(minimumButtonWidth, content + 2 * buttonPadding);
}

void SwipeActionButton::layoutSubviews() {
    Rect b = bounds();
    double imageHeight = image_ && action_->image() ? action_->image()->size().height : 0;
    double titleHeight = title_ ? title_->intrinsicContentSize().height : 0;
    double gap = image_ && title_ ? 4 : 0;
    // Image, gap and title are centred as one block. In a button 60 high, an image of 24 and a
    // title of 18 make 46 with the gap, so the image starts at 7 and the title at 35.
    double top = b.midY() - (imageHeight + gap + titleHeight) / 2;
    // The content keeps to the end of the button nearest the row, so it shows while the button opens.
    if (image_) {
        Size s = action_->image()->size();
        image_->setFrame({b.midX() - s.width / 2, top, s.width, s.height});
    }
    if (title_) title_->setFrame({b.minX(), top + imageHeight + gap, b.width(), titleHeight});
}

void SwipeActionButton::touchesBegan(const TouchSet&, const Event&) { pressed_ = true; }

void SwipeActionButton::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!pressed_ || touches.empty()) return;
    // Cleared before the action runs, so one press reports at most one tap. Only the end point
    // decides: a finger that left the button and came back still counts.
    pressed_ = false;
    if (!pointInside(touches.front()->locationInView(this), &event)) return;
    if (auto* owner = dynamic_cast<SwipeActionsView*>(superview().get())) owner->tapped(*this, &event);
}

void SwipeActionButton::touchesCancelled(const TouchSet&, const Event&) { pressed_ = false; }

void SwipeActionButton::describeInto(DescribeNode& node) const {
    if (action_->title()) node.text = *action_->title();
    node.coversSubviews = true;
}

// The list must already be owned by a shared_ptr, and the configuration must not be null. Each
// button keeps its position in the actions as the index passed to the list.
SwipeActionsView::SwipeActionsView(ListBase& list, IndexPath path, SwipeEdge edge,
                                   std::shared_ptr<SwipeActionsConfiguration> configuration)
    : list_(std::static_pointer_cast<ListBase>(list.shared_from_this())),
      path_(path),
      edge_(edge),
      configuration_(std::move(configuration)) {
    setClipsToBounds(true);
    for (std::size_t i = 0; i < configuration_->actions.size(); ++i) {
        auto button = std::make_shared<SwipeActionButton>(configuration_->actions[i], i);
        buttons_.push_back(button);
        addSubview(button);
    }
}

double SwipeActionsView::openWidth() const {
    double width = 0;
    for (auto& button : buttons_) width += button->preferredWidth();
    return width;
}

void SwipeActionsView::layoutSubviews() {
    // Each button takes its share of what is revealed, the first one at the edge.
    Rect b = bounds();
    double total = openWidth();
    // With preferred widths 74 and 90 and 82 revealed, the scale is 0.5 and the buttons get 37 and
    // 45; at the trailing edge the first covers 45 to 82, the second 0 to 45. With no buttons the
    // total is 0, and the check avoids dividing by it.
    double scale = total > 0 ? b.width() / total : 0;
    double x = edge_ == SwipeEdge::Trailing ? b.maxX() : b.minX();
    for (auto& button : buttons_) {
        double w = button->preferredWidth() * scale;
        if (edge_ == SwipeEdge::Trailing) {
            x -= w;
            button->setFrame({x, b.minY(), w, b.height()});
        } else {
            button->setFrame({x, b.minY(), w, b.height()});
            x += w;
        }
    }
}

void SwipeActionsView::tapped(SwipeActionButton& button, const Event* event) {
    auto list = list_.lock();
    if (!list) return;
    // Running the action can close the swipe and take this view out of the row, so self and row
    // are held, and the index is copied, before anything is sent.
    auto self = shared_from_this();
    std::size_t index = button.index_;
    auto row = superview();
    Action action("swipeActionTapped", [list, index](Object*, const Event*) { list->runSwipeAction(index); });
    // Without a shared application there is no dispatch to go through, so the list runs the action
    // directly.
    if (auto application = Application::shared())
        (void)application->sendAction(action, row, &button, event);
    else
        list->runSwipeAction(index);
}

void SwipeActionsView::describeInto(DescribeNode& node) const {
    std::string titles;
    // Titles are listed from the edge inwards; an action without one still takes its place as a
    // quoted empty text.
    for (auto& button : buttons_)
        titles += (titles.empty() ? "" : ",") + DescribeNode::quoted(button->action()->title().value_or(""));
    node.addWord("swipe");
    node.addWord(path_.description());
    node.addWord(edge_ == SwipeEdge::Trailing ? "trailing" : "leading");
    node.addWord("[" + titles + "]");
    node.coversSubviews = true;
}

}  // namespace platform
