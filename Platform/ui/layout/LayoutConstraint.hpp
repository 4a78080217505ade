#pragma once
// A linear relation between two layout attributes: first.attribute (=, >=, <=) second.attribute *
// multiplier + constant, or first.attribute against the constant alone. Items are views or layout
// guides, held weakly: a constraint whose item is gone is dropped. Active constraints are held by
// the layout engine and take effect in the next layout pass; the constant, the priority and
// activation may change at any time. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/Object.hpp"

namespace platform {

class LayoutEngine;
struct LayoutNode;

enum class LayoutAttribute {
    NotAnAttribute,
    Left,
    Right,
    Top,
    Bottom,
    Leading,
    Trailing,
    Width,
    Height,
    CenterX,
    CenterY,
    FirstBaseline,
    LastBaseline,
};
enum class LayoutRelation { LessThanOrEqual, Equal, GreaterThanOrEqual };

namespace LayoutPriority {
inline constexpr float Required = 1000;
inline constexpr float DefaultHigh = 750;
inline constexpr float DefaultLow = 250;
inline constexpr float FittingSizeLevel = 50;
}  // namespace LayoutPriority

class LayoutConstraint : public Object {
public:
    LayoutConstraint(const std::shared_ptr<Object>& firstItem, LayoutAttribute firstAttribute, LayoutRelation relation,
                     const std::shared_ptr<Object>& secondItem, LayoutAttribute secondAttribute, double multiplier,
                     double constant);
    ~LayoutConstraint() override;
    std::string_view className() const override { return "LayoutConstraint"; }

    std::shared_ptr<Object> firstItem() const { return firstItem_.lock(); }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutRelation relation() const { return relation_; }
    std::shared_ptr<Object> secondItem() const { return secondItem_.lock(); }
    bool hasSecondItem() const { return hasSecond_; }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    double multiplier() const { return multiplier_; }
    double constant() const { return constant_; }
    void setConstant(double constant);
    // 1-1000; 1000 is required.
    float priority() const { return priority_; }
    void setPriority(float priority);
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    bool isActive() const { return active_; }
    void setActive(bool active);
    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    // The same relation with another multiplier: every other field copied, inactive.
    std::shared_ptr<LayoutConstraint> withMultiplier(double multiplier) const;
    // "Label.leading == View.leading + 20 @750", or the identifier in angle brackets first.
    std::string description() const;

private:
    friend class LayoutEngine;
    std::weak_ptr<Object> firstItem_;
    std::weak_ptr<Object> secondItem_;
    LayoutAttribute firstAttribute_;
    LayoutAttribute secondAttribute_;
    LayoutRelation relation_;
    double multiplier_;
    double constant_;
    float priority_ = LayoutPriority::Required;
    std::string identifier_;
    bool active_ = false;
    bool hasSecond_ = false;
    // The engine's record: the order of activation, the solver's constraint once installed, the
    // part of the solver's constant that is not ours, and whether a conflict left it out.
    unsigned long long sequence_ = 0;
    std::optional<unsigned> installed_;
    double offset_ = 0;
    bool leftOut_ = false;
    LayoutNode* nodes_[2] = {nullptr, nullptr};
};

}  // namespace platform
