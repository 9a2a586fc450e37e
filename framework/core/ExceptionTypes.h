#pragma once
#include <stdexcept>
#include <string>

namespace Strova {

// The error kinds framework callers catch by kind; the texts are fixed by each thrower.
class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ArgumentException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A required argument that is missing (empty or null).
class ArgumentNullException : public std::invalid_argument {
public:
    explicit ArgumentNullException(const std::string& paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"), _paramName(paramName) {}
    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};

// An operation the object does not offer.
class NotSupportedException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ArgumentOutOfRangeException : public std::out_of_range {
public:
    ArgumentOutOfRangeException(const std::string& paramName, const std::string& message)
        : std::out_of_range(message + " (Parameter '" + paramName + "')"), _paramName(paramName) {}
    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};

// A worker asked to stop part-way; there is no forced thread abort in C++, so code that gives up
// on request throws this.
class ThreadAbortException : public std::runtime_error {
public:
    ThreadAbortException() : std::runtime_error("Thread was being aborted.") {}
};

// Text that does not have the format it must have (malformed JSON, for one).
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileNotFoundException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
    using std::runtime_error::runtime_error;
};

}  // namespace Strova
