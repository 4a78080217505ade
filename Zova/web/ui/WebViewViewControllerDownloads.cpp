/*
 * Downloads a file behind a modal progress card, then offers it in an open-in menu or shows it in
 * a preview. downloadFile creates the task and presents the card, and startDownload resumes the
 * task once the card is up. Progress and results arrive in session callbacks and move to the main
 * queue, where the viewer's state is read and changed. The card is taken down through
 * dismissProgressCardThen, which holds back follow-up steps until it has gone. The task's identity
 * and downloadCancelled_ decide whether a finished file is still wanted.
 */
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/documents/DocumentInteractionController.hpp"
#include "Platform/documents/DocumentPreviewController.hpp"
#include "Platform/foundation/ByteCountFormatter.hpp"
#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/resources/SceneResource.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/kit/ModalProgressViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

constexpr const char* downloadsLogCategory = "web";

std::string downloadsText(const std::string& key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The reply of a server that refused the file: the download task itself reports no error for it.
platform::Error downloadsServerError(const platform::HTTPURLResponse& response) {
    return platform::makeError(platform::URLError::Domain, platform::URLError::BadServerResponse,
                               "the server answered " + std::to_string(response.statusCode));
}

}  // namespace

// A value that is no positive number of seconds would fail every download at once.
double WebViewViewController::downloadTimeoutInterval() {
    auto value = NUVConfiguration::sharedConfiguration().valueForKey(DownloadTimeoutKey);
    std::optional<double> seconds = value ? value->numberValue() : std::nullopt;
    // A missing value, one that is no number, infinity, 0 and -5 all give the default, while 0.5
    // is used as it is. NaN needs the isfinite test, because NaN <= 0 is false.
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0) return DefaultDownloadTimeoutSeconds;
    return *seconds;
}

void WebViewViewController::downloadFileLinkWithUrl(const platform::URL& url) {
    downloadFile(url, [](WebViewViewController& viewer, const platform::URL& file) { viewer.presentOpenInMenu(file); });
}

// Keeps the requested address as well, since previewItemAt falls back on it when no downloaded
// file has been set.
void WebViewViewController::previewARFileWithUrl(const platform::URL& url) {
    previewFileURL_ = url;
    downloadFile(url, [](WebViewViewController& viewer, const platform::URL& file) { viewer.showPreview(file); });
}

// Prepares the download without starting it. The completion receives the viewer and the local file
// on the main queue, and runs only after success and once the card is gone.
void WebViewViewController::downloadFile(const platform::URL& url, DownloadCompletion completion) {
    auto card = std::dynamic_pointer_cast<ModalProgressViewController>(
        NUVStoryboardAdditions::discoverStoryboard()->instantiateViewController(
            ModalProgressViewController::StoryboardIdentifier));
    // Nothing starts without a card, because the task is resumed from the card's presentation.
    if (!card) return;
    auto self = sharedViewer();
    card->setCancelDelegate(std::static_pointer_cast<ModalProgressViewControllerDelegate>(self));
    card->setModalPresentationStyle(ModalPresentationStyle::Custom);
    card->setTransitioningDelegate(std::static_pointer_cast<platform::TransitioningDelegate>(self));

    auto configuration = platform::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.timeoutIntervalForRequest = downloadTimeoutInterval();
    auto session = platform::URLSession::sessionWithConfiguration(std::move(configuration));
    // The task's identity, known only once it exists: a completion of an older download must not
    // show its file over a newer one.
    auto taskID = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::weak_ptr<WebViewViewController> weak = self;
    auto task = session->downloadTaskWithRequest(
        platform::URLRequest(url),
        [weak, taskID, completion = std::move(completion)](const std::optional<std::string>& location,
                                                           const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                                           const std::optional<platform::Error>& error) {
            // Done right in the session's callback and not after the hop to main: the session's
            // temporary file is only sure to exist until this callback returns. finishDownload
            // reports failures itself, so an empty result needs nothing more here.
            auto file = finishDownload(weak, location, response, error);
            if (!file) return;
            platform::DispatchQueue::main()->async([weak, taskID, completion, file = std::move(*file)] {
                auto viewer = weak.lock();
                // If task 7 finishes after task 8 has taken its place, 7 differs from the current
                // identifier and its file is dropped. The cancel flag covers a file that was
                // already finished, and queued here, when the user cancelled.
                if (!viewer || !viewer->downloadTask_ || viewer->downloadTask_->taskIdentifier() != *taskID ||
                    viewer->downloadCancelled_)
                    return;
                // The card's dismissal must be over before anything else is presented.
                viewer->dismissProgressCardThen([weak, completion, file] {
                    if (auto shown = weak.lock()) completion(*shown, file);
                });
            });
        });
    *taskID = task->taskIdentifier();
    downloadTask_ = std::move(task);
    // Cleared for the new task; a cancellation left over from the last download would otherwise
    // discard this one's file.
    downloadCancelled_ = false;
    progressCard_ = card;
    // Starting from the presentation's completion keeps a very quick download from trying to
    // dismiss a card that is still on its way in.
    present(card, true, [weak] {
        if (auto viewer = weak.lock()) viewer->startDownload();
    });
}

