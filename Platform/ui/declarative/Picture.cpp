// Image nodes, realised as image views.
#include "Platform/ui/declarative/Picture.hpp"

#include <cmath>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/declarative/internal/Elements.hpp"
#include "Platform/ui/images/Image.hpp"

namespace platform::declarative {

namespace detail {
namespace {

// Describes a picture as a plain record and realises it as an image view. Picture's functions and
// modifiers fill in the record, and makeElement gives it a PictureElement. There apply finds the
// image, hands it to the view and asks for a new layout when the size may differ. sizeFor answers
// from the view's current image and the flags apply stored, so it gives an empty size before the
// first apply. No image is loaded while the node is being made.
class PictureData final : public NodeData {
public:
    // Named, Symbol and File read `name`; Given reads `image` instead.
    enum class Source { Named, Symbol, File, Given };
    const void* kind() const override { return kindTag<PictureData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Source source = Source::Named;
    std::string name;
    std::shared_ptr<Image> image;
    bool resizable = false;
    bool aspectFit = false;
    bool tinted = false;
    SymbolConfiguration::Scale scale = SymbolConfiguration::Scale::Medium;
};

// Falls back to 2 when there is no key window or its display scale is not above zero.
double pictureScreenScale() {
    if (auto window = Window::keyWindow(); window && window->traitCollection().displayScale > 0)
        return window->traitCollection().displayScale;
    return 2;
}

class PictureElement final : public Element {
public:
    std::shared_ptr<View> ownView() const override { return view_; }

private:
    void apply(const Node& node) override {
        const auto& data = dataOf<PictureData>(node);
        if (!view_) view_ = std::make_shared<ImageView>();
        std::shared_ptr<Image> image;
        switch (data.source) {
            case PictureData::Source::Named:
                // The same name reuses the loaded image; a load that gave null is tried again at
                // the next apply.
                if (data.name != loadedName_ || !loaded_) {
                    loaded_ = Image::named(data.name, pictureScreenScale());
                    loadedName_ = data.name;
                }
                image = loaded_;
                break;
            case PictureData::Source::File:
                if (data.name != loadedName_ || !loaded_) {
                    loaded_ = data.name.empty() ? nullptr : Image::imageWithContentsOfFile(data.name);
                    loadedName_ = data.name;
                }
                image = loaded_;
                break;
            // Made anew on each apply, since the inherited text style, type size and weight can
            // change while the name stays the same.
            case PictureData::Source::Symbol: {
                auto configuration = SymbolConfiguration::withTextStyle(context_.textStyle, data.scale,
                                                                        context_.environment.dynamicTypeSize);
                if (context_.fontWeight) configuration.weight = *context_.fontWeight;
                image = systemImageNamed(data.name, configuration, pictureScreenScale());
                break;
            }
            case PictureData::Source::Given: image = data.image; break;
        }
        // Only the local pointer is replaced: loaded_ keeps the image as loaded, so a later node
        // that is not tinted shows that one again.
        if (image && data.tinted && !image->isTemplate()) image = image->withRenderingMode(ImageRenderingMode::AlwaysTemplate);
        // Read before setImage replaces the image; a view just made has none and gives an empty
        // size.
        Size before = imageSize();
        view_->setImage(image);
        view_->setTintColor(foregroundFor(context_));
        view_->setContentMode(data.resizable ? (data.aspectFit ? ContentMode::ScaleAspectFit : ContentMode::ScaleToFill)
                                             : ContentMode::ScaleToFill);
        // The members still hold the previous node's flags here, so they must be stored after this
        // comparison.
        if (before != imageSize() || data.resizable != resizable_ || data.aspectFit != aspectFit_) invalidateLayout();
        resizable_ = data.resizable;
        aspectFit_ = data.aspectFit;
    }
    Size imageSize() const {
        auto image = view_ ? view_->image() : nullptr;
        return image ? image->size() : Size{};
    }
    Size sizeFor(const Proposal& proposal) override {
        Size natural = imageSize();
        if (!resizable_) return natural;
        std::optional<double> w = bounded(proposal.width) ? proposal.width : std::nullopt;
        std::optional<double> h = bounded(proposal.height) ? proposal.height : std::nullopt;
        // Each axis is settled alone; an empty image also ends here, since the ratios below would
        // divide by zero. A 40 by 20 image offered a width of 100 and no height becomes 100 by 20.
        if (!aspectFit_ || natural.width <= 0 || natural.height <= 0)
            return {w.value_or(proposal.width ? Unbounded : natural.width), h.value_or(proposal.height ? Unbounded : natural.height)};
        double scale = 1;
        // The smaller ratio keeps both sides inside the offer: 40 by 20 in 100 by 60 gives
        // min(2.5, 3) = 2.5, so 100 by 50.
        if (w && h) scale = std::min(*w / natural.width, *h / natural.height);
        else if (w) scale = *w / natural.width;
        else if (h) scale = *h / natural.height;
        return {natural.width * scale, natural.height * scale};
    }
    std::shared_ptr<ImageView> view_;
    std::shared_ptr<Image> loaded_;
    std::string loadedName_;
    bool resizable_ = false;
    bool aspectFit_ = false;
};

std::unique_ptr<Element> PictureData::makeElement() const { return std::make_unique<PictureElement>(); }

Node pictureNode(PictureData data) { return Node(std::make_shared<PictureData>(std::move(data))); }

// Changes a copy, because the node's data is immutable and may be shared. The new node starts
// without an identity, so an explicit one is carried over. The node must hold PictureData.
Node modifiedPicture(const Node& node, const std::function<void(PictureData&)>& change) {
    PictureData data = dataOf<PictureData>(node);
    change(data);
    Node made = pictureNode(std::move(data));
    return node.identity() ? made.id(*node.identity()) : made;
}

}  // namespace
}  // namespace detail

Picture Picture::named(std::string name) {
    detail::PictureData data;
    data.source = detail::PictureData::Source::Named;
    data.name = std::move(name);
    return Picture(detail::pictureNode(std::move(data)));
}

Picture Picture::symbol(std::string name) {
    detail::PictureData data;
    data.source = detail::PictureData::Source::Symbol;
    data.name = std::move(name);
    return Picture(detail::pictureNode(std::move(data)));
}

Picture Picture::file(std::string path) {
    detail::PictureData data;
    data.source = detail::PictureData::Source::File;
    data.name = std::move(path);
    return Picture(detail::pictureNode(std::move(data)));
}

Picture Picture::image(std::shared_ptr<Image> image) {
    detail::PictureData data;
    data.source = detail::PictureData::Source::Given;
    data.image = std::move(image);
    return Picture(detail::pictureNode(std::move(data)));
}

Picture Picture::resizable() const {
    return Picture(detail::modifiedPicture(*this, [](detail::PictureData& d) { d.resizable = true; }));
}

// Matters only together with resizable(), in either order; otherwise sizeFor returns the image's
// own size.
Picture Picture::aspectFit() const {
    return Picture(detail::modifiedPicture(*this, [](detail::PictureData& d) { d.aspectFit = true; }));
}

Picture Picture::tinted() const {
    return Picture(detail::modifiedPicture(*this, [](detail::PictureData& d) { d.tinted = true; }));
}

// Read for symbols only.
Picture Picture::imageScale(SymbolConfiguration::Scale scale) const {
    return Picture(detail::modifiedPicture(*this, [scale](detail::PictureData& d) { d.scale = scale; }));
}

}  // namespace platform::declarative
