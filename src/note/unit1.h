#pragma once
// The report form: the A4 note page (QuickRep2 with its title band and elements), never
// shown. Its 41 elements come from one table in drawing order (unit1.cpp). The print
// action fills the data labels and the guarantors' blocks (guarantorblocks.h); after every
// completed print job QuickRep2AfterPrint copies the entry form's number, read through the
// number source, into qrnumero.
#include "notedata.h"
#include "report/quickrep.h"

#include <QString>
#include <QWidget>

#include <functional>

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    TQuickRep *QuickRep2 = nullptr;
    TQRBand *TitleBand1 = nullptr;
    TQRLabel *QRLabel1 = nullptr;
    TQRLabel *QRLabel2 = nullptr;
    TQRLabel *QRLabel3 = nullptr;
    TQRLabel *QRLabel4 = nullptr;
    TQRLabel *QRLabel5 = nullptr;
    TQRLabel *QRLabel6 = nullptr;
    TQRLabel *QRLabel7 = nullptr;
    TQRLabel *QRLabel8 = nullptr;
    TQRLabel *QRLabel9 = nullptr;
    TQRLabel *QRLabel11 = nullptr;
    TQRLabel *QRLabel13 = nullptr;
    TQRLabel *QRLabel15 = nullptr;
    TQRLabel *QRLabel16 = nullptr;
    TQRLabel *QRLabel17 = nullptr;
    TQRLabel *QRLabel18 = nullptr;
    TQRLabel *QRLabel19 = nullptr;
    TQRLabel *qrnumero = nullptr;
    TQRLabel *Qrvencimento = nullptr;
    TQRLabel *Qrvencimento2 = nullptr;
    TQRLabel *Qrcidade = nullptr;
    TQRLabel *qremissor = nullptr;
    TQRLabel *qrcpf = nullptr;
    TQRLabel *qrextenso = nullptr;
    TQRLabel *qrcidade2 = nullptr;
    TQRLabel *qrestado = nullptr;
    TQRSysData *QRSysData1 = nullptr;
    TQRLabel *qremitente2 = nullptr;
    TQRLabel *QRLabel12 = nullptr;
    TQRLabel *QRLabel20 = nullptr;
    TQRLabel *QRCPF2 = nullptr;
    TQRLabel *QRLabel21 = nullptr;
    TQRLabel *qrendereco = nullptr;
    TQRLabel *QRLabel10 = nullptr;
    TQRLabel *qrvalor = nullptr;
    TQRLabel *qrestado2 = nullptr;
    TQRLabel *QRLabel22 = nullptr;
    TQRLabel *QRLabel23 = nullptr;
    TQRLabel *QRLabel24 = nullptr;
    TQRLabel *QRLabel25 = nullptr;
    TQRLabel *QRLabel26 = nullptr;

    void QuickRep2AfterPrint(QObject *Sender);

    // Sets the fourteen data labels and the date of issue from `note`, the payee's wording
    // for a CPF or a CNPJ, and the guarantors' blocks (the band grows downward for them).
    void fill(const note::Note &note);
    // The note as the labels hold it now (cents and due date as last filled).
    note::Note currentNote() const;
    // The name in the print queue of a note numbered `numero` ("Nota promissória 4711").
    static QString jobTitle(const QString &numero);

    // Where QuickRep2AfterPrint reads the number from (the entry form's `numero`); without
    // a source it leaves qrnumero as it is.
    void setNumberSource(std::function<QString()> source);

private:
    std::function<QString()> m_numberSource;
    QList<TQRPrintable *> m_guarantorElements; // the blocks of the filled note's guarantors
    note::Note m_filled;
};

extern TForm1 *Form1;
