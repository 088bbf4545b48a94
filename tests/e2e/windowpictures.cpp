// Writes the README's pictures of the program's windows, docs/entry.png (the entry window
// with a typed note) and docs/preview.png (its print preview), on a fixed day with pt_BR
// regional settings, so that writing them again on another day changes nothing.
#include "report/preview.h"
#include "rtl/clock.h"
#include "samplenote.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

bool save(QWidget *window, const QString &fileName)
{
    if (window->grab().save(fileName))
        return true;
    std::fprintf(stderr, "windowpictures: cannot write %s\n", qPrintable(fileName));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: windowpictures <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    samplenote::useSampleEnvironment();
    Form2 = new TForm2;
    Form1 = new TForm1;
    Form1->setNumberSource([] { return Form2->numero->text(); });
    Form2->show();

    Form2->numero->setText(QStringLiteral("4711"));
    Form2->cidade->setText(QStringLiteral("Goiânia"));
    Form2->estado->setText(QStringLiteral("Goiás"));
    Form2->vencimento->setDate(QDate(2027, 5, 15));
    Form2->emissor->setText(QStringLiteral("Comercial Araújo Ltda"));
    Form2->cnpj->setText(QStringLiteral("12.345.678/0001-95"));
    Form2->emitente->setText(QStringLiteral("José da Conceição"));
    Form2->cpf->setText(QStringLiteral("123.456.789-09"));
    Form2->VALOR->setText(QStringLiteral("2345,67"));
    Form2->VALORExit(Form2->VALOR);
    Form2->endereco->setText(QStringLiteral("Rua das Flores, 100\r\nSetor Central\r\nGoiânia - GO"));
    Form2->BitBtn1->setFocus();
    bool ok = save(Form2, out.filePath(QStringLiteral("entry.png")));

    // The preview at the size it takes maximized on a 1280 x 1024 desktop.
    auto *poll = new QTimer(Form2);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [&] {
        report::TPreviewWindow *preview = report::previewWindow(*Form1->QuickRep2);
        if (!preview || !preview->isGenerated())
            return;
        poll->stop();
        preview->showNormal();
        preview->setGeometry(0, 19, 1280, 1005);
        QApplication::processEvents();
        ok = save(preview, out.filePath(QStringLiteral("preview.png"))) && ok;
        preview->close();
    });
    poll->start();
    Form2->BitBtn1Click(Form2->BitBtn1);

    delete Form1;
    delete Form2;
    return ok ? 0 : 1;
}
