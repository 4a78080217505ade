/*
 * Passes its fixed name to the base queue and changes nothing else.
 */
#include "Zova/tasks/groups/NUVTaskOperationQueue.hpp"

namespace zova {

NUVTaskOperationQueue::NUVTaskOperationQueue() : platform::OperationQueue(Name) {}

}  // namespace zova
