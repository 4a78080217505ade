/*
 * Blends two animation values by a fraction. std::visit picks the Interpolator overload for the
 * pair of kinds held, so two values of one kind blend part by part and a mixed pair switches over
 * at the end.
 */
#include "Platform/ui/animation/AnimationValue.hpp"

namespace platform {

namespace {

// The fraction is not clamped, so an overshoot carries on past the end: 10 to 20 at 1.2 gives 22.
double lerpNumber(double a, double b, double t) { return a + (b - a) * t; }

struct Interpolator {
    double t;
    AnimationValue operator()(double a, double b) const { return lerpNumber(a, b, t); }
    AnimationValue operator()(Point a, Point b) const { return Point{lerpNumber(a.x, b.x, t), lerpNumber(a.y, b.y, t)}; }
    AnimationValue operator()(Size a, Size b) const {
        return Size{lerpNumber(a.width, b.width, t), lerpNumber(a.height, b.height, t)};
    }
    AnimationValue operator()(const Rect& a, const Rect& b) const {
        return Rect{lerpNumber(a.origin.x, b.origin.x, t), lerpNumber(a.origin.y, b.origin.y, t),
                    lerpNumber(a.size.width, b.size.width, t), lerpNumber(a.size.height, b.size.height, t)};
    }
    AnimationValue operator()(const Color& a, const Color& b) const { return a.interpolated(b, t); }
    AnimationValue operator()(const Transform3D& a, const Transform3D& b) const {
        Transform3D r;
        // Walks all sixteen elements from m11 on, which relies on Transform3D keeping them as
        // consecutive doubles.
        const double* pa = &a.m11;
        const double* pb = &b.m11;
        double* pr = &r.m11;
        for (int i = 0; i < 16; ++i) pr[i] = lerpNumber(pa[i], pb[i], t);
        return r;
    }
    // Reached only by mixed kinds, since the plain overloads win for equal ones.
    template <class A, class B>
    AnimationValue operator()(const A& a, const B& b) const {
        if (t < 1) return a;
        return b;
    }
};

}  // namespace

AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double fraction) {
    return std::visit(Interpolator{fraction}, from, to);
}

}  // namespace platform
