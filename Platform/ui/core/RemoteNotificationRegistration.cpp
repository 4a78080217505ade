/*
 * Answers a request for the push token from one of two sources. A scripted failure or token held
 * in process memory wins; otherwise the token file is read, or created from random bytes when it
 * does not exist. One mutex guards the scripted state and another the file, and the first is
 * released before the second is taken, so the setters do not wait for file access.
 */
#include "Platform/ui/core/RemoteNotificationRegistration.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"

namespace platform {

namespace {

// An empty optional means nothing is scripted. The two are set independently: a failure set over a
// token hides it until the failure is cleared.
struct ScriptedRegistration {
    std::mutex mutex;
    std::optional<Data> token;
    std::optional<Error> failure;
};

ScriptedRegistration& scriptedRegistration() {
    static auto* state = new ScriptedRegistration();  // lives for the process
    return *state;
}

std::optional<Data> randomToken(Error* error) {
    Data bytes(RemoteNotificationRegistration::TokenSize);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may deliver fewer bytes than asked for. After 20 of 32 bytes the next call
        // asks for 12 and writes them at offset 20.
        ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        // A signal interrupted the call; `filled` has not moved, so the same request is repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (error)
                *error = makeError(RemoteNotificationRegistration::ErrorDomain, RemoteNotificationRegistration::ErrorNotStored,
                                   std::string("no random bytes for the push token: ") + std::strerror(errno));
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

}  // namespace

std::optional<Data> RemoteNotificationRegistration::deviceToken(Error* error) {
    auto& scripted = scriptedRegistration();
    {
        std::lock_guard lock(scripted.mutex);
        if (scripted.failure) {
            if (error) *error = *scripted.failure;
            return std::nullopt;
        }
        if (scripted.token) return scripted.token;
    }
    // One token per installation, also when two threads ask at once.
    static std::mutex fileMutex;
    // Held from the existence check to the end of the write. Otherwise two threads could both find
    // no file and answer with different tokens, of which one stays on disk.
    std::lock_guard lock(fileMutex);
    std::string path = AppContainer::applicationSupportPath() + "/" + TokenFileName;
    if (FileManager::defaultManager().fileExists(path)) {
        Error readError;
        auto stored = readFile(path, &readError);
        // The length decides: 32 bytes are returned as they are, 31 or 33 count as damage.
        if (stored && stored->size() == TokenSize) return stored;
        std::string problem = stored ? std::to_string(stored->size()) + " bytes where a token has " + std::to_string(TokenSize)
                                     : readError.localizedDescription();
        (void)FileManager::defaultManager().removeItem(path);
        if (error) *error = makeError(ErrorDomain, ErrorDamagedToken, "the push token at " + path + " is damaged (" + problem + "); it was removed");
        return std::nullopt;
    }
    auto made = randomToken(error);
    if (!made) return std::nullopt;
    Error writeError;
    // The token is handed out after it is stored; one that failed to reach the disk would differ
    // from the token of the next call.
    if (!writeFileAtomically(path, *made, 0600, &writeError)) {
        if (error) *error = makeError(ErrorDomain, ErrorNotStored, "the push token was not stored at " + path + ": " + writeError.localizedDescription());
        return std::nullopt;
    }
    return made;
}

void RemoteNotificationRegistration::setToken(std::optional<Data> token) {
    std::lock_guard lock(scriptedRegistration().mutex);
    scriptedRegistration().token = std::move(token);
}

void RemoteNotificationRegistration::setFailure(std::optional<Error> failure) {
    std::lock_guard lock(scriptedRegistration().mutex);
    scriptedRegistration().failure = std::move(failure);
}

void RemoteNotificationRegistration::reset() {
    std::lock_guard lock(scriptedRegistration().mutex);
    scriptedRegistration().token.reset();
    scriptedRegistration().failure.reset();
}

}  // namespace platform
