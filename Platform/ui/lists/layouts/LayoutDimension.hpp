#pragma once
// A length in a compositional layout: a fraction of the container's (or enclosing group's) width
// or height, an absolute value, or an estimate the element replaces with its own measured size.
// With its size of two. Plain values.

namespace platform {

struct LayoutDimension {
    enum class Kind { FractionalWidth, FractionalHeight, Absolute, Estimated };
    Kind kind = Kind::Absolute;
    double value = 0;

    static LayoutDimension fractionalWidth(double fraction) { return {Kind::FractionalWidth, fraction}; }
    static LayoutDimension fractionalHeight(double fraction) { return {Kind::FractionalHeight, fraction}; }
    static LayoutDimension absolute(double points) { return {Kind::Absolute, points}; }
    static LayoutDimension estimated(double points) { return {Kind::Estimated, points}; }
    bool isEstimated() const { return kind == Kind::Estimated; }
    // Against the container's size.
    double resolve(double containerWidth, double containerHeight) const {
        switch (kind) {
            case Kind::FractionalWidth: return containerWidth * value;
            case Kind::FractionalHeight: return containerHeight * value;
            case Kind::Absolute:
            case Kind::Estimated: return value;
        }
        return value;
    }
    bool operator==(const LayoutDimension&) const = default;
};

struct LayoutSize {
    LayoutDimension width, height;
    bool operator==(const LayoutSize&) const = default;
};

}  // namespace platform
