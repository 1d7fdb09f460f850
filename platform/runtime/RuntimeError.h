#pragma once
// The runtime's error: a number and a description, raised where the program expects
// a trappable error (an index out of range, an empty object, a bad conversion).
#include <QString>
#include <stdexcept>

namespace rt {

enum ErrNo : int {
    errInvalidCall = 5,   // "Invalid procedure call or argument"
    errOverflow = 6,      // "Overflow"
    errSubscript = 9,     // "Subscript out of range"
    errDivByZero = 11,    // "Division by zero"
    errTypeMismatch = 13, // "Type mismatch"
    errLoadingLib = 48,   // "Error in loading DLL"
    errFileNotFound = 53, // "File not found"
    errObjectNotSet = 91, // "Object variable or With block variable not set"
    errAutomation = 440,  // "Automation error"
};

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const QString& description);
    explicit RuntimeError(int number); // classic text of the number

    int Number() const { return number_; }
    const QString& Description() const { return description_; }

private:
    int number_;
    QString description_;
};

// Classic description of a runtime error number ("Application-defined or object-defined error" if unknown).
QString ErrorText(int number);

[[noreturn]] void Raise(int number);
[[noreturn]] void Raise(int number, const QString& description);

// Checked helpers for the places the program expects a trappable error instead of a crash.
inline void CheckIndex(long long i, long long lo, long long hi) {
    if (i < lo || i > hi) Raise(errSubscript);
}
template <class P> inline auto& Deref(P& p) {
    if (!p) Raise(errObjectNotSet);
    return *p;
}
long long IntDiv(long long a, long long b); // raises Division by zero

} // namespace rt
