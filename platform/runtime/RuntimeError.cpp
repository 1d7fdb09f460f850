/*
 * Maps runtime error numbers to their classic descriptions and throws them as RuntimeError
 * exceptions that carry both the number and the text. The base std::runtime_error gets the
 * description converted to a std::string, so what() reads the same text. Raise and IntDiv are the
 * throwing entry points the rest of the runtime calls.
 */
#include "RuntimeError.h"

namespace rt {

// Any number without a case, zero and negatives included, falls to the generic text; 7, 52, 75 and
// 76 have texts here but no ErrNo names.
QString ErrorText(int number) {
    switch (number) {
    case 5:
        return QStringLiteral("Invalid procedure call or argument");
    case 6:
        return QStringLiteral("Overflow");
    case 7:
        return QStringLiteral("Out of memory");
    case 9:
        return QStringLiteral("Subscript out of range");
    case 11:
        return QStringLiteral("Division by zero");
    case 13:
        return QStringLiteral("Type mismatch");
    case 48:
        return QStringLiteral("Error in loading DLL");
    case 52:
        return QStringLiteral("Bad file name or number");
    case 53:
        return QStringLiteral("File not found");
    case 75:
        return QStringLiteral("Path/File access error");
    case 76:
        return QStringLiteral("Path not found");
    case 91:
        return QStringLiteral("Object variable or With block variable not set");
    case 440:
        return QStringLiteral("Automation error");
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

RuntimeError::RuntimeError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description) {}

// Delegates so that a number alone still gets a description: RuntimeError(13) reads "Type
// mismatch".
RuntimeError::RuntimeError(int number) : RuntimeError(number, ErrorText(number)) {}

void Raise(int number) {
    throw RuntimeError(number);
}
void Raise(int number, const QString& description) {
    throw RuntimeError(number, description);
}

// Division truncates toward zero as C++ does, so IntDiv(-7, 2) is -3.
long long IntDiv(long long a, long long b) {
    if (b == 0) Raise(errDivByZero);
    return a / b;
}

} // namespace rt
