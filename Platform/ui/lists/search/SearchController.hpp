#pragma once
// A search controller ("SearchScreen"): a search field, an optional results controller, a results
// updater (held weakly) told on activation, after each change of the text and on cancel (the text
// empty), and a delegate told around presenting and dismissing. The field sits in a navigation
// item (under the title) or as a list's table header view, wherever the app puts it.
//
// Activation (the field begins editing, or setActive(true)): will-present, the updater, then with
// a results controller the search screen is presented (ViewController::present, cross-dissolving:
// over the nearest parent of the field's screen that defines the presentation context, over
// current context, else full screen; the field moves up into it, above the results, until the
// dismissal puts it back); without one nothing is presented and the app's own list shows the results, dimmed until
// there is text when the controller obscures the background. Then did-present. Cancel: the text
// empties, the updater hears it, will-dismiss, the dismissal, did-dismiss.
//
// Capture points: SearchController::updaterCapture() when an updater is set (with the new one),
// SearchController::updateCapture() after each updateSearchResults. Main thread only. Lives in
// lists/ as the lists' companion (its results are lists; controls/ stays free of controllers).

#include <memory>
#include <optional>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/lists/search/SearchControllerDelegate.hpp"
#include "Platform/ui/lists/search/SearchResultsUpdating.hpp"

namespace platform {

class SearchField;

class SearchController : public ViewController {
public:
    explicit SearchController(std::shared_ptr<ViewController> resultsController = nullptr);
    ~SearchController() override;
    std::string_view className() const override { return "SearchScreen"; }

    std::shared_ptr<SearchField> searchBar() const { return bar_; }
    std::shared_ptr<ViewController> searchResultsController() const { return results_; }
    std::shared_ptr<SearchResultsUpdating> searchResultsUpdater() const { return updater_.lock(); }
    void setSearchResultsUpdater(const std::shared_ptr<SearchResultsUpdating>& updater);
    std::shared_ptr<SearchControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SearchControllerDelegate>& delegate) { delegate_ = delegate; }

    bool isActive() const { return active_; }
    void setActive(bool active);
    // Dims what is behind while the text is empty (default true).
    bool obscuresBackgroundDuringPresentation() const { return obscures_; }
    void setObscuresBackgroundDuringPresentation(bool obscures) { obscures_ = obscures; }
    // Hides the navigation bar of a list whose header holds the field (default true).
    bool hidesNavigationBarDuringPresentation() const { return hidesBar_; }
    void setHidesNavigationBarDuringPresentation(bool hides) { hidesBar_ = hides; }

    void loadView() override;
    void viewDidLayoutSubviews() override;
    std::string describeLine() const override;

    static CapturePoint<SearchResultsUpdating*>& updaterCapture();
    static CapturePoint<>& updateCapture();

private:
    void activate();
    void deactivate();
    void update();
    void showDimming(bool show);
    std::shared_ptr<ViewController> host() const;

    std::shared_ptr<SearchField> bar_;
    std::shared_ptr<ViewController> results_;
    std::weak_ptr<SearchResultsUpdating> updater_;
    std::weak_ptr<SearchControllerDelegate> delegate_;
    bool active_ = false;
    bool obscures_ = true;
    bool hidesBar_ = true;
    bool presenting_ = false;
    bool hidBar_ = false;
    // Where the field lives when inactive.
    std::weak_ptr<View> home_;
    std::size_t homeIndex_ = 0;
    Rect homeFrame_;
    std::shared_ptr<View> dimming_;
    std::shared_ptr<View> band_;
};

}  // namespace platform
