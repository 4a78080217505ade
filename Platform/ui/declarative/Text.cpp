// Text nodes, realised as labels.
#include "Platform/ui/declarative/Text.hpp"

#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/declarative/internal/Elements.hpp"

namespace platform::declarative {

namespace detail {
namespace {

class TextData final : public NodeData {
public:
    const void* kind() const override { return kindTag<TextData>(); }
    std::unique_ptr<Element> makeElement() const override;
    std::string text;
};

class TextElement final : public Element {
public:
    std::shared_ptr<View> ownView() const override { return label_; }

private:
    // Compares with what the label already holds, so an update that changes nothing touches
    // neither the label nor the layout. The label is made on the first apply and kept, so ownView
    // has no view before that.
    void apply(const Node& node) override {
        const auto& text = dataOf<TextData>(node).text;
        if (!label_) {
            label_ = std::make_shared<Label>();
            label_->setNumberOfLines(0);
            label_->setLineBreakMode(LineBreakMode::WordWrap);
        }
        Font font = fontFor(context_);
        Color colour = foregroundFor(context_);
        TextAlignment alignment = context_.multilineAlignment;
        bool changed = false;
        if (label_->text() != text) {
            label_->setText(text);
            changed = true;
        }
        if (!(label_->font() == font)) {
            label_->setFont(font);
            changed = true;
        }
        if (label_->textAlignment() != alignment) {
            label_->setTextAlignment(alignment);
            changed = true;
        }
        // Colour does not affect the size, so it leaves the cached layout alone.
        if (!(label_->textColor() == colour)) label_->setTextColor(colour);
        if (changed) {
            // Kept apart from the sizes that invalidateLayout clears, so it has to be dropped as
            // well, or the old text's width would go on deciding the wrap.
            ideal_.reset();
            invalidateLayout();
        }
    }
    Size sizeFor(const Proposal& proposal) override {
        // Unspecified, unbounded or nothing: one line per paragraph (the label's unlimited width).
        if (!ideal_) ideal_ = label_->sizeThatFits({0, 0});
        // As wide as its lines or wider: the same lines (one layout for every such width).
        if (!bounded(proposal.width) || *proposal.width >= ideal_->width) return *ideal_;
        // Narrower than the ideal, so the text wraps. A width of 0 would mean unlimited to the
        // label, hence the floor of 0.01: an offer of 0 still asks for the narrowest wrap.
        return label_->sizeThatFits({std::max(*proposal.width, 0.01), 0});
    }
    std::shared_ptr<Label> label_;
    std::optional<Size> ideal_;
};

std::unique_ptr<Element> TextData::makeElement() const { return std::make_unique<TextElement>(); }

}  // namespace
}  // namespace detail

Node Text(std::string text) {
    auto data = std::make_shared<detail::TextData>();
    data->text = std::move(text);
    return Node(std::move(data));
}

// Looked up once, as the node is made; the element sees just the resulting string.
Node LocalizedText(const std::string& key) { return Text(Bundle::main()->localizedString(key, key)); }

}  // namespace platform::declarative
