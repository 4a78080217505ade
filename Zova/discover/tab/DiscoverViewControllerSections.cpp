// The Discover screen's section data: which sections exist, what each holds and how many items
// each shows, rebuilt from the store and handed to the collection view on the main queue.

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusViewControllerTransitionAnimator.hpp"

namespace zova {

namespace {

// Keeps the list of sections and their visible counts in step with the fetched data, then has the
// grid reload. populateDatasource reads the spotlights directly, while short-video entries and
// programs arrive in callbacks that hold the screen weakly. The update methods list a kind at most
// once and sort the sections again. The data source methods and the layout builders read the same
// lists and counts, so a change has to end in scheduleDatasourceApply, which brings
// applyDatasourceChanges to the main queue.
std::weak_ptr<DiscoverViewController> sectionsWeakScreen(DiscoverViewController& screen) {
    return std::static_pointer_cast<DiscoverViewController>(screen.shared_from_this());
}

// Checks that the view is loaded before asking for it, so counting spotlights does not depend on
// the view being there.
bool sectionsIsRegularWidth(DiscoverViewController& screen) {
    const auto& traits = screen.isViewLoaded() ? screen.view()->traitCollection() : platform::TraitCollection::current();
    return traits.horizontalSizeClass == platform::SizeClass::Regular;
}

}  // namespace

void DiscoverViewController::populateDatasource() {
    // A sync rewrites the store under us: what shows stays until the next population.
    if (NUVAppSession::sharedSession().isSyncing()) return;

    spotlights_ = DiscoverPersistentService::fetchSpotlights();
    updateSpotlightSection();

    auto weak = sectionsWeakScreen(*this);
    NUVZovaPlusPersistentService::fetchAssetsAndRatings([weak](const ZovaPlusEntries& entries) {
        if (auto screen = weak.lock()) screen->didFetchZovaPlusItems(entries);
    });

    populateCollections();

    auto details = NUVAppSession::sharedSession().learnerDetails();
    // Programs are fetched only for a learner who has at least one; missing details or a missing
    // list skip the request.
    if (details && details->learnerPrograms && !details->learnerPrograms->empty()) {
        NUVProgramPersistenceService::fetchOptInEligiblePrograms([weak](const std::optional<Programs>& programs) {
            if (auto screen = weak.lock()) screen->populateOptInPrograms(programs);
        });
    }

    // Does not wait for the fetches above: it shows what is known now, and short-video entries
    // that add their section later schedule an apply of their own.
    scheduleDatasourceApply();
}

void DiscoverViewController::updateSpotlightSection() {
    std::size_t cap = sectionsIsRegularWidth(*this) ? MaxVisibleSpotlightsRegular : MaxVisibleSpotlightsCompact;
    // The smaller of list and cap wins: 8 stored spotlights under a cap of 5 show 5, while 3 show
    // 3. No list counts as 0.
    visibleSpotlightsCount_ = spotlights_ ? std::min(spotlights_->size(), cap) : 0;
    if (visibleSpotlightsCount_ > 0) addSection(SectionKind::spotlight);
    sortSections();
}

void DiscoverViewController::updateCollectionsSection() {
    // The count always follows the list, also one that emptied: the section stays, showing nothing.
    std::size_t count = wrapperCollections_ ? std::min<std::size_t>(wrapperCollections_->size(), MaxVisibleWrappers) : 0;
    visibleWrapperCount_ = count;
    if (count > 0) addSection(SectionKind::collections);
    sortSections();
}

// An empty result is dropped, so entries already on screen stay. The others are copied into the
// task, because the reference may not outlive the callback.
void DiscoverViewController::didFetchZovaPlusItems(const ZovaPlusEntries& entries) {
    if (entries.empty()) return;
    auto weak = sectionsWeakScreen(*this);
    platform::DispatchQueue::main()->async([weak, entries] {
        if (auto screen = weak.lock()) screen->takeZovaPlusEntries(entries);
    });
}

// Fetches the assets, then their ratings, and passes on only whether that failed;
// zovaPlusAssetsFetched reads the entries themselves from the store.
void DiscoverViewController::populateZovaPlusAssets() {
    auto weak = sectionsWeakScreen(*this);
    NUVZovaPlusNetworkService::fetchZovaPlusResponseWithCompletion(
        [weak](const std::optional<NUVZovaPlusNetworkService::Assets>& assets, const std::optional<platform::Error>& error) {
            NUVZovaPlusNetworkService::fetchRatingsAfterAssets(
                assets, error,
                [weak](const std::optional<NUVZovaPlusNetworkService::Items>&, const std::optional<platform::Error>& failure) {
                    // Any queue; the screen is touched only on main.
                    platform::DispatchQueue::main()->async([weak, failed = failure.has_value()] {
                        if (auto screen = weak.lock()) screen->zovaPlusAssetsFetched(failed);
                    });
                });
        });
}

void DiscoverViewController::zovaPlusAssetsFetched(bool failed) {
    auto weak = sectionsWeakScreen(*this);
    // The fetch's records belong to the short-video background context: the screen reads the
    // main context's copies of what it stored, in the same order.
    NUVZovaPlusPersistentService::fetchAssetsAndRatings([weak, failed](const ZovaPlusEntries& entries) {
        auto screen = weak.lock();
        if (!screen) return;
        // After a failure an empty store changes nothing, since didFetchZovaPlusItems ignores it.
        // After a success the result is taken even when empty, so the count can drop to 0.
        if (failed) screen->didFetchZovaPlusItems(entries);
        else screen->takeZovaPlusEntries(entries);
    });
}

void DiscoverViewController::takeZovaPlusEntries(ZovaPlusEntries entries) {
    // The zoom animator gets the same entries with them.
    setZovaPlusAssetsAndRatings(std::move(entries));
    updateZovaPlusSection();
}

void DiscoverViewController::updateZovaPlusSection() {
    visibleZovaPlusCount_ = zovaPlusAssetsAndRatings_ ? zovaPlusAssetsAndRatings_->size() : 0;
    if (visibleZovaPlusCount_ == 0) return;
    // The count above is already updated at this point; only the adding, sorting and scheduling
    // are skipped for a section that is listed.
    if (std::find(sections_.begin(), sections_.end(), SectionKind::zovaPlus) != sections_.end()) return;
    // A section already showing takes new entries at the next reload only.
    sections_.push_back(SectionKind::zovaPlus);
    sortSections();
    scheduleDatasourceApply();
}

// Unlike the other updates, this one takes its section out again when the list is empty. Erasing a
// kind that is not listed does nothing.
void DiscoverViewController::updateProgramsSection() {
    bool any = programs_ && !programs_->empty();
    if (any) addSection(SectionKind::programs);
    else sections_.erase(std::remove(sections_.begin(), sections_.end(), SectionKind::programs), sections_.end());
    sortSections();
}

// Appends at the end, so callers sort afterwards. Keeping each kind single matters because the
// section index is a position in this list.
void DiscoverViewController::addSection(SectionKind kind) {
    if (std::find(sections_.begin(), sections_.end(), kind) == sections_.end()) sections_.push_back(kind);
}

// The numeric order of SectionKind is the order on screen, whatever order the data arrived in;
// reordering the enum rearranges the screen.
void DiscoverViewController::sortSections() {
    std::stable_sort(sections_.begin(), sections_.end(),
                     [](SectionKind a, SectionKind b) { return static_cast<int>(a) < static_cast<int>(b); });
}

void DiscoverViewController::scheduleDatasourceApply() {
    auto weak = sectionsWeakScreen(*this);
    // Through the serial queue, so applies reach main in the order they were asked for.
    datasourceUpdateQueue_->sync([weak] {
        platform::DispatchQueue::main()->async([weak] {
            if (auto screen = weak.lock()) screen->applyDatasourceChanges();
        });
    });
}

void DiscoverViewController::applyDatasourceChanges() {
    if (!collectionView_) return;
    collectionView_->reloadData();
    // The section heights were measured from the old data, so the builders have to run again along
    // with the reload.
    if (auto layout = collectionView_->collectionViewLayout()) layout->invalidateLayout();
    if (auto background = collectionView_->backgroundView()) {
        // Tests the counts and not sections_, because a section can stay listed after its items
        // are gone.
        bool empty = visibleSpotlightsCount_ == 0 && visibleWrapperCount_ == 0 && (!programs_ || programs_->empty()) &&
                     visibleZovaPlusCount_ == 0;
        background->setHidden(!empty);
    }
}

std::size_t DiscoverViewController::numberOfSections(platform::GridView&) { return sections_.size(); }

// Has to agree with the counts the section builders use, or the grid would hold items that the
// layout has not measured.
std::size_t DiscoverViewController::numberOfItems(platform::GridView&, std::size_t section) {
    if (section >= sections_.size()) return 0;
    switch (sections_[section]) {
        case SectionKind::spotlight: return visibleSpotlightsCount_;
        case SectionKind::zovaPlus: return visibleZovaPlusCount_;
        case SectionKind::collections: return visibleWrapperCount_;
        case SectionKind::programs: return programs_ ? programs_->size() : 0;
    }
    return 0;
}

}  // namespace zova
