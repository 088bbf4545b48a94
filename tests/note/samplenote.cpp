/*
 * Supplies one fixed, filled-in note so that pictures and tests come out the same on any day.
 * useSampleEnvironment() has to run before fill(), because the due date is written with the
 * regional settings in force at that moment. writePdf() stands apart from the two and turns a
 * failed save into a warning and false.
 */
#include "samplenote.h"

#include "rtl/clock.h"
#include "rtl/dates.h"
#include "rtl/regional.h"
#include "report/pdfwriter.h"

#include <QLocale>

namespace samplenote {

QDate issueDate()
{
    return QDate(2024, 3, 4);
}

void useSampleEnvironment()
{
    rtl::setClock([] { return issueDate(); });
    rtl::setRegionalSettings(
        rtl::RegionalSettings::fromLocale(QLocale(QLocale::Portuguese, QLocale::Brazil)));
}

void fill(TForm1 &form)
{
    const QString due = rtl::formatLongDate(QDate(2024, 6, 15), rtl::regionalSettings()) + u' ';
    form.qrcpf->setCaption(QStringLiteral("12.345.678/0001-95"));
    form.qrnumero->setCaption(QStringLiteral("0042"));
    form.Qrvencimento->setCaption(due);
    form.Qrvencimento2->setCaption(due);
    form.Qrcidade->setCaption(QStringLiteral("Campinas"));
    form.qrestado2->setCaption(QStringLiteral("SP"));
    form.qremissor->setCaption(QStringLiteral("Distribuidora de Papéis Paulista Ltda."));
    // These words state the amount that qrvalor shows below, 1.234,50; nothing derives one from
    // the other, so change both together.
    form.qrextenso->setCaption(QStringLiteral("Um Mil, e Duzentos e Trinta e Quatro Reais, e Cinqüenta Centavos."));
    form.qrvalor->setCaption(QStringLiteral("1.234,50"));
    form.qrcidade2->setCaption(QStringLiteral("Campinas"));
    form.qrestado->setCaption(QStringLiteral("SP"));
    form.qremitente2->setCaption(QStringLiteral("João Carlos de Oliveira"));
    form.QRCPF2->setCaption(QStringLiteral("123.456.789-09"));
    form.qrendereco->setCaption(
        QStringLiteral("Rua das Palmeiras, 250, apto. 31\r\nJardim Chapadão\r\n13070-000"));
}

bool writePdf(report::PageSource &pages, const QString &file)
{
    QString error;
    if (report::writePdf(pages, file, &error))
        return true;
    qWarning("%s", qPrintable(error));
    return false;
}

} // namespace samplenote
