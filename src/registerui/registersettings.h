#pragma once
// "Configurar registro": an SQLite file on this desk, or a shared PostgreSQL database (host,
// port, database, user; never a password: the server's .pgpass or peer authentication).
#include "noteregister.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace registryui {

class RegisterSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    RegisterSettingsDialog(const registry::Config &config, QWidget *parent = nullptr);
    registry::Config config() const;

private:
    void updateEnabled();

    registry::Config m_config;
    QRadioButton *m_sqlite;
    QRadioButton *m_postgres;
    QLineEdit *m_file;
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_database;
    QLineEdit *m_user;
};

} // namespace registryui
