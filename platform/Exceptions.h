#pragma once

// The exceptions of the platform layer. Exception is what the layer raises when it can't do what
// was asked (a surface too large to make); the editor shows its message and goes on, the renderer
// prints it. EAbort is the silent kind: it ends a command without any message.

#include <stdexcept>
#include <string>

namespace korvena {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string &message) : std::runtime_error(message) {}
};

class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

} // namespace korvena
