#include "symptoms/SymptomRecordViewController.h"

#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ScrollView.h"
#include "symptoms/SymptomHistoryViewController.h"
#include "symptoms/TodaySymptomViewController.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"

#include <QPointer>

SymptomRecordViewController::SymptomRecordViewController(QObject* parent) : platform::ViewController(parent) {
    setPrefersNavigationBarHidden(true);
}

SymptomRecordViewController::~SymptomRecordViewController() {
    delete m_today;
    delete m_history;
}

void SymptomRecordViewController::viewDidLoad() {
    setBackGestureEnabled(false);
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    m_strip = new QWidget(view());
    platform::View::setBackgroundColor(m_strip, QColor(38, 177, 125));
    const QRectF frame(0, 20, kqtheme::screenWidth(), kqtheme::screenHeight() - 20);
    if (!m_dailyId.isEmpty()) {
        const QDateTime day = m_selectDate.isValid() ? m_selectDate : platform::Clock::now();
        m_segment = new SegmentView(day.toTimeZone(platform::Clock::timeZone()).date(), frame, view());
        m_segment->scrollView()->setScrollEnabled(false);
    } else {
        m_segment = new SegmentView({QStringLiteral("今日症状"), QStringLiteral("症状历史")}, frame, view());
    }
    m_segment->setObjectName(QStringLiteral("symptomSegment"));
    QPointer<SymptomRecordViewController> self(this);
    m_segment->setSelectedBlock([self](qint64 index) { if (self) self->selectIndex(index); });
    m_segment->scrollToIndex(0);
    m_segment->addBackButtonWithCompletionBlock([self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });
    m_segment->show();
}

void SymptomRecordViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(m_strip, QRectF(0, 0, W, 20));
    platform::View::setFrame(m_segment, QRectF(0, 20, W, H - 20));
}

void SymptomRecordViewController::selectIndex(qint64 index) {
    const double S = m_segment->width() > 0 ? m_segment->width() : kqtheme::screenWidth();
    const double T = m_segment->height() > 0 ? m_segment->height() : kqtheme::screenHeight() - 20;
    QPointer<SymptomRecordViewController> self(this);
    if (index == 0) {
        if (m_today) {
            KQUtils::executeMainQueue([self] { if (self && self->m_today) self->m_today->queryData(); }, 0.3);
            return;
        }
        m_today = new TodaySymptomViewController();
        m_today->setRecoveryPlanStreamFormId(m_formId);
        m_today->setAsthmaPlanDailyDataId(m_dailyId);
        m_today->setSelectDate(m_selectDate);
        QWidget* v = m_today->view();
        v->setParent(m_segment->scrollView()->contentView());
        platform::View::setFrame(v, QRectF(0, 0, S, T - 44));
        v->show();
    } else if (index == 1 && m_dailyId.isEmpty()) {
        if (m_history) {
            KQUtils::executeMainQueue([self] { if (self && self->m_history) self->m_history->refreshHeader(); }, 0.3);
            return;
        }
        m_history = new SymptomHistoryViewController();
        m_history->setRecoveryPlanStreamFormId(m_formId);
        m_history->setAsthmaPlanDailyDataId(m_dailyId);
        QWidget* v = m_history->view();
        v->setParent(m_segment->scrollView()->contentView());
        platform::View::setFrame(v, QRectF(S, 0, S, T - 44));
        v->show();
    }
}
