#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A new, empty database on the tests' private PostgreSQL server (its socket folder `host`),
// made by the role np, and a register's configuration for it with its journal in `journalDir`.
#include "noteregister.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace pgtest {

inline registry::Config freshDatabase(const QString &host, const QString &name, const QString &journalDir)
{
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        admin.setHostName(host);
        admin.setDatabaseName(QStringLiteral("postgres"));
        admin.setUserName(QStringLiteral("np"));
        if (admin.open())
            QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE ") + name);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    registry::Config config;
    config.backend = registry::Config::Backend::Postgres;
    config.host = host;
    config.database = name;
    config.user = QStringLiteral("np");
    config.journalPath = QDir(journalDir).filePath(name + QStringLiteral(".journal"));
    return config;
}

} // namespace pgtest
