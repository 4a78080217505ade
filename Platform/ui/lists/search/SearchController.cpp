/*
 * Runs a search around one field, from the field's own editing events or from setActive. activate
 * takes one of two paths: it moves the field into this controller's screen and presents it, or it
 * leaves the field in place, dims the window and may hide the navigation bar. presenting_,
 * hidBar_, dimming_ and the home_ fields record what was done, and deactivate undoes just that.
 * active_ changes before any callback runs, so events raised on the way do not start the same step
 * twice.
 */
#include "Platform/ui/lists/search/SearchController.hpp"

#include <algorithm>

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/ViewAnimationContext.hpp"
#include "Platform/ui/lists/core/ListBase.hpp"

namespace platform {

namespace {

constexpr double fieldHeight = 56;

// Dims what is behind an active search without results of its own; a tap on it cancels.
class SearchDimmingView : public View {
public:
    explicit SearchDimmingView(std::function<void()> tapped) : tapped_(std::move(tapped)) {
        setBackgroundColor(Color{0, 0, 0, 0.25});
    }
    std::string_view className() const override { return "SearchDimmingView"; }
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet&, const Event&) override {
        // The tap ends the search, which drops the controller's reference to this view; self keeps
        // the view and its running callback alive until the call returns.
        auto self = shared_from_this();
        if (tapped_) tapped_();
    }

private:
    std::function<void()> tapped_;
};

}  // namespace

SearchController::SearchController(std::shared_ptr<ViewController> resultsController) : results_(std::move(resultsController)) {
    bar_ = std::make_shared<SearchField>();
    bar_->setFrame({0, 0, 375, fieldHeight});
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    // The field's own events (its delegate stays the app's).
    auto field = bar_->searchTextField();
    // The controller owns the field, so the actions may hold the raw pointer.
    field->addTarget(nullptr, Action("searchBegan", [this](Object*, const Event*) {
                         // setActive and the move into the search screen also make the field first
                         // responder, so editing may begin while the search is already active.
                         if (!active_) activate();
                     }),
                     ControlEvent::EditingDidBegin);
    field->addTarget(nullptr, Action("searchChanged", [this](Object*, const Event*) {
                         // deactivate clears active_ before it empties the text, so a change event
                         // from that is ignored and the updater is told once, by deactivate
                         // itself.
                         if (active_) update();
                     }),
                     ControlEvent::EditingChanged);
    bar_->cancelButton()->addTarget(nullptr, Action("searchCancelled", [this](Object*, const Event*) { setActive(false); }),
                                    ControlEvent::TouchUpInside);
}

SearchController::~SearchController() = default;

CapturePoint<SearchResultsUpdating*>& SearchController::updaterCapture() {
    static auto* point = new CapturePoint<SearchResultsUpdating*>("SearchScreen.setSearchResultsUpdater");
    return *point;
}

CapturePoint<>& SearchController::updateCapture() {
    static auto* point = new CapturePoint<>("SearchScreen.updateSearchResults");
    return *point;
}

void SearchController::setSearchResultsUpdater(const std::shared_ptr<SearchResultsUpdating>& updater) {
    // Setting an updater does not call it: one set during a search first hears at the next update.
    updater_ = updater;
    updaterCapture().notify(*this, updater.get());
}

void SearchController::loadView() {
    auto view = std::make_shared<View>();
    // Read when the view loads. Without obscuring there is no background colour, so what lies
    // behind can show through.
    view->setBackgroundColor(obscures_ ? std::optional<Color>(SystemColor::systemBackground()) : std::nullopt);
    setView(view);
    // Behind the status bar above the field, in the field's colour, while the field is here.
    band_ = std::make_shared<View>();
    band_->setHidden(true);
    view->addSubview(band_);
    if (results_) {
        addChild(results_);
        view->addSubview(results_->view());
        results_->didMoveToParent(this);
    }
}

