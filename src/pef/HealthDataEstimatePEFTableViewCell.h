#pragma once
// A row that shows a predicted PEF value with its 80 % and 60 % thresholds in three columns.
#include "platform/ui/views/TableView.h"

#include <QJsonValue>

namespace platform { class Label; }

class HealthDataEstimatePEFTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 80;
    explicit HealthDataEstimatePEFTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                                const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    // The predicted value as text. Empty, "(null)" or, for the JSON form, anything but a string shows
    // "-" in all three columns; otherwise the value read as a single-precision number (its leading
    // number; none reads as 0) and 0.8 and 0.6 times it, each as "%.fL/min".
    void setEstimatePEF(const QString& estimatePEF);
    void setEstimatePEF(const QJsonValue& estimatePEF);
    QString estimatePEF() const { return m_estimatePEF; }

    platform::Label* estimatePEFLabel() const { return m_value; }
    platform::Label* estimatePEFLabel0_8() const { return m_value08; }
    platform::Label* estimatePEFLabel0_6() const { return m_value06; }

    // The leading number of a text as a single-precision value (0 when there is none).
    static float leadingFloat(const QString& text);

private:
    void showDashes();
    QString m_estimatePEF;
    platform::Label* m_value = nullptr;
    platform::Label* m_value08 = nullptr;
    platform::Label* m_value06 = nullptr;
};
