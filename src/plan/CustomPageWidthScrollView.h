#pragma once
// The card pager: one card a page, the page narrower than the pager so that the neighbours peek in
// at both sides. Filled with followed doctors (a card's button picks its doctor, the lower button
// asks for the platform's doctor), with doctor teams (a tap on a card picks its team) or with
// pictures. A touch on a peeking neighbour reaches that card; a swipe anywhere moves the pages.
#include "core/model/AttentionDoctorModel.h"
#include "core/model/DoctorTeamModel.h"

#include <QWidget>
#include <functional>

namespace platform { class Button; class ScrollView; }
class CardPagerScrollView;

class CustomPageWidthScrollView : public QWidget {
    Q_OBJECT
public:
    CustomPageWidthScrollView(const QRectF& frame, double itemWidth, QWidget* parent = nullptr);

    // Affects the cards loaded afterwards.
    void setKItemMargin(double margin) { m_margin = margin; }
    double kItemMargin() const { return m_margin; }
    double kLJItemWidth() const { return m_itemWidth; }
    void loadDoctors(const QList<AttentionDoctorModel>& doctors);
    void loadDoctorTeams(const QList<DoctorTeamModel>& teams);
    void loadImages(const QStringList& imageNames);
    const QList<AttentionDoctorModel>& doctors() const { return m_doctors; }
    const QList<DoctorTeamModel>& doctorTeams() const { return m_teams; }
    // The cards drawn, in order.
    QList<QWidget*> cards() const { return m_cards; }
    platform::ScrollView* scrollView() const;
    // The page in view (0 for the first card).
    int currentPage() const;
    void scrollToPage(int page, bool animated);

    std::function<void(const AttentionDoctorModel&)> selectDoctorBlock;
    std::function<void(const DoctorTeamModel&)> selectDoctorTeamBlock;
    std::function<void()> selectAppDoctorBlock;

    void selectDoctorAction(int index);
    void selectAppDoctorAction();
    // A team card was tapped; the pop-up stays.
    void doctorTeamAction(int index);

    // The services text of a team: its own, or its services joined without separator.
    static QString provideServiceStringOf(const DoctorTeamModel& team);

private:
    friend class CardPagerScrollView;
    // Removes the old cards; the new card i gets its page's x and width.
    QRectF placeCard(int i) const;
    void resetCards(int count);
    void cardTapped(int index);

    CardPagerScrollView* m_scroll = nullptr;
    QList<AttentionDoctorModel> m_doctors;
    QList<DoctorTeamModel> m_teams;
    QList<QWidget*> m_cards;
    double m_itemWidth = 0;
    double m_margin = 0;
    enum class Filling { None, Doctors, Teams, Images } m_filling = Filling::None;
};
