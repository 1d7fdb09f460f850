#pragma once
// A clean schedule state with a private settings file, and a small grid shaped as the main
// window shapes it: time column, optional user column, day columns, slots of equal rows.
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/RuntimeError.h"
#include "schedule/ActConnection.h"
#include "schedule/Module1.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/clsMsgSchedSlot.h"
#include "settings/IniLib.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <memory>

namespace kvtest {

class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Release_ActObjects();
        ResetScheduleState();
        gSettingsFile = env.Path("Kalvendo.ini");
        gFirstDate = rt::DateSerial(2024, 1, 15); // a Monday
    }
    void TearDown() override {
        Release_ActObjects();
        ResetScheduleState();
    }

    // Shapes the state and the grid: nbSlots slots of rowsPerSlot rows (one row per user name
    // when users are given), nbDays day columns; every record bound and every slot initialised.
    void Shape(int nbSlots, int rowsPerSlot, int nbDays, const QStringList& users = {}) {
        gOneRowPerUser = !users.isEmpty();
        gFirstDayCol = FirstDayColFor(gOneRowPerUser);
        gNbDays = nbDays;
        gNbSlots = nbSlots;
        gRowsPerSlot = RowsPerSlotFor(gOneRowPerUser, static_cast<int>(users.size()), rowsPerSlot);
        gLastDate = gFirstDate + (gNbDays - 1);
        grid = std::make_unique<grid::FlexGrid>();
        grid->SetRows(GridRows());
        grid->SetCols(GridCols());
        grid->SetFixedCols(gFirstDayCol);
        gSlots.ReDim(0, gNbSlots - 1, gFirstDayCol, GridCols() - 1);
        for (int i = 0; i < gNbSlots; ++i)
            for (int c = gFirstDayCol; c < GridCols(); ++c)
                gSlots(i, c).Initialize(i, c);
        gCells.ReDim(0, GridRows() - 1, 0, GridCols() - 1);
        for (int r = 0; r < GridRows(); ++r) {
            for (int c = 0; c < GridCols(); ++c) {
                QString title;
                if (c == 1 && gOneRowPerUser && r > 0) title = users.value((r - 1) % gRowsPerSlot);
                if (c < gFirstDayCol || r == 0)
                    gCells(r, c).Initialize(r, c, title, QString());
                else
                    Module1::Add_toGridID(r, c);
                if (!title.isEmpty()) grid->SetTextMatrix(r, c, title);
            }
        }
    }

    void WriteSetting(const QString& section, const QString& key, const QString& value) {
        ASSERT_TRUE(IniLib::WriteKeyValue(section, key, value));
    }

    TempEnv env;
    std::unique_ptr<grid::FlexGrid> grid;
};

// The second line of an error box: "in <module>: <kind> <procedure> - Line # n".
inline QString ErrorSiteLine(const rt::MsgBoxCall& call) {
    return call.prompt.section('\n', 1, 1);
}

} // namespace kvtest
