#pragma once
// A small ACT! database of our own for each test (users, contacts, activities written through
// the database side), connected as start-up connects it, around the layout fixture.
#include "platform/act/ActDatabase.h"
#include "platform/act/detail/Sqlite.h"
#include "schedule/ActConnection.h"
#include "schedule/ActivityLoading.h"
#include "tests/schedule/LayoutFixture.h"
#include <deque>
#include <map>

namespace kvtest {

// The week the load tests show: Sunday 14 .. Saturday 20 January 2024.
inline const rt::DateTime kMonday = rt::DateSerial(2024, 1, 15);

// A time of day on a day.
inline rt::DateTime At(rt::DateTime day, int h, int m, int s = 0) {
    return day + rt::TimeSerial(h, m, s).Value();
}

class LoadTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        dbPath = env.Path("act.sqlite");
        act::ActDatabase::CreateNew(dbPath);
        Connect(dbPath);
        // The IDs the test asks for come first; then the database's own.
        gActDb->SetIdGenerator([this] {
            if (!ids.empty()) {
                QString id = ids.front();
                ids.pop_front();
                return id;
            }
            return QStringLiteral("ID%1").arg(++counter, 10, 10, QLatin1Char('0'));
        });
        // Start-up's defaults of the extra fields and the main field (the contact name).
        SetFieldDefaults();
        gMainFieldID = act::fldContName;
        gCheckRecurring = false;
        gUserFilter = " ";
    }

    void Connect(const QString& path) {
        gActDb = std::make_shared<act::ActDatabase>();
        gActDb->OpenEx(path);
        OpenActTables();
    }

    QString AddUser(const QString& name, const QString& id = {}) {
        if (!id.isEmpty()) ids.push_back(id);
        const QString uid = gActDb->AddUser(name, act::secStandard, act::accFull);
        gUserNames.insert(uid, name);
        gUserIDs.insert(name, uid);
        return uid;
    }

    QString AddContact(const QString& name, const QString& company = {},
                       const std::map<int, QString>& fields = {}) {
        act::ContactTable& t = *gActContact;
        t.Add();
        t.SetData(act::fldContName, name);
        if (!company.isEmpty()) t.SetData(act::fldContCompany, company);
        for (const auto& [field, value] : fields)
            t.SetData(field, value);
        return t.Update();
    }

    struct Activity {
        QString user = {};
        QString contact = {};
        rt::DateTime start = {};
        int duration = 60;
        int type = act::actyCall;
        int priority = act::priMedium;
        int color = 0;
        bool cleared = false;
        QString details = {};
        QString regarding = {};
        QString group = {};
        int recurring = act::recurNone;
    };
    QString AddActivity(const Activity& a) {
        act::ActivityTable& t = *gActActivity;
        t.Add();
        t.SetData(act::fldActyStart, QVariant::fromValue(a.start));
        t.SetData(act::fldActyDuration, a.duration);
        t.SetData(act::fldActyType, a.type);
        t.SetData(act::fldActyPriority, a.priority);
        t.SetData(act::fldActyColor, a.color);
        t.SetData(act::fldActyScheduledFor, a.user);
        t.SetData(act::fldActyContact, a.contact);
        t.SetData(act::fldActyCleared, a.cleared ? 1 : 0);
        t.SetData(act::fldActyDetails, a.details);
        t.SetData(act::fldActyRegarding, a.regarding);
        t.SetData(act::fldActyGroup, a.group);
        if (a.recurring != act::recurNone) {
            t.SetRecurringType(a.recurring);
            t.SetRecurringFrequency(1);
        }
        return t.Update();
    }

    // f(col, slot, record) for every record in use in the slots of one day column, in slot order.
    template <class F> void ForEachFiled(int col, F&& f) const {
        for (int i = 0; i < gNbSlots; ++i)
            for (const auto& c : gSlots(i, col).SlotCells())
                if (c.InUse) f(col, i, c);
    }
    // The same for every day column of the grid, in column order.
    template <class F> void ForEachFiled(F&& f) const {
        for (int col = gFirstDayCol; col < grid->Cols(); ++col)
            ForEachFiled(col, f);
    }

    // Writes a type into the activity's record that no 16-bit number holds, as a damaged
    // database might: reading the activity fails in the loader, not in the database.
    void DamageType(const QString& id) {
        auto conn = act::detail::Connection::Open(dbPath, false);
        conn->Prepare("UPDATE activity SET type = 99999 WHERE uid = ?1").Bind(1, id).Run();
    }

    // The activities filed in the slots of one day column, in slot order.
    QStringList Filed(int col) const {
        QStringList out;
        ForEachFiled(col, [&](int, int i, const auto& c) { out << QString::number(i) + ":" + c.ActivityID; });
        return out;
    }

    // The cell of an activity as the grid shows it: "row|col" of gGridIDs.
    std::pair<int, int> CellOf(const QString& id) const {
        const QString at = gGridIDs.value(id);
        return {at.section('|', 0, 0).toInt(), at.section('|', 1, 1).toInt()};
    }

    QString dbPath;
    std::deque<QString> ids;
    int counter = 0;
};

} // namespace kvtest
