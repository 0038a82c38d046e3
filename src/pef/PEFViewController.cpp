#include "pef/PEFViewController.h"

#include "core/util/PEFRules.h"
#include "pef/PEFHistoryViewController.h"
#include "pef/PefService.h"
#include "pef/TodayPEFViewController.h"
#include "core/util/KQDateHelper.h"
#include "discover/DiscoverRoutes.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

// ---- screen ----

PEFViewController::PEFViewController(QObject* parent) : platform::ViewController(parent) {
    // The green header takes the navigation bar's place; asked for before the stack first shows
    // the screen, also when the screen is a stack's root.
    setPrefersNavigationBarHidden(true);
}

PEFViewController::~PEFViewController() {
    delete m_today;
    delete m_history;
}

void PEFViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    m_statusStrip = new QWidget(view());
    platform::View::setBackgroundColor(m_statusStrip, pef::green());
    m_planDay = !m_dailyId.isEmpty() && m_selectDate.isValid();
    const QRectF frame(0, 20, kqtheme::screenWidth(), kqtheme::screenHeight() - 20);
    if (m_planDay) {
        m_segment = new SegmentView(m_selectDate.toTimeZone(platform::Clock::timeZone()).date(), frame, view());
        m_segment->scrollView()->setScrollEnabled(false);   // one page only
    } else {
        m_segment = new SegmentView({QStringLiteral("今日PEF"), QStringLiteral("PEF历史")}, frame, view());
    }
    QPointer<PEFViewController> self(this);
    m_segment->setSelectedBlock([self](qint64 index) { if (self) self->selectIndex(index); });
    m_segment->scrollToIndex(0);
    m_segment->addBackButtonWithCompletionBlock([self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });
    m_segment->addRightButtonWithImage(kqtheme::imageNamed(QStringLiteral("PEFGuide")), [self](platform::Button*) {
        if (!self || !self->navigationController()) return;
        route::open(self.data(), WebPageRoute{pef::guideUrl()});
    });
    m_segment->show();
}

void PEFViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(m_statusStrip, QRectF(0, 0, W, 20));
    platform::View::setFrame(m_segment, QRectF(0, 20, W, H - 20));
}

void PEFViewController::selectIndex(qint64 index) {
    const double S = m_segment->width() > 0 ? m_segment->width() : kqtheme::screenWidth();
    const double T = m_segment->height() > 0 ? m_segment->height() : kqtheme::screenHeight() - 20;
    QPointer<PEFViewController> self(this);
    if (index == 0) {
        if (m_today) {
            KQUtils::executeMainQueue([self] { if (self && self->m_today) self->m_today->refreshHeader(); }, 0.3);
            return;
        }
        m_today = new TodayPEFViewController();
        m_today->setRecoveryPlanStreamFormId(m_formId);
        m_today->setAsthmaPlanDailyDataId(m_dailyId);
        m_today->setSelectDate(m_selectDate);
        QWidget* v = m_today->view();
        v->setParent(m_segment->scrollView()->contentView());
        platform::View::setFrame(v, QRectF(0, 0, S, T - 44));
        v->show();
    } else if (index == 1 && !m_planDay) {
        if (m_history) {
            KQUtils::executeMainQueue([self] { if (self && self->m_history) self->m_history->refreshHeader(); }, 0.3);
            return;
        }
        m_history = new PEFHistoryViewController();
        m_history->setRecoveryPlanStreamFormId(m_formId);
        QWidget* v = m_history->view();
        v->setParent(m_segment->scrollView()->contentView());
        platform::View::setFrame(v, QRectF(S, 0, S, T - 44));
        v->show();
    }
}
