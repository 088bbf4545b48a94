#pragma once
// The carnê dialog: over the filled entry form, the user chooses the number of instalments,
// the first due date, the interval and whether the typed amount is the total or each
// instalment's, and sees the list of instalments (number, due date, amount) before going
// on. The schedule itself is batch::instalments (carne.h); this window only shows it.
#include "carne.h"
#include "notedata.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class TDateEdit;

class CarneDialog : public QDialog
{
    Q_OBJECT
public:
    // `base`: the note of the form (its number, places, parties and address); `amountText`:
    // the value field's text; `firstDue`: the form's due date, null for none.
    CarneDialog(const note::Note &base, const QString &amountText, QDate firstDue, QWidget *parent = nullptr);
    ~CarneDialog() override;

    batch::CarnePlan plan() const;
    // Why the carnê cannot be issued as chosen; empty when "Imprimir…" is enabled.
    QString problem() const;
    // One note per instalment, for a plan without problem.
    std::vector<note::Note> notes() const;
    int notesPerPage() const;
    // How `notes` go on pages at `notesPerPage`: their pages and the notes that go one per page
    // for want of room (guarantors), which the dialog tells when two per page are chosen.
    struct Pages
    {
        int pages = 0;
        int alone = 0;
    };
    using PagePlanner = std::function<Pages(const std::vector<note::Note> &notes, int notesPerPage)>;
    void setPagePlanner(PagePlanner planner);

private:
    void refresh();
    void showPages();
    // The count the field shows; none while it holds no number.
    std::optional<int> typedCount() const;

    note::Note m_base;
    QString m_amountText;
    QSpinBox *m_count = nullptr;
    TDateEdit *m_firstDue = nullptr;
    QRadioButton *m_monthly = nullptr;
    QRadioButton *m_everyDays = nullptr;
    QSpinBox *m_days = nullptr;
    QRadioButton *m_total = nullptr;
    QRadioButton *m_each = nullptr;
    QComboBox *m_perPage = nullptr;
    QTreeWidget *m_schedule = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_print = nullptr;
    QLabel *m_perPageNote = nullptr;
    PagePlanner m_planner;
};
