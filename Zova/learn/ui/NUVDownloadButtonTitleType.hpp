#pragma once
// What the asset pager's main button offers. Stored as a 32-bit number: a value not listed here
// reads as Download.

#include <cstdint>

namespace zova {

enum class NUVDownloadButtonTitleType : std::int32_t {
    Download = 0,
    View = 1,
    Play = 2,
    CancelDownload = 3,
    Certification = 4,
    WaitingForInvitation = 5,
    GoToEvents = 6,
};

}  // namespace zova
