// The learning path's completed footer and the dashboard's plain two-line activity rows
// ("programs.upNextCompleted"): the footer under a short and a long row, as a list shows them.

#include <memory>
#include <string>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/ProgramActivityContentCell.hpp"
#include "Zova/programs/ui/journeys/UpNextCompletedView.hpp"

namespace zova {

namespace {

class UpNextCompletedStage : public platform::ViewController {
public:
    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        auto stack = std::make_shared<platform::StackView>();
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(1);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        const std::pair<const char*, const char*> rows[] = {
            {"Greeting Visitors", "Video · 5 min"},
            {"Closing the store safely on a busy holiday weekend, with the whole team",
             "Complete it before your first closing shift: the steps, the checklist and who to call"},
        };
        for (const auto& [title, subtitle] : rows) {
            auto row = std::make_shared<ProgramActivityContentCell>();
            row->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
            row->titleLabel()->setText(std::string(title));
            row->subtitleLabel()->setText(std::string(subtitle));
            stack->addArrangedSubview(row);
        }
        if (auto footer = UpNextCompletedView::loadFromLayout()) stack->addArrangedSubview(footer);
        root->addSubview(stack);
        auto safe = root->safeAreaLayoutGuide();
        platform::LayoutConstraint::activate({
            stack->topAnchor().constraintEqualTo(safe->topAnchor(), 16),
            stack->leadingAnchor().constraintEqualTo(safe->leadingAnchor(), 16),
            safe->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 16),
        });
    }
};

}  // namespace

void registerUpNextCompletedLayouts() { UpNextCompletedView::registerLayout(); }

void registerUpNextCompletedGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.upNextCompleted", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<UpNextCompletedStage>());
    });
}

}  // namespace zova
