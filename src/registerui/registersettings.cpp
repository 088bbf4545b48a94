/*
 * Lets the user choose where issued notes are registered, in an SQLite file or on a PostgreSQL
 * server, and returns the choice as a new registry::Config. The constructor fills the fields from
 * the config it is given and keeps a copy; updateEnabled() greys out the backend not chosen, and
 * config() writes the fields over that copy. Nothing is saved or applied here:
 * Desk::openSettings() reads config() once exec() has returned Accepted, then saves it and reopens
 * the register if no notes are pending.
 */
#include "registersettings.h"

#include "texts.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace registryui {

RegisterSettingsDialog::RegisterSettingsDialog(const registry::Config &config, QWidget *parent)
    : QDialog(parent)
    , m_config(config)
    , m_sqlite(new QRadioButton(texts::registerSettingsSqlite, this))
    , m_postgres(new QRadioButton(texts::registerSettingsPostgres, this))
    , m_file(new QLineEdit(config.databaseFile(), this))
    , m_host(new QLineEdit(config.host, this))
    , m_port(new QSpinBox(this))
    , m_database(new QLineEdit(config.database, this))
    , m_user(new QLineEdit(config.user, this))
{
    setObjectName(QStringLiteral("RegisterSettings"));
    setWindowTitle(texts::registerSettingsTitle);
    m_sqlite->setObjectName(QStringLiteral("sqlite"));
    m_postgres->setObjectName(QStringLiteral("postgres"));
    m_file->setObjectName(QStringLiteral("file"));
    m_host->setObjectName(QStringLiteral("host"));
    m_port->setObjectName(QStringLiteral("port"));
    m_database->setObjectName(QStringLiteral("database"));
    m_user->setObjectName(QStringLiteral("user"));
    // The range has to come before the value: a new QSpinBox ends at 99 and would cut a port such
    // as 5432 down to 99.
    m_port->setRange(1, 65535);
    m_port->setValue(config.port);
    (config.backend == registry::Config::Backend::Postgres ? m_postgres : m_sqlite)->setChecked(true);

    auto *browse = new QPushButton(texts::registerSettingsBrowse, this);
    connect(browse, &QPushButton::clicked, this, [this] {
        // A save dialog accepts a file that does not exist yet. Picking an existing one is just as
        // valid, hence no overwrite question. Cancelling gives an empty name and leaves the field
        // alone.
        const QString file = QFileDialog::getSaveFileName(this, texts::registerSettingsTitle, m_file->text(),
                                                          QString(), nullptr, QFileDialog::DontConfirmOverwrite);
        if (!file.isEmpty())
            m_file->setText(file);
    });
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    auto *sqliteForm = new QFormLayout;
    sqliteForm->addRow(texts::registerSettingsFile, fileRow);
    auto *pgForm = new QFormLayout;
    pgForm->addRow(texts::registerSettingsHost, m_host);
    pgForm->addRow(texts::registerSettingsPort, m_port);
    pgForm->addRow(texts::registerSettingsDatabase, m_database);
    pgForm->addRow(texts::registerSettingsUser, m_user);
    auto *note = new QLabel(texts::registerSettingsPasswordNote, this);
    note->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_sqlite);
    layout->addLayout(sqliteForm);
    layout->addWidget(m_postgres);
    layout->addLayout(pgForm);
    layout->addWidget(note);
    layout->addWidget(buttons);
    connect(m_sqlite, &QRadioButton::toggled, this, &RegisterSettingsDialog::updateEnabled);
    // Needed once by hand: the button was checked before toggled was connected, so no signal has
    // set the initial state.
    updateEnabled();
}

void RegisterSettingsDialog::updateEnabled()
{
    const bool sqlite = m_sqlite->isChecked();
    m_file->setEnabled(sqlite);
    for (QWidget *field : std::initializer_list<QWidget *>{m_host, m_port, m_database, m_user})
        field->setEnabled(!sqlite);
}

registry::Config RegisterSettingsDialog::config() const
{
    // Starting from the copy carries over whatever has no field here. Disabled fields are read
    // too, so the server's details survive a change to SQLite and back.
    registry::Config config = m_config;
    config.backend = m_sqlite->isChecked() ? registry::Config::Backend::Sqlite : registry::Config::Backend::Postgres;
    // The default file stays the default, wherever the data folder is.
    config.sqlitePath = m_file->text() == registry::defaultSqlitePath() ? QString() : m_file->text();
    config.host = m_host->text().trimmed();
    config.port = m_port->value();
    config.database = m_database->text().trimmed();
    config.user = m_user->text().trimmed();
    return config;
}

} // namespace registryui
