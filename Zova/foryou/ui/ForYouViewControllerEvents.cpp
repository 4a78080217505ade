// For You's events section: its title header ("VST.EVENTS.TITLE" with See All) and what See All
// opens, the all-events list given the learner's invited, active and past events.

#include "Zova/foryou/ui/ForYouViewController.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/discover/ui/TitleSupplementaryViewDelegate.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/allevents/AllEventsViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

constexpr double forYouEventsHeaderHeight = 56;

class ForYouEventsHeaderDelegate : public TitleSupplementaryViewDelegate {
public:
    explicit ForYouEventsHeaderDelegate(std::weak_ptr<ForYouViewController> screen) : screen_(std::move(screen)) {}
    void didPressSeeAll(TitleSupplementaryView&, platform::Object*) override {
        if (auto screen = screen_.lock()) screen->showAllEvents();
    }

private:
    std::weak_ptr<ForYouViewController> screen_;
};

}  // namespace

void ForYouViewController::readEvents() {
    if (!NUVAppSession::sharedSession().learnerID()) {
        hasEvents = false;
        return;
    }
    auto weak = weakSelf();
    NUVTrainingEventsPersistentService::fetchForYouEvents(
        [weak](const NUVTrainingEventsPersistentService::Events&, std::int64_t total, bool) {
            const bool found = total > 0;
            auto screen = weak.lock();
            if (!screen || screen->hasEvents == found) return;
            screen->hasEvents = found;
            screen->applySnapshot();
        });
}

void ForYouViewController::registerEventsHeader(platform::GridView& grid) {
    if (!platform::LayoutResource::exists(TitleSupplementaryView::LayoutName)) TitleSupplementaryView::registerLayout();
    grid.registerSupplementaryResource(platform::GridView::ElementKindSectionHeader, EventsHeaderIdentifier,
                                       TitleSupplementaryView::LayoutName);
    eventsHeaderDelegate_ = std::make_shared<ForYouEventsHeaderDelegate>(weakSelf());
}

std::shared_ptr<platform::ReusableView> ForYouViewController::eventsHeaderFor(platform::GridView& grid, const std::string& kind,
                                                                             const platform::IndexPath& path) {
    auto header = std::dynamic_pointer_cast<TitleSupplementaryView>(grid.dequeueReusableSupplementaryView(kind, EventsHeaderIdentifier, path));
    if (!header) return std::make_shared<platform::ReusableView>();
    TitleSupplementaryView::Configuration configuration;
    configuration.title = NUVLocalization::sharedLocalizer().localizedValueForKey(EventsTitleKey);
    configuration.leadingInset = SideInset;
    header->configure(configuration);
    header->setDelegate(eventsHeaderDelegate_);
    return header;
}

std::optional<platform::LayoutSection> ForYouViewController::eventsSectionLayout() {
    using platform::LayoutDimension;
    // A title only: the group has no items and no height.
    platform::LayoutSection section(
        platform::LayoutGroup::vertical({LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(0)}, {}));
    section.boundarySupplementaryItems.push_back({{LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(forYouEventsHeaderHeight)},
                                                  platform::GridView::ElementKindSectionHeader,
                                                  platform::BoundarySupplementaryItem::Alignment::Top,
                                                  {},
                                                  1});
    return section;
}

void ForYouViewController::showAllEvents() {
    auto list = std::dynamic_pointer_cast<AllEventsViewController>(NUVStoryboardAdditions::instantiateAllEventsVC());
    if (!list) return;
    auto weak = weakSelf();
    NUVTrainingEventsPersistentService::fetchEventsForForYou(
        [weak, list](const NUVTrainingEventsPersistentService::Events& invited, const NUVTrainingEventsPersistentService::Events& active,
                     const NUVTrainingEventsPersistentService::Events& past) {
            auto screen = weak.lock();
            if (!screen) return;
            list->events = AllEventsViewController::EventLists{invited, active, past};
            if (auto navigation = screen->navigationController()) navigation->pushViewController(list, true);
        });
}

}  // namespace zova
