/*
 * Keeps a record of sounds instead of playing them: play stamps each number with the shared
 * clock's time and adds it to one shared store, which played reads and clearRecords empties.
 */
#include "Platform/services/SystemSound.hpp"

#include "Platform/runtime/Clock.hpp"
#include "Platform/services/internal/PlayedRecords.hpp"

namespace platform {

namespace {

using SoundRecords = services_detail::PlayedRecords<SystemSound::Played, SystemSound::RecordedLimit>;

}  // namespace

void SystemSound::play(SoundID sound) { SoundRecords::shared().add({sound, Clock::shared().now().timeIntervalSince1970}); }

std::vector<SystemSound::Played> SystemSound::played() { return SoundRecords::shared().played(); }

void SystemSound::clearRecords() { SoundRecords::shared().clear(); }

}  // namespace platform
