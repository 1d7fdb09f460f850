#pragma once
// The days-off and inactive-slots dialogs against a private settings file, holidays file and
// registry store, with a main grid shaped as start-up shapes it and message boxes answered by
// script.
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/TextForms.h"
#include "schedule/MainWindowSeam.h"
#include "settings/Cp1252.h"
#include "settings/IniLib.h"
#include "settings/StoredValueCheck.h"
#include "tests/schedule/LayoutFixture.h"
#include <QFile>
#include <QTest>
#include <QWidget>

namespace kvtest {

class DaysOffTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        SettingsKeys::ForgetReportedValues();
        main.Window = &window;
    }
    // Three slots of an hour at 8:00, 9:00 and 10:00, a week from Monday 15 Jan 2024.
    void ThreeHourSlots(int rowsPerSlot = 1) {
        WriteSetting("Slots", "SlotsCount", "3");
        for (int n = 0; n < 3; ++n) {
            WriteSetting("Slots", QString("Slot%1").arg(n), QString("%1:00:00 AM").arg(8 + n));
            WriteSetting("Slots", QString("DurationSlot%1").arg(n), "60");
        }
        WriteSetting("Settings", "CellsPerSlot", QString::number(rowsPerSlot));
        Startup::ReadGridSettings();
        Build(7, rt::DateSerial(2024, 1, 15));
    }
    void WriteHolidaysFile(const QByteArray& bytes) {
        QFile f(gHolidaysFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray HolidaysBytes() const {
        QFile f(gHolidaysFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QByteArray SettingsBytes() const {
        QFile f(gSettingsFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static QString Short(int y, int m, int d) { return rt::Format(rt::DateSerial(y, m, d), "Short Date"); }

    ScriptedMsgBoxes boxes;
    QWidget window;
    MainWindowSeam seam{main};
};

inline const QString kRestart =
    QStringLiteral("You will need to restart the program for the changes to take effect.");

} // namespace kvtest
