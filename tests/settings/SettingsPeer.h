#pragma once
// The second program of the settings tests (kv_settings_peer), on the same registry store or
// settings file as the test.
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

namespace kvtest {

// Runs it; its output, or "<exit N>" when it failed.
inline QString Peer(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/kv_settings_peer", args);
    if (!p.waitForFinished(30000)) return "<hung>";
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString("<exit %1>").arg(p.exitCode());
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace kvtest
