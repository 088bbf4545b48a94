#pragma once
// The register at the desk: writes each delivery of the report ahead (its notes journaled in
// TQuickRep::BeforeDelivery, just before the job goes to the spooler or the PDF is put in
// place; the outcome on Delivered or DeliveryFailed), asks before anything leaves unrecorded
// and before quitting with records only in memory, says at once when a record could not be
// written, offers completions from the register in the entry window and the next number of
// the series, and opens the list of issued notes and the register's settings from the entry
// window's menu. attach() is called once the entry window is shown: opening the database
// never delays the start.
#include "noteentry.h"
#include "noteregister.h"
#include "report/quickrep.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

#include <memory>

class TForm1;

namespace registryui {

class FoldedCompleter;
class IssuedNotesWindow;

class Desk : public QObject
{
    Q_OBJECT
public:
    // Reads the configuration from the program's settings file.
    Desk(TForm1 &form1, entry::NoteEntry &entry, QObject *parent = nullptr);
    Desk(TForm1 &form1, entry::NoteEntry &entry, registry::Config config, QObject *parent = nullptr);
    ~Desk() override;

    registry::Register &reg() { return *m_register; }

    // The pre-print check: the lines that announce a number already issued to this payee.
    QStringList prePrintLines(const note::Note &note);
    // Previews a record's page as it was printed, with its date of issue; printing from it
    // records a reprint linked to it.
    void showPage(const registry::Record &record);
    // Copies payee, maker, documents, address and guarantors into the entry window.
    void newNoteFrom(const registry::Record &record);

    void openIssuedNotes();
    void openSettings();
    // Loads payees, makers and the next number again.
    void reloadCompletions();

    // The notes of a document of many notes that the report delivered (a carnê, a batch:
    // QuickRep2->document() set); without it such a delivery records each note through
    // `notes` of the document (for note::NoteDocument: its notes()).
    using DocumentNotes = std::function<QList<note::Note>(report::PageSource &)>;
    void setDocumentNotes(DocumentNotes notes) { m_documentNotes = std::move(notes); }
    // Records of a document are linked to its carnê or batch: this id when set, else one new
    // id per previewed document.
    void setCarneId(std::optional<qint64> id) { m_carneId = id; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A delivery on its way: what it records, and its intent once journaled.
    struct Going
    {
        QList<note::Note> notes;
        std::optional<qint64> carne;
        QStringList reprintOf;
        bool document = false;
        bool documentReprint = false;
        std::unique_ptr<registry::Intent> intent;
    };
    void start();
    std::optional<Going> whatLeaves(const report::Delivery &delivery);
    QByteArray beforeJob(const report::Delivery &job);
    void dropJobKey();
    bool beforeDelivery(const report::Delivery &planned);
    void delivered(const report::Delivery &delivery);
    void deliveryFailed(const report::Delivery &planned, bool uncertain);
    void recorded(const Going &going, const QStringList &uids, const QString &failure, bool pdf);
    void setNextNumber(const QString &last);
    void setGuarantorEntries();

    TForm1 &m_form1;
    entry::NoteEntry &m_entry;
    QPointer<TQuickRep> m_report; // m_form1's, whose BeforeDelivery asks this desk
    std::unique_ptr<registry::Register> m_register;
    QList<registry::Payee> m_payees;
    QList<registry::Maker> m_makers;
    FoldedCompleter *m_numero = nullptr;
    FoldedCompleter *m_emissor = nullptr;
    FoldedCompleter *m_cnpj = nullptr;
    FoldedCompleter *m_emitente = nullptr;
    FoldedCompleter *m_cpf = nullptr;
    QList<note::Guarantor> m_guarantors; // earlier guarantors, for completion
    QList<FoldedCompleter *> m_guarantorCompleters;
    QPointer<IssuedNotesWindow> m_list;
    QString m_printedNumero; // qrnumero as the last job printed it, before the after-print step
    bool m_havePrintedNumero = false;
    QString m_showing; // uid of the record whose page is previewed
    DocumentNotes m_documentNotes;
    std::optional<qint64> m_carneId;
    std::optional<qint64> m_documentCarne; // the carnê of the document being delivered
    QStringList m_documentFirstUids;       // its notes' records from the preview's first delivery
    std::optional<Going> m_going;          // let go by BeforeDelivery, not yet settled
    // The key of the job being made, journaled before the spooler was asked for it: dropped
    // once the job's own intent has its outcome, or the job ended before it had one.
    std::unique_ptr<registry::Intent> m_jobKey;
};

// Creates the desk's register hooks for the report form and the entry window (owned by it),
// for the register `config` names (the settings file's, read once at start).
Desk *attach(TForm1 &form1, entry::NoteEntry &entry, registry::Config config);
// The desk attach() created, or null before (for capabilities that record through it).
Desk *attached();

} // namespace registryui
