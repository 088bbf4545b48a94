#include "dateedit.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace {
QLineEdit *editOf(const TDateEdit *w)
{
    return w->findChild<QLineEdit *>();
}
} // namespace

TDateEdit::TDateEdit(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLineEdit(this));
    setFocusProxy(editOf(this));
}

TDateEdit::~TDateEdit() = default;

QDate TDateEdit::date() const
{
    return {};
}

void TDateEdit::setDate(QDate) {}

QString TDateEdit::text() const
{
    return editOf(this)->text();
}

void TDateEdit::setText(const QString &text)
{
    editOf(this)->setText(text);
}

void TDateEdit::clear()
{
    editOf(this)->clear();
}

QLineEdit *TDateEdit::lineEdit() const
{
    return editOf(this);
}
