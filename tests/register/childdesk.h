#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The register a test's child desk works on, from its arguments: --sqlite FILE, or --pg
// SOCKETDIR with --db NAME as `role`; --journal FILE either way.
#include "noteregister.h"

#include <QCommandLineParser>

namespace childdesk {

inline registry::Config config(const QCommandLineParser &parser, const QString &role)
{
    registry::Config config;
    if (parser.isSet(QStringLiteral("pg"))) {
        config.backend = registry::Config::Backend::Postgres;
        config.host = parser.value(QStringLiteral("pg"));
        config.database = parser.value(QStringLiteral("db"));
        config.user = role;
    } else {
        config.sqlitePath = parser.value(QStringLiteral("sqlite"));
    }
    config.journalPath = parser.value(QStringLiteral("journal"));
    return config;
}

} // namespace childdesk