void SearchController::viewDidLayoutSubviews() {
    auto view = viewIfLoaded();
    if (!view) return;
    Rect b = view->bounds();
    double top = view->safeAreaInsets().top;
    // The field is sized here just while it sits in this view; in its home its frame belongs to
    // whoever placed it there.
    bool here = bar_->superview() == view;
    if (here) bar_->setFrame({0, top, b.width(), fieldHeight});
    if (band_) {
        bool shows = here && top > 0 && bar_->searchBarStyle() != SearchField::Style::Minimal && !bar_->backgroundImage();
        band_->setHidden(!shows);
        band_->setBackgroundColor(bar_->barTintColor().value_or(SystemColor::secondarySystemBackground()));
        band_->setFrame({0, 0, b.width(), top});
    }
    // With a top safe area of 47 and a height of 800 the field takes 47 to 103 and the results the
    // remaining 697. The clamp keeps a very short view from giving a negative height.
    if (results_) results_->view()->setFrame({0, top + fieldHeight, b.width(), std::max(0.0, b.height() - top - fieldHeight)});
}

std::shared_ptr<ViewController> SearchController::host() const {
    // Climbs from the field to the nearest view that a controller owns. A field outside any such
    // view yields null, and activate then presents nothing.
    for (auto v = bar_->superview(); v; v = v->superview())
        if (auto controller = std::dynamic_pointer_cast<ViewController>(v->owningController())) {
            // In a navigation bar: the screen whose navigation item holds the field.
            if (auto* navigation = dynamic_cast<NavigationController*>(controller.get()))
                if (auto top = navigation->topViewController(); top && top->navigationItem()->searchController().get() == this)
                    return top;
            return controller;
        }
    return nullptr;
}

void SearchController::setActive(bool active) {
    ui_detail::requireMainThread("SearchController::setActive");
    if (active == active_) return;
    if (active) {
        // Activates first, so that the editing this starts finds active_ set, and so that the
        // field has already moved when it becomes first responder.
        activate();
        (void)bar_->searchTextField()->becomeFirstResponder();
    } else {
        deactivate();
    }
}

void SearchController::update() {
    // Keeps the controller alive should the updater release the last other reference to it.
    auto self = shared_from_this();
    if (auto updater = searchResultsUpdater()) {
        updater->updateSearchResults(*this);
        updateCapture().notify(*this);
    }
    if (dimming_) dimming_->setHidden(!bar_->text().empty());
}

void SearchController::activate() {
    auto self = std::static_pointer_cast<SearchController>(shared_from_this());
    // Inside View::performWithoutAnimation the screen and the bars change at once.
    bool animated = !ui_detail::animationsDisabled();
    active_ = true;
    if (auto d = delegate()) d->willPresentSearchController(*this);
    bar_->setShowsCancelButton(true, animated);
    update();
    // Asked before the field moves, since host starts from the field's current superview.
    auto presenter = host();
    auto window = bar_->window();
    if (results_ && presenter && window) {
        // The field moves up into the search screen, above the results.
        home_ = bar_->superview();
        // The index and the frame are taken while the field is still in its home; deactivate needs
        // both to put it back.
        auto& siblings = bar_->superview()->subviews();
        homeIndex_ = std::size_t(std::find(siblings.begin(), siblings.end(), bar_) - siblings.begin());
        homeFrame_ = bar_->frame();
        // Leaving the home view may cost the field its first responder status, so it is noted here
        // and asked for again after the move.
        bool editing = bar_->searchTextField()->isFirstResponder();
        presenting_ = true;
        // Over the nearest parent that defines the presentation context, else full screen.
        bool context = false;
        // The presenter itself counts too, and the climb stops at the first that defines a
        // context. The style is set anew on each presentation, because the field may have another
        // home by then.
        for (auto c = presenter; c && !context; c = c->parent()) context = c->definesPresentationContext();
        setModalPresentationStyle(context ? ModalPresentationStyle::OverCurrentContext : ModalPresentationStyle::FullScreen);
        view()->addSubview(bar_);
        if (editing) (void)bar_->searchTextField()->becomeFirstResponder();
        presenter->present(self, animated, [weak = std::weak_ptr<SearchController>(self)] {
            if (auto me = weak.lock())
                if (auto d = me->delegate()) d->didPresentSearchController(*me);
        });
        return;
    }
    // No screen of its own: the app's list shows the results, dimmed while the text is empty.
    if (obscures_) showDimming(true);
    // Hiding a navigation bar that contains the field would hide the field with it.
    bool inNavigationBar = false;
    for (auto v = bar_->superview(); v && !inNavigationBar; v = v->superview()) inNavigationBar = dynamic_cast<NavigationBar*>(v.get());
    if (hidesBar_ && presenter && !inNavigationBar && !dynamic_cast<NavigationController*>(presenter.get()))
        if (auto navigation = presenter->navigationController(); navigation && !navigation->isNavigationBarHidden()) {
            navigation->setNavigationBarHidden(true, animated);
            // Set when this call did the hiding, so a bar the app had already hidden stays hidden
            // after the search.
            hidBar_ = true;
        }
    if (auto d = delegate()) d->didPresentSearchController(*this);
}

