#pragma once
// "我的医生": the doctors and teams the user consulted and follows, one page each. The followed
// doctors are paged 20 at a time and kept per user; only a good first page replaces that cache.
#include "doctor/AttentionDoctorModel.h"
#include "doctor/DoctorSearchLists.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QPointer>

#include "ui/navigation/KQSegmentView.h"
namespace platform { class ScrollView; }

class AttentionDoctorsViewController : public CommonTableViewController {
    Q_OBJECT
public:
    explicit AttentionDoctorsViewController(bool hasHeader = true, bool hasFooter = true, QObject* parent = nullptr);
    ~AttentionDoctorsViewController() override;

    static QList<AttentionDoctorModel> getCachedAttentionDoctorModel();
    int pageNo() const { return m_pages.pageNo(); }
    const QList<AttentionDoctorModel>& doctors() const { return m_rows; }

    void loadAttentionCachedData();
    void refreshHeader() override;
    void refreshFooter() override;

    void viewDidLoad() override;
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_rows.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;

private:
    using Pages = PagedList<AttentionDoctorModel>;
    void fetchPage(int page, Pages::Reply reply);
    void pageApplied(Pages::Outcome outcome);
    void showRows();

    Pages m_pages;
    QList<AttentionDoctorModel>& m_rows = m_pages.rows();
};

// "已咨询医生": the doctors the user consulted, one list without pages, kept per user.
class MyConsultationDoctorViewController : public CommonTableViewController {
    Q_OBJECT
public:
    explicit MyConsultationDoctorViewController(bool hasHeader = true, bool hasFooter = false, QObject* parent = nullptr);
    ~MyConsultationDoctorViewController() override;
    const QList<Doctor>& doctors() const { return m_rows; }
    void loadConsultCachedData();
    void refreshHeader() override;
    void viewDidLoad() override;
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_rows.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;

private:
    void replyArrived(const QList<Doctor>& rows);
    void showRows();
    int m_generation = 0;
    QList<Doctor> m_rows;
};

class MyDoctorListViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit MyDoctorListViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void selectPage(int index);

    MyConsultationDoctorViewController* consultationVc() const { return m_consulted; }
    AttentionDoctorsViewController* attentionVc() const { return m_attention; }
    DoctorTeamListViewController* consultationDoctorTeamVC() const { return m_consultedTeams; }
    DoctorTeamListViewController* attentionDoctorTeamVC() const { return m_followedTeams; }
    int selectedPage() const { return m_page; }
    KQSegmentView* segmentView() const { return m_segment; }

private:
    QPointer<MyConsultationDoctorViewController> m_consulted;
    QPointer<AttentionDoctorsViewController> m_attention;
    QPointer<DoctorTeamListViewController> m_consultedTeams;
    QPointer<DoctorTeamListViewController> m_followedTeams;
    QPointer<KQSegmentView> m_segment;
    QPointer<platform::ScrollView> m_pager;
    int m_page = 0;
};
