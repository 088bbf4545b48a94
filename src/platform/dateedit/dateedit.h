#pragma once
// Date editor: a masked line edit whose mask, order and year width follow the regional
// short date format, with a drop-down month calendar. Its date is read from its text
// each time it is asked for; a null QDate is day 0, the absence of a date.
#include <QDate>
#include <QWidget>

class QLineEdit;

class TDateEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TDateEdit(QWidget *parent = nullptr);
    ~TDateEdit() override;

    QDate date() const;
    void setDate(QDate date); // null: the empty template
    QString text() const;
    void setText(const QString &text);
    void clear(); // back to the empty template

    QLineEdit *lineEdit() const;

signals:
    // Raised after every change of the text (not during creation, not for an equal text).
    void change();
};
