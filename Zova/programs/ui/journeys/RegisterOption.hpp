#pragma once
// The choices the device-registration prompt offers, in their order.

namespace zova {

enum class RegisterOption { Register = 0, DontRegister = 1, Cancel = 2 };

}  // namespace zova
