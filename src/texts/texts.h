#pragma once
// The program's own texts, in Brazilian Portuguese, in one place: a rewording or a later
// translation touches this file only. The platform's messages (conversion errors, the
// preview window) are not here: they stay as the platform writes them.
#include <QString>

namespace texts {

// Menu bar of the entry window.
inline const QString menuNote = QStringLiteral("&Nota");
inline const QString menuPrint = QStringLiteral("&Imprimir…");
inline const QString menuCarne = QStringLiteral("&Carnê…");
inline const QString menuQuit = QStringLiteral("&Sair");
inline const QString menuRegister = QStringLiteral("&Registro");
inline const QString menuIssuedNotes = QStringLiteral("&Notas emitidas…");
inline const QString menuRegisterSettings = QStringLiteral("&Configurar registro…");
inline const QString menuHelp = QStringLiteral("A&juda");
inline const QString menuAbout = QStringLiteral("&Sobre…");

// Entry window.

// Checks before printing.

// Printing.

// Register.

// Carnê and batch.

// Desktop: about box, settings, fonts.
inline const QString aboutTitle = QStringLiteral("Sobre o programa");
inline const QString aboutVersion = QStringLiteral("Versão %1");
inline const QString aboutLicence = QStringLiteral("Licença: GNU GPL, versão 3 ou posterior (%1).");
inline const QString aboutQt = QStringLiteral("Feito com Qt %1.");
inline const QString aboutRegister = QStringLiteral("O registro das notas fica em: %1");
inline const QString aboutReadme = QStringLiteral("No README: %1 e %2.");
inline const QString aboutReadmePrinting = QStringLiteral("Impressão");
inline const QString aboutReadmeRegister = QStringLiteral("Registro");
inline const QString aboutClose = QStringLiteral("Fechar");
inline const QString settingsSetAside =
    QStringLiteral("O arquivo de configurações\n%1\nestá danificado ou não pôde ser lido. Ele foi guardado "
                   "como\n%2\ne o programa continua com as configurações padrão.");
inline const QString settingsNotSetAside =
    QStringLiteral("O arquivo de configurações\n%1\nestá danificado ou não pôde ser lido, e não foi possível "
                   "tirá-lo do lugar. O programa continua com as configurações padrão nesta sessão.");
inline const QString fontMissing = QStringLiteral(
    "A fonte %1 não está instalada. A nota será impressa com outra fonte, de larguras diferentes "
    "das do modelo, e os textos podem não caber nos seus lugares.\n\nInstale o pacote %2 "
    "(por exemplo: sudo apt install %2).");

} // namespace texts
