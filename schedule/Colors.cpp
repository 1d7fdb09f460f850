/*
 * Paints the backgrounds of the schedule grid. Refresh_Colors runs its steps in a fixed order
 * under one update lock: row titles, the alternating bands, the holiday columns over the bands,
 * then the inactive slots through modColorOffSlot, so each later layer overwrites the earlier one.
 * Every painted cell also gets its palette index recorded through Module1::Add_toGridID. Holidays
 * are recognised through gHolidayList, the "|date|" text that Get_Holidays builds, so that list
 * must be current before Insert_Holidays or Remove_Holidays runs.
 */
#include "schedule/Colors.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/GridLayout.h"
#include "schedule/HolidaysFile.h"
#include "schedule/Module1.h"
#include "schedule/ScheduleState.h"
#include "schedule/modColorOffSlot.h"
#include "settings/SettingsKeys.h"
#include "settings/modFolderFileExists.h"
#include <optional>

namespace {

constexpr const char* kForm = "frmMain";

// The band of a grid row, as Color_BackGround paints it: colour and palette index.
void PaintBand(grid::FlexGrid& g, int r, int c) {
    // Colour and palette index both come from BandIndex, so a cell recorded as index 2 shows
    // gColor1 and a cell recorded as index 1 shows gColor0.
    Module1::Write_Cell(g, r, c, QString(), std::nullopt, 0, rt::CLng(BandColor(r)), 0, 0, 0, 0, 0, 0);
    Module1::Add_toGridID(r, c, {.BackColor = BandIndex(r)});
}

} // namespace

void Refresh_Colors(frmMainParts& Main) {
    // line records the step reached and is passed to ReportError when a step throws; the remaining
    // steps are then skipped.
    int line = 0;
    try {
        line = 10;
        grid::WindowUpdateLock lock(Main.MainWindow());
        line = 20;
        Write_RowTitles(Main);
        line = 30;
        Color_BackGround(Main);
        line = 40;
        Insert_Holidays(Main);
        line = 50;
        modColorOffSlot::Color_offSlots(Main.MainWindow(), Main.Grid(), true);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Refresh_Colors"}, line);
    }
}

void Color_BackGround(frmMainParts& Main) {
    int line = 0;
    try {
        line = 10;
        // The band colours are read again from the settings on each call, and BandColor reads
        // these globals, so a changed colour shows without a rebuild.
        gColor0 = SettingsKeys::Read(SettingsKeys::Color0);
        gColor1 = SettingsKeys::Read(SettingsKeys::Color1);
        line = 20;
        grid::FlexGrid& g = Main.Grid();
        // Row 0 holds the day titles and is left alone; every column from 0, the fixed ones
        // included, is painted.
        for (int r = 1; r < g.Rows(); ++r)
            for (int c = 0; c < g.Cols(); ++c)
                PaintBand(g, r, c);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Color_BackGround"}, line);
    }
}

void Remove_Holidays(frmMainParts& Main) {
    int line = 0;
    try {
        line = 10;
        grid::FlexGrid& g = Main.Grid();
        // Only day columns are tested. The rows from 1 of a holiday column return to their band
        // colour and index, while the title row keeps the holiday description.
        for (int c = gFirstDayCol; c < g.Cols(); ++c) {
            line = 20;
            if (!IsHoliday(DayOfCol(c))) continue;
            line = 30;
            for (int r = 1; r < g.Rows(); ++r)
                PaintBand(g, r, c);
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Remove_Holidays"}, line);
    }
}

void Insert_Holidays(frmMainParts& Main) {
    int line = 0;
    try {
        line = 10;
        grid::WindowUpdateLock lock(Main.MainWindow());
        gColor3 = SettingsKeys::Read(SettingsKeys::Color3);
        line = 20;
        grid::FlexGrid& g = Main.Grid();
        const std::int32_t color3 = rt::CLng(gColor3);
        std::optional<QString> file; // read at the first holiday shown, for the titles
        for (int c = gFirstDayCol; c < g.Cols(); ++c) {
            line = 30;
            const rt::DateTime d = DayOfCol(c);
            if (!IsHoliday(d)) continue;
            line = 40;
            for (int r = 1; r < g.Rows(); ++r) {
                Module1::Write_Cell(g, r, c, QString(), std::nullopt, 0, color3, 0, 0, 0, 0, 0, 0);
                Module1::Add_toGridID(r, c, {.BackColor = 3});
            }
            line = 50;
            // Read as Get_Holidays reads the dates, so that a holiday it lists has its title even
            // in a file without the section line.
            if (!file)
                file = modFolderFileExists::FileExists(gHolidaysFile) ? HolidaysFile::ReadText(gHolidaysFile)
                                                                      : QString();
            // The description is looked up by the same short date text that IsHoliday matched.
            // When the file is missing, the text is empty and the title becomes empty.
            Write_DayTitle(g, c, d, HolidaysFile::Description(*file, rt::Format(d, "Short Date")));
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Insert_Holidays"}, line);
    }
}

QString Get_Holidays() {
    QString result;
    int line = 0;
    try {
        line = 10;
        // With no file the list stays empty, and IsHoliday is false for every day.
        if (!modFolderFileExists::FileExists(gHolidaysFile)) return result;
        line = 20;
        const QString text = HolidaysFile::ReadText(gHolidaysFile);
        line = 30;
        // Every line but the section line: a file may lack it or have a comment before it.
        for (const HolidaysFile::Line& holiday : HolidaysFile::SplitLines(text)) {
            if (holiday.text.isEmpty() || HolidaysFile::IsSectionLine(holiday.text)) continue;
            const qsizetype eq = holiday.text.indexOf(QLatin1Char('='));
            // A line "D=New Year" adds "|D|", and a line without "=" adds its whole text. The date
            // part is kept as written, so it matches only when it equals the short date form that
            // IsHoliday builds.
            result += QLatin1Char('|') + (eq < 0 ? holiday.text : holiday.text.left(eq)) + QLatin1Char('|');
        }
    } catch (...) {
        rt::ReportError({kForm, "Function", "Get_Holidays"}, line);
    }
    // After an error, the entries gathered so far are returned.
    return result;
}
