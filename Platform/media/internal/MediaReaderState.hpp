#pragma once
// What a media reader and its outputs share: the status, the first error, the outputs still
// reading. Outputs read on any thread, so every field is under the lock.

#include <mutex>
#include <optional>

#include "Platform/foundation/Error.hpp"

namespace platform::media_detail {

struct MediaReaderState {
    enum class Status { Unknown, Reading, Completed, Failed, Cancelled };
    std::mutex lock;
    Status status = Status::Unknown;
    std::optional<Error> error;
    int outputsReading = 0;

    bool isReading() {
        std::lock_guard guard(lock);
        return status == Status::Reading;
    }
    void fail(const Error& failure) {
        std::lock_guard guard(lock);
        if (status != Status::Reading) return;
        status = Status::Failed;
        error = failure;
    }
    void outputEnded() {
        std::lock_guard guard(lock);
        if (--outputsReading == 0 && status == Status::Reading) status = Status::Completed;
    }
};

}  // namespace platform::media_detail
