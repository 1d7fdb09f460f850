// The start-up yardstick: a bare Qt window that shows a filled table, as small a program as can put
// a grid of texts on the screen. --width=W --height=H size the window (the probe gives it the main
// window's size); --rows=R --cols=C the table.
#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int width = 1200, height = 800, rows = 100, cols = 8;
    for (const QString& a : QCoreApplication::arguments()) {
        if (a.startsWith("--width=")) width = a.mid(8).toInt();
        if (a.startsWith("--height=")) height = a.mid(9).toInt();
        if (a.startsWith("--rows=")) rows = a.mid(7).toInt();
        if (a.startsWith("--cols=")) cols = a.mid(7).toInt();
    }
    QTableWidget table(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            table.setItem(r, c,
                          new QTableWidgetItem(QStringLiteral("%1:%2 Call Contact %3")
                                                   .arg(8 + r / 4)
                                                   .arg(r % 4 * 15)
                                                   .arg(r * cols + c)));
    table.resize(width, height);
    table.show();
    return app.exec();
}
