// Backgrounds, the visual effects (opacity, rotation, scale, clipping, blur, masks), content
// shapes and the accessibility modifiers.
#include <cmath>

#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/declarative/Node.hpp"
#include "Platform/ui/declarative/Shape.hpp"
#include "Platform/ui/declarative/internal/Elements.hpp"
#include "Platform/ui/declarative/internal/Graph.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/internal/Backdrop.hpp"

namespace platform::declarative {

namespace detail {
namespace {

// ---- Materials: a blur of what lies behind with a tint over it (ultra-thin: our lighter values).

class MaterialView final : public VisualEffectView {
public:
    // Only Regular gives the base class a blur style. Any other material passes nullopt, and draw
    // does its own blur and tint. User interaction is off, so the material behind the content
    // takes no touches itself.
    explicit MaterialView(Material material)
        : VisualEffectView(material == Material::Regular ? std::optional(BlurStyle::Regular) : std::nullopt), material_(material) {
        setUserInteractionEnabled(false);
    }
    // Regular leaves the drawing to the base view. The other branch blurs what is already drawn in
    // rect with radius 10, then lays a tint of alpha 0.3 over it. The order matters: a tint filled
    // first would be blurred along with the backdrop. The clip keeps both steps inside rect, and
    // restoreState ends it so that later drawing is not cut.
    void draw(GraphicsContext& g, const Rect& rect) override {
        if (material_ == Material::Regular) {
            VisualEffectView::draw(g, rect);
            return;
        }
        g.saveState();
        g.clipToRect(rect);
        ui_detail::blurBackdrop(g, rect, 10);
        g.setFillColor(Color::dynamic(Color(1, 1, 1, 0.3), Color(0.12, 0.12, 0.12, 0.3)));
        g.fillRect(rect);
        g.restoreState();
    }

private:
    Material material_;
};

class MaterialData final : public NodeData {
public:
    const void* kind() const override { return kindTag<MaterialData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Material material = Material::Regular;
};

class MaterialElement final : public Element {
public:
    std::shared_ptr<View> ownView() const override { return view_; }

private:
    // The material is fixed when the view is constructed, so a changed material needs a new view.
    // The old one is taken out of its superview and viewsChanged reports that the set of views is
    // different. With an unchanged material the view is kept across updates.
    void apply(const Node& node) override {
        auto material = dataOf<MaterialData>(node).material;
        if (!view_ || material != material_) {
            if (view_) {
                view_->removeFromSuperview();
                viewsChanged();
            }
            view_ = std::make_shared<MaterialView>(material);
            material_ = material;
        }
    }
    // A material has no size of its own and takes what it is offered, with 0 for a missing
    // dimension: a proposal of width 320 and no height gives 320 by 0. Behind some content it is
    // offered both dimensions and so fills the whole area.
    Size sizeFor(const Proposal& proposal) override { return {proposal.width.value_or(0), proposal.height.value_or(0)}; }
    std::shared_ptr<MaterialView> view_;
    Material material_ = Material::Regular;
};

std::unique_ptr<Element> MaterialData::makeElement() const { return std::make_unique<MaterialElement>(); }

// ---- Backgrounds: a node behind the content, sized to it (and into the safe area on the edges asked).

class BackgroundData final : public NodeData {
public:
    const void* kind() const override { return kindTag<BackgroundData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    Node background;
    Alignment alignment;
    Edges ignoring;
};

// Places two children where only the content decides the size. Index 0 is the background and index
// 1 the content, and every method here relies on that order.
class BackgroundElement final : public Element {
    // children_: the background, then the content (the background's views go below).
    void apply(const Node& node) override {
        const auto& data = dataOf<BackgroundData>(node);
        children_.resize(2);
        alignment_ = data.alignment;
        ignoring_ = data.ignoring;
        reconcileOne(children_[0], data.background, context_);
        reconcileOne(children_[1], data.content, context_);
    }
    // The background is not asked, so a large one never makes the content's layout grow.
    Size sizeFor(const Proposal& proposal) override { return children_[1]->measure(proposal); }
    // The content gets rect unchanged. The background is measured against rect extended into the
    // safe area on the edges in ignoring_, then aligned in that area by the size it chose. With
    // content of 100 by 40 and no extension, a background that answers 20 by 20 stays that small
    // and alignment_ decides where it sits, while a material answers 100 by 40 and covers
    // everything.
    void place(const Rect& rect, const Placement& placement) override {
        Element::place(rect, placement);
        children_[1]->place(rect, placement);
        Rect behind = extendedIntoSafeArea(rect, placement, ignoring_);
        Size size = children_[0]->measure({behind.width(), behind.height()});
        children_[0]->place(aligned(size, behind, alignment_), placement);
    }
    Alignment alignment_;
    Edges ignoring_;
};

std::unique_ptr<Element> BackgroundData::makeElement() const { return std::make_unique<BackgroundElement>(); }

// ---- Effects on a view of their own holding the content's views.

class BlurPassView final : public View {
public:
    BlurPassView() { setUserInteractionEnabled(false); }
    std::string_view className() const override { return "View"; }
    double radius = 0;
    // Blurs what the content drew before it, inside the effect's group.
    void draw(GraphicsContext& g, const Rect& rect) override {
        // A radius of 0 or less skips the pass, so the content shows as drawn.
        if (radius > 0) ui_detail::blurBackdrop(g, rect, radius);
    }
};

// One data type carries all the effects. The meaning of amount depends on the kind: alpha for
// Opacity, degrees for Rotation, a factor for Scale and a radius for Blur. Clip and Mask are given
// 0 and use shape and mask instead.
class EffectData final : public NodeData {
public:
    enum class Kind { Opacity, Rotation, Scale, Clip, Blur, Mask };
    const void* kind() const override { return kindTag<EffectData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    Kind effect = Kind::Opacity;
    double amount = 0;
    std::optional<Shape> shape;
    Node mask;
};

// Keeps the content's views in a container, view_, and puts the effect on that container, so the
// content's own alpha, transform and layer mask are left alone. apply sets what does not depend on
// size; place does the rest once the rectangle is known.
class EffectElement final : public SingleChildElement {
public:
    std::shared_ptr<View> ownView() const override { return view_; }
    void unmount() override {
        // The mask's element is held in a member of its own beside the content child, so it has to
        // be unmounted here for its subtree to end with this one.
        if (maskElement_) maskElement_->unmount();
        SingleChildElement::unmount();
    }

private:
    void apply(const Node& node) override {
        const auto& data = dataOf<EffectData>(node);
        if (!view_) view_ = std::make_shared<NodeContainerView>();
        effect_ = data.effect;
        amount_ = data.amount;
        shape_ = data.shape;
        takeChild(data.content, context_);
        switch (effect_) {
            case EffectData::Kind::Opacity:
                // The comparison keeps an update that brings the same alpha from starting an
                // animation. The same holds for the transform below.
                if (view_->alpha() != amount_) animateChange([&] { view_->setAlpha(amount_); });
                break;
            case EffectData::Kind::Rotation:
            case EffectData::Kind::Scale: {
                // Rotation arrives in degrees and the transform takes radians: 90 becomes 90 * pi
                // / 180, about 1.571. Scale uses the one factor for both axes.
                AffineTransform transform = effect_ == EffectData::Kind::Rotation
                                                ? AffineTransform::makeRotation(amount_ * M_PI / 180)
                                                : AffineTransform::makeScale(amount_, amount_);
                if (!(view_->transform() == transform)) animateChange([&] { view_->setTransform(transform); });
                break;
            }
            case EffectData::Kind::Clip:
                // The clip path depends on the final size, so it is built in place.
                break;
            case EffectData::Kind::Blur:
                // The content draws into a group of its own (an opacity below 1) for the pass to blur.
                if (!blurPass_) {
                    blurPass_ = std::make_shared<BlurPassView>();
                    view_->setAlpha(0.999);
                }
                blurPass_->radius = amount_;
                break;
            case EffectData::Kind::Mask: {
                if (!maskView_) {
                    maskView_ = std::make_shared<NodeContainerView>();
                    view_->setMaskView(maskView_);
                }
                Context maskContext = context_;
                if (!maskElement_) {
                    maskElement_ = makeFor(data.mask);
                    maskElement_->update(this, data.mask, maskContext);
                } else {
                    auto& slot = maskElement_;
                    // An element can only take a node of the kind it was made for, since its apply
                    // reads the node's data as that type. When the mask's kind differs, the old
                    // element is unmounted before the new one replaces it; otherwise the element
                    // is updated and keeps its state.
                    if (slot->node().data()->kind() != data.mask.data()->kind()) {
                        slot->unmount();
                        slot = makeFor(data.mask);
                    }
                    slot->update(this, data.mask, maskContext);
                }
                break;
            }
        }
    }
    // The pass blurs what was drawn before it, so it must be the last subview. It is brought to
    // the front after each sync because the content's views may have been added or reordered. The
    // mask's views go into maskView_ and are tracked by maskManaged_, apart from the content's.
    void syncChildViews() override {
        SingleChildElement::syncChildViews();
        if (blurPass_) {
            if (blurPass_->superview().get() != view_.get()) view_->addSubview(blurPass_);
            else view_->bringSubviewToFront(blurPass_);
        }
        if (maskElement_ && maskView_) {
            std::vector<std::shared_ptr<View>> views;
            maskElement_->collectViews(views);
            syncSubviews(*maskView_, views, maskManaged_);
        }
    }
    void place(const Rect& rect, const Placement& placement) override {
        SingleChildElement::place(rect, placement);
        // Everything inside view_ uses its own coordinates, so the origin is 0, 0 whatever the
        // position of rect.
        Rect local{0, 0, rect.width(), rect.height()};
        if (blurPass_) {
            // Wide enough for what the blur spreads.
            double reach = amount_ * 3;
            blurPass_->setFrame(local.insetBy(-reach, -reach));
        }
        if (effect_ == EffectData::Kind::Clip && shape_) {
            // The shape layer is made once and reused; its path is computed again at each
            // placement to follow the size. The fill is opaque black because a layer mask works by
            // its alpha: content shows where the path is filled.
            auto mask = std::dynamic_pointer_cast<ShapeLayer>(view_->layer()->mask());
            if (!mask) {
                mask = std::make_shared<ShapeLayer>();
                view_->layer()->setMask(mask);
            }
            mask->setBounds(local);
            mask->setPosition(local.center());
            mask->path = shape_->path(local);
            mask->fillColor = Color::black();
        }
        if (maskElement_ && maskView_) {
            maskView_->setFrame(local);
            Size size = maskElement_->measure({local.width(), local.height()});
            maskElement_->place(aligned(size, local, {}), inside(rect, placement));
            // Placing can evaluate nodes that depend on the given size, so the mask's views are
            // collected once more after it.
            syncChildViews();
        }
    }
    std::shared_ptr<NodeContainerView> view_;
    std::shared_ptr<BlurPassView> blurPass_;
    std::shared_ptr<NodeContainerView> maskView_;
    std::unique_ptr<Element> maskElement_;
    std::vector<std::weak_ptr<View>> maskManaged_;
    EffectData::Kind effect_ = EffectData::Kind::Opacity;
    double amount_ = 1;
    std::optional<Shape> shape_;
};

std::unique_ptr<Element> EffectData::makeElement() const { return std::make_unique<EffectElement>(); }

// Shared by the effect modifiers of Node. The content is not set on the data here but handed to
// wrap along with it.
Node effect(const Node& content, EffectData::Kind kind, double amount, std::optional<Shape> shape = std::nullopt,
            Node mask = Node()) {
    auto data = std::make_shared<EffectData>();
    data->effect = kind;
    data->amount = amount;
    data->shape = std::move(shape);
    data->mask = std::move(mask);
    return wrap(content, std::move(data));
}

// ---- Accessibility: on the first view of the content (a view of its own when there is none).

class AccessibilityData final : public NodeData {
public:
    const void* kind() const override { return kindTag<AccessibilityData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    std::optional<std::string> label;
    std::optional<bool> hidden;
    std::optional<std::vector<std::string>> inputLabels;
    std::optional<std::uint64_t> addedTraits;
};

class AccessibilityElement final : public SingleChildElement {
public:
    std::shared_ptr<View> ownView() const override { return view_; }

private:
    // The content is updated first because its views are searched for the target. If it has none,
    // a container is made and viewsChanged reports it. Once that container exists it stays the
    // target, and the content's views are no longer searched.
    void apply(const Node& node) override {
        const auto& data = dataOf<AccessibilityData>(node);
        takeChild(data.content, context_);
        std::vector<std::shared_ptr<View>> views;
        if (!view_) child()->collectViews(views);
        if (views.empty() && !view_) {
            view_ = std::make_shared<NodeContainerView>();
            viewsChanged();
        }
        std::shared_ptr<View> target = view_ ? std::shared_ptr<View>(view_) : views.front();
        // The container is a plain view, so it has to be made an accessibility element for its
        // label to count.
        if (view_ && data.label) target->setIsAccessibilityElement(true);
        if (data.label) target->setAccessibilityLabel(data.label);
        if (data.hidden) target->setAccessibilityElementsHidden(*data.hidden);
        if (data.inputLabels) target->setAccessibilityUserInputLabels(*data.inputLabels);
        if (data.addedTraits) {
            // Only the bits this modifier added last time go; the view's own stay.
            const std::uint64_t own = target->Object::accessibilityTraits() & ~added_;
            target->setAccessibilityTraits(own | *data.addedTraits);
            added_ = *data.addedTraits;
        }
    }
    std::shared_ptr<NodeContainerView> view_;
    std::uint64_t added_ = 0;
};

std::unique_ptr<Element> AccessibilityData::makeElement() const { return std::make_unique<AccessibilityElement>(); }

// fill runs before this returns, so callers may capture their arguments by reference and move from
// them.
Node accessibility(const Node& content, const std::function<void(AccessibilityData&)>& fill) {
    auto data = std::make_shared<AccessibilityData>();
    fill(*data);
    return wrap(content, std::move(data));
}

}  // namespace

// ---- Content shapes: a pass-through the button above reads.

std::unique_ptr<Element> ContentShapeData::makeElement() const { return std::make_unique<ContentShapeElement>(); }

// Only keeps the shape and passes the content on; nothing is drawn or clipped here.
void ContentShapeElement::apply(const Node& node) {
    const auto& data = dataOf<ContentShapeData>(node);
    shape_ = data.shape;
    takeChild(data.content, context_);
}

}  // namespace detail

Node Node::background(Color color, Edges ignoringSafeArea) const {
    auto data = std::make_shared<detail::BackgroundData>();
    data->background = Fill(color);
    data->ignoring = ignoringSafeArea;
    return detail::wrap(*this, std::move(data));
}

// The material becomes a node of its own and goes through the same background element as a color
// or any other node.
Node Node::background(Material material, Edges ignoringSafeArea) const {
    auto materialData = std::make_shared<detail::MaterialData>();
    materialData->material = material;
    auto data = std::make_shared<detail::BackgroundData>();
    data->background = Node(std::move(materialData));
    data->ignoring = ignoringSafeArea;
    return detail::wrap(*this, std::move(data));
}

Node Node::background(const Node& node, Alignment alignment) const {
    auto data = std::make_shared<detail::BackgroundData>();
    data->background = node;
    data->alignment = alignment;
    return detail::wrap(*this, std::move(data));
}

// Each call wraps the node once more, so the order of calls is the order of nesting:
// opacity(0.5).rotation(90) rotates a container that holds the faded one.
Node Node::opacity(double opacity) const { return detail::effect(*this, detail::EffectData::Kind::Opacity, opacity); }
Node Node::rotation(double degrees) const { return detail::effect(*this, detail::EffectData::Kind::Rotation, degrees); }
Node Node::scaleEffect(double scale) const { return detail::effect(*this, detail::EffectData::Kind::Scale, scale); }
Node Node::clipShape(const Shape& shape) const { return detail::effect(*this, detail::EffectData::Kind::Clip, 0, shape); }
Node Node::blur(double radius) const { return detail::effect(*this, detail::EffectData::Kind::Blur, radius); }
Node Node::mask(const Node& mask) const { return detail::effect(*this, detail::EffectData::Kind::Mask, 0, std::nullopt, mask); }

Node Node::contentShape(const Shape& shape) const {
    auto data = std::make_shared<detail::ContentShapeData>();
    data->shape = shape;
    return detail::wrap(*this, std::move(data));
}

Node Node::accessibilityLabel(std::string label) const {
    return detail::accessibility(*this, [&](detail::AccessibilityData& d) { d.label = std::move(label); });
}

Node Node::accessibilityHidden(bool hidden) const {
    return detail::accessibility(*this, [&](detail::AccessibilityData& d) { d.hidden = hidden; });
}

Node Node::accessibilityInputLabels(std::vector<std::string> labels) const {
    return detail::accessibility(*this, [&](detail::AccessibilityData& d) { d.inputLabels = std::move(labels); });
}

Node Node::accessibilityAddTraits(std::uint64_t traits) const {
    return detail::accessibility(*this, [&](detail::AccessibilityData& d) { d.addedTraits = traits; });
}

}  // namespace platform::declarative
