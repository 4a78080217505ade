// The lists' realisation: registration and pools, the layout pass, measuring and the offset
// correction. Batches are in ListBaseBatch.cpp, touches and selection in ListBaseTouches.cpp,
// swipes in ListBaseSwipe.cpp.
#include "Platform/ui/lists/core/ListBase.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/gestures/GestureRecognizerDelegate.hpp"
#include "Platform/ui/gestures/PanGesture.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/ViewAnimationContext.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/core/ListMisuse.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"

namespace platform {

namespace {

// Measurements that move the layout, in one pass, before the pass gives up settling.
constexpr int settleRounds = 12;

// Back-to-front rank of elements that share a z-index: decorations lie below cells, and cells
// below supplementary views. orderElements compares it right after the z-index.
int categoryRank(ElementCategory category) {
    switch (category) {
        case ElementCategory::DecorationView: return 0;
        case ElementCategory::Cell: return 1;
        case ElementCategory::SupplementaryView: return 2;
    }
    return 1;
}

const char* categoryName(ElementCategory category) {
    switch (category) {
        case ElementCategory::Cell: return "cell";
        case ElementCategory::SupplementaryView: return "supplementary view";
        case ElementCategory::DecorationView: return "decoration view";
    }
    return "element";
}

// An orthogonal section's scroll view: its pan begins only for a sideways drag, so the list's
// vertical scrolling is the list's.
class ShelfPanDelegate : public GestureRecognizerDelegate {
public:
    // Judges by the translation at the moment the pan would begin: (12, 5) begins, (5, 12) does
    // not, and a tie such as (8, 8) is refused because the comparison is strict. Recognisers other
    // than a pan are let through.
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override {
        auto* pan = dynamic_cast<PanGesture*>(&recognizer);
        if (!pan) return true;
        Point t = pan->translationInView(nullptr);
        return std::fabs(t.x) > std::fabs(t.y);
    }
};

class ShelfScrollView : public ScrollView {
public:
    ShelfScrollView() {
        setShowsHorizontalScrollIndicator(false);
        setContentInsetAdjustmentBehavior(ContentInsetAdjustment::Never);
        setBackgroundColor(Color::clear());
        // Member initialisers run before the constructor's body, so delegate_ already exists here.
        panGestureRecognizer()->setDelegate(delegate_);
    }
    void setRestingOffsets(std::vector<double> offsets) { resting_ = std::move(offsets); }

protected:
    // Rows that rest at group edges come to rest at the nearest one inside the content.
    Point adjustedDecelerationTarget(Point proposed, Point velocity) override {
        if (resting_.empty()) return ScrollView::adjustedDecelerationTarget(proposed, velocity);
        // The floor of 0 keeps the clamp's range valid when the content is narrower than the view.
        double most = std::max(0.0, contentSize().width - bounds().width());
        double best = proposed.x, distance = std::numeric_limits<double>::infinity();
        for (double offset : resting_) {
            // Offsets past the end are pulled in before they are compared. With content 1000 wide
            // in a view 300 wide the most is 700, so a resting offset of 800 counts as 700 and a
            // proposed 690 comes to rest there. Of two equally near offsets the earlier one wins.
            double at = std::clamp(offset, 0.0, most);
            if (std::abs(at - proposed.x) < distance) best = at, distance = std::abs(at - proposed.x);
        }
        return {best, proposed.y};
    }

private:
    std::vector<double> resting_;
    std::shared_ptr<ShelfPanDelegate> delegate_ = std::make_shared<ShelfPanDelegate>();
};

// Turns away NaN and infinity as well as zero and negative sides, so a failed measurement never
// reaches the layout; measure keeps the estimate instead.
bool sizeIsUsable(Size size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}

}  // namespace

std::size_t ListBase::ElementKeyHash::operator()(const ElementKey& k) const noexcept {
    return std::hash<IndexPath>{}(k.path) ^ (std::hash<std::string>{}(k.kind) << 1) ^ (std::size_t(k.category) << 3);
}

std::size_t ListBase::MeasureKeyHash::operator()(const MeasureKey& k) const noexcept {
    // Follows measureKey, which fills either the item or the path: a key with an identity hashes
    // the same wherever its item sits.
    std::size_t h = k.item.empty() ? std::hash<IndexPath>{}(k.path) : k.item.hash();
    return h ^ (std::hash<std::string>{}(k.kind) << 1) ^ (std::size_t(k.category) << 5);
}

ListBase::ListBase(Rect frame) : ScrollView(frame) {}

ListBase::~ListBase() = default;

void ListBase::didMoveToSuperview() {
    ScrollView::didMoveToSuperview();
    setupSwipe();
}

// Counts -----------------------------------------------------------------------------------------

std::size_t ListBase::numberOfItems(std::size_t section) const {
    return section < counts_.size() ? counts_[section] : 0;
}

void ListBase::reloadCounts() {
    // Holds the list alive across the calls to the source, whose code may drop the last other
    // reference. The list must be owned by a shared_ptr, or shared_from_this throws.
    auto self = shared_from_this();
    std::size_t sections = sourceSectionCount();
    // Filled with zeros first, so a source that asks for a count while it is being read finds 0
    // for the sections still to come and not a count of the old data.
    counts_.assign(sections, 0);
    for (std::size_t s = 0; s < sections; ++s) counts_[s] = sourceItemCount(s);
    countsValid_ = true;
}

void ListBase::reloadData() {
    ui_detail::requireMainThread("ListBase::reloadData");
    // What came from the old data is dropped before the new counts are read. No cell is made here:
    // recycleAll empties realised_, and the next layout pass asks the source for the cells again.
    countsValid_ = false;
    recycleAll();
    // Sizes kept by path no longer say anything; those kept by item identity still do.
    std::erase_if(measured_, [](auto& entry) { return entry.first.item.empty(); });
    selected_.clear();
    invalidateListLayout();
    reloadCounts();
    contentDidChange();
}

// Registration and pools -------------------------------------------------------------------------

std::string ListBase::poolKey(ElementCategory category, const std::string& kind, const std::string& identifier) {
    // The separator keeps the parts apart. Without it kind "a" with identifier "bc" and kind "ab"
    // with identifier "c" would share one pool.
    return std::to_string(int(category)) + "\x1f" + kind + "\x1f" + identifier;
}

void ListBase::registerFactory(ElementCategory category, const std::string& kind, const std::string& identifier,
                               ViewFactory factory) {
    ui_detail::requireMainThread("ListBase::register");
    // Replaces an earlier registration under the same key but leaves the pool as it is, so dequeue
    // hands out views already pooled before it turns to the new factory.
    registrations_[poolKey(category, kind, identifier)] = {std::move(factory), {}};
}

void ListBase::registerResource(ElementCategory category, const std::string& kind, const std::string& identifier,
                                std::string layoutName) {
    ui_detail::requireMainThread("ListBase::register");
    // The empty factory is what tells dequeue to load the named layout instead.
    registrations_[poolKey(category, kind, identifier)] = {{}, std::move(layoutName)};
}

std::shared_ptr<ReusableView> ListBase::dequeue(ElementCategory category, const std::string& kind,
                                                const std::string& identifier, const IndexPath& path) {
    ui_detail::requireMainThread("ListBase::dequeue");
    std::string key = poolKey(category, kind, identifier);
    // reconfigureItems sets reconfiguring_ around its call to sourceCell. The pool key must match:
    // a source that now asks for another identifier falls through and gets a different view. The
    // exchange clears the field, so a second dequeue in the same call cannot receive the same cell
    // twice.
    if (reconfiguring_ && category == ElementCategory::Cell && reconfiguring_->poolKey_ == key) {
        // The cell being reconfigured comes back as it is.
        return std::exchange(reconfiguring_, nullptr);
    }
    auto& pool = pools_[key];
    if (!pool.empty()) {
        auto view = pool.back();
        pool.pop_back();
        // Clears what the last use left on the cell. realise sets the selection again from
        // selected_ once the source has handed the cell over.
        if (auto* cell = dynamic_cast<GridCell*>(view.get())) {
            cell->setSelected(false);
            cell->setHighlighted(false);
            cell->setContentShift(0);
        }
        // Set before prepareForReuse, so an override of it already finds the path the view is
        // about to serve.
        view->path_ = path;
        view->prepareForReuse();
        return view;
    }
    auto registration = registrations_.find(key);
    std::shared_ptr<ReusableView> view;
    if (registration == registrations_.end()) {
        ui_detail::listMisuse(std::string("dequeue: no ") + categoryName(category) + " is registered" +
                              (kind.empty() ? "" : " of kind \"" + kind + "\"") + " under the identifier \"" +
                              identifier + "\"");
    } else if (registration->second.factory) {
        view = registration->second.factory();
    } else {
        // The first object in the layout that is a ReusableView is taken, and the rest are
        // ignored.
        for (auto& object : LayoutResource::load(registration->second.layoutName, nullptr))
            if ((view = std::dynamic_pointer_cast<ReusableView>(object))) break;
        if (!view)
            Log::error("ui", "dequeue: the layout \"" + registration->second.layoutName + "\" makes no reusable view");
    }
    // A list goes on with a plain view where the app's is missing (release only).
    if (!view) view = category == ElementCategory::Cell ? std::make_shared<GridCell>() : std::make_shared<ReusableView>();
    view->reuseIdentifier_ = identifier;
    // The key stays on the view, so recycle can find the pool later without being told category,
    // kind or identifier.
    view->poolKey_ = key;
    view->path_ = path;
    return view;
}

std::shared_ptr<ReusableView> ListBase::dequeueIfAvailable(ElementCategory category, const std::string& kind,
                                                           const std::string& identifier) {
    std::string key = poolKey(category, kind, identifier);
    auto pool = pools_.find(key);
    // Looks at both pool and registration first, so an unknown identifier answers null here and
    // does not reach the misuse report in dequeue.
    if ((pool == pools_.end() || pool->second.empty()) && !registrations_.count(key)) return nullptr;
    return dequeue(category, kind, identifier, {});
}

void ListBase::recycle(const std::shared_ptr<ReusableView>& view) {
    if (!view) return;
    // A cell the data source made under an identifier of its own joins that identifier's pool,
    // up to a bound (a source that never dequeues would grow it).
    constexpr std::size_t adoptedPoolBound = 64;
    if (view->poolKey_.empty() && !view->reuseIdentifier_.empty() && dynamic_cast<GridCell*>(view.get()) &&
        pools_[poolKey(ElementCategory::Cell, "", view->reuseIdentifier_)].size() < adoptedPoolBound)
        view->poolKey_ = poolKey(ElementCategory::Cell, "", view->reuseIdentifier_);
    // Without a pool the view leaves the hierarchy, and it is destroyed once nothing else holds
    // it.
    if (view->poolKey_.empty()) {
        view->removeFromSuperview();
        view->path_.reset();
        return;
    }
    // A pooled view is only hidden and keeps its superview. When it is taken again for the same
    // container, realise can skip inserting it.
    view->setHidden(true);
    view->path_.reset();
    if (auto* cell = dynamic_cast<GridCell*>(view.get())) cell->setHighlighted(false);
    auto& pool = pools_[view->poolKey_];
    // A view recycled twice must not enter the pool twice, or two dequeues would hand the same
    // view to two elements.
    if (std::find(pool.begin(), pool.end(), view) == pool.end()) pool.push_back(view);
}

void ListBase::recycleAll() {
    for (auto& [key, element] : realised_) recycle(element.view);
    realised_.clear();
    // Cells that are animating out were already taken from realised_, so they need a loop of their
    // own to get back to their pools.
    for (auto& leaving : leaving_) recycle(leaving.view);
    leaving_.clear();
    if (swipeOpen_ || swipePath_) closeSwipe(false);
}

// Measurements -----------------------------------------------------------------------------------

ListBase::MeasureKey ListBase::measureKey(ElementCategory category, const std::string& kind, const IndexPath& path) const {
    // With an identity the path stays empty, so a size follows its item from row 3 to row 5.
    // Without one the size belongs to the position, and reloadData drops it.
    if (category == ElementCategory::Cell)
        if (auto identity = itemIdentity(path)) return {category, kind, *identity, {}};
    return {category, kind, {}, path};
}

std::optional<Size> ListBase::measuredSize(ElementCategory category, const std::string& kind, const IndexPath& path) const {
    auto it = measured_.find(measureKey(category, kind, path));
    if (it == measured_.end()) return std::nullopt;
    return it->second;
}

void ListBase::invalidateMeasurements() {
    measured_.clear();
    invalidateListLayout();
}

void ListBase::forgetMeasurements(const std::vector<ItemKey>& identities) {
    // Only sizes kept by identity can match. The layout is not invalidated here, unlike in
    // invalidateMeasurements; that is left to the caller.
    for (auto& identity : identities)
        std::erase_if(measured_, [&](auto& entry) { return !entry.first.item.empty() && entry.first.item == identity; });
}

// Measures an element once and caches the result. It returns true only when the size differs from
// the layout's estimate, which tells the caller that the layout has to be prepared again. An
// element already in the cache returns false at once, because the layout can read that size
// through measuredSize; this is what lets the settling loops come to an end.
bool ListBase::measure(Realised& element) {
    auto& a = *element.attributes;
    auto key = measureKey(a.representedElementCategory(), a.representedElementKind(), a.indexPath());
    if (measured_.count(key)) return false;
    Size estimate = a.size();
    Size target;
    float horizontal = 50, vertical = 50;
    switch (a.sizing()) {
        case ElementSizing::Fixed: return false;
        // The side the layout decides is held at the higher priority, 1000. The measured side gets
        // a target of 0 at only 50, so the content decides it.
        case ElementSizing::Height: target = {estimate.width, 0}, horizontal = 1000; break;
        case ElementSizing::Width: target = {0, estimate.height}, vertical = 1000; break;
        case ElementSizing::Both: target = {0, 0}; break;
    }
    auto& view = element.view;
    // The view is laid out at its estimate before it is asked for a size, outside any running
    // animation so the trial frame never animates.
    View::performWithoutAnimation([&] {
        view->setFrame({a.frame().origin, estimate});
        view->layoutIfNeeded();
    });
    Size size = view->systemLayoutSizeFitting(target, horizontal, vertical);
    // The side the layout owns is put back exactly, so a fitting result that strays there cannot
    // count as a change. An estimate of 320 by 44 that fits at 318 by 60 is kept as 320 by 60.
    if (a.sizing() == ElementSizing::Height) size.width = estimate.width;
    if (a.sizing() == ElementSizing::Width) size.height = estimate.height;
    if (!sizeIsUsable(size)) {
        std::string who = std::string(view->className()) + " \"" + view->reuseIdentifier() + "\"";
        // The insert succeeds only the first time, so each class and identifier is logged once and
        // not on every pass.
        if (failedMeasures_.insert(who).second)
            Log::error("ui", "lists: " + who + " at " + a.indexPath().description() +
                                 " cannot be measured (its constraints give no size); it keeps its estimate");
        // Caching the estimate stops the element from being measured again on every pass. The
        // result is false because nothing moves.
        measured_[key] = estimate;
        return false;
    }
    measured_[key] = size;
    return size != estimate;
}

void ListBase::reconfigureItems(const std::vector<IndexPath>& paths) {
    ui_detail::requireMainThread("ListBase::reconfigureItems");
    auto self = shared_from_this();
    for (auto& path : paths) {
        // The new content may need another size, so the old one is forgotten even when the cell is
        // not realised; such a cell gets its new content when it is next asked for.
        measured_.erase(measureKey(ElementCategory::Cell, "", path));
        auto it = realised_.find({ElementCategory::Cell, "", path});
        if (it == realised_.end()) continue;
        reconfiguring_ = it->second.view;
        auto view = sourceCell(path);
        reconfiguring_.reset();
        // The same view coming back means it was updated in place and keeps its position. Only a
        // different view has to be swapped in.
        if (view && view != it->second.view) {
            // The data source made another: it takes the old one's place.
            recycle(it->second.view);
            it->second.view = view;
            view->path_ = path;
            // A view from the pool may still have a superview; then it is only shown here, and the
            // next pass gives it its frame.
            if (view->superview().get() == nullptr && it->second.attributes) {
                View& container = containerFor(*it->second.attributes);
                container.addSubview(view);
                view->setFrame(inContainer(*it->second.attributes, it->second.attributes->frame()));
            }
            view->setHidden(false);
            // Makes updateDisplayed announce the replacement as a newly shown cell.
            it->second.displayed = false;
            orderDirty_ = true;
        }
    }
    invalidateListLayout();
}

// The pass ---------------------------------------------------------------------------------------

void ListBase::invalidateListLayout() {
    activeLayout().invalidateLayout();
    // Asked for here as well, because the layout's own request is skipped when it has no host yet
    // or is being prepared.
    setNeedsLayout();
}

bool ListBase::prepareIfNeeded() {
    auto& layout = activeLayout();
    // A layout new to this list is adopted here and forced to prepare, since whatever it worked
    // out before was not for this list.
    if (layout.host_ != this) {
        layout.host_ = this;
        layout.invalid_ = true;
    }
    if (!layout.invalid_) return false;
    // The mark is cleared before prepareLayout runs, and preparing_ diverts any invalidation made
    // inside it to invalidNextTurn_. The two flags must surround the call in this order, or such
    // an invalidation would be taken for one of this pass.
    layout.invalid_ = false;
    layout.preparing_ = true;
    layout.prepareLayout();
    layout.preparing_ = false;
    if (std::exchange(layout.invalidNextTurn_, false)) {
        // Invalidated while preparing: one pass in the next turn, never one inside this.
        DispatchQueue::main()->async([weak = weak_from_this()] {
            // The weak reference lets the list go away before the next turn. The active layout is
            // asked for again because another may have been set in the meantime.
            auto me = std::static_pointer_cast<ListBase>(weak.lock());
            if (!me) return;
            me->activeLayout().invalid_ = true;
            me->setNeedsLayout();
        });
    }
    setContentSize(layout.collectionViewContentSize());
    // Must follow prepareLayout, which settles the bands, and come before elements are realised,
    // because containerFor looks their shelves up.
    syncShelves();
    return true;
}

// The bounds grown by their own size on every side, so elements exist before they scroll into
// view. Bounds of 300 by 600 at (0, 1000) give x from -300 to 600 and y from 400 to 2200.
Rect ListBase::realisationRect() const {
    Rect b = bounds();
    return {b.minX() - b.width(), b.minY() - b.height(), b.width() * 3, b.height() * 3};
}

void ListBase::layoutSubviews() {
    ScrollView::layoutSubviews();
    // A list resting at its top (or above it) stays at its top when the top inset changes (the
    // bars around it arrived or went), so its first row never starts under a bar. The refresh
    // control's own inset moves the offset as the control decides.
    double top = adjustedContentInset().top - (refresh_ ? refresh_->heldInset() : 0);
    // Half a point of tolerance still counts as resting at the top. With a kept inset of 64 and an
    // offset of -64, a new inset of 100 moves the offset to -100; a list scrolled to 200 stays
    // where it is, and so does one being dragged or slowing down.
    if (top != keptInsetTop_ && !isDragging() && !isDecelerating() && contentOffset().y < -keptInsetTop_ + 0.5)
        setContentOffset({contentOffset().x, -top - (refresh_ ? refresh_->heldInset() : 0)}, false);
    keptInsetTop_ = top;
    realiseNow();
}

// Runs the whole pass: counts, changed bounds, preparing, realising and measuring until the sizes
// settle, then placing, stacking and the will-display calls. The order matters, since each step
// reads what the one before it wrote. layoutSubviews runs it, and itemAtPoint does too, to bring
// the elements up to date before it looks.
void ListBase::realiseNow() {
    ui_detail::requireMainThread("ListBase::layoutSubviews");
    // Code called from within the pass, such as the data source, may ask for a pass itself. The
    // inner call returns at once; otherwise it would change realised_ while the outer one walks
    // through it.
    if (realising_) return;
    auto self = shared_from_this();
    realising_ = true;
    if (!countsValid_) reloadCounts();
    auto& layout = activeLayout();
    Rect b = bounds();
    // Sizes measured at one width say nothing at another: a text three lines high at 320 may need
    // two at 480. While measuredWidth_ is negative there is no earlier width to compare with, so
    // nothing is dropped.
    if (b.width() != measuredWidth_) {
        if (measuredWidth_ >= 0) measured_.clear();
        measuredWidth_ = b.width();
    }
    std::optional<Rect> animatedFrom;
    if (b != lastBounds_) {
        // A layout not yet adopted by this list is not asked, because prepareIfNeeded will prepare
        // it anyway.
        bool invalidates = layout.host_ == this && layout.shouldInvalidateLayoutForBoundsChange(b);
        if (invalidates) layout.invalid_ = true;
        // A new size inside an animation block (a rotation), with elements placed at the old one.
        bool resized = b.width() != lastBounds_.width() || b.height() != lastBounds_.height();
        if (invalidates && resized && !realised_.empty() && ui_detail::animatingDuration()) animatedFrom = lastBounds_;
        // Stored only after the layout was asked, because its default answer compares the new
        // bounds with this field.
        lastBounds_ = b;
    }
    if (isDragging() && swipePath_) closeSwipe(true);
    if (animatedFrom) layout.prepareForAnimatedBoundsChange(*animatedFrom);
    prepareIfNeeded();
    if (animatedFrom) {
        Point offset = contentOffset();
        // Asked after preparing, so the layout answers for the new size.
        Point target = layout.targetContentOffsetForProposedContentOffset(offset);
        if (target != offset) {
            Point most = maximumContentOffset(), least = minimumContentOffset();
            // The upper limit is raised to the lower one where content is shorter than the view,
            // because std::clamp is undefined when its limits are reversed.
            setContentOffset({std::clamp(target.x, least.x, std::max(least.x, most.x)),
                              std::clamp(target.y, least.y, std::max(least.y, most.y))},
                             false);
            // Moving the offset moves the bounds, and recording that keeps the next pass from
            // taking it for a change from outside.
            lastBounds_ = bounds();
        }
        boundsAnimation_ = ui_detail::animatingDuration();
    }

    std::vector<std::pair<ElementKey, std::shared_ptr<LayoutAttributes>>> wanted;
    // A measured size that differs from its estimate moves its neighbours and can bring others
    // into the rect: if rows estimated at 44 turn out to be 20 high, more of them fit. So the
    // layout is prepared and asked again until a round moves nothing, or the limit of rounds is
    // reached.
    for (int round = 0; round < settleRounds; ++round) {
        wanted.clear();
        for (auto& attributes : layout.layoutAttributesForElementsInRect(realisationRect()))
            if (attributes)
                wanted.emplace_back(ElementKey{attributes->representedElementCategory(), attributes->representedElementKind(),
                                               attributes->indexPath()},
                                    attributes);
        // What left goes back to its pool first, so what comes in can take it.
        std::unordered_set<ElementKey, ElementKeyHash> keep;
        for (auto& [key, attributes] : wanted) keep.insert(key);
        for (auto it = realised_.begin(); it != realised_.end();) {
            if (keep.count(it->first)) {
                ++it;
                continue;
            }
            // The swipe is closed while its cell is still realised, before the cell goes back to
            // its pool.
            if (swipePath_ && it->first.category == ElementCategory::Cell && it->first.path == *swipePath_) closeSwipe(false);
            // When the bounds change inside an animation, leaveWithBounds may take the cell over
            // to animate it away. Only a cell it declines is recycled here.
            if (!(boundsAnimation_ && it->first.category == ElementCategory::Cell && leaveWithBounds(it->first.path, it->second.view)))
                recycle(it->second.view);
            it = realised_.erase(it);
        }
        bool moved = false;
        for (auto& [key, attributes] : wanted) {
            auto it = realised_.find(key);
            if (it == realised_.end()) {
                auto view = realise(*attributes);
                if (!view) continue;
                it = realised_.emplace(key, Realised{view, nullptr, false}).first;
            }
            // The probe carries the new attributes without storing them in the element, so place
            // can still tell a fresh element from an old one and compare its old attributes with
            // the new.
            Realised probe{it->second.view, attributes, false};
            if (attributes->sizing() != ElementSizing::Fixed && measure(probe)) moved = true;
        }
        // Elements that got no view are dropped from the list. Otherwise the placing loop's
        // realised_[key] would create an entry with a null view.
        std::erase_if(wanted, [&](auto& w) { return !realised_.count(w.first); });
        if (!moved) break;
        // Taken before the layout prepares again, while the attributes still say where the first
        // visible cell was.
        auto before = anchor(wanted);
        layout.invalid_ = true;
        prepareIfNeeded();
        shiftForAnchor(before);
    }
    for (auto& [key, attributes] : wanted) {
        auto& element = realised_[key];
        // Null attributes mark an element that has not been placed yet.
        place(element, attributes, element.attributes == nullptr);
    }
    // Kept until the last element is placed, so the layout hears of the end only when every frame
    // is set.
    if (boundsAnimation_) {
        boundsAnimation_.reset();
        layout.finalizeAnimatedBoundsChange();
    }
    if (orderDirty_) orderElements();
    placeSwipeView();
    layoutOwnViews();
    layoutChrome();
    // Comes last, because it compares the frames just placed with the visible bounds.
    updateDisplayed();
    realising_ = false;
}

// Finds or makes the view of one element and puts it into its container. It does not enter the
// view in realised_; that is up to the caller, and scrollToPath uses this to borrow a view just
// for measuring. The result is null when no supplementary or decoration view is to be had, but a
// missing cell is replaced by a plain one.
std::shared_ptr<ReusableView> ListBase::realise(const LayoutAttributes& attributes) {
    std::shared_ptr<ReusableView> view;
    const auto& path = attributes.indexPath();
    switch (attributes.representedElementCategory()) {
        case ElementCategory::Cell:
            view = sourceCell(path);
            if (!view) {
                ui_detail::listMisuse("lists: the data source gave no cell for " + path.description());
                view = std::make_shared<GridCell>();
            }
            break;
        case ElementCategory::SupplementaryView: view = sourceSupplementary(attributes.representedElementKind(), path); break;
        case ElementCategory::DecorationView: {
            // Decoration views come from the layout's factories and bypass dequeue, so their pool
            // is handled here, under their kind and an empty identifier.
            std::string key = poolKey(ElementCategory::DecorationView, attributes.representedElementKind(), "");
            auto& pool = pools_[key];
            if (!pool.empty()) {
                view = pool.back();
                pool.pop_back();
                view->prepareForReuse();
            } else if ((view = activeLayout().makeDecorationView(attributes.representedElementKind()))) {
                view->poolKey_ = key;
            }
            break;
        }
    }
    if (!view) return nullptr;
    view->path_ = path;
    // selected_ holds the selection by path, so a cell that scrolled away and came back as another
    // view looks selected again.
    if (auto* cell = dynamic_cast<GridCell*>(view.get()))
        cell->setSelected(std::find(selected_.begin(), selected_.end(), path) != selected_.end());
    // Out of a running leave animation, it is wanted again.
    std::erase_if(leaving_, [&](auto& l) { return l.view == view; });
    View& container = containerFor(attributes);
    if (view->superview().get() != &container) {
        // The frame is set before the view is inserted and without animation, so it does not fly
        // in from where it was last used.
        View::performWithoutAnimation([&] { view->setFrame(inContainer(attributes, attributes.frame())); });
        // Index 1 keeps the background view at the back. The exact place among the elements comes
        // later from orderElements, for which orderDirty_ is set below.
        if (&container == this) insertSubview(view, backgroundView_ ? 1 : 0);
        else container.addSubview(view);
    }
    view->setHidden(false);
    orderDirty_ = true;
    return view;
}

// Brings a view to its attributes. A view already placed gets its frame directly, so a running
// animation carries it to the new place. A fresh one jumps there, unless a batch or an animated
// change of bounds gives it a starting point to move in from.
void ListBase::place(Realised& element, const std::shared_ptr<LayoutAttributes>& attributes, bool fresh) {
    // Worked out before the old attributes are overwritten. The frame is applied either way, but
    // applyLayoutAttributes runs only on a real difference, so scrolling does not call it again
    // for elements that stay as they were.
    bool changed = fresh || !element.attributes || !element.attributes->isEqual(*attributes);
    if (element.attributes && element.attributes->zIndex() != attributes->zIndex()) orderDirty_ = true;
    element.attributes = attributes;
    auto& view = element.view;
    view->path_ = attributes->indexPath();
    if (View& container = containerFor(*attributes); view->superview().get() != &container) {
        // Its section became (or stopped being) a shelf.
        if (&container == this) insertSubview(view, backgroundView_ ? 1 : 0);
        else container.addSubview(view);
        orderDirty_ = true;
    }
    auto apply = [&] {
        view->setFrame(inContainer(*attributes, attributes->frame()));
        view->setAlpha(attributes->alpha());
        view->setHidden(attributes->isHidden());
    };
    if (!fresh) {
        apply();
    } else if (auto entrance = batchEntrance(*attributes)) {
        // Into the batch's animation from where it enters.
        View::performWithoutAnimation([&] {
            view->setFrame(inContainer(*attributes, entrance->first));
            view->setAlpha(entrance->second);
            view->setHidden(attributes->isHidden());
        });
        // Runs outside performWithoutAnimation on purpose: the start was set without animation,
        // and this step is the one the surrounding animation shows.
        apply();
    } else if (auto start = boundsEntrance(*attributes)) {
        View::performWithoutAnimation([&] {
            view->setFrame(inContainer(*attributes, start->frame()));
            view->setAlpha(start->alpha());
            view->setHidden(attributes->isHidden());
        });
        apply();
    } else {
        View::performWithoutAnimation(apply);
    }
    if (changed) {
        view->applyLayoutAttributes(*attributes);
        elementPlaced(*view, *attributes);
    }
}

void ListBase::orderElements() {
    orderDirty_ = false;
    // The list's own elements and the shelves (as cells of their section) in z, kind, path order.
    struct Entry {
        int z, rank;
        IndexPath path;
        const std::string* kind;
        View* view;
    };
    static const std::string noKind;
    std::vector<Entry> all;
    all.reserve(realised_.size() + shelves_.size());
    for (auto& [key, element] : realised_) {
        // Cells inside a shelf are not direct subviews of the list, so they are left out; the
        // shelf itself stands in for them at the first path of its section.
        if (element.view->superview().get() != this) continue;
        all.push_back({element.attributes ? element.attributes->zIndex() : 0, categoryRank(key.category), key.path, &key.kind,
                       element.view.get()});
    }
    for (auto& [section, shelf] : shelves_)
        all.push_back({0, categoryRank(ElementCategory::Cell), {section, 0}, &noKind, shelf.view.get()});
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
        if (a.z != b.z) return a.z < b.z;
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.path != b.path) return a.path < b.path;
        return *a.kind < *b.kind;
    });
    std::size_t at = backgroundView_ ? 1 : 0;
    for (auto& entry : all) {
        auto& subviews = this->subviews();
        // A view already in its slot is left alone, so a list in which little changed needs few
        // insertions. Hidden pooled views are pushed behind the sorted run and never need sorting
        // themselves.
        if (at >= subviews.size() || subviews[at].get() != entry.view) insertSubview(std::static_pointer_cast<View>(entry.view->shared_from_this()), at);
        ++at;
    }
    // Brought forward after the elements and in the order they were added, so the latest ends on
    // top. The references are weak, and a view that has gone is skipped.
    for (auto& weak : chrome_)
        if (auto view = weak.lock()) bringSubviewToFront(view);
}

