#pragma once
// The standard error box that every procedure's handler shows.
#include <QString>

namespace rt {

struct AppInfo {
    QString title = QStringLiteral("Kalvendo");
    int major = 1, minor = 0, revision = 0;
    // Where users send error reports; the program loads it from its settings at start-up.
    QString supportAddress = QStringLiteral("support@kalvendo.example");
};
AppInfo& App();

struct ErrorSite {
    const char* module;    // "IniLib", "frmMain", ...
    const char* kind;      // "Sub", "Function", "Property Get"
    const char* procedure; // "GetKeyValue", ...
};

struct ErrorBoxOptions {
    bool withVersion = true;
    QString supportLine;  // replaces the "Please contact ..." line when set
    QString title;        // the product title + " error" when empty
    bool withIcon = true; // the critical-stop icon
};

QString ErrorBoxText(int number, const QString& description, const ErrorSite& site, int line,
                     const ErrorBoxOptions& options = {});
void ShowErrorBox(int number, const QString& description, const ErrorSite& site, int line,
                  const ErrorBoxOptions& options = {});

// Call inside a catch block: shows the box for the exception being handled
// (a RuntimeError keeps its number; any other exception is reported as error 5 with its text).
void ReportError(const ErrorSite& site, int line, const ErrorBoxOptions& options = {});

} // namespace rt
