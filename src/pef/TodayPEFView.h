#pragma once
// The card on top of today's PEF page: two ring gauges (the day's last reading against 80 % of the
// predicted value, coloured by the day's level; the day's variability against the age limit),
// their normal ranges, a hint or the day's tip, the predicted value and the personal best.
#include "core/model/PEFModels.h"

#include <QColor>
#include <QWidget>

class CircularProgressView;
namespace platform { class Label; }

class TodayPEFView : public QWidget {
    Q_OBJECT
public:
    // Builds the card and sets its own frame (the owner reads its height from it).
    explicit TodayPEFView(QWidget* parent = nullptr);

    void setDailyPEFList(const DailyPEFList& list);
    const DailyPEFList& dailyPEFList() const { return m_list; }

    // A value with its unit as rich text: the gauge style ("%ld%@") or the plain style ("%ld %@").
    static QString getAttributedTextWithScore(qint64 score, const QString& unit, const QColor& color, bool inCircular);
    // Tints one of the card's two gauges (anything else: nothing happens).
    void setCircularProgressView(CircularProgressView* gauge, const QColor& color);

    CircularProgressView* circularProgressView() const { return m_gauge; }
    CircularProgressView* circularProgressView2() const { return m_gauge2; }
    QWidget* lineView() const { return m_line; }
    QWidget* lineView2() const { return m_line2; }
    platform::Label* scoreLabel() const { return m_score; }
    platform::Label* scoreLabel2() const { return m_score2; }
    platform::Label* nameLabel() const { return m_name; }
    platform::Label* nameLabel2() const { return m_name2; }
    platform::Label* normalRangeLabel() const { return m_range; }
    platform::Label* normalRangeLabel2() const { return m_range2; }
    platform::Label* predictedValueLabel() const { return m_predicted; }
    platform::Label* highestValueLabel() const { return m_highest; }
    platform::Label* controlLabel() const { return m_control; }
    double cardHeight() const;

    static QString hintText();

private:
    void layoutLowerSection();
    QFont controlFont() const;

    DailyPEFList m_list;
    double m_w = 375;
    CircularProgressView* m_gauge = nullptr;
    CircularProgressView* m_gauge2 = nullptr;
    QWidget* m_line = nullptr;
    QWidget* m_line2 = nullptr;
    platform::Label* m_score = nullptr;
    platform::Label* m_score2 = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_name2 = nullptr;
    platform::Label* m_range = nullptr;
    platform::Label* m_range2 = nullptr;
    platform::Label* m_predicted = nullptr;
    platform::Label* m_highest = nullptr;
    platform::Label* m_control = nullptr;
    QWidget* m_hLine = nullptr;
    QWidget* m_vLine = nullptr;
    platform::Label* m_predictedTitle = nullptr;
    platform::Label* m_highestTitle = nullptr;
};
