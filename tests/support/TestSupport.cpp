#include "TestSupport.h"
#include <QCoreApplication>

namespace kvtest {

ScriptedMsgBoxes::ScriptedMsgBoxes(int defaultAnswer) : default_(defaultAnswer) {
    previous_ = rt::SetMsgBoxHandler([this](const rt::MsgBoxCall& call) {
        calls_.push_back(call);
        if (script_.empty()) return default_;
        int r = script_.front();
        script_.pop_front();
        return r;
    });
    previousBeep_ = rt::SetBeepHandler([this] { ++beeps_; });
}

ScriptedMsgBoxes::~ScriptedMsgBoxes() {
    rt::SetMsgBoxHandler(std::move(previous_));
    rt::SetBeepHandler(std::move(previousBeep_));
}

TempEnv::TempEnv() {
    hadRegistry_ = qEnvironmentVariableIsSet("KALVENDO_REGISTRY");
    previousRegistry_ = qgetenv("KALVENDO_REGISTRY");
    qputenv("KALVENDO_REGISTRY", RegistryFile().toUtf8());
}

TempEnv::~TempEnv() {
    if (hadRegistry_) qputenv("KALVENDO_REGISTRY", previousRegistry_);
    else qunsetenv("KALVENDO_REGISTRY");
}

QString BuildProgramFolder() { return QCoreApplication::applicationDirPath(); }

}  // namespace kvtest
