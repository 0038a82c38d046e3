/*
 * Declares the ask-doctor screen and the card its carousel shows. The screen implements the data
 * source and delegate interfaces of both the table and the carousel, so the two take their content
 * from the same lists. Cards get their data and scale from the screen and keep a copy of their
 * team. The consult model is held by a shared pointer that other views may hold too, and a reply
 * changes its values, not the pointer.
 */
#pragma once
// "问医": the ask-doctor tab. One request fills two sections: a paged carousel of expert doctor teams
// and the recommended doctors. From here the user opens a team, a doctor or the doctor search. The
// reply's free-clinic figures are not shown here (no service row).
#include "doctor/DoctorProfileViewController.h"
#include "core/model/DoctorTeamModel.h"
#include "doctor/PagedFlowView.h"
#include "doctor/ConsultTabHeaderViews.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform { class ImageView; class Label; class RefreshHeader; class ScrollView; }

// One doctor team as a carousel card.
class BXIndexBannerSubiew : public QWidget {
    Q_OBJECT
public:
    // Builds an empty card; call loadDoctorTeam() to give it texts and a layout.
    explicit BXIndexBannerSubiew(const QRectF& frame, QWidget* parent = nullptr);
    // Fills the card; joins the team's service list into its service string when that is empty.
    void loadDoctorTeam(DoctorTeamModel& team);
    // Lays the card out again for a page scale, 1 being full size; alpha has no effect.
    void refreshMainView(double scale, double alpha);
    // Called when the mouse is released inside the card; an empty function turns it off.
    void setTapBlock(std::function<void()> b) { m_tap = std::move(b); }

    const DoctorTeamModel& doctorTeam() const { return m_team; }
    platform::Label* nameLabel() const { return m_name; }
    platform::Label* introduceLabel() const { return m_introduce; }
    platform::Label* serviceLabel() const { return m_service; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // The card's own copy, so replacing the screen's list does not change a card already filled.
    DoctorTeamModel m_team;
    platform::ImageView* m_mainView = nullptr;
    platform::ImageView* m_icon = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_introduce = nullptr;
    platform::Label* m_service = nullptr;
    std::function<void()> m_tap;
};

// Create it, set fromRecommendDoctor if wanted, and only then let the view load.
class ConsultDoctorViewController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public PagedFlowViewDataSource,
                                    public PagedFlowViewDelegate {
    Q_OBJECT
    Q_PROPERTY(bool recommendDoctor READ fromRecommendDoctor WRITE setFromRecommendDoctor)
public:
    explicit ConsultDoctorViewController(QObject* parent = nullptr);
    ~ConsultDoctorViewController() override;
    static ConsultDoctorViewController* consultDoctorViewControllerForRecommendDoctor();

    bool fromRecommendDoctor() const { return m_fromRecommendDoctor; }
    void setFromRecommendDoctor(bool on);
    // True from the first usable reply on, cached or not; a later failure does not reset it.
    bool hasReply() const { return m_hasReply; }
    const QList<DoctorTeamModel>& doctorTeams() const { return m_teams; }
    const QList<DoctorProfileModel>& doctors() const { return m_doctors; }
    platform::TableView* tableView() const { return m_table; }
    // The team cards on screen, one per team shown, in the order of the teams.
    QList<BXIndexBannerSubiew*> teamPages() const;
    PagedFlowView* doctorTeamScrollView() const { return m_carousel; }
    // Holders of this pointer see each new reply, since the object is overwritten in place.
    std::shared_ptr<ConsultDoctorModel> consultDoctorModel() const { return m_consultModel; }

    void refreshHeader();
    // A request is in flight (the pull-to-refresh header spins).
    bool isRefreshing() const { return m_loading; }
    // Loads again after a login, just as a pull-to-refresh would.
    void loginSuccess() { refreshHeader(); }
    // Rebuilds the carousel from the current teams; it sends no request.
    void refreshDoctorTeam();
    void moreButtonAction();
    // Ignores an index outside the current teams.
    void openTeamAt(int index);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // No sections before the first usable reply, so the headers do not stand over an empty list.
    int numberOfSections(platform::TableView&) override { return m_hasReply ? 2 : 0; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int) override { return 35; }
    // Leaves a 6-point gap between the two sections and none after the last.
    double heightForFooter(platform::TableView&, int section) override { return section == kDoctorSection ? 0 : 6; }
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;

    // Reads the same list as cellForPageAtIndex(), so the page count and the cards agree.
    int numberOfPagesInFlowView(PagedFlowView&) override { return int(m_teams.size()); }
    QSizeF sizeForPageInFlowView(PagedFlowView&) override;
    QWidget* cellForPageAtIndex(PagedFlowView& flow, int index) override;
    void didSelectCell(PagedFlowView&, QWidget* cell, int index) override;
    void didScalePage(PagedFlowView&, QWidget* cell, double scale) override;

    // Section numbers as the table passes them: they must stay 0 and 1, in line with the count of
    // 2 from numberOfSections().
    static constexpr int kTeamSection = 0;
    static constexpr int kDoctorSection = 1;

private:
    void replyArrived(const std::optional<ConsultDoctorModel>& home, bool isCache);

    bool m_fromRecommendDoctor = false;
    bool m_hasReply = false;
    // Stays true while only a cached result has arrived.
    bool m_loading = false;
    // Working copies of the model's two lists; the table and carousel read these.
    QList<DoctorTeamModel> m_teams;
    QList<DoctorProfileModel> m_doctors;
    platform::TableView* m_table = nullptr;
    platform::RefreshHeader* m_header = nullptr;
    // Kept across reloads. The table may become its owner and delete it, which the QPointer shows
    // as null.
    QPointer<platform::TableViewCell> m_teamCell;
    // Never null: before a reply it holds empty lists and -1 for both numbers.
    std::shared_ptr<ConsultDoctorModel> m_consultModel = std::make_shared<ConsultDoctorModel>();
    // Replaced by refreshDoctorTeam(), so do not keep the raw pointer across a refresh.
    QPointer<PagedFlowView> m_carousel;
};
