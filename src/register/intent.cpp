#include "noteregister.h"

#include <QUuid>

namespace registry {

// Interim: the records are kept until the outcome and then recorded as one delivery.

Intent::Intent(Register &owner, const report::Delivery &planned, std::optional<qint64> carneId)
    : m_owner(owner)
    , m_planned(planned)
    , m_carneId(carneId)
{
}

Intent::~Intent() = default;

bool Intent::add(const QList<note::Note> &notes, QString *, const QStringList &reprintOf)
{
    m_notes << notes;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        m_reprintOf << reprintOf.value(i);
        m_uids << QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    return true;
}

bool Intent::seal(QString *)
{
    return true;
}

Outcome Intent::delivered(const report::Delivery &delivery)
{
    m_settled = true;
    Outcome outcome;
    for (const Outcome &one : m_owner.recordAll(m_notes, delivery, m_carneId)) {
        if (!one.stored && outcome.error.isEmpty())
            outcome.error = one.error;
        outcome.uid = one.uid;
    }
    outcome.stored = outcome.error.isEmpty();
    return outcome;
}

void Intent::dropped()
{
    m_settled = true;
}

Outcome Intent::uncertain(const report::Delivery &planned)
{
    return delivered(planned);
}

int Intent::count() const
{
    return int(m_notes.size());
}

QStringList Intent::uids() const
{
    return m_uids;
}

std::unique_ptr<Intent> Register::intend(const report::Delivery &planned, std::optional<qint64> carneId, QString *)
{
    return std::unique_ptr<Intent>(new Intent(*this, planned, carneId));
}

} // namespace registry
