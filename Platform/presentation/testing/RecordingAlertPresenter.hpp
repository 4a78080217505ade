#pragma once
// For tests: installs itself as the alert presenter for its lifetime and records what is presented
// and dismissed, in order.

#include <mutex>
#include <vector>

#include "Platform/presentation/AlertPresenter.hpp"

namespace platform {

class RecordingAlertPresenter {
public:
    struct Presentation {
        AlertPointer alert;
        ViewControllerPointer host;
        bool animated = false;
    };
    struct Dismissal {
        AlertPointer alert;
        bool animated = false;
    };

    RecordingAlertPresenter() {
        AlertPresenter::shared().install(
            [this](const AlertPointer& alert, const ViewControllerPointer& host, bool animated) {
                std::lock_guard lock(mutex_);
                presented_.push_back({alert, host, animated});
            },
            [this](const AlertPointer& alert, bool animated) {
                std::lock_guard lock(mutex_);
                dismissed_.push_back({alert, animated});
            });
    }
    ~RecordingAlertPresenter() { AlertPresenter::shared().reset(); }
    RecordingAlertPresenter(const RecordingAlertPresenter&) = delete;
    RecordingAlertPresenter& operator=(const RecordingAlertPresenter&) = delete;

    std::vector<Presentation> presented() const {
        std::lock_guard lock(mutex_);
        return presented_;
    }
    std::vector<Dismissal> dismissed() const {
        std::lock_guard lock(mutex_);
        return dismissed_;
    }
    // The last alert presented, or null.
    AlertPointer last() const {
        std::lock_guard lock(mutex_);
        return presented_.empty() ? nullptr : presented_.back().alert;
    }
    // Taps title on the last alert; false when there is none or it has no such action.
    bool tap(std::string_view title) const {
        AlertPointer alert = last();
        return alert && AlertPresenter::tap(*alert, title);
    }

private:
    mutable std::mutex mutex_;
    std::vector<Presentation> presented_;
    std::vector<Dismissal> dismissed_;
};

}  // namespace platform
