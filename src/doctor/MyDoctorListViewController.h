/*
 * Declares the screen that owns four list controllers and the segment view they are shown in. The
 * lists are created in viewDidLoad, so the accessors return null before the view has been loaded.
 */
#pragma once
// "我的医生": the doctors and teams the user consulted and follows, one page each.
#include "doctor/AttentionDoctorsViewController.h"
#include "doctor/MyConsultationDoctorViewController.h"
#include "doctor/DoctorTeamListViewController.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

#include <QPointer>

#include "ui/navigation/KQSegmentView.h"
namespace platform { class ScrollView; }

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
    // Guarded pointers turn null by themselves when the object they point to is destroyed, so
    // callers of the accessors must be ready for null at that stage as well.
    QPointer<MyConsultationDoctorViewController> m_consulted;
    QPointer<AttentionDoctorsViewController> m_attention;
    QPointer<DoctorTeamListViewController> m_consultedTeams;
    QPointer<DoctorTeamListViewController> m_followedTeams;
    QPointer<KQSegmentView> m_segment;
    QPointer<platform::ScrollView> m_pager;
    // Index of the page in front, counted from 0 in tab order; the layout turns it into the
    // pager's offset.
    int m_page = 0;
};