// Installs the progress handler and its off switch before resuming, so that no early progress is
// missed. The handler shares the observing flag with the token, and ending the observation clears
// the flag.
void WebViewViewController::startDownload() {
    if (!downloadTask_) return;
    downloadObservation_.reset();
    auto observing = std::make_shared<std::atomic<bool>>(true);
    std::weak_ptr<WebViewViewController> weak = sharedViewer();
    downloadTask_->setDownloadProgressHandler([weak, observing](std::int64_t completed, std::int64_t expected) {
        if (!*observing) return;
        platform::DispatchQueue::main()->async([weak, observing, completed, expected] {
            // Checked a second time because the observation may have ended while this block waited
            // in the main queue; late progress would otherwise reach the card of a newer download.
            if (!*observing) return;
            if (auto viewer = weak.lock()) viewer->updateDownloadProgress(completed, expected);
        });
    });
    downloadObservation_ = platform::ObservationToken([observing] { *observing = false; });
    downloadTask_->resume();
}

// A negative expected size means the length is unknown. With 300 of 1200 bytes the bar stands at
// 0.25; with an expected size of 0 it is full, which avoids dividing by zero; with -1 it stays at
// 0 and the label gives the received amount alone.
void WebViewViewController::updateDownloadProgress(std::int64_t completed, std::int64_t expected) {
    if (!progressCard_) return;
    const bool known = expected >= 0;
    if (const auto& bar = progressCard_->progressView())
        bar->setProgress(known && expected > 0 ? static_cast<float>(static_cast<double>(completed) / expected)
                                               : (known ? 1.0f : 0.0f));
    if (const auto& label = progressCard_->descriptionLabel()) {
        auto received = platform::ByteCountFormatter::stringFromByteCount(completed);
        // Without a length from the server only the amount so far means anything.
        label->setText(known ? platform::TextTemplate::fill(downloadsText(DownloadProgressKey),
                                                            {received, platform::ByteCountFormatter::stringFromByteCount(expected)})
                             : received);
    }
    // Passes no step, as the file is not copied yet. The completion calls dismissProgressCardThen
    // again with the real step, which waits for this dismissal or, if it is over, runs at once.
    // With an unknown length the card stays until that later call.
    if (known && completed >= expected) dismissProgressCardThen({});
}

// Turns the outcome of a task into a file URL in the temporary folder, or into nothing. It works
// in the session's callback and passes the viewer on only as a weak pointer, leaving the screen to
// showDownloadError.
std::optional<platform::URL> WebViewViewController::finishDownload(const std::weak_ptr<WebViewViewController>& viewer,
                                                                   const std::optional<std::string>& location,
                                                                   const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                                                   const std::optional<platform::Error>& error) {
    if (error) showDownloadError(viewer, *error);
    if (!location || !response) return std::nullopt;
    // 200 to 299 count as success, so 200 and 299 pass while 304 and 404 do not. The server error
    // is shown only if no transport error was reported above, so one failure does not raise two
    // alerts.
    if (response->statusCode < 200 || response->statusCode > 299) {
        if (!error) showDownloadError(viewer, downloadsServerError(*response));
        return std::nullopt;
    }
    const auto& files = platform::FileManager::defaultManager();
    // The server's suggested name is kept, with DownloadFallbackName in its place when the
    // response offers none.
    const std::string destination =
        platform::AppContainer::temporaryPath() + "/" + response->suggestedFilename().value_or(DownloadFallbackName);
    platform::Error failure;
    // A second file of the same name replaces the first.
    if (files.fileExists(destination) && !files.removeItem(destination, &failure)) {
        showDownloadError(viewer, failure);
        return std::nullopt;
    }
    if (!files.copyItem(*location, destination, &failure)) {
        showDownloadError(viewer, failure);
        return std::nullopt;
    }
    return platform::URL::fileURL(destination);
}

