// Wrapped controllers, and the child controllers that elements bring into the hierarchy.
#include "Platform/ui/declarative/ControllerWrapper.hpp"

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/declarative/internal/ChildControllers.hpp"
#include "Platform/ui/declarative/internal/Elements.hpp"
#include "Platform/ui/declarative/internal/Graph.hpp"

namespace platform::declarative {

namespace detail {

// Puts a toolkit controller into the element tree and the controller hierarchy together. A node
// carries a type-erased wrapper box; the element copies the first box it is given and assigns
// later ones into that copy. Applying a node makes the coordinator, then the controller, attaches
// it to the host and runs the update, while a refresh runs the update alone. Attaching plays an
// appearance transition itself when the host has already appeared, and unmounting dismantles the
// controller before detaching it.
void attachChild(const std::shared_ptr<ViewController>& host, const std::shared_ptr<ViewController>& child) {
    if (!host || !child) return;
    host->addChild(child);
    (void)child->view();
    if (host->appearance() == ViewController::Appearance::Appeared) {
        child->beginAppearanceTransition(true, false);
        child->endAppearanceTransition();
    }
    child->didMoveToParent(host.get());
}

// Undoes the attachment in order: the controller hears that it is leaving, disappears while its
// view is still in place, and then loses the view and the parent. A view not yet loaded is not
// loaded for this.
void detachChild(const std::shared_ptr<ViewController>& child) {
    if (!child) return;
    child->willMoveToParent(nullptr);
    if (child->appearance() == ViewController::Appearance::Appeared) {
        child->beginAppearanceTransition(false, false);
        child->endAppearanceTransition();
    }
    if (auto view = child->viewIfLoaded()) view->removeFromSuperview();
    child->removeFromParent();
}

namespace {

class WrapperData final : public NodeData {
public:
    explicit WrapperData(std::unique_ptr<WrapperBoxBase> box) : box(std::move(box)) {}
    // The wrapped struct's type tells wrappers apart, since they share this data class. Assigning
    // a box casts it to the stored box's type, so both must wrap the same struct.
    const void* kind() const override { return &box->type(); }
    std::unique_ptr<Element> makeElement() const override;
    std::unique_ptr<WrapperBoxBase> box;
};

class WrapperElement final : public Element {
public:
    std::shared_ptr<View> ownView() const override { return controller_ ? controller_->view() : nullptr; }
    void refresh() override { updateController(); }
    void unmount() override {
        if (controller_) {
            // Dismantling comes first, while the controller is still a child and the coordinator
            // is alive.
            stored_->dismantle(*controller_, coordinator_);
            detachChild(controller_);
        }
        Element::unmount();
        controller_.reset();
        coordinator_.reset();
    }

private:
    void apply(const Node& node) override {
        const auto& incoming = *dataOf<WrapperData>(node).box;
        if (!stored_) {
            // The slot lists point into the stored copy, so later nodes are assigned into it
            // rather than replacing it.
            AdoptionScope adoption(&environmentSlots_, &objectSlots_);
            stored_ = incoming.copy();
        } else {
            stored_->assign(incoming);
        }
        if (!controller_) {
            coordinator_ = stored_->makeCoordinator();
            controller_ = stored_->make(coordinator_, context_.environment);
            attachChild(context_.controller.lock(), controller_);
            viewsChanged();
        }
        updateController();
    }
    void updateController() {
        if (!controller_) return;
        ReadingScope reading(this);
        // Slots are filled before the update runs, so the wrapper's members see the current
        // environment.
        for (auto* slot : environmentSlots_) slot->fill(context_.environment);
        for (auto* slot : objectSlots_)
            if (auto* signal = slot->willChangeSignal()) (void)track(*signal);
        stored_->update(*controller_, coordinator_, context_.environment);
        clearDirty();
    }
    // The size offered; where it is unspecified, the view's own size (or nothing).
    Size sizeFor(const Proposal& proposal) override {
        Size intrinsic = controller_ ? controller_->view()->intrinsicContentSize() : Size{};
        auto pick = [](const std::optional<double>& offered, double own) {
            // Each dimension is picked separately: offered 200 wide with no height and an own
            // height of 50, the result is 200 by 50.
            if (bounded(offered)) return *offered;
            return own > 0 ? own : 0.0;
        };
        return {pick(proposal.width, intrinsic.width), pick(proposal.height, intrinsic.height)};
    }
    std::unique_ptr<WrapperBoxBase> stored_;
    std::vector<EnvironmentSlot*> environmentSlots_;
    std::vector<ObjectSlot*> objectSlots_;
    std::shared_ptr<void> coordinator_;
    std::shared_ptr<ViewController> controller_;
};

std::unique_ptr<Element> WrapperData::makeElement() const { return std::make_unique<WrapperElement>(); }

}  // namespace

Node wrapperNode(std::unique_ptr<WrapperBoxBase> box) { return Node(std::make_shared<WrapperData>(std::move(box))); }

}  // namespace detail

}  // namespace platform::declarative
