#pragma once
// "Color Assignments": a colour for each colourable ACT! user (at most the first 16), kept in
// section [Colors] under the user's name. Keys of users not shown are never touched.
#include "dialogs/SettingsDialog.h"
#include <QStringList>
#include <array>

class ColorBox;
class QGroupBox;
class QLabel;

class frmUserColor : public SettingsDialog {
    Q_OBJECT
public:
    frmUserColor();

    static constexpr int kMaxUsers = 16;
    QGroupBox* fraColors = nullptr;
    std::array<ColorBox*, kMaxUsers> picColor{};
    std::array<QLabel*, kMaxUsers> Label2{};

    // The users shown, in the list's order.
    const QStringList& Names() const { return names_; }
    // The window's height in twips for the number of users shown.
    static int WindowHeight(int N);

    void Form_Load();
    void picColor_DblClick(int Index);
    void cmdOK_Click();
    void cmdCancel_Click();
    void Resize_Window();

private:
    QStringList names_;
    int filled_ = 0; // rows the filling gave a stored colour
};