// May be called from any queue: the log is written at once and the screen work moves to main.
void WebViewViewController::showDownloadError(const std::weak_ptr<WebViewViewController>& viewer,
                                              const platform::Error& error) {
    // A cancelled task ends with this code, and the user who cancelled needs no alert;
    // modalProgressDidCancel has already sent the card away.
    if (error.code == platform::URLError::Cancelled) return;
    platform::Log::error(downloadsLogCategory, "download failed: " + error.localizedDescription());
    platform::DispatchQueue::main()->async([viewer] {
        auto shown = viewer.lock();
        if (!shown) return;
        // The alert waits for the card to go, since the viewer cannot present it while the card is
        // still presented.
        shown->dismissProgressCardThen([viewer] {
            auto host = viewer.lock();
            if (!host) return;
            auto alert = platform::AlertDialog::make(std::string(), downloadsText(DownloadErrorKey));
            alert->addAction(platform::AlertDialogAction::make(downloadsText(DownloadAlertOKKey),
                                                               platform::AlertDialogAction::Style::Default));
            host->present(alert, true);
        });
    });
}

// Takes the card down and then runs the waiting steps in the order they came; an empty next only
// takes the card down. Call it on the main queue, as it changes the viewer's state without a lock.
void WebViewViewController::dismissProgressCardThen(std::function<void()> next) {
    if (next) afterProgressCard_.push_back(std::move(next));
    // A dismissal is under way and its completion will run the step just stored; a second dismiss
    // could take down something else.
    if (progressCardDismissing_) return;
    // The card is not what is on screen, so there is nothing to wait for: the reference is dropped
    // and the steps run now.
    if (!progressCard_ || presentedViewController() != progressCard_) {
        progressCard_.reset();
        // The list is emptied before any step runs, because a step may call this method again and
        // add to it, which must not disturb the loop.
        auto waiting = std::exchange(afterProgressCard_, {});
        for (auto& step : waiting) step();
        return;
    }
    progressCardDismissing_ = true;
    std::weak_ptr<WebViewViewController> weak = sharedViewer();
    dismiss(true, [weak] {
        auto viewer = weak.lock();
        if (!viewer) return;
        // Cleared before the steps run; a step that calls back in would otherwise wait for a
        // dismissal that has already ended.
        viewer->progressCardDismissing_ = false;
        viewer->progressCard_.reset();
        auto waiting = std::exchange(viewer->afterProgressCard_, {});
        for (auto& step : waiting) step();
    });
}

// The flag is set before anything else, so that a completion already waiting in the main queue
// finds it and drops its file. The task is cancelled last, and its Cancelled error is passed over
// by showDownloadError.
void WebViewViewController::modalProgressDidCancel(ModalProgressViewController& /*controller*/,
                                                   platform::Object* /*sender*/) {
    downloadCancelled_ = true;
    dismissProgressCardThen({});
    if (downloadTask_) downloadTask_->cancel();
}

void WebViewViewController::presentOpenInMenu(const platform::URL& file) {
    // Held in a member because the menu needs its controller for as long as it is open; a local
    // one would be gone when this method returns.
    documentInteractionController_ = platform::DocumentInteractionController::make(file);
    std::shared_ptr<platform::NavigationItem> top;
    if (auto navigation = navigationController()) top = navigation->navigationBar()->topItem();
    // The menu is anchored to the first right-hand button of the bar, if there is one.
    if (top && !top->rightBarButtonItems().empty()) {
        (void)documentInteractionController_->presentOpenInMenu(top->rightBarButtonItems().front(), true);
        return;
    }
    // Otherwise it hangs from an empty rectangle in the view's top right corner: for bounds 390
    // wide starting at 0, that is the point (390, 0).
    const auto bounds = view()->bounds();
    (void)documentInteractionController_->presentOpenInMenu(platform::Rect{bounds.maxX(), bounds.minY(), 0, 0}, view(), true);
}

void WebViewViewController::showPreview(const platform::URL& file) {
    // Set before the preview is created, so the file is in place when the preview asks
    // previewItemAt for it.
    previewItem_ = file;
    auto preview = std::make_shared<platform::DocumentPreviewController>();
    auto self = sharedViewer();
    preview->setDelegate(std::static_pointer_cast<platform::DocumentPreviewDelegate>(self));
    preview->setDataSource(std::static_pointer_cast<platform::DocumentPreviewDataSource>(self));
    present(preview, true);
}

int WebViewViewController::numberOfPreviewItems(platform::DocumentPreviewController& /*preview*/) { return 1; }

// Only one item is ever offered, so the index plays no part. The downloaded file comes first, then
// the address asked for, and last the temporary folder, so there is a URL to return in each case.
platform::URL WebViewViewController::previewItemAt(platform::DocumentPreviewController& /*preview*/, int /*index*/) {
    if (previewItem_) return *previewItem_;
    return previewFileURL_.value_or(platform::URL::fileURL(platform::AppContainer::temporaryPath()));
}

}  // namespace zova
