/*
 * Fills the main window's users box, either from the user filter kept in the settings or with
 * every known user. A filter that yields no user is tried once more as all users. Any error shows
 * the frmMain error box with the step reached.
 */
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "schedule/ActConnection.h"
#include "schedule/GridLayout.h"
#include "schedule/ScheduleState.h"
#include "schedule/modPopulateACTLists.h"
#include "settings/SettingsKeys.h"
#include <QComboBox>

void Initialize_Users(frmMainParts& Main, bool AllUsers) {
    int line = 0;
    try {
        // A filter that names no known user falls back to all users, once.
        for (bool all = AllUsers;; all = true) {
            // The loop runs at most twice: first with AllUsers, then, if the box stayed empty,
            // with all set.
            line = 10;
            QComboBox& users = rt::Deref(Main.cboUsers);
            users.clear();
            line = 20;
            // " " means all users. Because a space is appended to the setting, an empty setting
            // also gives " " and takes the all-users branch.
            gUserFilter = all ? QStringLiteral(" ") : SettingsKeys::Read(SettingsKeys::FilterUsers) + " ";
            if (gUserFilter != QLatin1String(" ")) {
                line = 30;
                // IDs are 12 characters each, and the trailing space makes the size 12n+1. For
                // example, 25 characters give 25/12 ≈ 2.08, rounded to 2.
                gUserCount = rt::CInt(gUserFilter.size() / 12.0);
                for (int i = 0; i < gUserCount; ++i) {
                    line = 40;
                    const QString id = gUserFilter.mid(12 * i, 12);
                    const auto details = GetUserDetails(id);
                    if (!details) continue;
                    const QString& name = details->first;
                    const QString& number = details->second;
                    // Only users with a numeric number and a non-empty name are listed, each with
                    // its number as the item data.
                    if (rt::IsNumeric(number) && !name.isEmpty()) users.addItem(name, rt::CLng(number));
                }
            } else {
                line = 50;
                gUserCount = rt::Deref(gActUsers).Count();
                modPopulateACTLists::Populate_cboUsers(users);
            }
            line = 60;
            // An empty box after a filtered pass starts the second pass with all users.
            if (users.count() > 0 || all) break;
        }
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "Initialize_Users"}, line);
    }
}
