/*
 * Builds a screen of four lists laid side by side in a horizontal pager under a row of tabs.
 * viewDidLoad creates the segment view, puts each list's view into its pager and then runs the
 * layout by hand, so the pages have frames before the first tab is chosen. The segment reports the
 * chosen page into m_page, and the layout reads m_page to keep the pager on that page when sizes
 * change. The order of the tab titles, of the views in the layout and of the page numbers must
 * stay the same.
 */
#include "doctor/MyDoctorListViewController.h"
#include "doctor/MyConsultationDoctorViewController.h"
#include "doctor/AttentionDoctorsViewController.h"

#include <QJsonArray>
#include "core/model/Store.h"
#include "doctor/DoctorService.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "doctor/AttentionDoctorTableViewCell.h"
#include "doctor/DoctorCells.h"
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/SearchResultDoctorTableViewCell.h"
#include "core/session/SessionNotifications.h"
#include "inquiry/InquiryNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

namespace {
// Height taken by the tabs at the top of the segment view; the pages get what is left below it.
constexpr double kTabHeight = 44;
}

MyDoctorListViewController::MyDoctorListViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

void MyDoctorListViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    QWidget* root = view();
    platform::View::setBackgroundColor(root, kqtheme::rgb(232, 236, 236));
    setTitle(QStringLiteral("我的医生"));
    navigationItem()->setTitle(QStringLiteral("我的医生"));
    setAutomaticallyAdjustsScrollViewInsets(false);   // the tabs and pages are placed below the bar
    // The callbacks below can outlive this screen, so they hold a guarded pointer and do nothing
    // once it is null.
    QPointer<MyDoctorListViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));

    const double W = kqtheme::screenWidth();
    const double top = 64;   // the view runs under the navigation bar
    // The root view may still be very low here. The minimum of 64 + 44 + 1 = 109 leaves the
    // segment view 45 high, which is the tabs and one point of page.
    const double H = std::max(double(root->height()), top + kTabHeight + 1);
    const QStringList titles{QStringLiteral("已咨询医生"), QStringLiteral("已关注医生"), QStringLiteral("已咨询团队"),
                             QStringLiteral("已关注团队")};
    // The tabs over the pager: a tap or a swipe to another page lights that page's tab.
    auto* segment = new KQSegmentView(titles, QRectF(0, top, W, H - top), root);
    segment->setObjectName(QStringLiteral("myDoctorSegment"));
    // This is where m_page changes. A page asked for through selectPage is recorded here too, when
    // the segment reports it.
    segment->setSelectedBlock([self](qint64 index) { if (self) self->m_page = int(index); });
    m_segment = segment;
    platform::ScrollView* pager = segment->scrollView();
    pager->setObjectName(QStringLiteral("myDoctorPager"));
    m_pager = pager;

    m_consulted = new MyConsultationDoctorViewController(true, false, this);
    pager->addSubview(m_consulted->view());
    m_attention = new AttentionDoctorsViewController(true, true, this);
    pager->addSubview(m_attention->view());
    m_consultedTeams = new DoctorTeamListViewController(true, true, this);
    pager->addSubview(m_consultedTeams->view());
    m_followedTeams = new DoctorTeamListViewController(true, true, this);
    pager->addSubview(m_followedTeams->view());
    // Both team lists open a detail page in the same way, so they share one block; the page is
    // pushed from the root view, not from the list.
    for (DoctorTeamListViewController* teams : {m_consultedTeams.data(), m_followedTeams.data()}) {
        QWidget* host = root;
        teams->setSelectBlock([host](const DoctorTeamModel& t) {
            auto* page = new DoctorTeamDetailViewController;
            page->setDoctorTeamId(t.teamId);
            page->setHidesBottomBarWhenPushed(true);
            doctorpage::pushFromView(host, page);
        });
    }
    segment->show();
    // Needs m_segment, m_pager and the four lists to be set already, because it places them all.
    viewDidLayoutSubviews();
    // The two team lists are of the same class and built with the same arguments; the type number
    // is what makes them different.
    m_consultedTeams->setDoctorTeamListType(4);
    m_followedTeams->setDoctorTeamListType(5);
    segment->scrollToIndex(0);
}

void MyDoctorListViewController::viewDidLayoutSubviews() {
    // A layout pass can come before viewDidLoad has built the segment view, and then there is
    // nothing to place.
    if (!m_segment || !isViewLoaded()) return;
    const double W = kqtheme::screenWidth();
    const double top = 64;   // the view runs under the navigation bar
    // With a view 667 high this gives 603, and 559 for each page once the tabs are taken off. A
    // view that is too low still gets pages one point high.
    const double H = std::max(view()->height() - top, kTabHeight + 1);
    platform::View::setFrame(m_segment, QRectF(0, top, W, H));
    const double pageHeight = H - kTabHeight;
    m_pager->setContentSize(QSizeF(4 * W, pageHeight));
    const QList<QWidget*> pages{m_consulted ? m_consulted->view() : nullptr, m_attention ? m_attention->view() : nullptr,
                                m_consultedTeams ? m_consultedTeams->view() : nullptr,
                                m_followedTeams ? m_followedTeams->view() : nullptr};
    // Page i starts at i * W: at a width of 375 the third page begins at 750.
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i]) platform::View::setFrame(pages[i], QRectF(i * W, 0, W, pageHeight));
    // Page offsets depend on the width, so page 2 moves from 750 to 828 if the width goes from 375
    // to 414. An offset that already fits is left alone.
    if (m_pager->contentOffset().x() != m_page * W) m_pager->setContentOffset(QPointF(m_page * W, 0));
}

void MyDoctorListViewController::selectPage(int index) {
    if (!m_segment) return;
    // An index out of range goes to the nearest page: with four titles, -1 gives 0 and 9 gives 3.
    const int page = std::clamp(index, 0, int(m_segment->titleArray().size()) - 1);
    m_segment->scrollToIndex(page);
    m_pager->setContentOffset(QPointF(page * kqtheme::screenWidth(), 0), true);
}
