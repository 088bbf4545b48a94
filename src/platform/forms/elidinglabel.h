#pragma once
// A one-line label that never sets its window's width: narrower than its text, it shows the
// text elided in the middle (a path keeps its start and its end) and the whole text as its
// tool tip. text() is always the whole text.
#include <QLabel>

namespace forms {

class ElidingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // The elided text as shown; the whole text when it fits.
    QString shownText() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace forms
