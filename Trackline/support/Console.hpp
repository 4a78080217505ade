#pragma once
// The framework's one road to the console. Lines are written in debug form (quoted, with quotes,
// backslashes and control characters escaped, then a line feed) unless said to be plain, and only
// while console output is on. Tests catch the lines with a sink.

#include <functional>
#include <string>
#include <string_view>

namespace trackline::Console {

// Backs Trackline::showOutput (and its second name, consoleOutput). Starts on.
bool isOn();
void setOn(bool on);

// Receives each finished line, line feed included. An empty sink writes to standard output.
using Sink = std::function<void(std::string_view line)>;
void setSink(Sink sink);

void print(std::string_view text);
void printPlain(std::string_view text);
// The upload client's structured dumps: written as they are, also while console output is off.
void dump(std::string_view text);

std::string debugForm(std::string_view text);

}  // namespace trackline::Console