void ListBase::addChrome(const std::shared_ptr<View>& view) {
    std::erase_if(chrome_, [](auto& w) { return w.expired(); });
    chrome_.push_back(view);
    addSubview(view);
}

// Realised does not mean on screen, since elements are realised well beyond the bounds. An element
// is announced when it turns from not shown to shown, so a cell that leaves the bounds and returns
// is announced again even if it stayed realised.
void ListBase::updateDisplayed() {
    Rect visible = bounds();
    std::vector<std::pair<std::shared_ptr<ReusableView>, ElementKey>> appearing;
    for (auto& [key, element] : realised_) {
        if (key.category == ElementCategory::DecorationView) continue;
        bool shows = !element.view->isHidden() && element.attributes && visible.intersects(element.attributes->frame());
        if (shows && !element.displayed) appearing.emplace_back(element.view, key);
        element.displayed = shows;
    }
    // Announced after the walk and in path order, so a handler that changes the list does not
    // disturb the loop over realised_.
    std::sort(appearing.begin(), appearing.end(), [](auto& a, auto& b) { return a.second.path < b.second.path; });
    for (auto& [view, key] : appearing) elementWillDisplay(*view, key.category, key.kind, key.path);
}

// Picks the cell that should hold still while sizes settle: the topmost visible one, and the
// leftmost of those at the same height. With no visible cell the answer is empty and
// shiftForAnchor does nothing.
std::optional<std::pair<ListBase::ElementKey, Rect>> ListBase::anchor(
    const std::vector<std::pair<ElementKey, std::shared_ptr<LayoutAttributes>>>& wanted) const {
    Rect visible = bounds();
    std::optional<std::pair<ElementKey, Rect>> best;
    for (auto& [key, attributes] : wanted) {
        if (key.category != ElementCategory::Cell || !attributes) continue;
        Rect f = attributes->frame();
        if (!visible.intersects(f)) continue;
        if (!best || f.minY() < best->second.minY() || (f.minY() == best->second.minY() && f.minX() < best->second.minX()))
            best = std::make_pair(key, f);
    }
    return best;
}

