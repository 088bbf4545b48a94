// SPDX-License-Identifier: GPL-3.0-or-later
#include "guarantorsdialog.h"

#include "checks.h"
#include "forms/stdctrls.h"
#include "texts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows the outcome of the check on the field itself. The tooltip doubles as the mark's memory:
// the textChanged handler in the constructor takes a field with a tooltip as marked. A default
// palette takes the red away again.
void markDocument(QLineEdit &field)
{
    const checks::DocumentCheck check = checks::checkDocument(field.text());
    QPalette palette;
    if (!check.valid())
        palette.setColor(QPalette::Text, Qt::red);
    field.setPalette(palette);
    field.setToolTip(check.reason());
}

} // namespace

GuarantorsDialog::GuarantorsDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Guarantors"));
    setWindowTitle(texts::guarantorsTitle);
    auto *columns = new QHBoxLayout;
    for (int i = 0; i < note::kMaxGuarantors; ++i) {
        Fields &fields = m_fields[size_t(i)];
        auto *group = new QGroupBox(texts::guarantorsGroup.arg(i + 1), this);
        auto *form = new QFormLayout(group);
        // Adds one labelled line to this guarantor's column. Object names count from 1: the first
        // column's "Name" becomes guarantor1Name.
        const auto edit = [&](const char *name, const QString &label) {
            auto *field = new QLineEdit(group);
            field->setObjectName(QStringLiteral("guarantor%1%2").arg(i + 1).arg(QLatin1String(name)));
            field->setMaxLength(forms::kMaxFieldLength);
            form->addRow(label, field);
            return field;
        };
        fields.nome = edit("Name", texts::guarantorsName);
        fields.documento = edit("Document", texts::guarantorsDocument);
        fields.endereco = edit("Address", texts::guarantorsAddress);
        fields.casado = new QCheckBox(texts::guarantorsMarried, group);
        fields.casado->setObjectName(QStringLiteral("guarantor%1Married").arg(i + 1));
        form->addRow(fields.casado);
        fields.conjugeNome = edit("SpouseName", texts::guarantorsSpouseName);
        fields.conjugeCpf = edit("SpouseCpf", texts::guarantorsSpouseCpf);
        // As the window's own document fields: red, with the reason, while refused.
        for (QLineEdit *document : {fields.documento, fields.conjugeCpf}) {
            // Checked on leaving the field or pressing Enter, so a number is not turned red while
            // it is still being typed.
            connect(document, &QLineEdit::editingFinished, this, [document] { markDocument(*document); });
            // This one only ever removes a mark, as soon as the text becomes valid. A text still
            // refused keeps its mark and reason until editing finishes.
            connect(document, &QLineEdit::textChanged, this, [document] {
                if (!document->toolTip().isEmpty() && checks::checkDocument(document->text()).valid())
                    markDocument(*document);
            });
        }
        // A spouse typed is a married guarantor.
        for (QLineEdit *spouse : {fields.conjugeNome, fields.conjugeCpf})
            connect(spouse, &QLineEdit::textEdited, fields.casado,
                    [box = fields.casado] { box->setChecked(true); });
        columns->addWidget(group);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *clear = buttons->addButton(texts::guarantorsClear, QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("clearGuarantors"));
    // Empties the columns but leaves the dialog open, so Cancel can still bring the old entries
    // back through exec().
    connect(clear, &QPushButton::clicked, this, [this] { setGuarantors({}); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
}

GuarantorsDialog::~GuarantorsDialog() = default;

note::Guarantor GuarantorsDialog::read(int index) const
{
    const Fields &fields = m_fields[size_t(index)];
    note::Guarantor guarantor;
    guarantor.nome = fields.nome->text().trimmed();
    guarantor.documento = fields.documento->text().trimmed();
    guarantor.endereco = fields.endereco->text().trimmed();
    guarantor.casado = fields.casado->isChecked();
    guarantor.conjugeNome = fields.conjugeNome->text().trimmed();
    guarantor.conjugeCpf = fields.conjugeCpf->text().trimmed();
    // Asked last, when the box and both spouse fields are in the record, so the final value comes
    // from married() and not from the box alone.
    guarantor.casado = guarantor.married();
    return guarantor;
}

void GuarantorsDialog::write(int index, const note::Guarantor &guarantor)
{
    Fields &fields = m_fields[size_t(index)];
    fields.nome->setText(guarantor.nome);
    fields.documento->setText(guarantor.documento);
    fields.endereco->setText(guarantor.endereco);
    fields.casado->setChecked(guarantor.married());
    // setText() does not send textEdited, so filling the spouse's fields from here leaves the box
    // as set above; only the user's typing ticks it.
    fields.conjugeNome->setText(guarantor.conjugeNome);
    fields.conjugeCpf->setText(guarantor.conjugeCpf);
}

// Empty columns are skipped, so the list has no gaps and a position in it need not be the
// column's: an entry typed after one empty column is item 0 here, and setGuarantors() would put it
// into the first column.
QList<note::Guarantor> GuarantorsDialog::guarantors() const
{
    QList<note::Guarantor> list;
    for (int i = 0; i < note::kMaxGuarantors; ++i) {
        const note::Guarantor guarantor = read(i);
        if (!guarantor.isEmpty())
            list << guarantor;
    }
    return list;
}

void GuarantorsDialog::setGuarantors(const QList<note::Guarantor> &guarantors)
{
    // Goes through every column, not just the list: columns past its end are emptied, which is how
    // an empty list clears the dialog, and entries beyond kMaxGuarantors are not shown.
    for (int i = 0; i < note::kMaxGuarantors; ++i)
        write(i, i < guarantors.size() ? guarantors[i] : note::Guarantor());
}

int GuarantorsDialog::exec()
{
    // The fields keep their contents between runs, so what they held is noted before the user can
    // change it. Any result but Accepted puts it back, even after the clear button. The copy comes
    // from guarantors(), so entries return trimmed and without empty columns between them.
    const QList<note::Guarantor> before = guarantors();
    // A dialog run a second time would otherwise open with the focus where it was last left.
    m_fields[0].nome->setFocus(Qt::OtherFocusReason);
    const int result = QDialog::exec();
    if (result != QDialog::Accepted)
        setGuarantors(before);
    return result;
}
