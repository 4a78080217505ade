#pragma once
// One box of an ISO base media file (MP4) as a tree: its four-character type and either its
// payload (a leaf) or its children (a container: moov, trak, mdia ...). Parsing is bounded for
// hostile files: sizes are checked against the enclosing box, nesting and the number of boxes
// are capped, and nothing is allocated beyond the bytes given. Serialising writes the sizes anew,
// so edits to payloads or children need no bookkeeping. A plain value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct IsoBox {
    static constexpr int MaximumDepth = 16;
    static constexpr std::size_t MaximumBoxes = 200000;

    std::string type;  // four bytes
    bool container = false;
    std::vector<std::uint8_t> payload;  // a leaf's bytes after the header
    std::vector<IsoBox> children;

    static IsoBox leaf(std::string type, std::vector<std::uint8_t> payload = {});
    static IsoBox node(std::string type, std::vector<IsoBox> children = {});
    // The types parsed as containers; every other box is a leaf.
    static bool isContainerType(std::string_view type);

    // The boxes that fill `data` exactly. A user-data box may end in a 32-bit zero, as older
    // writers put there. Nothing and a message when a size does not fit, a box is truncated, or a
    // limit is passed.
    static std::optional<std::vector<IsoBox>> parseAll(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);

    std::size_t serializedSize() const;
    void serializeTo(std::vector<std::uint8_t>& out) const;
    std::vector<std::uint8_t> serialized() const;

    // The first child of the type; a path "mdia/minf/stbl" walks one level per name.
    IsoBox* find(std::string_view path);
    const IsoBox* find(std::string_view path) const;
    std::vector<IsoBox*> childrenOfType(std::string_view type);
    std::vector<const IsoBox*> childrenOfType(std::string_view type) const;
};

}  // namespace platform
