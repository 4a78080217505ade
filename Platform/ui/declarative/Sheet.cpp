// The sheet bound to a flag: while the flag is true its content shows in a hosting controller
// presented (the default sheet) from the nearest host; a dismiss inside clears the flag, which
// dismisses it; the user's swipe that dismisses it clears the flag too.
#include "Platform/ui/declarative/Binding.hpp"
#include "Platform/ui/declarative/HostView.hpp"
#include "Platform/ui/declarative/HostingController.hpp"
#include "Platform/ui/declarative/internal/ChildControllers.hpp"
#include "Platform/ui/declarative/internal/Elements.hpp"
#include "Platform/ui/declarative/internal/Graph.hpp"

namespace platform::declarative {

namespace detail {
namespace {

class SheetData final : public NodeData {
public:
    const void* kind() const override { return kindTag<SheetData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    std::shared_ptr<Binding<bool>> isPresented;
    std::function<Node()> sheet;
};

// The presented controller: its view shows the sheet's content, a part of the presenter's tree.
class SheetController final : public ViewController {
public:
    std::string_view className() const override { return "HostingScreen"; }
    void loadView() override { setView(std::make_shared<HostView>()); }
    void viewDidDisappear(bool animated) override {
        ViewController::viewDidDisappear(animated);
        // Gone for good: being dismissed (by the flag or the user's swipe), not just covered.
        if ((isBeingDismissed() || !presentingViewController()) && onGone) onGone();
    }
    std::function<void()> onGone;
};

class SheetElement final : public SingleChildElement {
public:
    void refresh() override { showSheet(); }
    void unmount() override {
        auto presented = presented_;
        closeSheet();
        if (presented)
            if (auto presenting = presented->presentingViewController()) presenting->dismiss(false);
        SingleChildElement::unmount();
    }

private:
    void apply(const Node& node) override {
        takeChild(dataOf<SheetData>(node).content, context_);
        showSheet();
    }
    void showSheet() {
        const auto& data = dataOf<SheetData>(node_);
        bool wanted;
        Node content;
        {
            ReadingScope reading(this);
            wanted = data.isPresented->get();
            if (wanted) content = data.sheet();
        }
        clearDirty();
        if (!wanted) {
            if (presented_)
                if (auto presenting = presented_->presentingViewController()) presenting->dismiss(true);
            return;
        }
        bool fresh = !presented_;
        if (fresh) {
            presented_ = std::make_shared<SheetController>();
            host_ = std::dynamic_pointer_cast<HostView>(presented_->view());
            host_->setController(presented_);
            std::weak_ptr<ElementToken> weak = token();
            presented_->onGone = [weak] {
                if (auto held = weak.lock(); held && held->element) static_cast<SheetElement*>(held->element)->sheetGone();
            };
        }
        Context inner = context_;
        inner.host = host_.get();
        inner.controller = presented_;
        inner.environment.dismiss = {[flag = data.isPresented] { flag->set(false); }};
        reconcileOne(sheetContent_, content, inner);
        if (host_->shownElement() != sheetContent_.get()) {
            sheetContent_->setLayoutRoot(true);
            host_->showElement(context_.graph->shared_from_this(), sheetContent_.get());
            context_.graph->needsViewSync(*sheetContent_);
        }
        host_->setNeedsLayout();
        if (fresh) {
            auto presenter = context_.controller.lock();
            if (presenter) presenter->present(presented_, true);
            // Refused (the host presents already, or is in no window): nothing shows.
            if (!presented_->presentingViewController()) closeSheet();
        }
    }
    // The sheet went (dismissed by the flag or by the user): its content goes, the flag clears.
    void sheetGone() {
        closeSheet();
        const auto& data = dataOf<SheetData>(node_);
        bool shown;
        {
            ReadingScope none(nullptr);
            shown = data.isPresented->get();
        }
        if (shown) data.isPresented->set(false);
    }
    void closeSheet() {
        if (sheetContent_) {
            sheetContent_->unmount();
            sheetContent_.reset();
        }
        if (presented_) presented_->onGone = nullptr;
        presented_.reset();
        host_.reset();
    }
    std::shared_ptr<SheetController> presented_;
    std::shared_ptr<HostView> host_;
    std::unique_ptr<Element> sheetContent_;
};

std::unique_ptr<Element> SheetData::makeElement() const { return std::make_unique<SheetElement>(); }

}  // namespace
}  // namespace detail

Node Node::sheet(Binding<bool> isPresented, std::function<Node()> content) const {
    auto data = std::make_shared<detail::SheetData>();
    data->isPresented = std::make_shared<Binding<bool>>(std::move(isPresented));
    data->sheet = std::move(content);
    return detail::wrap(*this, std::move(data));
}

}  // namespace platform::declarative
