#pragma once
// An upward swipe of one finger: recognised once the touch is more than MinimumRise points above
// where it began, while moving or when it ends; any other finger count fails at once. Main thread
// only.

#include <memory>

#include "Platform/ui/gestures/GestureRecognizer.hpp"

namespace zova {

class NUVSwipeRecogizer : public platform::GestureRecognizer {
public:
    static constexpr const char* ClassName = "NUVSwipeRecogizer";
    static constexpr double MinimumRise = 5;

    NUVSwipeRecogizer();
    std::string_view className() const override { return ClassName; }
    // Under GestureRecognizer in the class registry (captured events name the class).
    static void registerClass();

    unsigned numberOfTouchesRequired = 1;
    platform::Point initialTouchLocation() const { return initialTouchLocation_; }

    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
    void reset() override;

private:
    bool roseFar(const platform::TouchSet& touches) const;

    platform::Point initialTouchLocation_;
};

}  // namespace zova
