#pragma once
// The card pager of followed doctors: one card a page, the neighbours peeking in at both sides;
// a card's button picks its doctor, the lower button asks for the platform's doctor.
#include "doctor/AttentionDoctorModel.h"

#include <QWidget>
#include <functional>

namespace platform { class Button; class ScrollView; }

class CustomPageWidthScrollView : public QWidget {
    Q_OBJECT
public:
    CustomPageWidthScrollView(const QRectF& frame, double itemWidth, QWidget* parent = nullptr);

    void setKItemMargin(double margin) { m_margin = margin; }
    double kItemMargin() const { return m_margin; }
    double kLJItemWidth() const { return m_itemWidth; }
    void loadDoctors(const QList<AttentionDoctorModel>& doctors);
    const QList<AttentionDoctorModel>& doctors() const { return m_doctors; }
    // The cards drawn, in order.
    QList<QWidget*> cards() const { return m_cards; }

    std::function<void(const AttentionDoctorModel&)> selectDoctorBlock;
    std::function<void()> selectAppDoctorBlock;

    void selectDoctorAction(int index);
    void selectAppDoctorAction();

private:
    platform::ScrollView* m_scroll = nullptr;
    QList<AttentionDoctorModel> m_doctors;
    QList<QWidget*> m_cards;
    double m_itemWidth = 0;
    double m_margin = 0;
};
