#include "medicine/MedicineRecordViewController.h"

#include "chat/KQMessageCenterManager.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQViewHelpers.h"
#include "medicine/MedicineUi.h"
#include "medicine/TakeMedicineHistoryViewController.h"
#include "medicine/TakeMedicineRecordViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"

#include <QPointer>
#include <QPushButton>

MedicineRecordViewController::MedicineRecordViewController(QObject* parent) : platform::ViewController(parent) {
    setPrefersNavigationBarHidden(true);
}

MedicineRecordViewController::~MedicineRecordViewController() {
    delete m_today;
    delete m_history;
}

void MedicineRecordViewController::queryDataWithPlanDailyDataId(const QString& dailyId, medicine::service::DataBlock success,
                                                                medicine::service::FailBlock failure) {
    TakeMedicineRecordViewController::queryDataWithPlanDailyDataId(dailyId, std::move(success), std::move(failure));
}

void MedicineRecordViewController::viewDidLoad() {
    setBackGestureEnabled(false);
    platform::View::setBackgroundColor(view(), medicineui::pageGrey());
    m_statusStrip = new QWidget(view());
    platform::View::setBackgroundColor(m_statusStrip, medicineui::green());
    m_statusStrip->show();
    m_planDay = !m_dailyId.isEmpty() && m_selectDate.isValid();
    const QRectF frame(0, 20, kqtheme::screenWidth(), kqtheme::screenHeight() - 20);
    if (m_planDay) {
        m_segment = new SegmentView(m_selectDate.toTimeZone(platform::Clock::timeZone()).date(), frame, view());
        m_segment->scrollView()->setScrollEnabled(false);   // one page only
    } else {
        m_segment = new SegmentView({QStringLiteral("今日用药"), QStringLiteral("用药历史")}, frame, view());
    }
    QPointer<MedicineRecordViewController> self(this);
    m_segment->setSelectedBlock([self](qint64 index) { if (self) self->selectIndex(index); });
    m_segment->scrollToIndex(0);
    m_segment->addBackButtonWithCompletionBlock([self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });
    m_segment->show();
}

void MedicineRecordViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(m_statusStrip, QRectF(0, 0, W, 20));
    platform::View::setFrame(m_segment, QRectF(0, 20, W, H - 20));
}

void MedicineRecordViewController::selectIndex(qint64 index) {
    const double S = m_segment->width() > 0 ? m_segment->width() : kqtheme::screenWidth();
    const double T = m_segment->height() > 0 ? m_segment->height() : kqtheme::screenHeight() - 20;
    QPointer<MedicineRecordViewController> self(this);
    if (index == 0) {
        if (m_today) {
            KQUtils::executeMainQueue([self] { if (self && self->m_today) self->m_today->queryData(); }, 0.3);
            return;
        }
        m_today = new TakeMedicineRecordViewController();
        m_today->setRecoveryPlanStreamFormId(m_formId);
        m_today->setAsthmaPlanDailyDataId(m_dailyId);
        m_today->setDailyTokenMedicineList(m_groups);
        QWidget* v = m_today->view();
        v->setParent(m_segment->scrollView()->contentView());
        platform::View::setFrame(v, QRectF(0, 0, S, T - 44));
        v->show();
    } else if (index == 1 && !m_planDay) {
        if (m_history) {
            KQUtils::executeMainQueue([self] { if (self && self->m_history) self->m_history->refreshHeader(); }, 0.3);
            return;
        }
        m_history = new TakeMedicineHistoryViewController();
        m_history->setRecoveryPlanStreamFormId(m_formId);
        QWidget* v = m_history->view();
        v->setParent(m_segment->scrollView()->contentView());
        platform::View::setFrame(v, QRectF(S, 0, S, T - 44));
        v->show();
    }
}

// The reminder is a push message: its handling lives with the other push deliveries.
void MedicineRecordViewController::navigateTokenMedicineWithRecordId(const QString& formId, platform::NavigationController* nav) {
    KQMessageCenterManager::navigateTokenMedicineWithRecordId(formId, nav);
}

bool MedicineRecordViewController::handleNotification(const QVariantMap& payload, bool applicationFront) {
    return KQMessageCenterManager::handleTokenMedicineNotification(payload, applicationFront);
}

QPushButton* MedicineRecordViewController::addGoButton(platform::MessageBar* bar) {
    return KQMessageCenterManager::addTokenMedicineGoButton(bar);
}
