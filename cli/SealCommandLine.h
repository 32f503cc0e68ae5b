#pragma once

// The korvena-seal command line: a seal's kind and words in, its fitted script (and picture, if
// asked) out; or a seal for each row of an order list.

#include <string>
#include <vector>

namespace korvena {

// Runs the program with these arguments (the first is the program's name) and returns its exit
// status: 0 done, 1 a seal could not be made or written, 2 bad usage.
int RunSealCommandLine(const std::vector<std::string> &arguments);

} // namespace korvena
