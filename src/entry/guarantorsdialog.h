// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Nota > Avalistas…: the note's two guarantors and their spouses, in a dialog of their own so
// that the entry window's controls and their tab order stay as they are. The dialog lives
// as long as the entry window and keeps what was typed; Cancel puts back what it held when
// it opened.
#include "notedata.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;

class GuarantorsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GuarantorsDialog(QWidget *parent = nullptr);
    ~GuarantorsDialog() override;

    // The guarantors typed, in order, none empty (a second alone becomes the first).
    QList<note::Guarantor> guarantors() const;
    void setGuarantors(const QList<note::Guarantor> &guarantors);
    // One guarantor's fields (index 0 or 1), the other's as they are.
    void setGuarantor(int index, const note::Guarantor &guarantor) { write(index, guarantor); }

    QLineEdit &nameField(int index) { return *m_fields[size_t(index)].nome; }
    QLineEdit &documentField(int index) { return *m_fields[size_t(index)].documento; }

    int exec() override;

private:
    struct Fields
    {
        QLineEdit *nome = nullptr;
        QLineEdit *documento = nullptr;
        QLineEdit *endereco = nullptr;
        QCheckBox *casado = nullptr;
        QLineEdit *conjugeNome = nullptr;
        QLineEdit *conjugeCpf = nullptr;
    };
    note::Guarantor read(int index) const;
    void write(int index, const note::Guarantor &guarantor);

    std::array<Fields, note::kMaxGuarantors> m_fields;
};
