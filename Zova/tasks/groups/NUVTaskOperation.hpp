#pragma once
// One task of the operation-queue scheduler: an operation whose queue priority is set when it is
// made and whose one block is a task (NUVTaskBlocks).

#include <memory>

#include "Platform/runtime/Operation.hpp"

namespace zova {

class NUVTaskOperation : public platform::Operation {
public:
    // With that priority (platform::Operation's scale) and no block yet.
    [[nodiscard]] static std::shared_ptr<NUVTaskOperation> initTaskWithPriority(int priority);

    explicit NUVTaskOperation(int priority);
};

}  // namespace zova
