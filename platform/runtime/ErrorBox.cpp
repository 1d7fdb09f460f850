/*
 * Builds and shows the program's error message box. App keeps the title, version numbers and
 * support address in one static shared by all callers. ErrorBoxText lays out the number,
 * description, site and line, the version when asked, then a support line; ShowErrorBox passes
 * that text to MsgBox. ReportError must run inside a catch handler, since it rethrows the current
 * exception to find its number and description.
 */
#include "ErrorBox.h"
#include "MsgBox.h"
#include "RuntimeError.h"
#include <exception>
#include <new>

namespace rt {

AppInfo& App() {
    static AppInfo info;
    return info;
}

QString ErrorBoxText(int number, const QString& description, const ErrorSite& site, int line,
                     const ErrorBoxOptions& options) {
    QString text = QStringLiteral("Error %1: '%2'\n").arg(number).arg(description);
    // Filling module, kind and procedure in one arg call keeps a "%" inside one of them from being
    // read as a placeholder by the next.
    text += QStringLiteral("in %1: %2 %3 - Line # %4\n")
                .arg(QString::fromUtf8(site.module), QString::fromUtf8(site.kind),
                     QString::fromUtf8(site.procedure))
                .arg(line);
    if (options.withVersion)
        text += QStringLiteral("%1: %2.%3.%4\n")
                    .arg(App().title)
                    .arg(App().major)
                    .arg(App().minor)
                    .arg(App().revision);
    text += "\n";
    // A given supportLine replaces the contact sentence entirely.
    text += options.supportLine.isEmpty()
                ? QStringLiteral("Please contact %1 with this error message.").arg(App().supportAddress)
                : options.supportLine;
    return text;
}

void ShowErrorBox(int number, const QString& description, const ErrorSite& site, int line,
                  const ErrorBoxOptions& options) {
    // An empty title becomes the program title followed by " error".
    const QString title = options.title.isEmpty() ? App().title + " error" : options.title;
    MsgBox(ErrorBoxText(number, description, site, line, options), options.withIcon ? vbCritical : vbOKOnly,
           title);
}

void ReportError(const ErrorSite& site, int line, const ErrorBoxOptions& options) {
    int number = errInvalidCall;
    QString description;
    try {
        // With no exception being handled, this bare throw calls std::terminate.
        throw;
    } catch (const RuntimeError& e) {
        number = e.Number();
        description = e.Description();
    } catch (const std::bad_alloc&) {
        number = 7;
        description = ErrorText(7);
    } catch (const std::exception& e) {
        // Other standard exceptions keep the number errInvalidCall with their what() text.
        description = QString::fromUtf8(e.what());
    } catch (...) {
        description = ErrorText(errInvalidCall);
    }
    ShowErrorBox(number, description, site, line, options);
}

} // namespace rt
