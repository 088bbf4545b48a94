// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test harness's own settings, which are no part of the environment a test builds for the
// program (cron's, say): the sanitizer build's options, and libfaketime's when the suite runs
// as of another day.
#include <QProcessEnvironment>

inline void addHarnessVariables(QProcessEnvironment &env)
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString &name : system.keys()) {
        if (name.endsWith(QStringLiteral("SAN_OPTIONS")) || name.startsWith(QStringLiteral("FAKETIME")) ||
            name == QStringLiteral("LD_PRELOAD"))
            env.insert(name, system.value(name));
    }
}
