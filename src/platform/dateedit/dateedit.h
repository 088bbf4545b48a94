#pragma once
// Date editor: a masked line edit whose mask, order and year width follow the regional
// short date format (read when the editor is created), with a button at its right end that
// drops down a month calendar. Its date is read from its text each time it is asked for
// (rtl::DateEditFormat); a null QDate is day 0, the absence of a date. Typed digits fill the
// positions from the left, skipping the separators: a click keeps the caret where it lands,
// in an empty editor on the first position, and a digit never lands behind an unfilled
// position. Typing, the calendar, the keys (keypad + and -, T) and clear() all change the
// text, and every real change of it raises change().
#include <QDate>
#include <QLocale>
#include <QWidget>

#include "rtl/dates.h"

class QLineEdit;
class QToolButton;
class CalendarPopup;

class TDateEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TDateEdit(QWidget *parent = nullptr);
    ~TDateEdit() override;

    QDate date() const;
    void setDate(QDate date); // null: the empty template
    QString text() const;     // as shown: blanks in unfilled positions, separators included
    void setText(const QString &text);
    void clear(); // back to the empty template

    QLineEdit *lineEdit() const;
    const rtl::DateEditFormat &dateFormat() const { return m_format; }

    // Drops down the calendar, as the button ("dateEditButton") and Alt+Down do. The popup,
    // made at first use, is a child named "dateEditPopup"; its QCalendarWidget is
    // "dateEditCalendar", its title "dateEditTitle".
    void showCalendar();
    // The calendar button's name for a screen reader.
    void setCalendarName(const QString &name);

signals:
    // Raised after every change of the text (not during creation, not for an equal text).
    void change();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Places a typed digit itself where QLineEdit would skip unfilled positions; false when
    // QLineEdit may type it (the caret moved first where needed).
    bool typeDigit(QChar digit);
    void textChanged();
    void takeFromCalendar(QDate date);
    void stepDays(int days);

    rtl::DateEditFormat m_format;
    QLocale m_names; // day and month names of the calendar
    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    CalendarPopup *m_popup = nullptr;
    QString m_shownText;
};
