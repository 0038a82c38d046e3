/*
 * Shows one or two pages inside a segment view below a status strip. viewDidLoad settles the mode
 * and builds the header; selectIndex then creates a page the first time its index is chosen and
 * afterwards only reloads it. The form id, daily id and date are read along the way, so an opener
 * has to set them before the view loads.
 */
#include "ui/lists/DayRecordContainerViewController.h"

#include "core/util/KQQueueHelpers.h"
#include "ui/lists/DayHistoryViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ScrollView.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"

#include <QPointer>

DayRecordContainerViewController::DayRecordContainerViewController(Look look, QObject* parent)
    : platform::ViewController(parent), m_look(std::move(look)) {
    // The coloured header takes the navigation bar's place; asked for before the stack first shows
    // the screen, also when the screen is a stack's root.
    setPrefersNavigationBarHidden(true);
}

DayRecordContainerViewController::~DayRecordContainerViewController() {
    // The pages are held by plain pointers and end with the container; one that was never selected
    // is still null, and deleting null does nothing.
    delete m_today;
    delete m_history;
}

void DayRecordContainerViewController::viewDidLoad() {
    if (!m_look.backGesture) setBackGestureEnabled(false);
    platform::View::setBackgroundColor(view(), m_look.background);
    m_statusStrip = new QWidget(view());
    platform::View::setBackgroundColor(m_statusStrip, m_look.stripColor);
    m_statusStrip->show();
    // Without a daily id there are two pages. With an id but no valid date, planDayNeedsDate
    // decides: true still gives two pages, false gives a single page dated now.
    m_planDay = !m_dailyId.isEmpty() && (m_selectDate.isValid() || !m_look.planDayNeedsDate);
    const QRectF frame(0, 20, kqtheme::screenWidth(), kqtheme::screenHeight() - 20);
    if (m_planDay) {
        const QDateTime day = m_selectDate.isValid() ? m_selectDate : platform::Clock::now();
        // The zone is applied before the date is taken, since one instant can fall on two dates:
        // 20:00 UTC on 1 March is already 2 March at UTC+8.
        m_segment = new SegmentView(day.toTimeZone(platform::Clock::timeZone()).date(), frame, view());
        m_segment->scrollView()->setScrollEnabled(false);   // one page only
    } else {
        m_segment = new SegmentView({m_look.todayTitle, m_look.historyTitle}, frame, view());
    }
    if (!m_look.segmentName.isEmpty()) m_segment->setObjectName(m_look.segmentName);
    QPointer<DayRecordContainerViewController> self(this);
    m_segment->setSelectedBlock([self](qint64 index) { if (self) self->selectIndex(index); });
    m_segment->scrollToIndex(0);
    m_segment->addBackButtonWithCompletionBlock([self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });
    addHeaderButtons();
    m_segment->show();
}

void DayRecordContainerViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(m_statusStrip, QRectF(0, 0, W, 20));
    platform::View::setFrame(m_segment, QRectF(0, 20, W, H - 20));
}

void DayRecordContainerViewController::selectIndex(qint64 index) {
    const double S = m_segment->width() > 0 ? m_segment->width() : kqtheme::screenWidth();
    const double T = m_segment->height() > 0 ? m_segment->height() : kqtheme::screenHeight() - 20;
    QPointer<DayRecordContainerViewController> self(this);
    platform::ViewController* page = nullptr;
    double x = 0;
    if (index == 0) {
        if (m_today) {
            // The reload is deferred, so both the container and the page are checked again when it
            // runs.
            KQUtils::executeMainQueue([self] { if (self && self->m_today) self->reloadTodayPage(); }, 0.3);
            return;
        }
        page = m_today = makeTodayPage();
    } else if (index == 1 && !m_planDay) {
        if (m_history) {
            KQUtils::executeMainQueue([self] { if (self && self->m_history) self->m_history->refreshHeader(); }, 0.3);
            return;
        }
        page = m_history = makeHistoryPage();
        x = S;
    }
    // Reached without a page for index 1 in plan-day mode and for an index other than 0 or 1.
    if (!page) return;
    QWidget* v = page->view();
    v->setParent(m_segment->scrollView()->contentView());
    // With a segment of 375 by 647, today's page lies at x 0 and the history at x 375, each 375 by
    // 603.
    platform::View::setFrame(v, QRectF(x, 0, S, T - 44));
    v->show();
}
