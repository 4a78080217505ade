#pragma once
// The layout object of a grid (a list's rows use one of their own): it places every element. A
// pass runs prepareLayout once after the layout was invalidated, then answers the content size and
// the attributes of the elements in a rect, of an item, a supplementary view and a decoration.
// Subclasses override those and may amend what the base answers.
//
// invalidateLayout marks the layout; the next layout pass of its grid prepares it again, at most
// one pass per turn. Invalidating inside prepareLayout (a configure step the layout runs there)
// marks the pass of the next turn and never recurses. When a drag ends, the grid asks
// targetContentOffsetForProposedContentOffset for where to come to rest before its delegate's
// will-end-dragging sees the target. Decoration views are made by the layout from the class
// registered for their kind. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/Object.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "Platform/ui/lists/core/SwipeAction.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {

class GridView;
class ListBase;
class ReusableView;

class GridLayout : public Object, public OutletHolder {
public:
    using DecorationFactory = std::function<std::shared_ptr<ReusableView>()>;

    GridLayout();
    ~GridLayout() override;
    std::string_view className() const override { return "GridLayout"; }

    // The grid the layout is installed on (none before, and for a list's own layout).
    GridView* collectionView() const;

    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() { return {}; }
    virtual std::vector<std::shared_ptr<LayoutAttributes>> layoutAttributesForElementsInRect(const Rect& rect);
    virtual std::shared_ptr<LayoutAttributes> layoutAttributesForItem(const IndexPath& path);
    virtual std::shared_ptr<LayoutAttributes> layoutAttributesForSupplementaryView(const std::string& kind,
                                                                                  const IndexPath& path);
    virtual std::shared_ptr<LayoutAttributes> layoutAttributesForDecorationView(const std::string& kind,
                                                                               const IndexPath& path);
    // By default, when the size of the bounds changes.
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds);
    // Velocity in points per millisecond, as the scroll view's delegate hears it.
    virtual Point targetContentOffsetForProposedContentOffset(Point proposed, Point /*velocity*/) { return proposed; }

    // A change of the grid's bounds size inside an animation block (a rotation): the layout hears
    // the old bounds before it prepares again, is asked where to rest once it has (the grid keeps
    // its offset when that is the answer), and hears when every element has its new place. Items
    // that come into view in that change start from the appearing attributes and animate to
    // their place; those that leave it animate to the disappearing ones, then go back to their
    // pool (none: placed at once, and recycled at once).
    virtual void prepareForAnimatedBoundsChange(const Rect& /*oldBounds*/) {}
    virtual Point targetContentOffsetForProposedContentOffset(Point proposed) { return proposed; }
    virtual void finalizeAnimatedBoundsChange() {}
    virtual std::shared_ptr<LayoutAttributes> initialLayoutAttributesForAppearingItemAtIndexPath(const IndexPath&) {
        return nullptr;
    }
    virtual std::shared_ptr<LayoutAttributes> finalLayoutAttributesForDisappearingItemAtIndexPath(const IndexPath&) {
        return nullptr;
    }
    // The class of the attributes the layout makes (makeAttributes).
    virtual LayoutAttributesClass layoutAttributesClass() const { return &LayoutAttributes::make<LayoutAttributes>; }

    // Sections whose cells scroll sideways in a scroll view of their own: the band the view fills
    // (content coordinates) and the width of what it scrolls. Their cells' attributes are in the
    // grid's content coordinates with the band's offset applied (orthogonalOffset).
    struct OrthogonalBand {
        std::size_t section;
        Rect frame;
        double contentWidth;
        // Offsets a deceleration comes to rest at (empty: anywhere).
        std::vector<double> restingOffsets = {};
    };
    virtual std::vector<OrthogonalBand> orthogonalBands() const { return {}; }

    // The background the layout gives its grid (a list's by its appearance); none: the grid's
    // own.
    virtual std::optional<Color> gridBackgroundColor() const { return std::nullopt; }

    // The swipe actions of an item (a list section's providers); none by default.
    virtual std::shared_ptr<SwipeActionsConfiguration> swipeActionsForItem(const IndexPath&, SwipeEdge) { return nullptr; }

    void invalidateLayout();
    bool needsPreparing() const { return invalid_; }

    void registerDecorationView(DecorationFactory factory, std::string kind);
    template <class T>
    void registerDecorationView(std::string kind) {
        registerDecorationView([] { return std::make_shared<T>(); }, std::move(kind));
    }
    // Nothing for a kind not registered.
    std::shared_ptr<ReusableView> makeDecorationView(const std::string& kind) const;

protected:
    // Attributes of layoutAttributesClass for an element.
    std::shared_ptr<LayoutAttributes> makeAttributes(ElementCategory category, std::string kind, IndexPath path) const;
    // What the list shows and where: counts, bounds, and the sizes measured for self-sizing
    // elements (none until measured).
    std::size_t sectionCount() const;
    std::size_t itemCount(std::size_t section) const;
    Rect hostBounds() const;
    TraitCollection hostTraits() const;
    EdgeInsets hostInsets() const;
    std::optional<Size> measuredSize(ElementCategory category, const std::string& kind, const IndexPath& path) const;
    // How far an orthogonal section's own scroll view is scrolled.
    double orthogonalOffset(std::size_t section) const;
    ListBase* host() const { return host_; }

private:
    friend class ListBase;
    friend class GridView;
    friend class ListView;
    ListBase* host_ = nullptr;
    bool invalid_ = true;
    bool preparing_ = false;
    // Invalidated inside prepareLayout: the next turn's pass prepares it again.
    bool invalidNextTurn_ = false;
    std::map<std::string, DecorationFactory, std::less<>> decorations_;
};

}  // namespace platform
