#pragma once
// The plain values the declarative layout takes: axes, edges, alignments and the limits of a
// flexible frame. Usable on any thread.

#include <limits>
#include <optional>

namespace platform::declarative {

enum class Axis { Vertical, Horizontal };

// A set of edges (bits).
struct Edges {
    unsigned bits = 0;
    static constexpr unsigned TopBit = 1, LeadingBit = 2, BottomBit = 4, TrailingBit = 8;
    static constexpr Edges none() { return {0}; }
    static constexpr Edges top() { return {TopBit}; }
    static constexpr Edges leading() { return {LeadingBit}; }
    static constexpr Edges bottom() { return {BottomBit}; }
    static constexpr Edges trailing() { return {TrailingBit}; }
    static constexpr Edges horizontal() { return {LeadingBit | TrailingBit}; }
    static constexpr Edges vertical() { return {TopBit | BottomBit}; }
    static constexpr Edges all() { return {TopBit | LeadingBit | BottomBit | TrailingBit}; }
    constexpr Edges operator|(Edges other) const { return {bits | other.bits}; }
    constexpr bool contains(Edges other) const { return (bits & other.bits) == other.bits && other.bits != 0; }
    constexpr bool empty() const { return bits == 0; }
    bool operator==(const Edges&) const = default;
};

// Leading is the left edge and trailing the right one (our layout does not mirror).
enum class HorizontalAlignment { Leading, Center, Trailing };
enum class VerticalAlignment { Top, Center, Bottom };

struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::Center;
    VerticalAlignment vertical = VerticalAlignment::Center;
    static constexpr Alignment center() { return {}; }
    static constexpr Alignment top() { return {HorizontalAlignment::Center, VerticalAlignment::Top}; }
    static constexpr Alignment bottom() { return {HorizontalAlignment::Center, VerticalAlignment::Bottom}; }
    static constexpr Alignment leading() { return {HorizontalAlignment::Leading, VerticalAlignment::Center}; }
    static constexpr Alignment trailing() { return {HorizontalAlignment::Trailing, VerticalAlignment::Center}; }
    static constexpr Alignment topLeading() { return {HorizontalAlignment::Leading, VerticalAlignment::Top}; }
    static constexpr Alignment topTrailing() { return {HorizontalAlignment::Trailing, VerticalAlignment::Top}; }
    static constexpr Alignment bottomLeading() { return {HorizontalAlignment::Leading, VerticalAlignment::Bottom}; }
    static constexpr Alignment bottomTrailing() { return {HorizontalAlignment::Trailing, VerticalAlignment::Bottom}; }
    bool operator==(const Alignment&) const = default;
};

// A maximum that takes all the length offered.
inline constexpr double Infinity = std::numeric_limits<double>::infinity();

// A flexible frame: each limit it has bounds what the content is offered and how large the frame
// is (see docs/toolkit/declarative.md). A minimum above its maximum logs once and the maximum wins.
struct FrameLimits {
    std::optional<double> minWidth = std::nullopt, maxWidth = std::nullopt;
    std::optional<double> minHeight = std::nullopt, maxHeight = std::nullopt;
    Alignment alignment = Alignment::center();
};

// What a geometry reader's content is given: the size offered to the reader and the reader's
// frame in window coordinates.
struct GeometryProxy {
    double width = 0, height = 0;
    double windowX = 0, windowY = 0;
    bool operator==(const GeometryProxy&) const = default;
};

}  // namespace platform::declarative
