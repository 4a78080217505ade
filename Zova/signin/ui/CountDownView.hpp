#pragma once
// The countdown ring of the polling screen: the grey track, the time left, and the arc of the
// elapsed share growing clockwise from the top. Starts the model's countdown each time it is shown.

#include "Platform/ui/declarative/Node.hpp"
#include "Platform/ui/declarative/ObservedObject.hpp"
#include "Zova/signin/ui/LearnerPollingViewModel.hpp"

namespace zova {

struct CountDownView {
    static constexpr double RingSide = 300;
    static constexpr double RingLineWidth = 10;

    platform::declarative::ObservedObject<LearnerPollingViewModel> viewModel;

    platform::declarative::Node body() const;
};

}  // namespace zova
