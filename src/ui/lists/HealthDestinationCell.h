#pragma once
// The question row of the plan forms: a white heading strip (icon and wrapped title) over a grid
// of factor chips; single-choice when not mutable-select.
#include "platform/ui/views/TableView.h"

#include <QList>

class HealthFactorView;

class HealthDestinationCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // Rows are prepared by their screen; the identifier keeps the table from discarding them.
    static inline const QString kReuseIdentifier = QStringLiteral("HealthDestinationCell");
    HealthDestinationCell(const QString& desTitle, const QString& titleImageName, const QList<HealthFactorView*>& desList,
                          int column, QWidget* parent = nullptr);

    const QList<HealthFactorView*>& desList() const { return m_desList; }
    bool canMutableSelect() const { return m_mutable; }
    void setCanMutableSelect(bool on) { m_mutable = on; }
    double stripHeight() const { return m_stripHeight; }

private:
    void chipTapped(HealthFactorView* chip);

    QList<HealthFactorView*> m_desList;
    bool m_mutable = true;
    double m_stripHeight = 0;
};
