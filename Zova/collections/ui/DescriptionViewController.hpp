#pragma once
// A plain screen showing a long text (a collection's whole description, a program level's
// summary) in a read-only text view. The presenter sets the text and the navigation title, then
// pushes it, or presents it inside a navigation controller: presented it has Done (dismissing it),
// pushed the split view's display-mode button. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/text/AttributedString.hpp"

namespace platform {
class BarButtonItem;
class ScrollView;
class TextView;
}

namespace zova {

class DescriptionViewController : public platform::ViewController {
public:
    static constexpr const char* DoneTitleKey = "VST.DONE.TITLE";
    static constexpr const char* CloseActionName = "close";

    DescriptionViewController();
    std::string_view className() const override { return "DescriptionViewController"; }

    // Made with the controller.
    const std::shared_ptr<platform::TextView>& textView() const { return textView_; }

    const std::optional<std::string>& text() const { return text_; }
    // The body text style, following the text size, and the text.
    void setText(std::optional<std::string> text);
    const std::optional<platform::AttributedString>& attributedText() const { return attributedText_; }
    // Shown as it is.
    void setAttributedText(std::optional<platform::AttributedString> text);

    // Dismisses the screen, animated.
    void close();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

private:
    // Done when presented modally, else the split view's display-mode button.
    void configureBarButtons();

    std::shared_ptr<platform::TextView> textView_;
    std::shared_ptr<platform::BarButtonItem> doneItem_;
    std::shared_ptr<platform::ScrollView> scroller_;
    bool positioned_ = false;
    std::optional<std::string> text_;
    std::optional<platform::AttributedString> attributedText_;
};

}  // namespace zova
