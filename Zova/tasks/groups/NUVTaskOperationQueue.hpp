#pragma once
// The queue of one operation-scheduler group run: the operation queue's default settings, so
// every ready operation runs at once.

#include "Platform/runtime/OperationQueue.hpp"

namespace zova {

class NUVTaskOperationQueue : public platform::OperationQueue {
public:
    static constexpr const char* Name = "nuv.task.operation.queue";

    NUVTaskOperationQueue();
};

}  // namespace zova
