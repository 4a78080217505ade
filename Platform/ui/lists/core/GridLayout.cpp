/*
 * Supplies the defaults a layout falls back on and its link to the list that hosts it. The element
 * queries answer nothing until a subclass overrides them, while the helpers for counts, bounds,
 * traits, insets and measured sizes forward to host_, or answer zero or empty without one.
 * ListBase sets host_ and clears the invalid mark when it prepares, so invalidateLayout only
 * raises a mark and asks for a pass.
 */
#include "Platform/ui/lists/core/GridLayout.hpp"

#include "Platform/ui/lists/core/ListBase.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"

namespace platform {

GridLayout::GridLayout() {
}

GridLayout::~GridLayout() = default;

GridView* GridLayout::collectionView() const { return dynamic_cast<GridView*>(host_); }

std::vector<std::shared_ptr<LayoutAttributes>> GridLayout::layoutAttributesForElementsInRect(const Rect&) { return {}; }

std::shared_ptr<LayoutAttributes> GridLayout::layoutAttributesForItem(const IndexPath&) { return nullptr; }

std::shared_ptr<LayoutAttributes> GridLayout::layoutAttributesForSupplementaryView(const std::string&, const IndexPath&) {
    return nullptr;
}

std::shared_ptr<LayoutAttributes> GridLayout::layoutAttributesForDecorationView(const std::string&, const IndexPath&) {
    return nullptr;
}

bool GridLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) {
    // Compares sizes only, so plain scrolling, which moves just the origin of the bounds, does not
    // prepare the layout again.
    return host_ && newBounds.size != host_->lastBounds_.size;
}

void GridLayout::invalidateLayout() {
    // Inside prepareLayout the mark waits for the pass of the next turn (ListBase::prepareIfNeeded
    // asks for it), so the pass never recurses.
    if (preparing_) {
        invalidNextTurn_ = true;
        return;
    }
    invalid_ = true;
    if (host_) host_->setNeedsLayout();
}

void GridLayout::registerDecorationView(DecorationFactory factory, std::string kind) {
    // Registering a kind again replaces its factory.
    decorations_[std::move(kind)] = std::move(factory);
}

std::shared_ptr<ReusableView> GridLayout::makeDecorationView(const std::string& kind) const {
    auto it = decorations_.find(kind);
    // An empty factory counts as not registered, since calling an empty std::function throws.
    if (it == decorations_.end() || !it->second) return nullptr;
    return it->second();
}

std::shared_ptr<LayoutAttributes> GridLayout::makeAttributes(ElementCategory category, std::string kind, IndexPath path) const {
    // The first call returns the factory function and the second runs it, so a subclass's own
    // attributes type is made here.
    auto attributes = layoutAttributesClass()();
    attributes->setElement(category, std::move(kind));
    attributes->setIndexPath(path);
    return attributes;
}

std::size_t GridLayout::sectionCount() const { return host_ ? host_->numberOfSections() : 0; }
std::size_t GridLayout::itemCount(std::size_t section) const { return host_ ? host_->numberOfItems(section) : 0; }
Rect GridLayout::hostBounds() const { return host_ ? host_->bounds() : Rect{}; }
TraitCollection GridLayout::hostTraits() const { return host_ ? host_->traitCollection() : TraitCollection{}; }
EdgeInsets GridLayout::hostInsets() const { return host_ ? host_->adjustedContentInset() : EdgeInsets{}; }

double GridLayout::orthogonalOffset(std::size_t section) const { return host_ ? host_->orthogonalOffset(section) : 0; }

std::optional<Size> GridLayout::measuredSize(ElementCategory category, const std::string& kind, const IndexPath& path) const {
    return host_ ? host_->measuredSize(category, kind, path) : std::nullopt;
}

}  // namespace platform
