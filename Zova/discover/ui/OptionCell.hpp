#pragma once
// One row of the content options sheet: a symbol tinted like the text, then the action's title.
// Built as the scene would load it: a button to the screen reader.

#include <memory>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class OptionCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "optionCell";
    // The symbol's square side at the standard text size.
    static constexpr double SymbolSide = 22;

    OptionCell();
    // A built cell (title, symbol and their constraints), as the list's factory gives it.
    static std::shared_ptr<OptionCell> make();
    std::string_view className() const override { return "OptionCell"; }

    std::shared_ptr<platform::Label> optionTitle() const { return optionTitle_.lock(); }
    std::shared_ptr<platform::ImageView> optionImage() const { return optionImage_.lock(); }
    // The symbol square's side, scaled for the text size (on every trait change).
    double symbolSide() const { return symbolSide_; }

    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

private:
    void build();
    void updateSymbolSide();

    std::weak_ptr<platform::Label> optionTitle_;
    std::weak_ptr<platform::ImageView> optionImage_;
    std::shared_ptr<platform::LayoutConstraint> widthConstraint_;
    std::shared_ptr<platform::LayoutConstraint> heightConstraint_;
    double symbolSide_ = SymbolSide;
};

}  // namespace zova
