/*
 * Shows the about box as rich text and finds the README that its links open. The constructor
 * builds the whole text once, so the register's location and the README links are those of the
 * moment the box is created. showAbout() keeps at most one box alive and brings it forward when
 * asked again.
 */
#include "aboutbox.h"

#include "desktop.h"
#include "rtl/dialogs.h"
#include "texts.h"
#include "version.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace desktop {

namespace {
// The README where the program finds it at run time: in the documentation folder beside its
// own installation, in the system's (doc/notapromissoria under the data folders), or beside
// the program in its build folder. Empty when there is none.
QString readmeFile()
{
    const QDir program(QCoreApplication::applicationDirPath());
    const QString readme = QStringLiteral("README.md");
    // The order is the preference: the first candidate that is a regular file wins. locate()
    // returns an empty string when it finds nothing, hence the test for empty below.
    const QString candidates[] = {
        QDir(program.absoluteFilePath(QString::fromUtf8(kDocsFromProgram))).absoluteFilePath(readme),
        QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("doc/notapromissoria/") + readme),
        program.absoluteFilePath(readme),
    };
    for (const QString &candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return {};
}

// The text is inserted as markup, so a caller must escape plain text such as a path first. link()
// escapes both of its arguments itself.
QString paragraph(const QString &text)
{
    return QStringLiteral("<p>%1</p>").arg(text);
}

QString link(const QString &href, const QString &text)
{
    // Both values go into one arg() call. With chained calls, a "%20" from an encoded space in the
    // address would be taken for a place marker and overwritten by the next value.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text.toHtmlEscaped());
}

// The links to the README's sections; nothing where no README is installed (a system that
// leaves documentation out).
QString readmeParagraph()
{
    const QString printing = AboutBox::readmeLink(QStringLiteral("printing"));
    const QString register_ = AboutBox::readmeLink(QStringLiteral("the-register"));
    // Both links come from the same file lookup, so testing one is enough.
    if (printing.isEmpty())
        return {};
    return paragraph(texts::aboutReadme.arg(link(printing, texts::aboutReadmePrinting),
                                            link(register_, texts::aboutReadmeRegister)));
}
} // namespace

QString AboutBox::readmeLink(const QString &section)
{
    const QString file = readmeFile();
    if (file.isEmpty())
        return {};
    // fromLocalFile() takes the path literally, so a '#' in a folder name is encoded and cannot be
    // mistaken for the start of the section. The section is added afterwards, as in
    // README.md#printing.
    QUrl url = QUrl::fromLocalFile(file);
    url.setFragment(section);
    return url.toString(QUrl::FullyEncoded);
}

AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(texts::aboutTitle);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("aboutText"));
    m_text->setTextFormat(Qt::RichText);
    // The label hands a clicked link to the desktop itself, so no slot is connected for it.
    m_text->setOpenExternalLinks(true);
    m_text->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_text->setWordWrap(true);
    m_text->setText(
        QStringLiteral("<h3>%1</h3>").arg(rtl::applicationTitle().toHtmlEscaped()) +
        paragraph(texts::aboutVersion.arg(QString::fromUtf8(kVersion))) +
        paragraph(texts::aboutLicence.arg(QString::fromUtf8(kLicence))) +
        paragraph(texts::aboutQt.arg(QString::fromUtf8(qVersion()))) +
        paragraph(texts::aboutRegister.arg(QDir::toNativeSeparators(registerLocation()).toHtmlEscaped())) +
        readmeParagraph());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(texts::aboutClose);
    // Close has the reject role, so the button arrives here as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

void showAbout(QWidget *parent)
{
    // The box deletes itself on closing, or goes with its parent. QPointer then turns null, and
    // the next call builds a new box instead of using a dangling pointer.
    static QPointer<AboutBox> open;
    if (!open) {
        open = new AboutBox(parent);
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
}

} // namespace desktop
