#pragma once
// A screen that shows an asset's content outside a package viewer (the PDF player, the in-app
// browser). The bridge asks the screen that holds a bridged web view where the asset's files are.

#include <string>

namespace zova {

class NUVContentPlayer {
public:
    virtual ~NUVContentPlayer() = default;
    // The asset's package folder (made when missing); empty when there is none to make (nobody
    // signed in).
    virtual std::string assetPackagePath() const = 0;
};

}  // namespace zova
