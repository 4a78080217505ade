#pragma once
// A search bar: minimal, prominent or default style, a placeholder, its text, an optional cancel
// button (shown animated or not), tint and bar tint, a background image, and its search text field
// (text colour, the magnifying-glass image). Its first subview holds the text field and the
// cancel button, so an app can find and retitle the button among that view's subviews. Main
// thread only.
//
// Capture points: SearchField::delegateCapture() after a delegate is set (with the new one, which
// may be none), and one per button after the delegate's own callback (search, bookmark, cancel,
// results list).

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {

class Button;
class Image;
class SearchField;
class TextField;

// Held weakly. The defaults allow everything.
class SearchFieldDelegate {
public:
    virtual ~SearchFieldDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchField&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchField&) {}
    virtual void searchBarTextDidChange(SearchField&, const std::string& /*text*/) {}
    virtual void searchBarSearchButtonClicked(SearchField&) {}
    virtual void searchBarCancelButtonClicked(SearchField&) {}
    virtual void searchBarBookmarkButtonClicked(SearchField&) {}
    virtual void searchBarResultsListButtonClicked(SearchField&) {}
    virtual void searchBarTextDidEndEditing(SearchField&) {}
};

class SearchField : public View {
public:
    enum class Style { Default, Prominent, Minimal };
    static constexpr double Height = 56;
    static constexpr const char* CancelTitle = "Cancel";

    SearchField();
    ~SearchField() override;
    std::string_view className() const override { return "SearchField"; }

    Style searchBarStyle() const { return style_; }
    void setSearchBarStyle(Style style) { style_ = style; setNeedsDisplay(); }
    std::optional<std::string> placeholder() const;
    void setPlaceholder(std::optional<std::string> placeholder);
    std::string text() const;
    void setText(std::string text);
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool shows, bool animated = false);
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> color) { barTint_ = color; setNeedsDisplay(); }
    // An empty image draws no bar background at all.
    std::shared_ptr<Image> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<Image> image) { backgroundImage_ = std::move(image); setNeedsDisplay(); }
    std::shared_ptr<TextField> searchTextField() const { return field_; }
    std::shared_ptr<Button> cancelButton() const { return cancel_; }

    std::shared_ptr<SearchFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SearchFieldDelegate>& delegate);
    static CapturePoint<SearchFieldDelegate*>& delegateCapture();
    static CapturePoint<>& searchButtonCapture();
    static CapturePoint<>& bookmarkButtonCapture();
    static CapturePoint<>& cancelButtonCapture();
    static CapturePoint<>& resultsListButtonCapture();

    // The keyboard's search key and the bar's other buttons, as the user presses them.
    void clickSearchButton();
    void clickCancelButton();
    void clickBookmarkButton();
    void clickResultsListButton();

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    void describeInto(DescribeNode& node) const override;

private:
    friend class SearchFieldRelay;
    Style style_ = Style::Default;
    bool showsCancel_ = false;
    std::optional<Color> barTint_;
    std::shared_ptr<Image> backgroundImage_;
    std::shared_ptr<View> content_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<class SearchFieldRelay> relay_;
    std::weak_ptr<SearchFieldDelegate> delegate_;
};

}  // namespace platform
