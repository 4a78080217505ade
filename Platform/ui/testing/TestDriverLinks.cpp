// The test driver's taps on links inside texts.
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"

namespace platform {

namespace {

// Has the signature find() expects of its matcher. Views other than labels and text views never
// match, which tapLink relies on when it casts the view it found.
bool showsLink(const View& view, const std::string& shown) {
    if (auto label = dynamic_cast<const Label*>(&view)) return label->linkShowing(shown).has_value();
    if (auto text = dynamic_cast<const TextView*>(&view)) return text->linkShowing(shown).has_value();
    return false;
}

template <class V>
std::vector<Rect> linkRects(const V& view, const std::string& shown) {
    // The link is dereferenced unchecked: call this only with a view for which showsLink has just
    // been true.
    return view.rectsForLink(*view.linkShowing(shown));
}

}  // namespace

bool TestDriver::tapLink(const std::string& shown) {
    auto view = find("a link reading", showsLink, shown);
    if (!view) return false;
    // Link rectangles depend on how the text is laid out, so pending layout is done before they
    // are asked for.
    view->window()->layoutIfNeeded();
    auto label = std::dynamic_pointer_cast<Label>(view);
    auto rects = label ? linkRects(*label, shown) : linkRects(*std::dynamic_pointer_cast<TextView>(view), shown);
    if (rects.empty()) {
        lastFailure_ = "the link \"" + shown + "\" is not shown (truncated away)";
        return false;
    }
    // Only the first rectangle is used: the middle of a box around several of them could miss the
    // link.
    Rect at = view->convertRect(rects.front(), nullptr);
    tapAt({at.midX(), at.midY()});
    return true;
}

}  // namespace platform
