/*
 * Sets the priority in the constructor, so it is in place before any queue sees the operation.
 */
#include "Zova/tasks/groups/NUVTaskOperation.hpp"

namespace zova {

std::shared_ptr<NUVTaskOperation> NUVTaskOperation::initTaskWithPriority(int priority) {
    return std::make_shared<NUVTaskOperation>(priority);
}

NUVTaskOperation::NUVTaskOperation(int priority) { setQueuePriority(priority); }

}  // namespace zova