void ListBase::shiftForAnchor(const std::optional<std::pair<ElementKey, Rect>>& before) {
    if (!before) return;
    auto now = activeLayout().layoutAttributesForItem(before->first.path);
    if (!now) return;
    // How far the anchor cell moved. If rows above it grew by 10 in all and it went from 500 to
    // 510, the offset follows by 10 and the cell stays still on screen.
    Point delta{now->frame().minX() - before->second.minX(), now->frame().minY() - before->second.minY()};
    // A list resting at its start stays there: rows measured above the first visible one push it
    // down instead of scrolling the start (a header) out of sight.
    // (At its start also by the top inset it last laid out with: the bars may have come since.)
    Point least = minimumContentOffset(), offset = contentOffset();
    if (offset.y < std::max(least.y, -keptInsetTop_) + 0.5) delta.y = 0;
    if (offset.x < least.x + 0.5) delta.x = 0;
    if (delta.x == 0 && delta.y == 0) return;
    shiftContentOffset(delta);
    lastBounds_ = bounds();
}

void ListBase::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void ListBase::setRefreshControl(std::shared_ptr<RefreshControl> control) {
    if (refresh_) refresh_->detach();
    refresh_ = std::move(control);
    if (refresh_) {
        // Added as chrome so that orderElements keeps it above the cells each time it restacks
        // them.
        addChrome(refresh_);
        refresh_->attach(*this);
    }
    setNeedsLayout();
}

