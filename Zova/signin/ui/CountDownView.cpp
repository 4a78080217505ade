/*
 * Draws the countdown from the model's current values and hands the start back to the model.
 */
#include "Zova/signin/ui/CountDownView.hpp"

#include <algorithm>
#include <memory>

#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/declarative/Shape.hpp"
#include "Platform/ui/declarative/Stacks.hpp"
#include "Platform/ui/declarative/Text.hpp"

namespace zova {

namespace dcl = platform::declarative;

dcl::Node CountDownView::body() const {
    auto model = viewModel.get();
    dcl::StrokeStyle arcLine{.lineWidth = RingLineWidth, .cap = platform::LineCap::Round, .join = platform::LineJoin::Round};
    // Later layers lie on top. A circle's path starts at three o'clock, so the turn by -90 moves
    // the start to the top: progress 0.25 ends at three o'clock, and 1.2 is capped to a full ring.
    dcl::Node ring = dcl::Layers({
        dcl::Shape::circle().stroke(platform::Color::gray().withAlphaComponent(0.3), {.lineWidth = RingLineWidth}).frame(RingSide, RingSide),
        dcl::Text(model->timeRemaining.get()).font(platform::TextStyle::LargeTitle),
        dcl::Shape::circle()
            .trim(0, std::min(model->progress.get(), 1.0))
            .stroke(platform::Color::blue(), arcLine)
            .frame(RingSide, RingSide)
            .rotation(-90),
    });
    // The handler holds the model weakly, so it never keeps it alive.
    std::weak_ptr<LearnerPollingViewModel> weak = model;
    return dcl::Column({ring}).onAppear([weak] {
        if (auto shown = weak.lock()) shown->startCountDown();
    });
}

}  // namespace zova
