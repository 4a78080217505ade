// The registration of the knowledge boost card: its layouts and catalogue entries over fixture
// records of a throwaway store (a topic, three learn assets and a boost per entry).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/ui/StreaksGroups.hpp"
#include "Zova/streaks/ui/boost/KnowledgeBoostCell.hpp"
#include "Zova/streaks/ui/boost/KnowledgeBoostHeaderView.hpp"

namespace zova {

namespace {

constexpr std::int64_t BoostGalleryLearner = 602;
constexpr double BoostGalleryInset = 16;

NUVPersistentStore& boostGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = [] {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerStreakEntities(builder);
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

struct BoostGalleryFacts {
    std::vector<std::int64_t> completed;
    std::size_t expired = 0;  // of the three assets, from the first
    std::int64_t level = 4;
    std::int64_t count = 3;
    std::optional<platform::ContentSizeCategory> size;
    std::optional<platform::UserInterfaceStyle> style;
};

// The gallery learner's boost over three assets of the topic, made afresh for the entry.
std::shared_ptr<NUVBoost> galleryBoost(const BoostGalleryFacts& facts) {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = BoostGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
    auto& store = boostGalleryStore();
    NUVStreaksPersistentService::useStore(&store);
    NUVLearnPersistentService::useStore(&store);
    const auto& context = store.mainObjectContext();
    auto topic = context->first<NUVBoostTopic>(NUVBoostTopic::boostTopicIDKey == 7301);
    if (!topic || !*topic) {
        auto made = context->insert<NUVBoostTopic>();
        made->setBoostTopicID(7301);
        made->setTitle(std::string("Greeting Visitors at the Door"));
    }
    const std::vector<std::int64_t> ids{7311, 7312, 7313};
    const auto now = NUVDateAdditions::currentTimeInMilliseconds();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto records = NUVLearnPersistentService::fetchAssetsForPrincipalAssetIDs({ids[i]});
        std::shared_ptr<NUVLearnAssetMetaData> meta = records.empty() ? nullptr : records.front()->metaData();
        if (!meta) {
            meta = context->insert<NUVLearnAssetMetaData>();
            meta->setAssetID(ids[i]);
            meta->setPrincipalAssetID(ids[i]);
            meta->setTitle("Resource " + std::to_string(i + 1));
            auto user = context->insert<NUVLearnAssetUserData>();
            user->setAssetID(ids[i]);
            user->setLearnerID(BoostGalleryLearner);
            user->setMetaData(meta);
        }
        meta->setExpirationTimestamp(i < facts.expired ? now - 3600000 : 0);
    }
    auto boost = context->insert<NUVBoost>();
    boost->setLearnerID(BoostGalleryLearner);
    boost->setBoostID(7301);
    boost->setPrincipalAssetIds(platform::Value(platform::Array(ids.begin(), ids.end())));
    boost->setCompletedPrincipalAssetIds(platform::Value(platform::Array(facts.completed.begin(), facts.completed.end())));
    boost->setCount(facts.count);
    (void)context->save();
    return boost;
}

// The card alone on the For You background, as a list sizes it: the width given, the height
// the content asks for.
class BoostCardGalleryHost : public platform::ViewController {
public:
    explicit BoostCardGalleryHost(BoostGalleryFacts facts) : facts_(std::move(facts)) {}
    std::string_view className() const override { return "BoostCardGalleryHost"; }
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        cell_ = KnowledgeBoostCell::loadFromLayout();
        if (!cell_) return;
        view()->addSubview(cell_);
        auto level = boostGalleryStore().mainObjectContext()->insert<NUVStreakLevel>();
        level->setLevel(facts_.level);
        cell_->configure(galleryBoost(facts_), level, false, nullptr);
    }
    void viewDidLayoutSubviews() override {
        if (!cell_) return;
        const double width = view()->bounds().size.width - 2 * BoostGalleryInset;
        cell_->adaptLayout();
        const auto fitted =
            cell_->systemLayoutSizeFitting({width, 0}, platform::LayoutPriority::Required, platform::LayoutPriority::FittingSizeLevel);
        cell_->setFrame({BoostGalleryInset, view()->safeAreaInsets().top + BoostGalleryInset, width, fitted.height});
    }

private:
    BoostGalleryFacts facts_;
    std::shared_ptr<KnowledgeBoostCell> cell_;
};

platform::ScreenCatalogue::Factory boostCardScreen(BoostGalleryFacts facts) {
    return [facts](platform::Window& window) {
        if (auto app = platform::Application::shared()) {
            auto profile = app->profile();
            if (facts.size) profile.contentSizeCategory = *facts.size;
            if (facts.style) profile.appearance = *facts.style;
            app->applyProfile(profile);
        }
        auto host = std::make_shared<BoostCardGalleryHost>(facts);
        host->setTitle("For You");
        window.setRootViewController(platform::NavigationController::withRoot(host));
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    };
}

}  // namespace

void registerBoostCardLayouts() {
    KnowledgeBoostHeaderView::registerLayout();
    KnowledgeBoostCell::registerLayout();
}

void registerBoostCardGallery(platform::ScreenCatalogue& catalogue) {
    using Size = platform::ContentSizeCategory;
    using Style = platform::UserInterfaceStyle;
    const std::vector<std::int64_t> one{7311}, all{7311, 7312, 7313};
    catalogue.registerScreen("streaks.boostCard", boostCardScreen({one, 0, 4, 3, std::nullopt, std::nullopt}));
    catalogue.registerScreen("streaks.boostCard.notStarted", boostCardScreen({{}, 0, 16, 1, std::nullopt, std::nullopt}));
    catalogue.registerScreen("streaks.boostCard.completed", boostCardScreen({all, 0, 32, 12, std::nullopt, std::nullopt}));
    catalogue.registerScreen("streaks.boostCard.paused", boostCardScreen({one, 3, 1, 0, std::nullopt, std::nullopt}));
    catalogue.registerScreen("streaks.boostCard.dark", boostCardScreen({one, 1, 16, 5, std::nullopt, Style::Dark}));
    catalogue.registerScreen("streaks.boostCard.accessibility", boostCardScreen({one, 0, 4, 3, Size::AccessibilityLarge, std::nullopt}));
    catalogue.registerScreen("streaks.boostCard.completed.accessibility",
                             boostCardScreen({all, 0, 32, 12, Size::AccessibilityLarge, std::nullopt}));
}

}  // namespace zova