void ListBase::layoutOwnViews() {
    // The bounds move with the scrolling, so a frame equal to them keeps the background still on
    // screen.
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (refresh_) refresh_->placeInList();
}

void ListBase::traitCollectionDidChange(const TraitCollection& previous) {
    ScrollView::traitCollectionDidChange(previous);
    // Text measures differently at another content size category, so cached sizes go. Other trait
    // changes keep them.
    if (previous.preferredContentSizeCategory != traitCollection().preferredContentSizeCategory) invalidateMeasurements();
}

void ListBase::didMoveToWindow() {
    ScrollView::didMoveToWindow();
    setNeedsLayout();
}

// Orthogonal sections ----------------------------------------------------------------------------

void ListBase::syncShelves() {
    // Brings the shelves in line with the layout's bands: missing ones are made, present ones
    // updated, and those without a band removed along with their cells.
    auto bands = activeLayout().orthogonalBands();
    std::unordered_set<std::size_t> wanted;
    for (auto& band : bands) {
        wanted.insert(band.section);
        auto& shelf = shelves_[band.section];
        if (!shelf.view) {
            shelf.view = std::make_shared<ShelfScrollView>();
            // The list owns the shelf and the shelf's observer holds this reference; a strong one
            // would form a cycle and keep the list alive.
            std::weak_ptr<Object> weak = weak_from_this();
            ScrollView* view = shelf.view.get();
            // The raw pointer only serves to find the shelf among those the list has now. It is
            // never dereferenced, so it does no harm if the view is gone.
            shelf.token = shelf.view->observeContentOffset([weak, view](Point offset) {
                auto list = std::static_pointer_cast<ListBase>(weak.lock());
                if (!list) return;
                // The section it serves now (batches move shelves with their sections).
                for (auto& [section, s] : list->shelves_)
                    if (s.view.get() == view) list->shelfOffsets_[section] = offset.x;
                list->setNeedsLayout();
            });
            insertSubview(shelf.view, backgroundView_ ? 1 : 0);
            orderDirty_ = true;
        }
        shelf.band = band.frame;
        static_cast<ShelfScrollView&>(*shelf.view).setRestingOffsets(band.restingOffsets);
        View::performWithoutAnimation([&] { shelf.view->setFrame(band.frame); });
        shelf.view->setContentSize({band.contentWidth, band.frame.height()});
        // The offset it had (across reloads), inside its new content.
        double most = std::max(0.0, band.contentWidth - band.frame.width());
        // The remembered offset may lie past the new content: 500 kept, with content 700 wide in a
        // band 300 wide, becomes 400.
        double kept = std::clamp(shelfOffsets_[band.section], 0.0, most);
        // A shelf in motion is left alone, or every pass would tear it away from the finger or
        // stop its glide.
        if (shelf.view->contentOffset().x != kept && !shelf.view->isDragging() && !shelf.view->isDecelerating())
            shelf.view->setContentOffset({kept, 0});
    }
    for (auto it = shelves_.begin(); it != shelves_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        // Its cells go back to their pools before the view goes.
        for (auto e = realised_.begin(); e != realised_.end();) {
            if (e->second.view->superview() == it->second.view) {
                recycle(e->second.view);
                // recycle leaves a pooled view inside its superview, so it is taken out here
                // before the shelf goes; realise inserts it into its next container.
                e->second.view->removeFromSuperview();
                e = realised_.erase(e);
            } else {
                ++e;
            }
        }
        it->second.view->removeFromSuperview();
        it = shelves_.erase(it);
    }
}

