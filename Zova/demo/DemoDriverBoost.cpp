// The demo's knowledge boost step: on For You, the boost card scrolled into view once its ring
// has filled, tapped into the boost's detail and back, then Discover again.

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/demo/DemoDriver.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/streaks/ui/StreakProgressView.hpp"
#include "Zova/streaks/ui/boost/KnowledgeBoostCell.hpp"

namespace zova {

namespace {

// The ring drawn as far as its progress (the fill animation over).
bool demoRingFilled(const StreakProgressView& ring) {
    auto layer = ring.progressLayer();
    if (!layer) return false;
    // While the fill animates, the layer's own strokeEnd already holds the target value, so the
    // presentation copy is asked for what is on screen. Without such a copy nothing is animating
    // and the layer's value serves.
    auto shown = layer->presentation();
    const double drawn = shown ? static_cast<platform::ShapeLayer&>(*shown).strokeEnd : layer->strokeEnd;
    // With a progress of 0.6, a ring drawn to 0.35 is refused and one drawn to 0.5995 passes.
    return std::abs(drawn - ring.progress()) < 0.001;
}

}  // namespace

bool DemoDriver::openKnowledgeBoost() {
    constexpr const char* step = "Knowledge boost";
    auto tabs = root();
    if (!tabs || !selectTab(step, tabs->forYouNavigationController(), "ForYouBeforeTheBoost")) return false;
    auto navigation = tabs->forYouNavigationController();
    auto forYou = std::dynamic_pointer_cast<ForYouViewController>(navigation->topViewController());
    if (!forYou) return failed(step, "For You is not on top of its tab");
    std::shared_ptr<KnowledgeBoostCell> card;
    // Each poll scrolls and looks again from scratch, since the boost, the section or the cell may
    // turn up late. The last poll leaves the found cell in card for the tap below.
    auto cardShown = [&] {
        auto grid = forYou->collectionView();
        auto source = forYou->dataSource;
        if (!forYou->boost || !grid || !source) return false;
        auto section = source->snapshot().indexOfSection(ForYouViewController::Section::KnowledgeBoost);
        if (!section) return false;
        // The card is the list's last section: scrolled to the end, clear of the tab bar.
        grid->layoutIfNeeded();
        const auto insets = grid->adjustedContentInset();
        // Content 1500 high in bounds of 800 with a bottom inset of 90 scrolls to 790. Content 500
        // high would give -210, so with a top inset of 100 the maximum holds it at -100, the
        // list's resting place at the top. The layout before makes the content size current; the
        // one after creates the cell that is asked for next.
        grid->setContentOffset({0, std::max(-insets.top, grid->contentSize().height - grid->bounds().height() + insets.bottom)});
        grid->layoutIfNeeded();
        card = std::dynamic_pointer_cast<KnowledgeBoostCell>(grid->cellForItem(platform::IndexPath::forItem(0, *section)));
        return card && card->progressView() && demoRingFilled(*card->progressView());
    };
    if (!waitFor(step, cardShown)) return failed(step, "For You shows no knowledge boost card with a filled ring");
    record("ForYouWithTheBoostCard");
    out_ << step << ": the card shows \"" << (card->titleLabel() ? card->titleLabel()->text().value_or("") : "") << "\", \""
         << (card->descriptionLabel() ? card->descriptionLabel()->text().value_or("") : "") << "\", " << card->statusText() << "\n";
    // Without a resource still open (the assets did not arrive, say) the card opens nothing.
    if (KnowledgeBoostCell::openResources(*forYou->boost).empty()) {
        // The step still ends on Discover here, so what follows starts from the same tab as after
        // a full run.
        out_ << step << ": no resource of the boost is open, the card opens nothing\n";
        return selectTab(step, tabs->discoverNavigationController(), "DiscoverAfterTheBoost");
    }
    if (!tapWhenReachable(step, card)) return false;
    std::shared_ptr<platform::ViewController> detail;
    // A navigation stack can name its new top controller before the push has finished, so the wait
    // also asks that no transition is left.
    if (!waitFor(step, [&] {
            detail = navigation->topViewController();
            return detail && detail->className() == "KnowledgeBoostDetailsViewController" && detail->isViewLoaded() &&
                   !navigation->transitionCoordinator();
        }))
        return failed(step, "the card's tap opened no boost detail");
    detail->view()->layoutIfNeeded();
    record("KnowledgeBoostDetail");
    out_ << step << ": the card opened " << detail->className() << "\n";
    // Back is tapped only while the detail is on top. Once For You is the top controller the wait
    // just lets the pop finish, so no further tap can land on it. The tap's result is ignored
    // because the next poll tries again.
    if (!waitFor(step, [&] {
            auto top = navigation->topViewController();
            if (top == forYou) return !navigation->transitionCoordinator();
            if (top == detail) (void)tapBackIfReachable();
            return false;
        }))
        return false;
    out_ << step << ": back on For You\n";
    return selectTab(step, tabs->discoverNavigationController(), "DiscoverAfterTheBoost");
}

}  // namespace zova
