#include "Zova/programs/ui/dashboard/ProgramOverviewController.hpp"

#include "Zova/programs/data/NUVProgram.hpp"

namespace zova {

ProgramOverviewController::ProgramOverviewController(platform::ListView::Style style)
    : platform::ListViewController(style) {}

ProgramOverviewController::~ProgramOverviewController() = default;

}  // namespace zova
