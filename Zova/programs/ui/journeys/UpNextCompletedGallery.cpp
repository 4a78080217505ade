// The learning path's completed footer and the dashboard's plain two-line activity rows
// ("programs.upNextCompleted"): the footer under a short and a long row, as a list shows them.

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/ProgramActivityContentCell.hpp"
#include "Zova/programs/ui/journeys/UpNextCompletedView.hpp"

namespace zova {

namespace {

// Rows and footer measured at the screen's width and placed one under the other, as a list does.
class UpNextCompletedStage : public platform::ViewController {
public:
    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        const std::pair<const char*, const char*> rows[] = {
            {"Greeting Visitors", "Video · 5 min"},
            {"Closing the store safely on a busy holiday weekend, with the whole team",
             "Complete it before your first closing shift: the steps, the checklist and who to call"},
        };
        // The short pair and the long pair go through the same code, so any difference in height
        // comes from their text alone.
        for (const auto& [title, subtitle] : rows) {
            auto row = std::make_shared<ProgramActivityContentCell>();
            row->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
            row->titleLabel()->setText(std::string(title));
            row->subtitleLabel()->setText(std::string(subtitle));
            root->addSubview(row);
            placed_.push_back(row);
        }
        // Loading yields nothing unless `registerUpNextCompletedLayouts` has run before; the stage
        // then shows the two rows without a footer.
        if (auto footer = UpNextCompletedView::loadFromLayout()) {
            root->addSubview(footer);
            placed_.push_back(footer);
        }
    }
    // Safe area and width are read here because they can change between layout passes. Each pass
    // starts again from the top and sets every frame anew, so repeated passes do not add up.
    void viewDidLayoutSubviews() override {
        platform::ViewController::viewDidLayoutSubviews();
        auto root = view();
        const auto insets = root->safeAreaInsets();
        // The 32 is the 16 point margin on both sides: a root 375 wide without side insets leaves
        // 343 for each view.
        const double width = root->bounds().width() - insets.left - insets.right - 32;
        double y = insets.top + 16;
        for (const auto& placed : placed_) {
            // The width is binding at priority 1000, while the zero height at 50 gives way to what
            // the content needs.
            const auto fitted = placed->systemLayoutSizeFitting({width, 0}, 1000, 50);
            placed->setFrame({insets.left + 16, y, width, fitted.height});
            placed->layoutIfNeeded();
            // Leaves one point between neighbours: a view at y 36 that is 60 high puts the next at
            // 97.
            y += fitted.height + 1;
        }
    }

private:
    // In order from top to bottom; the layout pass stacks the views just as they were appended.
    std::vector<std::shared_ptr<platform::View>> placed_;
};

}  // namespace

void registerUpNextCompletedLayouts() { UpNextCompletedView::registerLayout(); }

// The callback builds a new stage each time the screen is opened, so no views carry over from an
// earlier showing.
void registerUpNextCompletedGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.upNextCompleted", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<UpNextCompletedStage>());
    });
}

}  // namespace zova
