#pragma once
// What a screen showing a web content asset tells the report-an-issue path about it: the asset's
// ID and its metadata's principal asset ID, none when the asset lacks one. The web content viewer
// implements it; the shell's feedback path reads it from the visible screen. Main thread only.

#include <cstdint>
#include <optional>

namespace zova {

class WebContentAssetIdentifiers {
public:
    virtual ~WebContentAssetIdentifiers() = default;

    [[nodiscard]] virtual std::optional<std::int64_t> webContentAssetID() const = 0;
    [[nodiscard]] virtual std::optional<std::int64_t> webContentPrincipalAssetID() const = 0;
};

}  // namespace zova
