#pragma once
// What a list (rows in sections) and a grid (items placed by a layout object) share: a scroll view
// that realises only the elements meeting its visible rect plus one screen of margin on each side,
// asks its data source only for those, pools the views that leave (hidden, by reuse identifier)
// and hands them out again after prepareForReuse; measures self-sizing elements once per
// identity; applies checked batches of changes with their animations; tracks touches for
// highlight, selection and swipe actions; and holds a background view and a refresh control.
//
// The order of one layout pass: the layout is prepared when invalid (or when it asks to be for the
// new bounds); the elements in the rect are realised (data source) and self-sizing ones not yet
// measured are measured; when a measurement differs from the estimate the layout is prepared
// again and the offset moves by how much the first visible element moved, so what shows stays put;
// then attributes are applied, elements that left go back to their pools, and cells that now meet
// the visible bounds hear will-display once per appearance. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/core/ObservationToken.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/lists/core/BatchUpdate.hpp"
#include "Platform/ui/lists/core/ItemKey.hpp"
#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "Platform/ui/lists/core/SwipeAction.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {

class GridLayout;
class PanGesture;
class RefreshControl;
class ReusableView;
class SwipeActionsView;

// Where a scrolled-to element ends up; a vertical and a horizontal position combine.
namespace ScrollPosition {
inline constexpr unsigned None = 0;
inline constexpr unsigned Top = 1 << 0;
inline constexpr unsigned CenteredVertically = 1 << 1;
inline constexpr unsigned Bottom = 1 << 2;
inline constexpr unsigned Left = 1 << 3;
inline constexpr unsigned CenteredHorizontally = 1 << 4;
inline constexpr unsigned Right = 1 << 5;
}  // namespace ScrollPosition

// An outlet holder too: a list subclass from an interface file hears awakeFromNib.
class ListBase : public ScrollView, public OutletHolder {
public:
    using ViewFactory = std::function<std::shared_ptr<ReusableView>()>;
    // How far a touch may move before it stops highlighting (and starts nothing).
    static constexpr double TouchSlop = 10;
    // Batch animations.
    static constexpr double UpdateDuration = 0.3;

    ~ListBase() override;

    // What the list shows (not what the data source would answer now).
    std::size_t numberOfSections() const { return counts_.size(); }
    std::size_t numberOfItems(std::size_t section) const;
    // Everything asked again; what was measured for item identities stays.
    void reloadData();