double ListBase::orthogonalOffset(std::size_t section) const {
    auto it = shelves_.find(section);
    if (it != shelves_.end()) return it->second.view->contentOffset().x;
    // Before a shelf exists the kept offset answers. prepareLayout runs ahead of syncShelves, so a
    // layout can already place the cells where the shelf will be scrolled to.
    auto kept = shelfOffsets_.find(section);
    return kept == shelfOffsets_.end() ? 0 : kept->second;
}

std::shared_ptr<ScrollView> ListBase::orthogonalScrollView(std::size_t section) const {
    auto it = shelves_.find(section);
    return it == shelves_.end() ? nullptr : it->second.view;
}

bool ListBase::inShelfBand(Point point) const {
    for (auto& [section, shelf] : shelves_)
        if (shelf.band.contains(point)) return true;
    return false;
}

View& ListBase::containerFor(const LayoutAttributes& attributes) {
    // Only cells live in a shelf. Headers and decorations of the same section stay in the list and
    // do not scroll sideways with it.
    if (attributes.representedElementCategory() == ElementCategory::Cell)
        if (auto it = shelves_.find(attributes.indexPath().section); it != shelves_.end()) return *it->second.view;
    return *this;
}

// Turns content coordinates into those of the container. The attributes already have the shelf's
// offset taken off, and since the scroll view applies it again it is added back here. With an
// offset of 150 and a band at y 200, a frame at (250, 210) becomes (400, 10).
Rect ListBase::inContainer(const LayoutAttributes& attributes, const Rect& frame) const {
    if (attributes.representedElementCategory() == ElementCategory::Cell)
        if (auto it = shelves_.find(attributes.indexPath().section); it != shelves_.end())
            return {frame.minX() + it->second.view->contentOffset().x, frame.minY() - it->second.band.minY(), frame.width(),
                    frame.height()};
    return frame;
}