void SearchController::deactivate() {
    auto self = std::static_pointer_cast<SearchController>(shared_from_this());
    bool animated = !ui_detail::animationsDisabled();
    active_ = false;
    // The delegate hears this while the text is still there; the updater hears the empty text
    // afterwards.
    if (auto d = delegate()) d->willDismissSearchController(*this);
    if (!bar_->text().empty()) bar_->setText("");
    update();
    (void)bar_->searchTextField()->resignFirstResponder();
    bar_->setShowsCancelButton(false, animated);
    showDimming(false);
    if (hidBar_) {
        hidBar_ = false;
        if (auto presenter = host())
            if (auto navigation = presenter->navigationController()) navigation->setNavigationBarHidden(false, animated);
    }
    // Told when the dismissal completes, or at once where nothing was presented. The weak
    // reference means a controller gone by then tells nobody.
    auto finish = [weak = std::weak_ptr<SearchController>(self)] {
        auto me = weak.lock();
        if (!me) return;
        if (auto d = me->delegate()) d->didDismissSearchController(*me);
    };
    if (presenting_) {
        presenting_ = false;
        // The field goes home as the screen goes.
        if (auto home = home_.lock()) {
            // The home may have lost subviews meanwhile: a saved index of 3 with 2 left becomes 2,
            // the end.
            home->insertSubview(bar_, std::min(homeIndex_, home->subviews().size()));
            bar_->setFrame(homeFrame_);
        }
        dismiss(animated, finish);
        return;
    }
    finish();
}

void SearchController::showDimming(bool show) {
    if (!show) {
        if (dimming_) dimming_->removeFromSuperview(), dimming_.reset();
        return;
    }
    auto window = bar_->window();
    if (!window || dimming_) return;
    // Dims from the field's lower edge down, which leaves the field and its cancel button
    // reachable: a field ending at 100 in a window of 800 gives a view 700 high.
    Rect field = bar_->convertRect(bar_->bounds(), window.get());
    // This controller holds the view and the view holds the callback, so a strong reference here
    // would be a cycle.
    dimming_ = std::make_shared<SearchDimmingView>([weak = std::weak_ptr<Object>(weak_from_this())] {
        if (auto me = std::static_pointer_cast<SearchController>(weak.lock())) me->setActive(false);
    });
    Rect b = window->bounds();
    dimming_->setFrame({0, field.maxY(), b.width(), std::max(0.0, b.maxY() - field.maxY())});
    dimming_->setHidden(!bar_->text().empty());
    window->addSubview(dimming_);
}

std::string SearchController::describeLine() const {
    std::string line = ViewController::describeLine();
    if (active_) line += " active";
    return line;
}

}  // namespace platform
