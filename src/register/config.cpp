// Where the register lives: the settings file's [register] group, the files' default places
// and the register's description for people.
#include "codec.h"
#include "noteregister.h"

#include "appsettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace registry {

namespace {

// Loads and saves the register's settings and works out from them which files it uses. Paths that
// were not set stay empty in Config, and the default place is derived afresh at each question. The
// answers build on one another: with SQLite and no journal path set, the journal is named after
// the database file, and the fallback journal after the journal.
const QString kGroup = QStringLiteral("register");

QString stateFolder()
{
    // A relative XDG_STATE_HOME is ignored, as the XDG rules ask, so the folder does not move with
    // the working directory.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/notapromissoria");
}

} // namespace

Config Config::load(QSettings &settings)
{
    Config config;
    settings.beginGroup(kGroup);
    // Whatever is not exactly "postgresql", a missing key included, means SQLite.
    config.backend = settings.value(QStringLiteral("backend")).toString() == u"postgresql" ? Backend::Postgres
                                                                                           : Backend::Sqlite;
    config.sqlitePath = settings.value(QStringLiteral("sqlitePath")).toString();
    config.host = settings.value(QStringLiteral("host")).toString();
    // 5432 stands in for a missing key only; a stored text that is no number gives 0.
    config.port = settings.value(QStringLiteral("port"), 5432).toInt();
    config.database = settings.value(QStringLiteral("database")).toString();
    config.user = settings.value(QStringLiteral("user")).toString();
    config.journalPath = settings.value(QStringLiteral("journalPath")).toString();
    settings.endGroup();
    return config;
}

void Config::save(QSettings &settings) const
{
    settings.beginGroup(kGroup);
    settings.setValue(QStringLiteral("backend"),
                      backend == Backend::Postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    settings.setValue(QStringLiteral("sqlitePath"), sqlitePath);
    settings.setValue(QStringLiteral("host"), host);
    settings.setValue(QStringLiteral("port"), port);
    settings.setValue(QStringLiteral("database"), database);
    settings.setValue(QStringLiteral("user"), user);
    if (!journalPath.isEmpty())
        settings.setValue(QStringLiteral("journalPath"), journalPath);
    settings.endGroup();
}

QString Config::databaseFile() const
{
    return sqlitePath.isEmpty() ? defaultSqlitePath() : sqlitePath;
}

QString Config::journalFile() const
{
    if (!journalPath.isEmpty())
        return journalPath;
    // A database notas.sqlite has its journal beside it, as notas.sqlite.journal. For PostgreSQL
    // there is no local file to sit beside, so the data folder takes it.
    if (backend == Backend::Sqlite)
        return databaseFile() + QStringLiteral(".journal");
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/registro-postgresql.journal");
}

QString Config::fallbackJournalFile() const
{
    // One per register: named after the journal it stands in for.
    const QString primary = QFileInfo(journalFile()).absoluteFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(primary.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    // Only the last suffix is dropped: /a/notas.sqlite.journal gives notas.sqlite-, twelve hex
    // digits of the path's SHA-1, then .journal. The digits keep apart journals of one name in
    // different folders.
    return stateFolder() + u'/' + QFileInfo(primary).completeBaseName() + u'-' + QString::fromLatin1(hash) +
           QStringLiteral(".journal");
}

QString defaultSqlitePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/registro.sqlite");
}

QString describeLocation(const Config &config)
{
    if (config.backend == Config::Backend::Sqlite)
        return QStringLiteral("SQLite: ") + QDir::toNativeSeparators(config.databaseFile());
    const QString host = config.host.isEmpty() ? QStringLiteral("localhost (soquete local)") : config.host;
    // All values go in one arg call, so a %2 inside a database name stays as it is; chained calls
    // would replace it.
    return QStringLiteral("PostgreSQL: banco %1 em %2:%3, usuário %4")
        .arg(config.database, host, QString::number(config.port),
             config.user.isEmpty() ? detail::loginName() : config.user);
}

QString describeLocation()
{
    return describeLocation(Config::load(*appsettings::open()));
}

} // namespace registry
