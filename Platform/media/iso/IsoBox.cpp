/*
 * Reads a run of ISO media boxes into a tree and writes such a tree back to bytes. Parsing
 * recurses into the known container types and keeps the body of the others as raw payload, with
 * one budget shared by all levels to bound the work. Writing derives the sizes from the tree, so
 * an edited tree needs no size fixed by hand. Lookups return pointers into the tree itself, valid
 * only while the child lists they point into are unchanged.
 */
#include "Platform/media/iso/IsoBox.hpp"

#include <array>

#include "Platform/media/iso/IsoBytes.hpp"

namespace platform {

namespace {

// One instance serves a whole parse, so the box count covers all depths together.
struct ParseBudget {
    std::size_t boxes = 0;
    std::string* error = nullptr;
    bool fail(const std::string& message) {
        // The first message stays; a string that is not empty on entry is left as it is.
        if (error && error->empty()) *error = message;
        return false;
    }
};

std::string printableType(const std::uint8_t* bytes) {
    std::string type;
    for (int i = 0; i < 4; ++i) type += (bytes[i] >= 0x20 && bytes[i] < 0x7F) ? static_cast<char>(bytes[i]) : '?';
    return type;
}

// Appends the boxes of one body to `out`; on false, `out` may hold those read before the failure.
bool parseInto(const std::uint8_t* data, std::size_t size, int depth, bool userData, ParseBudget& budget,
               std::vector<IsoBox>& out) {
    if (depth > IsoBox::MaximumDepth) return budget.fail("boxes nest deeper than " + std::to_string(IsoBox::MaximumDepth));
    std::size_t at = 0;
    while (at < size) {
        std::size_t left = size - at;
        if (left < 8) {
            // User data may end with a 32-bit zero instead of another box; it is accepted but not
            // kept in the tree.
            if (userData && left == 4 && IsoBytes::read(data, size, at, 4) == 0u) return true;
            return budget.fail("a box header is cut short");
        }
        if (++budget.boxes > IsoBox::MaximumBoxes) return budget.fail("more boxes than the limit");
        std::uint64_t boxSize = *IsoBytes::read(data, size, at, 4);
        std::size_t header = 8;
        // Size 1 means the real size follows the type as 64 bits, making the header 16 bytes.
        if (boxSize == 1) {
            auto large = IsoBytes::read(data, size, at + 8, 8);
            if (!large) return budget.fail("a 64-bit box size is cut short");
            boxSize = *large;
            header = 16;
        } else if (boxSize == 0) {
            boxSize = left;  // to the end of the enclosing box
        }
        // The lower bound also keeps the loop moving: a size of 4 would end inside its own header.
        if (boxSize < header || boxSize > left)
            return budget.fail("box '" + printableType(data + at + 4) + "' does not fit its parent");
        IsoBox box;
        box.type.assign(reinterpret_cast<const char*>(data + at + 4), 4);
        const std::uint8_t* body = data + at + header;
        std::size_t bodySize = static_cast<std::size_t>(boxSize) - header;
        if (IsoBox::isContainerType(box.type)) {
            box.container = true;
            if (!parseInto(body, bodySize, depth + 1, box.type == "udta", budget, box.children)) return false;
        } else {
            box.payload.assign(body, body + bodySize);
        }
        out.push_back(std::move(box));
        at += static_cast<std::size_t>(boxSize);
    }
    return true;
}

}  // namespace

IsoBox IsoBox::leaf(std::string type, std::vector<std::uint8_t> payload) {
    IsoBox box;
    box.type = std::move(type);
    box.payload = std::move(payload);
    return box;
}

IsoBox IsoBox::node(std::string type, std::vector<IsoBox> children) {
    IsoBox box;
    box.type = std::move(type);
    box.container = true;
    box.children = std::move(children);
    return box;
}

bool IsoBox::isContainerType(std::string_view type) {
    static constexpr std::array<std::string_view, 12> Containers = {
        "moov", "trak", "mdia", "minf", "stbl", "dinf", "edts", "udta", "tref", "mvex", "moof", "traf"};
    for (auto container : Containers)
        if (type == container) return true;
    return false;
}

// Empty input gives an empty list; nothing is returned only on failure, and then the boxes already
// read are dropped.
std::optional<std::vector<IsoBox>> IsoBox::parseAll(const std::uint8_t* data, std::size_t size, std::string* error) {
    ParseBudget budget{0, error};
    std::vector<IsoBox> boxes;
    if (!parseInto(data, size, 0, false, budget, boxes)) return std::nullopt;
    return boxes;
}

std::size_t IsoBox::serializedSize() const {
    std::size_t body = 0;
    if (container)
        for (const auto& child : children) body += child.serializedSize();
    else
        body = payload.size();
    // A body of 4294967287 bytes still fits the 8-byte header (total 4294967295); one byte more
    // needs the 16-byte one.
    return body + 8 <= 0xFFFFFFFFu ? body + 8 : body + 16;
}

void IsoBox::serializeTo(std::vector<std::uint8_t>& out) const {
    // Each container measures its subtree again here, before its children are written. The type
    // must have four characters, as the size counts four.
    std::size_t total = serializedSize();
    if (total <= 0xFFFFFFFFu) {
        IsoBytes::append(out, 4, total);
        IsoBytes::append(out, type.substr(0, 4));
    } else {
        IsoBytes::append(out, 4, 1);
        IsoBytes::append(out, type.substr(0, 4));
        IsoBytes::append(out, 8, total);
    }
    if (container)
        for (const auto& child : children) child.serializeTo(out);
    else
        out.insert(out.end(), payload.begin(), payload.end());
}

std::vector<std::uint8_t> IsoBox::serialized() const {
    std::vector<std::uint8_t> out;
    out.reserve(serializedSize());
    serializeTo(out);
    return out;
}

IsoBox* IsoBox::find(std::string_view path) {
    // Casting const away is allowed because this object is not const here.
    return const_cast<IsoBox*>(static_cast<const IsoBox*>(this)->find(path));
}

// Takes the first match at each level without going back: "trak/mdia" gives null if the first trak
// has no mdia, even when a second has one. An empty path gives this box.
const IsoBox* IsoBox::find(std::string_view path) const {
    const IsoBox* box = this;
    while (!path.empty() && box) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const IsoBox* next = nullptr;
        for (const auto& child : box->children)
            if (child.type == name) {
                next = &child;
                break;
            }
        box = next;
    }
    return box;
}

// Direct children only, in file order.
std::vector<IsoBox*> IsoBox::childrenOfType(std::string_view wanted) {
    std::vector<IsoBox*> found;
    for (auto& child : children)
        if (child.type == wanted) found.push_back(&child);
    return found;
}

std::vector<const IsoBox*> IsoBox::childrenOfType(std::string_view wanted) const {
    std::vector<const IsoBox*> found;
    for (const auto& child : children)
        if (child.type == wanted) found.push_back(&child);
    return found;
}

}  // namespace platform