    // Fills the bounds behind the elements and does not scroll.
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Above the content; the list holds its top inset while it refreshes.
    std::shared_ptr<RefreshControl> refreshControl() const { return refresh_; }
    void setRefreshControl(std::shared_ptr<RefreshControl> control);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultiple_ = allows; }
    bool isEditing() const { return editing_; }
    // Shows the editing controls and closes an open swipe.
    virtual void setEditing(bool editing, bool animated);

    // The open swipe (at most one), and closing it.
    std::optional<IndexPath> swipedIndexPath() const;
    std::optional<SwipeEdge> swipedEdge() const;
    void closeSwipe(bool animated = true);
    // Opens a row's actions for the edge as a completed swipe would (a list's delete circle asks
    // this); nothing when the row has none there.
    void revealSwipeActions(const IndexPath& path, SwipeEdge edge, bool animated);
    // The buttons of the open swipe, edge inwards (driver and tests).
    std::vector<std::shared_ptr<View>> swipeButtons() const;

    // One batch as a whole (a diffable data source's difference), animated or not; checked like
    // any other. The completion runs once, after it shows.
    [[nodiscard]] std::optional<Error> performBatch(const BatchUpdate& update, bool animated,
                                                    std::function<void(bool finished)> completion = {});
    // The realised cells at the paths go back to the data source, which gets the same cell when
    // it dequeues (no pool, no prepareForReuse); their measured sizes are forgotten.
    void reconfigureItems(const std::vector<IndexPath>& paths);
    // Drops the measurements of the identities given (reloaded, reconfigured items).
    void forgetMeasurements(const std::vector<ItemKey>& identities);

    // The identity under which an item's measured size is kept (a diffable data source answers
    // its item identifier); without one, or when it answers none, the index path.
    using IdentityProvider = std::function<std::optional<ItemKey>(const IndexPath&)>;
    void setIdentityProvider(IdentityProvider provider) { identityProvider_ = std::move(provider); }

    // What a layout measured a self-sizing element at, kept per identity.
    std::optional<Size> measuredSize(ElementCategory category, const std::string& kind, const IndexPath& path) const;
    // Forgets what was measured (a text size change does it too).
    void invalidateMeasurements();

    void layoutSubviews() override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    void didMoveToWindow() override;
    void didMoveToSuperview() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    explicit ListBase(Rect frame);

    // The layout that places the elements.
    virtual GridLayout& activeLayout() = 0;
    // The data source, asked only for realised elements.
    virtual std::size_t sourceSectionCount() = 0;
    virtual std::size_t sourceItemCount(std::size_t section) = 0;
    virtual std::shared_ptr<ReusableView> sourceCell(const IndexPath& path) = 0;
    virtual std::shared_ptr<ReusableView> sourceSupplementary(const std::string& kind, const IndexPath& path) = 0;
    // The identity whose measured size a self-sizing item keeps (an item identifier); none: the path.
    std::optional<ItemKey> itemIdentity(const IndexPath& path) const {
        return identityProvider_ ? identityProvider_(path) : std::nullopt;
    }
    // Before a cell (or supplementary view) shows, each time it comes into the visible bounds.
    virtual void elementWillDisplay(ReusableView&, ElementCategory, const std::string& /*kind*/, const IndexPath&) {}
    // A realised element got its place: a list sets separators and editing controls here.
    virtual void elementPlaced(ReusableView&, const LayoutAttributes&) {}
    // After every pass: what does not scroll with the content (headers, index strips).
    virtual void layoutChrome() {}
    // After a reload or a batch changed what the list shows (index titles are asked again).
    virtual void contentDidChange() {}

    // Selection, as touches and code make it.
    virtual bool shouldHighlight(const IndexPath&) { return true; }
    // Another path, or none to refuse.
    virtual std::optional<IndexPath> willSelect(const IndexPath& path) { return path; }
    virtual std::optional<IndexPath> willDeselect(const IndexPath& path) { return path; }
    virtual void didSelect(const IndexPath&) {}
    virtual void didDeselect(const IndexPath&) {}
    // A tap on an element that is not selectable in the usual way (an outline header): true when
    // it handled the tap.
    virtual bool handleTap(const IndexPath&) { return false; }
    // Whether the current mode selects several at a time.
    virtual bool selectsMultiple() const { return allowsMultiple_; }
    virtual bool selectsAtAll() const { return allowsSelection_; }

    // Whether a drag starting at the point (the list's coordinates) belongs to a view of the
    // list's own rather than to scrolling.
    virtual bool keepsDragAt(Point) const { return false; }

    // The swipe actions of an item's edge (none: no swipe there).
    virtual std::shared_ptr<SwipeActionsConfiguration> swipeActions(const IndexPath&, SwipeEdge) { return nullptr; }

    // Registration and dequeuing: a factory or an interface file per identifier. Dequeuing an
    // identifier never registered is a programming error.
    void registerFactory(ElementCategory category, const std::string& kind, const std::string& identifier,
                         ViewFactory factory);
    void registerResource(ElementCategory category, const std::string& kind, const std::string& identifier,
                          std::string layoutName);
    std::shared_ptr<ReusableView> dequeue(ElementCategory category, const std::string& kind, const std::string& identifier,
                                          const IndexPath& path);
    // A pooled view, else a new one when the identifier is registered, else none (no misuse: the
    // caller makes its own).
    std::shared_ptr<ReusableView> dequeueIfAvailable(ElementCategory category, const std::string& kind,
                                                     const std::string& identifier);

    // Realised elements.
    std::shared_ptr<ReusableView> realisedView(ElementCategory category, const std::string& kind, const IndexPath& path) const;
    // Cells meeting the visible bounds, in path order.
    std::vector<std::pair<IndexPath, std::shared_ptr<ReusableView>>> visibleCellViews() const;
    // Every realised element (margin ones too), cells first in path order.
    std::vector<std::shared_ptr<ReusableView>> realisedViews() const;
    // The cell whose frame holds the point (content coordinates).
    std::optional<IndexPath> itemAtPoint(Point point);
    std::shared_ptr<LayoutAttributes> itemAttributes(const IndexPath& path);

    // Selection in code: no delegate calls.
    const std::vector<IndexPath>& selectedPaths() const { return selected_; }
    void selectPath(const IndexPath& path, bool animated, unsigned scrollPosition);
    void deselectPath(const IndexPath& path, bool animated);
    // Scrolls so the item stands at the position, measuring what lands in view first.
    void scrollToPath(const IndexPath& path, unsigned position, bool animated);
    Point offsetShowing(const Rect& frame, unsigned position);

    // Batches: nested begin/end, the outermost end applies. A failing batch logs one line,
    // animates nothing and leaves the list reloaded in full.
    void beginBatch();
    [[nodiscard]] std::optional<Error> endBatch(std::function<void(bool finished)> completion = {});
    bool inBatch() const { return batchDepth_ > 0; }
    BatchUpdate& openBatch() { return pending_; }
    // One change outside a batch applies at once.
    [[nodiscard]] std::optional<Error> applyOne(const std::function<void(BatchUpdate&)>& change);
    // Whether batches animate: only in a window.
    bool animatesUpdates() const;
    void setNextBatchAnimated(bool animated) { nextBatchAnimated_ = animated; }

    // Lays out now (the end of a turn would).
    void realiseNow();
    void invalidateListLayout();
    bool isRealising() const { return realising_; }
    // Subviews that stay above the elements (index strip, refresh control): the list keeps its
    // elements below them.
    void addChrome(const std::shared_ptr<View>& view);

    Point adjustedDecelerationTarget(Point proposed, Point velocity) override;

