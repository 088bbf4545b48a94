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
#include <QUrl>
#include <QVBoxLayout>

namespace desktop {

namespace {
QString readmeFile()
{
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QString::fromUtf8(kInstalledReadme));
    if (QFileInfo::exists(installed))
        return QDir::cleanPath(installed);
    return QString::fromUtf8(kSourceReadme);
}

QString paragraph(const QString &text)
{
    return QStringLiteral("<p>%1</p>").arg(text);
}

QString link(const QString &href, const QString &text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text.toHtmlEscaped());
}
} // namespace

QString AboutBox::readmeLink(const QString &section)
{
    QUrl url = QUrl::fromLocalFile(readmeFile());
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
    m_text->setOpenExternalLinks(true);
    m_text->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_text->setWordWrap(true);
    m_text->setText(
        QStringLiteral("<h3>%1</h3>").arg(rtl::applicationTitle().toHtmlEscaped()) +
        paragraph(texts::aboutVersion.arg(QString::fromUtf8(kVersion))) +
        paragraph(texts::aboutLicence.arg(QString::fromUtf8(kLicence))) +
        paragraph(texts::aboutQt.arg(QString::fromUtf8(qVersion()))) +
        paragraph(texts::aboutRegister.arg(QDir::toNativeSeparators(registerLocation()).toHtmlEscaped())) +
        paragraph(texts::aboutReadme.arg(
            link(readmeLink(QStringLiteral("printing")), texts::aboutReadmePrinting),
            link(readmeLink(QStringLiteral("the-register")), texts::aboutReadmeRegister))));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(texts::aboutClose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

void showAbout(QWidget *parent)
{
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
