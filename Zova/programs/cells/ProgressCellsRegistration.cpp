/*
 * Registers two cell layouts in one call, which has to run before the task list cell is loaded.
 */
#include "Zova/programs/cells/ProgramCellsRegistration.hpp"
#include "Zova/programs/cells/ProgramProgressCell.hpp"
#include "Zova/programs/cells/ProgramsTaskListCell.hpp"

namespace zova {

void registerProgressCellLayouts() {
    ProgramProgressCell::registerLayout();
    ProgramsTaskListCell::registerLayout();
}

}  // namespace zova
