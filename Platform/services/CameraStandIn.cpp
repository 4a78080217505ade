/*
 * Hands out image and movie files as if a camera had taken them. Files queued by enqueue go first
 * and are used up; when none is left, takeCapture cycles through the demo folder, which is read
 * afresh on each call. The queue, the folder override and the turn counter live in one
 * process-wide state behind a mutex, and the helpers that read the folder take no lock themselves.
 */
#include "Platform/services/CameraStandIn.hpp"

#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

#include "Platform/foundation/ContentType.hpp"
#include "Platform/storage/DirectoryListing.hpp"
#include "Platform/storage/FileManager.hpp"

namespace platform {

namespace {

struct CameraState {
    std::mutex mutex;
    std::deque<CameraStandIn::Capture> queued;
    std::optional<std::string> demoFolder;
    // Counts demo captures taken and is not wrapped here; takeCapture reduces it to an index.
    std::size_t demoTurn = 0;
};

CameraState& camera() {
    // Kept on the heap without deletion, so calls during process exit still find a valid mutex and
    // queue.
    static auto* state = new CameraState();  // lives for the process
    return *state;
}

// Judges by the file name alone and does not look at the file, so callers pair it with
// isRegularFile.
std::optional<CameraStandIn::Kind> captureKind(const std::string& path) {
    auto type = ContentType::forFileName(path);
    if (!type) return std::nullopt;
    if (type->conforms(ContentType::image())) return CameraStandIn::Kind::Photo;
    if (type->conforms(ContentType::movie())) return CameraStandIn::Kind::Movie;
    return std::nullopt;
}

bool isRegularFile(const std::string& path) {
    // A path whose attributes can't be read counts as not regular, which covers missing files.
    auto attributes = FileManager::defaultManager().attributesOfItem(path);
    return attributes && attributes->type == FileAttributes::Type::Regular;
}

// Called under the state's lock.
std::string demoFolderOf(const CameraState& state) {
    // A folder set by setDemoFolder wins over the environment variable.
    if (state.demoFolder) return *state.demoFolder;
    const char* setting = std::getenv(CameraStandIn::DemoFolderSetting);
    return setting ? setting : "";
}

std::vector<CameraStandIn::Capture> demoCaptures(const std::string& folder) {
    std::vector<CameraStandIn::Capture> captures;
    if (folder.empty()) return captures;
    auto listing = DirectoryListing::read(folder, CameraStandIn::DemoFolderLimit);
    if (!listing) return captures;
    for (const std::string& name : listing->names) {
        const std::string path = folder + "/" + name;
        // The name is tested first, which saves reading attributes of unrelated files. A directory
        // named "trip.jpg" passes that test but fails the second.
        if (auto kind = captureKind(path); kind && isRegularFile(path)) captures.push_back({path, *kind});
    }
    return captures;
}

}  // namespace

bool CameraStandIn::enqueue(const std::string& path, Error* error) {
    auto kind = captureKind(path);
    // Checked before the lock is taken, so file access here doesn't hold up other callers. The
    // file can still vanish before it is taken.
    if (!kind || !isRegularFile(path)) {
        if (error) *error = makeError(ErrorDomain, ErrorNotACapture, "Not a photo or movie file: " + path);
        return false;
    }
    auto& state = camera();
    std::lock_guard lock(state.mutex);
    state.queued.push_back({path, *kind});
    return true;
}

std::size_t CameraStandIn::queuedCount() {
    auto& state = camera();
    std::lock_guard lock(state.mutex);
    return state.queued.size();
}

bool CameraStandIn::isAvailable() {
    auto& state = camera();
    std::lock_guard lock(state.mutex);
    // The folder is read only when nothing is queued.
    return !state.queued.empty() || !demoCaptures(demoFolderOf(state)).empty();
}

std::optional<CameraStandIn::Capture> CameraStandIn::takeCapture() {
    auto& state = camera();
    std::lock_guard lock(state.mutex);
    if (!state.queued.empty()) {
        Capture next = state.queued.front();
        state.queued.pop_front();
        return next;
    }
    const auto captures = demoCaptures(demoFolderOf(state));
    if (captures.empty()) return std::nullopt;
    // With 3 files the turns 0, 1, 2, 3 give indexes 0, 1, 2, 0. The size is the current one, so
    // adding or removing files shifts which one comes next. The empty check above keeps the
    // divisor from being 0.
    return captures[state.demoTurn++ % captures.size()];
}

void CameraStandIn::setDemoFolder(std::optional<std::string> folder) {
    auto& state = camera();
    std::lock_guard lock(state.mutex);
    state.demoFolder = std::move(folder);
    state.demoTurn = 0;
}

void CameraStandIn::reset() {
    auto& state = camera();
    std::lock_guard lock(state.mutex);
    state.queued.clear();
    state.demoFolder.reset();
    state.demoTurn = 0;
}

}  // namespace platform
