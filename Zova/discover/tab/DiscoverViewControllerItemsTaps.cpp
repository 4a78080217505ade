// What a tap on Discover opens: a spotlight's entity through the router, the short-video pager
// with the zoom transition, a wrapper's detail, a program's first entity in the web viewer, the
// See All lists and the rest of the spotlights. A tap whose data is missing opens nothing.

#include <algorithm>
#include <memory>
#include <string>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/FocusUpdateContext.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/model/EventType.hpp"
#include "Trackline/model/LogAttribute.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/discover/tab/SpotlightListViewController.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/cells/OptInProgramCell.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

// Without a navigation controller the push is silently dropped.
void tapsPush(const DiscoverViewController& screen, const std::shared_ptr<platform::ViewController>& controller) {
    if (auto navigation = screen.navigationController()) navigation->pushViewController(controller, true);
}

// The "entityId" of the first entity of the program's current sublevel.
std::optional<std::int64_t> tapsProgramEntityID(const NUVProgram& program) {
    // Each step may come back empty, and the first gap ends the lookup with no ID.
    auto sublevel = program.currentSublevel();
    if (!sublevel) return std::nullopt;
    auto entities = sublevel->entities();
    // The raw pointers from here on borrow from what entities holds, so that local must outlive
    // the final read.
    const platform::Array* list = entities ? entities->array() : nullptr;
    if (!list || list->empty()) return std::nullopt;
    // Only the first entry counts: if it is not a dictionary, later entries are not tried.
    const platform::Dictionary* first = list->front().dictionary();
    if (!first) return std::nullopt;
    const platform::Value* id = first->find(DiscoverViewController::ProgramEntityIdKey);
    // A missing key and a value that is not a whole number give the same empty result, which makes
    // openProgram stop.
    return id ? id->wholeNumberValue() : std::nullopt;
}

}  // namespace

// Row bounds are checked here against the same lists that fill the cells, so the open methods
// receive an entry or row that exists. A null entry can still get through, and the methods that
// take a pointer test for it.
void DiscoverViewController::didSelectItem(platform::GridView&, const platform::IndexPath& path) {
    if (path.section >= sections_.size()) return;
    const std::size_t row = path.item();
    switch (sections_[path.section]) {
        case SectionKind::spotlight:
            if (spotlights_ && row < spotlights_->size()) openSpotlight((*spotlights_)[row]);
            return;
        case SectionKind::zovaPlus:
            // This check is the precondition of openZovaPlusPager, which dereferences the list and
            // indexes it without testing either.
            if (zovaPlusAssetsAndRatings_ && row < zovaPlusAssetsAndRatings_->size()) openZovaPlusPager(row);
            return;
        case SectionKind::collections:
            if (wrapperCollections_ && row < wrapperCollections_->size()) openWrapper((*wrapperCollections_)[row]);
            return;
        case SectionKind::programs:
            if (programs_ && row < programs_->size()) openProgram((*programs_)[row]);
            return;
    }
}

// All four IDs are required before anything happens, so a spotlight lacking just its principal ID
// neither records an event nor opens.
void DiscoverViewController::openSpotlight(const std::shared_ptr<NUVSpotlight>& spotlight) {
    if (!spotlight) return;
    auto entityID = spotlight->entityID();
    auto entityType = spotlight->entityType();
    auto spotlightID = spotlight->spotlightID();
    auto principalID = spotlight->principalID();
    if (!entityID || !entityType || !spotlightID || !principalID) return;
    // "assetID" is the spotlight's own ID, not the entity's.
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::SpotlightViewedEvent,
                                  platform::Dictionary{{"assetID", *spotlightID},
                                                       {"principalAssetID", *principalID},
                                                       {"sourceType", "SPOTLIGHT"}});
    // The type is lowercased before the lookup, so "Course" is passed as "course". The entity's ID
    // selects what opens, while the spotlight's ID goes along with TapOrigin as the source of the
    // tap.
    auto info = ActivityEntityInfo::forEntity(platform::Text::lowercased(*entityType), *entityID);
    activityPresentationController()->presentEntityInfo(info, navigationController(), false, TapOrigin, *spotlightID);
}

// Call only with a loaded list and a row inside it, as didSelectItem does.
void DiscoverViewController::openZovaPlusPager(std::size_t row) {
    ContentScreenHooks::ZovaPlusPager pager;
    // The whole list goes along with the row, so index and content must agree: a tap on row 2
    // sends entries[2] as selectedContent and 2 as selectedIndex.
    pager.entries = *zovaPlusAssetsAndRatings_;
    pager.selectedContent = (*zovaPlusAssetsAndRatings_)[row];
    pager.selectedIndex = row;
    auto screen = ContentScreenHooks::makeZovaPlusPager(pager);
    if (!screen) return;
    auto navigation = ContentScreenHooks::makeZovaPlusNavigation(screen);
    if (!navigation) return;
    // The style and the transitioning delegate must both be in place before present, which starts
    // the transition using them.
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Custom);
    navigation->setTransitioningDelegate(std::dynamic_pointer_cast<platform::TransitioningDelegate>(shared_from_this()));
    present(navigation, true);
}

