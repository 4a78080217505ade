/*
 * Takes a page's message, checks its sender and then its shape, and turns an "api" address into a
 * URLRequest for NUVJavaScriptEngineRequestHandler together with the configured item. An item must
 * be set before messages arrive, because dispatch chooses its target from the stored ones and
 * drops the call when there is none. Each handler keeps its own item and screen, while the test
 * observer is shared by all handlers and guarded by a mutex.
 */
#include "Zova/web/ui/NUVContentAPIScriptMessageHandler.hpp"

#include <mutex>
#include <string>
#include <utility>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/web/ScriptMessage.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/store/NUVManagedObjectAdditions.hpp"
#include "Zova/web/ui/NUVBridgeTrust.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"

namespace zova {

namespace {

std::mutex& nuvContentAPIObserverMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to the shared observer, so hold nuvContentAPIObserverMutex while reading
// or replacing it.
std::function<void(const NUVContentAPIScriptMessageHandler::Dispatch&)>& nuvContentAPIObserver() {
    static std::function<void(const NUVContentAPIScriptMessageHandler::Dispatch&)> observer;
    return observer;
}

// The configured item's representation; an empty one counts as none.
std::optional<platform::Dictionary> nuvContentAPIAssetData(const platform::ManagedObject* object) {
    // Configuring with a null item therefore also clears the asset data left by an earlier one.
    if (!object) return std::nullopt;
    auto data = NUVManagedObjectAdditions::dictionaryRepresentationWithRelationships(*object);
    if (data.empty()) return std::nullopt;
    return data;
}

// Only a dictionary whose members are all texts counts; anything else is dropped whole.
const platform::Dictionary* nuvContentAPITextMembers(const platform::Value& body) {
    const platform::Dictionary* members = body.dictionary();
    // The text check lets userContentController dereference the "api" text without testing it. A
    // body such as {"api": "...", "count": 1} is refused because of the number, even though its
    // address may be fine.
    if (!members || members->empty()) return nullptr;
    for (const auto& [key, value] : *members)
        if (!value.isText()) return nullptr;
    return members;
}

}  // namespace

platform::Hook<NUVContentAPIScriptMessageHandler::MakePrivacyPolicyScreen>&
NUVContentAPIScriptMessageHandler::privacyPolicyScreenHook() {
    static platform::Hook<MakePrivacyPolicyScreen> hook;
    return hook;
}

// An empty function ends the observation, since dispatch tests the observer before calling it.
void NUVContentAPIScriptMessageHandler::observeDispatchesForTesting(std::function<void(const Dispatch&)> observer) {
    std::lock_guard lock(nuvContentAPIObserverMutex());
    nuvContentAPIObserver() = std::move(observer);
}

void NUVContentAPIScriptMessageHandler::configureWithContainingViewController(
    const std::shared_ptr<platform::ViewController>& controller,
    const std::shared_ptr<NUVCommunicationAssetUserData>& communication) {
    containingViewController_ = controller;
    communicationAsset_ = communication;
    assetData_ = nuvContentAPIAssetData(communication.get());
}

// A learn asset set here outranks a communication or course in dispatch, and keeps doing so until
// setLearnAsset is given null.
void NUVContentAPIScriptMessageHandler::configureWithContainingViewController(
    const std::shared_ptr<platform::ViewController>& controller, const std::shared_ptr<NUVLearnAssetUserData>& learnAsset) {
    containingViewController_ = controller;
    learnAsset_ = learnAsset;
    assetData_ = nuvContentAPIAssetData(learnAsset.get());
}

// The one overload that sets the assessment and the QSP flag; dispatch passes both on for a course
// only.
void NUVContentAPIScriptMessageHandler::configureWithContainingViewController(
    const std::shared_ptr<platform::ViewController>& controller, const std::shared_ptr<NUVTrainingCourse>& course,
    bool qspEnabled, std::int64_t assessmentId) {
    containingViewController_ = controller;
    course_ = course;
    assessmentId_ = assessmentId;
    assetData_ = nuvContentAPIAssetData(course.get());
    courseQSPEnabled_ = qspEnabled;
}

void NUVContentAPIScriptMessageHandler::userContentController(const platform::ScriptMessage& message) {
    // The sender is checked before the body is looked at, so a refused page cannot reach either
    // action.
    if (!NUVBridgeTrust::isTrustedMessage(message)) return;
    const platform::Dictionary* members = nuvContentAPITextMembers(message.body);
    if (!members) return;
    if (const platform::Value* api = members->find("api")) {
        // A bad address ends the message here: the policy is not tried instead.
        if (auto url = platform::URL::parse(*api->text())) dispatch(*url);
        return;
    }
    // Reached only without an "api" member, which wins when both are present. The key alone
    // counts; its text is ignored.
    if (members->find("privacyPolicy")) showPrivacyPolicy();
}

void NUVContentAPIScriptMessageHandler::dispatch(const platform::URL& url) {
    Dispatch call;
    // The entry fixed here also picks the overload in the switch below, so the item passed there
    // is never null.
    if (learnAsset_) call.entry = Dispatch::Entry::LearnAsset;
    else if (communicationAsset_) call.entry = Dispatch::Entry::Communication;
    else if (course_) call.entry = Dispatch::Entry::Course;
    else return;
    call.request = platform::URLRequest(url);
    call.request.cachePolicy = platform::URLRequestCachePolicy::UseProtocolCachePolicy;
    call.request.timeoutInterval = RequestTimeoutSeconds;
    call.params = assetData_;
    // These defaults apply when no course was configured: assessment 0 and QSP enabled.
    call.assessmentID = assessmentId_.value_or(0);
    call.enableQSP = courseQSPEnabled_.value_or(true);
    // Either may have gone since the set-up; the dispatcher then gets none.
    call.webView = webView_.lock();
    call.containingViewController = containingViewController_.lock();
    {
        // The observer is copied under the lock and called after its release. The mutex is not
        // recursive, so an observer that replaced itself while the lock was held would deadlock.
        std::function<void(const Dispatch&)> observer;
        {
            std::lock_guard lock(nuvContentAPIObserverMutex());
            observer = nuvContentAPIObserver();
        }
        if (observer) observer(call);
    }
    using Dispatcher = NUVJavaScriptEngineRequestHandler;
    // The call holds strong references to the web view and the screen, so neither can be destroyed
    // while the dispatcher runs.
    switch (call.entry) {
        case Dispatch::Entry::LearnAsset:
            Dispatcher::handleJavaScriptEngineRequest(call.request, learnAsset_, call.params, call.webView,
                                                      call.containingViewController);
            break;
        case Dispatch::Entry::Communication:
            Dispatcher::handleJavaScriptEngineRequest(call.request, communicationAsset_, call.params, call.webView,
                                                      call.containingViewController);
            break;
        case Dispatch::Entry::Course:
            Dispatcher::handleJavaScriptEngineRequest(call.request, course_, call.params, call.assessmentID, call.webView,
                                                      call.enableQSP, call.containingViewController);
            break;
    }
}

void NUVContentAPIScriptMessageHandler::showPrivacyPolicy() const {
    auto host = containingViewController_.lock();
    // With the host gone there is nothing to present over, so the screen is not even made.
    if (!host) return;
    auto made = privacyPolicyScreenHook()(false);
    // Two cases end alike: the hook yields no result, or it yields a null screen.
    if (!made || !*made) {
        platform::Log::info("web", "no privacy policy screen to show for a page's request");
        return;
    }
    host->present(platform::NavigationController::withRoot(*made), true);
}

}  // namespace zova
