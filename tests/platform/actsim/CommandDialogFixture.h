#pragma once
// A real stand-in ACT! on a demo database, its command dialogs opened through Command as Kalvendo
// runs them and driven through the test hooks; the database read directly to check them.
#include "platform/act/ActDatabase.h"
#include "platform/act/app/ActBus.h"
#include "platform/act/app/AppObject.h"
#include "platform/actsim/ActivityValues.h"
#include "platform/runtime/TextForms.h"
#include "tests/support/ActSimFixture.h"
#include "tests/support/ActSimHooks.h"
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace kvtest {

inline QVariantList Hook(const char* method, const QVariantList& args = {}) {
    return kvtest::hooks::Call(method, args);
}

using hooks::PendingCommand;

inline QString ShortDate(rt::DateTime d) {
    return rt::Format(d, "Short Date");
}

class CommandDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.Start()) << sim_.Output().toStdString();
        view_ = app_.Views()->Create(1, "CV");
        db_.OpenEx(sim_.DatabasePath());
        users_ = db_.Users();
    }

    // The first activity that passes the test.
    QString Find(const std::function<bool(act::ActivityTable&)>& wanted) {
        auto t = db_.Activity();
        for (t->MoveFirst(); !t->isEOF(); t->MoveNext())
            if (!t->Data(act::fldActyContact).toString().isEmpty() && wanted(*t))
                return t->Data(act::fldActyID).toString();
        return {};
    }
    QString FindSingle() {
        return Find([](act::ActivityTable& t) {
            return !t.isRecurring() && t.Data(act::fldActyCleared).toInt() == 0;
        });
    }

    // The activity becomes the selected row of ACT!'s Activities tab, as Kalvendo selects it.
    bool Select(const QString& id) {
        auto t = db_.Activity();
        if (!t->Goto(id)) return false;
        const QString contact = t->Data(act::fldActyContact).toString();
        if (view_->Goto(contact) != contact) return false;
        view_->SetActiveTab("Activities");
        auto tab = view_->Activities();
        tab->SetFilter(0xFE, "1", "");
        for (int r = 0, n = tab->GetRowCount(); r < n; ++r) {
            if (tab->GetField(1, r) == id) {
                tab->SelectRow(r, true);
                return true;
            }
        }
        return false;
    }

    int Count() {
        int n = 0;
        auto t = db_.Activity();
        for (t->MoveFirst(); !t->isEOF(); t->MoveNext())
            ++n;
        return n;
    }

    QString UserName(int i) { return users_->name(i); }

    ActSim sim_;
    act::AppObject app_;
    std::shared_ptr<act::ContactView> view_;
    act::ActDatabase db_;
    std::shared_ptr<act::UserList> users_;
};

} // namespace kvtest
