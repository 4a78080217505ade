#include "Zova/events/ui/EventsGroups.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/web/WebEngine.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/ui/qsp/CourseQSPListCell.hpp"
#include "Zova/events/ui/qsp/CourseWorkCell.hpp"
#include "Zova/events/ui/qsp/NUVCourseQSPViewController.hpp"

namespace zova {

namespace {

// The rows in their states, as the course lists and the event screens show them: the quiz rows
// of a course over a grouped background, then a card of course-work rows.
class QspRowsStage : public platform::ViewController {
public:
    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        using platform::Dictionary;
        const std::vector<Dictionary> quizzes{
            {{"title", "Store Opening Quiz"}, {"type", "QUIZ"}, {"isCompleted", true}, {"isPassed", true}, {"percentage", 80}},
            {{"title", "Product Knowledge Check"}, {"type", "QUIZ"}, {"isCompleted", true}, {"isPassed", false}, {"percentage", 45}},
            {{"title", "Session Feedback Survey"}, {"type", "SURVEY"}, {"isCompleted", true}, {"isPassed", false}},
            {{"title", "Which topic next?"}, {"type", "POLL"}, {"isCompleted", false}},
        };
        for (const auto& item : quizzes) {
            auto row = CourseQSPListCell::loadFromLayout();
            if (!row) continue;
            row->configure(item);
            row->setAccessoryType(platform::ListCell::AccessoryType::DisclosureIndicator);
            row->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
            root->addSubview(row);
            rows_.push_back(row);
        }
        card_ = std::make_shared<platform::View>();
        card_->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
        card_->layer()->setCornerRadius(12);
        root->addSubview(card_);
        struct Work {
            const char* title;
            const char* subtitle;
            bool dot, check;
        };
        const std::vector<Work> work{
            {"Course Schedule", nullptr, false, false},
            {"Prerequisites", "1 of 3 complete", true, false},
            {"Post Work", "2 of 2 complete", false, false},
            {"Welcome Video", "Completed", false, true},
        };
        for (std::size_t i = 0; i < work.size(); ++i) {
            auto cell = CourseWorkCell::loadFromLayout();
            if (!cell) continue;
            cell->titleLabel()->setText(work[i].title);
            cell->subtitleLabel()->setText(work[i].subtitle ? std::optional<std::string>(work[i].subtitle) : std::nullopt);
            cell->subtitleLabel()->setHidden(!work[i].subtitle);
            cell->pendingItemsIndicatorView()->setHidden(!work[i].dot);
            cell->itemCompletionIndicatorView()->setHidden(!work[i].check);
            cell->separatorLine()->setHidden(i + 1 == work.size());
            card_->addSubview(cell);
            work_.push_back(cell);
        }
    }
    void viewDidLayoutSubviews() override {
        auto root = view();
        const double side = 16, width = root->bounds().width();
        double y = root->safeAreaInsets().top + 20;
        for (const auto& row : rows_) {
            // Measured as a list measures: laid out at its width first, so the accessory's room is known.
            row->setFrame({0, y, width, platform::ListCell::DefaultHeight});
            row->layoutIfNeeded();
            const double height = row->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
            row->setFrame({0, y, width, height});
            y += height;
        }
        y += 24;
        double inside = 0;
        for (const auto& cell : work_) {
            const double height = cell->systemLayoutSizeFitting({width - 2 * side, 0}, 1000, 50).height;
            cell->setFrame({0, inside, width - 2 * side, height});
            inside += height;
        }
        card_->setFrame({side, y, width - 2 * side, inside});
    }

private:
    std::vector<std::shared_ptr<CourseQSPListCell>> rows_;
    std::vector<std::shared_ptr<CourseWorkCell>> work_;
    std::shared_ptr<platform::View> card_;
};

// A scripted engine that leaves every page loading, for the picture of the screen while its page
// comes. It outlives the views made on it.
std::shared_ptr<platform::ScriptedWebEngine> qspPendingEngine() {
    static const auto engine = std::make_shared<platform::ScriptedWebEngine>();
    return engine;
}

}  // namespace

void registerQspLayouts() {
    CourseWorkCell::registerLayout();
    CourseQSPListCell::registerLayout();
    ContentScreenHooks::quizHook().install(
        [](const std::shared_ptr<NUVTrainingCourse>& course, std::int64_t assessmentID, bool isQSPEnabled) -> ContentScreenHooks::Screen {
            auto screen = NUVCourseQSPViewController::create(course, assessmentID);
            screen->setIsQSPEnabled(isQSPEnabled);
            return screen;
        });
}

void registerQspGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("events.cells.qsp", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<QspRowsStage>());
    });
    catalogue.registerScreen("events.qsp", [](platform::Window& window) {
        // On the headless engine a page never arrives: the screen is made on one that keeps it
        // loading (the real engine, when installed, loads what the content host has).
        auto* scripted = dynamic_cast<platform::ScriptedWebEngine*>(&platform::WebEngine::current());
        const bool headless = scripted && scripted->isAutomatic();
        auto previous = platform::WebEngine::installed();
        if (headless) platform::WebEngine::install(qspPendingEngine());
        auto screen = NUVCourseQSPViewController::create(nullptr, 3101);
        if (headless) platform::WebEngine::install(previous);
        screen->navigationItem()->setTitle("Store Opening Quiz");
        auto stack = platform::NavigationController::withRoot(screen);
        window.setRootViewController(stack);
    });
}

}  // namespace zova
