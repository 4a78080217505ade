/*
 * Gathers the plain string of each attributed string its callback receives into one public vector
 * that a test can read back.
 */
#pragma once
// The texts a legible output hands over, in order.

#include <string>
#include <vector>

#include "Platform/media/player/PlayerItemLegibleOutput.hpp"
#include "Platform/ui/text/AttributedString.hpp"

namespace mediatestsupport {

struct CueTexts : platform::PlayerItemLegibleOutputDelegate {
    std::vector<std::string> texts;
    void legibleOutputDidOutputAttributedStrings(platform::PlayerItemLegibleOutput&,
                                                 const std::vector<platform::AttributedString>& strings,
                                                 const platform::MediaTime&) override {
        // Appends without clearing, so later callbacks add to earlier ones; an empty batch adds
        // nothing.
        for (const auto& s : strings) texts.push_back(s.string());
    }
};

}  // namespace mediatestsupport