// Realised elements ------------------------------------------------------------------------------

std::shared_ptr<ReusableView> ListBase::realisedView(ElementCategory category, const std::string& kind,
                                                     const IndexPath& path) const {
    auto it = realised_.find({category, kind, path});
    return it == realised_.end() ? nullptr : it->second.view;
}

std::vector<std::pair<IndexPath, std::shared_ptr<ReusableView>>> ListBase::visibleCellViews() const {
    Rect visible = bounds();
    std::vector<std::pair<IndexPath, std::shared_ptr<ReusableView>>> cells;
    for (auto& [key, element] : realised_)
        if (key.category == ElementCategory::Cell && element.attributes && !element.view->isHidden() &&
            visible.intersects(element.attributes->frame()))
            cells.emplace_back(key.path, element.view);
    std::sort(cells.begin(), cells.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return cells;
}

std::vector<std::shared_ptr<ReusableView>> ListBase::realisedViews() const {
    // Pointers to the keys are enough, because realised_ is not changed before the function
    // returns.
    std::vector<std::pair<const ElementKey*, std::shared_ptr<ReusableView>>> all;
    for (auto& [key, element] : realised_) all.emplace_back(&key, element.view);
    std::sort(all.begin(), all.end(), [](auto& a, auto& b) {
        int ra = a.first->category == ElementCategory::Cell ? 0 : 1, rb = b.first->category == ElementCategory::Cell ? 0 : 1;
        if (ra != rb) return ra < rb;
        return a.first->path < b.first->path;
    });
    std::vector<std::shared_ptr<ReusableView>> views;
    for (auto& [key, view] : all) views.push_back(view);
    return views;
}

std::optional<IndexPath> ListBase::itemAtPoint(Point point) {
    // Brings the realised elements up to date before their frames are tested. Called from inside a
    // pass this returns at once, and the elements are read as they stand.
    realiseNow();
    for (auto& [key, element] : realised_)
        if (key.category == ElementCategory::Cell && element.attributes && !element.view->isHidden() &&
            element.attributes->frame().contains(point))
            return key.path;
    // Not realised: the layout knows.
    for (auto& attributes : activeLayout().layoutAttributesForElementsInRect({point.x - 0.5, point.y - 0.5, 1, 1}))
        if (attributes && attributes->representedElementCategory() == ElementCategory::Cell &&
            attributes->frame().contains(point))
            return attributes->indexPath();
    return std::nullopt;
}

std::shared_ptr<LayoutAttributes> ListBase::itemAttributes(const IndexPath& path) {
    // The counts come first, because a layout reads them through its host while it prepares. No
    // view is made here.
    if (!countsValid_) reloadCounts();
    prepareIfNeeded();
    return activeLayout().layoutAttributesForItem(path);
}

// Scrolling to an element ------------------------------------------------------------------------

Point ListBase::offsetShowing(const Rect& frame, unsigned position) {
    Rect b = bounds();
    EdgeInsets inset = adjustedContentInset();
    Point offset = contentOffset();
    // The part of the bounds between the insets is what centring refers to.
    double visibleHeight = b.height() - inset.top - inset.bottom;
    double visibleWidth = b.width() - inset.left - inset.right;
    // Top wins over centred and centred over bottom if several are given. With a height of 600,
    // insets of 64 and 34 and a frame from 1000 to 1044, the offsets are 936 for top, 707 for
    // centred and 478 for bottom.
    if (position & ScrollPosition::Top) offset.y = frame.minY() - inset.top;
    else if (position & ScrollPosition::CenteredVertically) offset.y = frame.midY() - inset.top - visibleHeight / 2;
    else if (position & ScrollPosition::Bottom) offset.y = frame.maxY() + inset.bottom - b.height();
    if (position & ScrollPosition::Left) offset.x = frame.minX() - inset.left;
    else if (position & ScrollPosition::CenteredHorizontally) offset.x = frame.midX() - inset.left - visibleWidth / 2;
    else if (position & ScrollPosition::Right) offset.x = frame.maxX() + inset.right - b.width();
    if ((position & (ScrollPosition::Top | ScrollPosition::CenteredVertically | ScrollPosition::Bottom)) == 0 &&
        (position & (ScrollPosition::Left | ScrollPosition::CenteredHorizontally | ScrollPosition::Right)) == 0) {
        // No position: the least movement that shows it, on each axis.
        if (frame.minY() < offset.y + inset.top) offset.y = frame.minY() - inset.top;
        else if (frame.maxY() > offset.y + b.height() - inset.bottom) offset.y = frame.maxY() + inset.bottom - b.height();
        if (frame.minX() < offset.x + inset.left) offset.x = frame.minX() - inset.left;
        else if (frame.maxX() > offset.x + b.width() - inset.right) offset.x = frame.maxX() + inset.right - b.width();
    }
    Point least = minimumContentOffset(), most = maximumContentOffset();
    return {std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)};
}

