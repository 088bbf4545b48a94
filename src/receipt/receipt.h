#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a payment's paper says: the receipt (the payee as creditor, the maker as debtor, the
// note it refers to, the amount in figures and in words, the form, the day and city, partial
// payment with the balance left or the note discharged, the creditor's signature line), and
// the declaration of discharge for a note that was lost. Paragraphs first, then one A4 page.
#include "payments.h"
#include "report/quickrep.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace receipt {

struct ReceiptValues
{
    note::Note note;
    qint64 cents = 0; // paid
    registry::PaymentForm form = registry::PaymentForm::Dinheiro;
    QDate date;
    QString city;           // where it was paid; empty: the note's place of payment
    qint64 balanceAfter = 0;
    QString payer;          // who paid for the maker; empty: the maker
    QStringList openEarlier; // a carnê's earlier instalments still open: said not discharged
};

// The values of one recorded payment of `account`.
ReceiptValues valuesOf(const registry::NoteAccount &account, const registry::NoteEvent &payment);

// The receipt as paragraphs: the title and the amount first, the signature's lines last.
QStringList receiptParagraphs(const ReceiptValues &values);
// The declaration that a lost note was paid in full and is void.
QStringList dischargeParagraphs(const note::Note &note, const QDate &date, const QString &city = QString());

// "Dados para protesto": the payee as presenter, the maker as debtor (name, document,
// address), the note's co-obligors, its number, dates, place of payment and face value, its
// payments and balance, and "Protestar pelo saldo de R$ …" to sign. Nothing, with the reason,
// for a note that is paid, returned, cancelled or without an amount.
std::optional<QStringList> protestParagraphs(const registry::NoteAccount &account, const QDate &today,
                                             QString *refusal = nullptr);
// The note's co-obligors as the protest page lists them, one line each.
QStringList coObligors(const note::Note &note);

// Paragraphs on one A4 page: the first as a title, the last three under a signature line.
class ParagraphPage : public report::PageSource
{
public:
    explicit ParagraphPage(QStringList paragraphs)
        : m_paragraphs(std::move(paragraphs))
    {
    }
    int pageCount() const override { return 1; }
    void drawPage(int index, QPainter &painter, double dpi) override;

private:
    QStringList m_paragraphs;
};

// Rows of a list (the overdue notes) on as many A4 pages as they need, the title and the
// column names on each; a row of one cell runs across the page.
class TablePages : public report::PageSource
{
public:
    struct Column
    {
        QString name;
        double width = 20; // millimetres; together at most 180
        bool right = false;
    };
    TablePages(QString title, QList<Column> columns, QList<QStringList> rows);
    int pageCount() const override;
    void drawPage(int index, QPainter &painter, double dpi) override;

private:
    QString m_title;
    QList<Column> m_columns;
    QList<QStringList> m_rows;
};

// The page as a PDF through the program's writer; false with the cause.
bool writePdf(const QStringList &paragraphs, const QString &fileName, QString *error);

} // namespace receipt
