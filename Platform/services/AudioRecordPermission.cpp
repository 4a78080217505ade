/*
 * Answers microphone permission questions from one process-wide scripted decision. Status,
 * request, scripted answer and reset go to that same object, so a change made through one method
 * is seen by the others, and only the completion call is handed to another queue.
 */
#include "Platform/services/AudioRecordPermission.hpp"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/ScriptedDecision.hpp"

namespace platform {

namespace {

using RecordStatus = AudioRecordPermission::Status;

ScriptedDecision<RecordStatus>& microphoneDecision() {
    // Allocated and not deleted, so threads still running during process exit can use it.
    static auto* decision = new ScriptedDecision<RecordStatus>(RecordStatus::Undetermined, [] {  // lives for the process
        const char* setting = std::getenv(AudioRecordPermission::DemoAnswerSetting);
        // Only the exact text "granted" grants: "Granted" or "1" is refused, as is an unset
        // variable.
        return setting && std::string_view(setting) == "granted" ? RecordStatus::Granted : RecordStatus::Denied;
    });
    return *decision;
}

}  // namespace

AudioRecordPermission::Status AudioRecordPermission::recordPermission() { return microphoneDecision().status(); }

void AudioRecordPermission::requestRecordPermission(std::function<void(bool granted)> completion) {
    // Asked before the completion is checked, so a request with an empty completion still settles
    // the decision.
    const bool granted = microphoneDecision().request() == RecordStatus::Granted;
    if (completion) DispatchQueue::global()->async([completion = std::move(completion), granted] { completion(granted); });
}

void AudioRecordPermission::setPromptAnswer(bool grant) {
    microphoneDecision().setPromptAnswer(grant ? RecordStatus::Granted : RecordStatus::Denied);
}

void AudioRecordPermission::setRecordPermission(Status status) { microphoneDecision().setStatus(status); }

int AudioRecordPermission::promptsShown() { return microphoneDecision().prompts(); }

void AudioRecordPermission::reset() { microphoneDecision().reset(); }

}  // namespace platform
