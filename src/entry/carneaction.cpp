// Nota > Carnê…: many notes from the one typed in the form.
#include "unit2.h"

#include "carnedialog.h"
#include "notedocument.h"
#include "unit1.h"

#include <QScopeGuard>

#include <functional>
#include <vector>

namespace {

// What the print action would copy now, without its number, due date and amount, which each
// instalment has of its own.
note::Note formNote(const TForm2 &form)
{
    note::Note note;
    note.numero = form.numero->text();
    note.cidade = form.cidade->text();
    note.estado = form.estado->text();
    note.emissor = form.emissor->text();
    note.cnpj = form.cnpj->text();
    note.emitente = form.emitente->text();
    note.cpf = form.cpf->text();
    note.endereco = form.endereco->text();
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
    }
    void clear() const
    {
        for (const auto &clearIfKept : m_clearers)
            clearIfKept();
    }

private:
    template <typename Field>
    void keep(Field *field)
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
    CarneDialog dialog(formNote(*this), VALOR->text(), vencimento->date(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;

    const FieldsAsNow made(*this);
    TQuickRep *report = Form1->QuickRep2;
    note::NoteDocument document(*Form1, dialog.notes(), dialog.notesPerPage());
    bool delivered = false;
    const QMetaObject::Connection watch =
        connect(report, &TQuickRep::Delivered, this, [&delivered] { delivered = true; });
    report->setDocument(&document);
    const auto restore = qScopeGuard([&] {
        report->setDocument(nullptr);
        disconnect(watch);
    });
    report->Preview();
    if (delivered)
        made.clear();
}
