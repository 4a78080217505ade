#pragma once
// The process's handler of uncaught C++ exceptions, over std::set_terminate: when an exception
// ends the program, the handler set here receives its type, its what() text and the call stack
// (addresses and their symbols), and then the terminate handler that was there before ours runs
// (by default std::abort). Whoever sets a handler keeps the one before it and calls it, so
// several users chain.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct UncaughtException {
    std::string name;    // the demangled type, "std::runtime_error"
    std::string reason;  // what() of a std::exception; empty for other types
    std::vector<std::uintptr_t> callStackReturnAddresses;
    std::vector<std::string> callStackSymbols;
};

using UncaughtExceptionHandler = void (*)(const UncaughtException& exception);

// Nothing (nullptr) until one is set. Setting installs the terminate handler on first use.
void setUncaughtExceptionHandler(UncaughtExceptionHandler handler);
UncaughtExceptionHandler getUncaughtExceptionHandler();

}  // namespace platform
