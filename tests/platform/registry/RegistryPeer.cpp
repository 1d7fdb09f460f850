// Another program using the registry store (the store comes from KALVENDO_REGISTRY):
//   kv_registry_peer get KEY NAME           prints the value, or exits 1 when it is missing
//   kv_registry_peer burst KEY PREFIX N     stores PREFIX0..PREFIX<N-1>, each its own operation;
//                                           the exit code counts the failed stores (at most 100)
#include "platform/registry/Registry.h"
#include <cstdio>

int main(int argc, char** argv) {
    const QString cmd = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (cmd == "get" && argc == 4) {
        const auto v = reg::GetValue(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        if (!v) return 1;
        std::fputs(v->toUtf8().constData(), stdout);
        return 0;
    }
    if (cmd == "burst" && argc == 5) {
        const QString key = QString::fromLocal8Bit(argv[2]);
        const QString prefix = QString::fromLocal8Bit(argv[3]);
        const int n = QString::fromLocal8Bit(argv[4]).toInt();
        int failed = 0;
        for (int i = 0; i < n; ++i)
            if (!reg::SetValue(key, prefix + QString::number(i), QString::number(i))) ++failed;
        return failed > 100 ? 100 : failed;
    }
    std::fputs("usage: kv_registry_peer get KEY NAME | burst KEY PREFIX N\n", stderr);
    return 2;
}
