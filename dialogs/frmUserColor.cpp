#include "dialogs/frmUserColor.h"
#include "dialogs/ColorBox.h"
#include "dialogs/Twips.h"
#include "platform/act/ContactTable.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "schedule/ActConnection.h"
#include "settings/SectionWrite.h"
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kForm = "frmUserColor";
namespace K = SettingsKeys;

} // namespace

frmUserColor::frmUserColor() : SettingsDialog(kForm, QStringLiteral("Color Assignments")) {
    fraColors = new QGroupBox(QStringLiteral("You may assign a color to each user of your database:"), this);
    fraColors->setObjectName("fraColors");
    // The rows at their twip positions: two columns, left to right and then down.
    for (int k = 0; k < kMaxUsers; ++k) {
        const int row = k / 2;
        picColor[k] = new ColorBox(fraColors);
        picColor[k]->setObjectName(QStringLiteral("picColor(%1)").arg(k));
        picColor[k]->setGeometry(Px(k % 2 ? 2745 : 345), Px(435 + 360 * row), Px(375), Px(285));
        Label2[k] = new QLabel(fraColors);
        Label2[k]->setObjectName(QStringLiteral("Label2(%1)").arg(k));
        Label2[k]->setGeometry(Px(k % 2 ? 3225 : 825), Px(480 + 360 * row), Px(1815), Px(255));
        connect(picColor[k], &ColorBox::doubleClicked, this, [this, k] { picColor_DblClick(k); });
    }
    fraColors->setGeometry(Px(120), Px(120), Px(5160), Px(4220));
    auto* buttons = new QWidget(this);
    auto* column = new QVBoxLayout(buttons);
    // The two buttons stand one above the other here, at the right of the frame.
    QBoxLayout* row = MakeButtonRow();
    row->removeWidget(cmdOK);
    row->removeWidget(cmdCancel);
    delete row;
    column->addWidget(cmdOK);
    column->addWidget(cmdCancel);
    column->addStretch(1);
    buttons->setGeometry(Px(5400), Px(120), Px(1300), Px(1000));
    connect(cmdOK, &QPushButton::clicked, this, &frmUserColor::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUserColor::cmdCancel_Click);
    Form_Load();
}

int frmUserColor::WindowHeight(int N) {
    int reduction = 0;
    if (N - 1 < 13) {
        reduction = 900;
        for (int bound : {11, 9, 7, 5, 3})
            if (N - 1 < bound) reduction += 360;
    }
    return 5220 - reduction;
}

void frmUserColor::Form_Load() {
    int line = 0;
    try {
        line = 10;
        act::UserList& users = rt::Deref(gActUsers);
        for (int i = 1; i <= users.Count(); ++i) {
            const int access = users.Access(i);
            if (access != 2 && access != 3 && users.Security(i) != 1) names_ << users.name(i);
        }
        line = 20;
        if (names_.size() > kMaxUsers) {
            rt::MsgBox(QStringLiteral("You may only color-code 16 users.\r\nContact ") +
                           rt::App().supportAddress +
                           QStringLiteral(" if you need to color-code more users."),
                       rt::vbOKOnly);
            names_ = names_.mid(0, kMaxUsers);
        }
        line = 30;
        for (int k = names_.size(); k < kMaxUsers; ++k) {
            picColor[k]->hide();
            Label2[k]->hide();
        }
        Resize_Window();
        line = 40;
        for (int k = 0; k < names_.size(); ++k) {
            Label2[k]->setText(names_[k]);
            picColor[k]->SetColor(rt::CLng(K::Read(K::UserColor, names_[k])));
            filled_ = k + 1;
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Form_Load"}, line);
    }
}

void frmUserColor::Resize_Window() {
    const int h = WindowHeight(int(names_.size()));
    setFixedSize(Px(6840), Px(h));
    fraColors->resize(fraColors->width(), Px(h - 1000));
}

void frmUserColor::picColor_DblClick(int Index) {
    if (const auto chosen = ColorDialog::Pick(this, picColor[Index]->Color()))
        picColor[Index]->SetColor(*chosen);
}

void frmUserColor::cmdOK_Click() {
    int line = 0;
    try {
        line = 10;
        // One save for all users; a row the filling never reached keeps its stored key.
        K::SectionWrite keys(K::UserColor);
        // A name the settings file cannot hold as a key ("A=B", "[Settings]", ";C") would come
        // back as another key, a section or a comment: that user gets no colour, and is told so.
        QStringList refused;
        for (int k = 0; k < filled_; ++k) {
            if (IniLib::CanWriteKey(names_[k]))
                keys.Set(K::UserColor, QString::number(picColor[k]->Color()), names_[k]);
            else
                refused << QLatin1Char('"') + names_[k] + QLatin1Char('"');
        }
        line = 20;
        keys.Update();
        line = 30;
        if (!refused.isEmpty())
            rt::MsgBox(QStringLiteral("These users cannot be given a color, as their names cannot be stored "
                                      "in the settings file:\r\n") +
                           refused.join(QStringLiteral("\r\n")) +
                           QStringLiteral("\r\nThe colors of the other users are saved."),
                       rt::vbExclamation);
        accept();
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdOK_Click"}, line);
    }
}

void frmUserColor::cmdCancel_Click() {
    reject();
}
