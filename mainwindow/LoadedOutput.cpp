#include "mainwindow/LoadedOutput.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Shell.h"
#include <QLibrary>

namespace {
const OutputEntries*& Entries() {
    static const OutputEntries* entries = nullptr;
    return entries;
}
} // namespace

const OutputEntries& LoadedOutput() {
    if (const OutputEntries* entries = Entries()) return *entries;
    const QString file = rt::JoinPath(rt::ProgramFolder(), QString::fromLatin1(kOutputModuleFile));
    QLibrary module(file);
    // Every reference resolved now: a module that does not fit the program fails here, with the
    // loader's reason, and not in the middle of a print.
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    const auto fail = [&](const QString& reason) {
        rt::Raise(
            rt::errLoadingLib,
            QStringLiteral("The export and printing module %1 could not be loaded: %2").arg(file, reason));
    };
    if (!module.load()) fail(module.errorString());
    using EntriesFn = const OutputEntries* (*)();
    const auto entriesOf = reinterpret_cast<EntriesFn>(module.resolve(kOutputEntriesSymbol));
    if (!entriesOf) fail(module.errorString());
    // The module stays loaded for the rest of the run: its dialogs' code lives there.
    Entries() = entriesOf();
    return *Entries();
}

void UseLinkedOutput(const OutputEntries* entries) {
    Entries() = entries;
}
