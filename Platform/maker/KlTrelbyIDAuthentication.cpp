/*
 * Runs one in-app sign-in against KlSignOnProvider: the context is recorded, its delegate hears
 * the sheet come and go on the calling thread, and the completion is queued with results or an
 * error. A null context still gets an answer.
 */
#include "Platform/maker/KlTrelbyIDAuthentication.hpp"

#include "Platform/maker/KlSignOnProvider.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

void KlTrelbyIDAuthenticationController::authenticateWithContext(const KlContextPointer& context,
                                                                 Completion completion) {
    auto& provider = KlSignOnProvider::shared();
    KlTrelbyIDAuthenticationInAppContextDelegate* listener = context ? context->delegate : nullptr;
    if (context) provider.recordAccountContext(*context);
    if (listener) listener->contextDidPresentLoginAlert();
    KlSignOnProvider::Answer answer =
        provider.takeAnswer(context ? context->username : std::optional<std::string>());
    if (listener) {
        listener->contextWillDismissLoginAlert();
        listener->contextDidDismissLoginAlert();
    }
    auto results = KlSignOnProvider::accountResults(answer);
    auto error = KlSignOnProvider::accountError(answer);
    // Results and error are captured by value, since the locals may be gone when the queue runs
    // this.
    provider.answerQueue()->async([completion = std::move(completion), results, error] {
        if (completion) completion(results, error);
    });
}

}  // namespace platform
