// Nota > Carnê…: many notes from the one typed in the form.
#include "unit2.h"

#include "carnedialog.h"
#include "checks.h"
#include "legibility.h"
#include "notedocument.h"
#include "rtl/clock.h"
#include "rtl/dialogs.h"
#include "rtl/regional.h"
#include "texts.h"
#include "unit1.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSet>

#include <functional>
#include <vector>

namespace {

// Lines of the question before a long carnê is printed; the rest are counted.
constexpr qsizetype kShownFindings = 12;

QString carneTitle(const QString &number, int count)
{
    const QString notes =
        count == 1 ? texts::notesOne
                   : texts::notesMany.arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(count));
    return number.trimmed().isEmpty() ? texts::jobCarneUnnumbered.arg(notes)
                                      : texts::jobCarne.arg(number.trimmed(), notes);
}

// What the print action would copy now, without its due date and amount, which each
// instalment has of its own; the guarantors go onto every instalment.
note::Note formNote(const TForm2 &form)
{
    const note::Note entered = form.noteFromForm();
    note::Note note;
    note.numero = entered.numero;
    note.cidade = entered.cidade;
    note.estado = entered.estado;
    note.emissor = entered.emissor;
    note.cnpj = entered.cnpj;
    note.emitente = entered.emitente;
    note.cpf = entered.cpf;
    note.endereco = entered.endereco;
    note.avalistas = entered.avalistas;
    return note;
}

// Every field but the city and the state as it is now: clear() then empties each field that
// still holds that text. One changed while the preview was open holds the next note.
class FieldsAsNow
{
public:
    explicit FieldsAsNow(TForm2 &form)
    {
        keep(form.numero);
        keep(form.vencimento);
        keep(form.emitente);
        keep(form.cpf);
        keep(form.extenso);
        keep(form.endereco);
        keep(form.VALOR);
        keep(form.emissor);
        keep(form.cnpj);
        m_clearers.push_back([&form, guarantors = form.noteFromForm().avalistas] {
            if (form.noteFromForm().avalistas == guarantors)
                form.takeGuarantors({});
        });
    }
    void clear() const
    {
        for (const auto &clearIfKept : m_clearers)
            clearIfKept();
    }

private:
    template <typename Field> void keep(Field *field)
    {
        m_clearers.push_back([field, text = field->text()] {
            if (field->text() == text)
                field->clear();
        });
    }
    std::vector<std::function<void()>> m_clearers;
};

} // namespace

void TForm2::CarneClick(QObject *)
{
    if (raiseOpenPreview())
        return;
    const note::Note base = formNote(*this);
    CarneDialog dialog(base, VALOR->text(), vencimento->date(), this);
    dialog.setPagePlanner([](const std::vector<note::Note> &notes, int notesPerPage) {
        const note::PagePlan plan = note::pagePlanFor(*Form1, notes, notesPerPage);
        return CarneDialog::Pages{plan.pageCount(), plan.notesAlone()};
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<note::Note> notes = dialog.notes();
    if (!confirmCarne(notes))
        return;

    const FieldsAsNow made(*this);
    TQuickRep *report = Form1->QuickRep2;
    report->ReportTitle = carneTitle(numero->text(), int(notes.size()));
    note::NoteDocument document(*Form1, std::move(notes), dialog.notesPerPage());
    bool delivered = false;
    const QMetaObject::Connection watch =
        connect(report, &TQuickRep::Delivered, this, [&delivered] { delivered = true; });
    report->setDocument(&document);
    const auto restore = qScopeGuard([&] {
        report->setDocument(nullptr);
        report->ReportTitle.clear();
        disconnect(watch);
    });
    report->Preview();
    if (delivered)
        made.clear();
}

bool TForm2::confirmCarne(const std::vector<note::Note> &notes)
{
    // Every instalment is checked as "Imprimir..." checks a note; a finding that all of them
    // share (a document, the maker) is one line.
    QStringList lines;
    QSet<QString> seen;
    const QDate today = rtl::today();
    for (const note::Note &note : notes) {
        QStringList findings = checks::noteFindings(note, today, rtl::regionalSettings());
        findings += note::legibilityFindings(*Form1, note);
        for (const auto &check : m_prePrintChecks)
            findings += check(note);
        for (const QString &finding : std::as_const(findings)) {
            if (!seen.contains(finding)) {
                seen.insert(finding);
                lines << finding;
            }
        }
    }
    if (lines.isEmpty())
        return true;
    if (lines.size() > kShownFindings + 1) {
        const qsizetype more = lines.size() - kShownFindings;
        lines.resize(kShownFindings);
        lines << texts::carneMoreFindings.arg(more);
    }
    return rtl::askYesNo(texts::carneCheckQuestion.arg(lines.join(u'\n')), rtl::MessageIcon::Warning,
                         rtl::MessageAnswer::No, texts::checkPrintAnyway,
                         texts::checkBackToForm) == rtl::MessageAnswer::Yes;
}