// The detail screen is made first, so nothing is recorded when there is none to show. Missing IDs
// skip only the recording; the screen is still pushed, unlike in openSpotlight.
void DiscoverViewController::openWrapper(const std::shared_ptr<NUVGuidedLearningUserData>& wrapper) {
    if (!wrapper) return;
    auto detail = ContentScreenHooks::makeWrapperDetail(wrapper);
    if (!detail) return;
    auto metaData = wrapper->guidedLearningMetaData();
    auto wrapperID = wrapper->guidedLearningID();
    // Stays empty when there is no metadata, so a present principalID also proves that metaData
    // can be dereferenced in the logging below.
    auto principalID = metaData ? metaData->principalID() : std::nullopt;
    if (wrapperID && principalID) {
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::WrapperViewedEvent,
                                      platform::Dictionary{{"recommendationID", *wrapperID},
                                                           {"principalRecommendationID", *principalID},
                                                           {"eventFrom", TapOrigin},
                                                           {"eventFromID", *wrapperID}});
        // The same tap is logged a second time, with the ID as text and an absent part number as
        // an empty string.
        trackline::Trackline::log(trackline::EventType::selection, {{trackline::LogAttribute::evtLabel, TapOrigin}},
                                  platform::Dictionary{{"id", std::to_string(*wrapperID)},
                                                       {"partNumber", metaData->partNumber().value_or("")}});
    }
    tapsPush(*this, detail);
}

// The program is opened through an asset: its first entity's ID is looked up in the persistent
// service, and a missing ID or asset ends the tap before a viewer is built.
void DiscoverViewController::openProgram(const std::shared_ptr<NUVProgram>& program) {
    if (!program) return;
    auto entityID = tapsProgramEntityID(*program);
    if (!entityID) return;
    auto asset = NUVLearnPersistentService::fetchAssetForAssetID(*entityID);
    if (!asset) return;
    auto viewer = WebViewViewController::makeForAsset(asset);
    // Set before the push, because the bar is hidden as part of pushing the controller.
    viewer->setHidesBottomBarWhenPushed(true);
    viewer->setProgram(program);
    tapsPush(*this, viewer);
}

// The header's reuse identifier decides which list opens. A programs header matches neither
// branch, so pressing it does nothing.
void DiscoverViewController::didPressSeeAll(TitleSupplementaryView& header, platform::Object*) {
    const std::string& identifier = header.reuseIdentifier();
    if (identifier == ZovaPlusHeaderReuseIdentifier) {
        // The full list is passed, not just the visible part. A list not loaded yet becomes an
        // empty one, so only a null screen from the factory prevents the push; the wrapper list
        // works the same way.
        auto grid = ContentScreenHooks::makeZovaPlusGrid(zovaPlusAssetsAndRatings_.value_or(ZovaPlusEntries{}));
        if (grid) tapsPush(*this, grid);
    } else if (identifier == CollectionsHeaderReuseIdentifier) {
        auto list = ContentScreenHooks::makeWrapperList(wrapperCollections_.value_or(Wrappers{}));
        if (list) tapsPush(*this, list);
    }
}

void DiscoverViewController::openMoreSpotlights() {
    if (!spotlights_) return;
    // The clamp keeps the unsigned subtraction from wrapping. With 5 visible and 3 in the list,
    // start is 3 and count 0, and an empty list screen is pushed; with 3 visible and 10 in the
    // list, start is 3 and count 7.
    const std::size_t start = std::min(visibleSpotlightsCount_, spotlights_->size());
    std::size_t count = spotlights_->size() - start;
    // The cap applies only when staging is off. It can only lower count, so start + count never
    // passes the end of the list.
    if (!NUVAppSession::sharedSession().isStagingOn()) count = std::min<std::size_t>(count, MaxMoreSpotlights);
    auto list = std::make_shared<SpotlightListViewController>();
    // The half-open range is copied into a new list, beginning with the first spotlight after the
    // visible ones.
    list->setSpotlights(Spotlights(spotlights_->begin() + static_cast<std::ptrdiff_t>(start),
                                   spotlights_->begin() + static_cast<std::ptrdiff_t>(start + count)));
    tapsPush(*this, list);
}

// The old cell's highlight is hidden before the new one's is shown, so if both views are the same
// cell it ends up highlighted. Views that are null or of another type fail the cast and are
// skipped, which covers focus entering or leaving the program cells.
void DiscoverViewController::updateFocus(const platform::FocusUpdateContext& context) {
    if (auto previous = std::dynamic_pointer_cast<OptInProgramCell>(context.previouslyFocusedView))
        if (auto highlight = previous->focusHighlightView()) highlight->setHidden(true);
    if (auto next = std::dynamic_pointer_cast<OptInProgramCell>(context.nextFocusedView))
        if (auto highlight = next->focusHighlightView()) highlight->setHidden(false);
}

}  // namespace zova