void ListBase::scrollToPath(const IndexPath& path, unsigned position, bool animated) {
    ui_detail::requireMainThread("ListBase::scrollToPath");
    auto self = shared_from_this();
    if (!countsValid_) reloadCounts();
    if (path.section >= counts_.size() || path.row >= counts_[path.section]) {
        ui_detail::listMisuse("lists: scroll to " + path.description() + ", which the list does not show");
        return;
    }
    auto& layout = activeLayout();
    prepareIfNeeded();
    // The rows that land in view are measured first, so the target is where they are.
    Point target = contentOffset();
    // Measuring the rows around the target can move the target itself, so each round works the
    // offset out again from the new attributes. The first round that moves nothing has the final
    // one.
    for (int round = 0; round < settleRounds; ++round) {
        auto attributes = layout.layoutAttributesForItem(path);
        if (!attributes) return;
        target = offsetShowing(attributes->frame(), position);
        Rect there{target, bounds().size};
        bool moved = false;
        for (auto& a : layout.layoutAttributesForElementsInRect(there)) {
            if (!a || a->sizing() == ElementSizing::Fixed) continue;
            // Sizes already known are in the layout, so these elements need no view.
            if (measured_.count(measureKey(a->representedElementCategory(), a->representedElementKind(), a->indexPath())))
                continue;
            ElementKey key{a->representedElementCategory(), a->representedElementKind(), a->indexPath()};
            auto it = realised_.find(key);
            std::shared_ptr<ReusableView> view = it != realised_.end() ? it->second.view : nullptr;
            // An element out of view has no view yet. One is realised just for measuring and goes
            // straight back to its pool, where the coming pass can pick it up.
            bool borrowed = !view;
            if (borrowed) view = realise(*a);
            if (!view) continue;
            Realised probe{view, a, false};
            if (measure(probe)) moved = true;
            if (borrowed) recycle(view);
        }
        if (!moved) break;
        layout.invalid_ = true;
        prepareIfNeeded();
    }
    setContentOffset(target, animated);
    // Asked for even if the offset did not change, since the measurements may have moved the
    // elements already in view.
    setNeedsLayout();
}

Point ListBase::adjustedDecelerationTarget(Point proposed, Point velocity) {
    return activeLayout().targetContentOffsetForProposedContentOffset(proposed, velocity);
}

}  // namespace platform