public:
    // The scroll view an orthogonal section's cells scroll in (none for other sections).
    std::shared_ptr<ScrollView> orthogonalScrollView(std::size_t section) const;

private:
    friend class GridLayout;
    friend class SwipeActionsView;
    friend class SwipePanDelegate;
    struct ElementKey {
        ElementCategory category;
        std::string kind;
        IndexPath path;
        bool operator==(const ElementKey&) const = default;
    };
    struct ElementKeyHash {
        std::size_t operator()(const ElementKey& k) const noexcept;
    };
    struct Realised {
        std::shared_ptr<ReusableView> view;
        std::shared_ptr<LayoutAttributes> attributes;
        bool displayed = false;
    };
    struct MeasureKey {
        ElementCategory category;
        std::string kind;
        ItemKey item;
        IndexPath path;
        bool operator==(const MeasureKey&) const = default;
    };
    struct MeasureKeyHash {
        std::size_t operator()(const MeasureKey& k) const noexcept;
    };
    struct Registration {
        ViewFactory factory;
        std::string layoutName;
    };
    struct Leaving {
        std::shared_ptr<ReusableView> view;
        std::uint64_t generation;
    };
    struct BatchScope;
    struct Shelf {
        std::shared_ptr<ScrollView> view;
        ObservationToken token;
        Rect band;
    };

    static std::string poolKey(ElementCategory category, const std::string& kind, const std::string& identifier);
    MeasureKey measureKey(ElementCategory category, const std::string& kind, const IndexPath& path) const;
    void reloadCounts();
    void recycle(const std::shared_ptr<ReusableView>& view);
    void recycleAll();
    bool prepareIfNeeded();
    Rect realisationRect() const;
    std::shared_ptr<ReusableView> realise(const LayoutAttributes& attributes);
    bool measure(Realised& element);
    void place(Realised& element, const std::shared_ptr<LayoutAttributes>& attributes, bool fresh);
    void orderElements();
    void updateDisplayed();
    // The topmost cell meeting the visible bounds among the attributes of this pass (the cells
    // realised in it too, not yet placed), and its frame.
    std::optional<std::pair<ElementKey, Rect>> anchor(
        const std::vector<std::pair<ElementKey, std::shared_ptr<LayoutAttributes>>>& wanted) const;
    void shiftForAnchor(const std::optional<std::pair<ElementKey, Rect>>& anchor);
    void failBatch(const Error& error, std::function<void(bool)> completion);
    [[nodiscard]] std::optional<Error> commit(const BatchUpdate& update, std::function<void(bool)> completion);
    void applyPlan(const BatchPlan& plan, bool emptyBatch, bool animated, std::function<void(bool)> completion);
    std::vector<std::pair<std::shared_ptr<ReusableView>, RowAnimation>> remapAfter(const BatchPlan& plan);
    // Where a fresh element enters a running batch animation from (frame, alpha); none: in place.
    std::optional<std::pair<Rect, double>> batchEntrance(const LayoutAttributes& attributes) const;
    void animateLeaving(const std::shared_ptr<ReusableView>& view, RowAnimation animation);
    // In an animated change of the bounds size: where a fresh cell enters from, and a cell that
    // leaves animating to the layout's disappearing attributes (false: it has none).
    std::shared_ptr<LayoutAttributes> boundsEntrance(const LayoutAttributes& attributes);
    bool leaveWithBounds(const IndexPath& path, const std::shared_ptr<ReusableView>& view);
    void layoutOwnViews();
    // Orthogonal sections: their scroll views follow the layout's bands.
    void syncShelves();
    double orthogonalOffset(std::size_t section) const;
    bool inShelfBand(Point point) const;
    // Where an element's view lives (the list, or its section's scroll view) and its frame there.
    View& containerFor(const LayoutAttributes& attributes);
    Rect inContainer(const LayoutAttributes& attributes, const Rect& frame) const;
    void afterScroll();
    ReusableView* cellOwning(const std::shared_ptr<View>& view) const;
    void highlight(const IndexPath& path, bool on);
    void tapSelect(const IndexPath& path);
    void finishLeaving(std::uint64_t generation);
    void setupSwipe();
    std::optional<std::pair<IndexPath, SwipeEdge>> swipeCandidate(class GestureRecognizer& recognizer);
    void swipeChanged();
    void placeSwipeView();
    void openSwipe(const IndexPath& path, SwipeEdge edge, std::shared_ptr<SwipeActionsConfiguration> configuration);
    void settleSwipe(double shift, bool animated);
    void runSwipeAction(std::size_t index);

    IdentityProvider identityProvider_;
    std::vector<std::size_t> counts_;
    bool countsValid_ = false;
    std::unordered_map<ElementKey, Realised, ElementKeyHash> realised_;
    std::vector<Leaving> leaving_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<ReusableView>>> pools_;
    std::unordered_map<std::string, Registration> registrations_;
    std::unordered_map<MeasureKey, Size, MeasureKeyHash> measured_;
    std::unordered_set<std::string> failedMeasures_;
    double measuredWidth_ = -1;
    Rect lastBounds_;
    // The top inset the offset was last kept at (see layoutSubviews).
    double keptInsetTop_ = 0;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<RefreshControl> refresh_;
    std::vector<std::weak_ptr<View>> chrome_;
    std::map<std::size_t, Shelf> shelves_;
    std::map<std::size_t, double> shelfOffsets_;
    std::vector<IndexPath> selected_;
    bool allowsSelection_ = true;
    bool allowsMultiple_ = false;
    bool editing_ = false;
    bool realising_ = false;
    bool orderDirty_ = false;
    int batchDepth_ = 0;
    BatchUpdate pending_;
    bool nextBatchAnimated_ = true;
    BatchScope* batch_ = nullptr;
    std::uint64_t generation_ = 0;
    // The duration of the animated bounds change being realised.
    std::optional<double> boundsAnimation_;
    // Touch tracking.
    std::shared_ptr<ReusableView> reconfiguring_;
    std::optional<IndexPath> touched_;
    Point touchStart_;
    bool touchClosedSwipe_ = false;
    // Swipe.
    std::shared_ptr<PanGesture> swipePan_;
    std::shared_ptr<class SwipePanDelegate> swipeDelegate_;
    std::optional<IndexPath> swipePath_;
    SwipeEdge swipeEdge_ = SwipeEdge::Trailing;
    std::shared_ptr<SwipeActionsConfiguration> swipeConfiguration_;
    std::shared_ptr<SwipeActionsView> swipeView_;
    double swipeStartShift_ = 0;
    bool swipeOpen_ = false;
    bool swipeWaiting_ = false;
};

}  // namespace platform
