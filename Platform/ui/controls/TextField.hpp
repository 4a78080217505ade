#pragma once
// A one-line text input: text, placeholder, font, colour, alignment and border style, edited
// through its delegate (should begin, did begin, should change characters in a UTF-16 range,
// should return, did end) and the editing events of the control. There is no keyboard: the user's
// edits arrive through replace() (the test driver types that way). Main thread only.
//
// Resigning first responder reaches the capture point TextField::resignCapture() after the call,
// with whether the field was first responder before it; the result passes through.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

class TextField;
class Image;

// Held weakly. The defaults allow everything.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldChangeCharacters(TextField&, TextRange, const std::string& /*replacement*/) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
};

class TextField : public Control {
public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    static constexpr double DefaultFontSize = 17;
    // Between the border and the text.
    static constexpr double TextInset = 7;

    TextField();
    explicit TextField(Rect frame);
    ~TextField() override;
    std::string_view className() const override { return "TextField"; }

    const std::string& text() const { return text_; }
    // Sends nothing: only the user's edits are actions.
    void setText(std::string text);
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(std::optional<std::string> placeholder);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; setNeedsDisplay(); }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; setNeedsDisplay(); }
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style) { borderStyle_ = style; setNeedsDisplay(); }
    bool adjustsFontForContentSizeCategory() const { return adjustsForCategory_; }
    void setAdjustsFontForContentSizeCategory(bool adjusts) { adjustsForCategory_ = adjusts; }
    // An image drawn at the leading edge (the search field's magnifying glass).
    std::shared_ptr<Image> leftImage() const { return leftImage_; }
    void setLeftImage(std::shared_ptr<Image> image);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) { secure_ = secure; setNeedsDisplay(); }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { delegate_ = delegate; }
    bool isEditing() const { return editing_; }

    // An edit by the user: asks the delegate, then replaces the range (UTF-16, clamped) and sends
    // editing-changed. Whether it was applied.
    bool replace(TextRange range, const std::string& replacement);
    // Typing at the insertion point (the end of the text): each grapheme as its own replace.
    // Whether every one went in.
    bool insertText(const std::string& text);
    // Removes the grapheme before the insertion point, as a replace; false at the start.
    bool deleteBackward();
    // The return key: asks the delegate; sends did-end-on-exit when it agrees.
    bool pressReturn();

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool isTextInput() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    static CapturePoint<bool /*wasFirstResponder*/, bool /*result*/>& resignCapture();

    // The text's rectangle inside the border (and past the left image).
    virtual Rect textRectForBounds(const Rect& bounds) const;
    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

    std::optional<std::string> accessibilityValue() const override;
    bool accessibilityActivate() override { return becomeFirstResponder(); }
    void describeInto(DescribeNode& node) const override;

protected:
    void touchEndedInside(const Touch* touch, const Event* event) override;

private:
    std::string text_;
    std::optional<std::string> placeholder_;
    Font font_;
    Color textColor_;
    TextAlignment alignment_ = TextAlignment::Natural;
    BorderStyle borderStyle_ = BorderStyle::None;
    std::shared_ptr<Image> leftImage_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
    bool adjustsForCategory_ = false;
    bool secure_ = false;
};

}  // namespace platform
