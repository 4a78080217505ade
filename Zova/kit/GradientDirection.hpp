/*
 * Names the two ways a gradient can run, vertical first.
 */
#pragma once

namespace zova {

enum class GradientDirection { vertical = 0, horizontal = 1 };

}  // namespace zova
