#include "medicine/MedicineRecordViewController.h"

#include "core/util/KQQueueHelpers.h"
#include "core/util/KQViewHelpers.h"
#include "medicine/MedicineUi.h"
#include "medicine/TakeMedicineHistoryViewController.h"
#include "medicine/TakeMedicineRecordViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QEvent>
#include <QPointer>
#include <QPushButton>

KESTOVA_REGISTER_SCREEN(MedicineRecordViewController)

MedicineRecordViewController::MedicineRecordViewController(QObject* parent) : platform::ViewController(parent) {
    setPrefersNavigationBarHidden(true);
}

MedicineRecordViewController::~MedicineRecordViewController() {
    delete m_today;
    delete m_history;
}

void MedicineRecordViewController::queryDataWithPlanDailyDataId(const QString& dailyId, medicine::DataBlock success,
                                                                medicine::FailBlock failure) {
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

void MedicineRecordViewController::navigateTokenMedicineWithRecordId(const QString& formId, platform::NavigationController* nav) {
    if (!nav) nav = KQUtils::displayedNavigationController();
    if (!nav) return;
    const QList<platform::ViewController*> stack = nav->viewControllers();
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        if (qobject_cast<MedicineRecordViewController*>(*it)) {
            if (nav->topViewController() != *it) nav->popToViewController(*it, true);
            return;
        }
    }
    auto* container = new MedicineRecordViewController();
    container->setRecoveryPlanStreamFormId(formId);
    container->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(container, true);
}

bool MedicineRecordViewController::handleNotification(const QVariantMap& payload, bool applicationFront) {
    // "type" is JSON text of an object; anything else is not a reminder.
    const QVariant typeValue = payload.value(QStringLiteral("type"));
    if (typeValue.typeId() != QMetaType::QString) return false;
    const QJsonDocument doc = QJsonDocument::fromJson(typeValue.toString().toUtf8());
    if (!doc.isObject()) return false;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("type")).toString() != QStringLiteral("tokenMedicine")) return false;
    QString formId;
    model::stringFromJson(o.value(QStringLiteral("sessionId")), formId);
    if (!applicationFront) {
        // At launch the window gets its screens after the payload arrives: open it then.
        if (KQUtils::displayedNavigationController()) navigateTokenMedicineWithRecordId(formId);
        else KQUtils::executeMainQueue([formId] { navigateTokenMedicineWithRecordId(formId); });
        return true;
    }
    auto* bar = platform::MessageBar::showMessage(QStringLiteral("用药提醒"), QStringLiteral("该吃药啦！"),
                                                  platform::MessageBar::Type::Warning, 3.5,
                                                  [formId] { navigateTokenMedicineWithRecordId(formId); });
    addGoButton(bar);
    return true;
}

namespace {
// Keeps the banner's button at its right edge, vertically centred under the status strip, once
// the bar has its size (a queued bar gets it only when its turn comes).
class GoButtonPlacer : public QObject {
public:
    GoButtonPlacer(QWidget* bar, QPushButton* button) : QObject(bar), m_button(button) { bar->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) place(static_cast<QWidget*>(o));
        return false;
    }
    void place(QWidget* bar) {
        const int w = 64, h = 28, statusStrip = 20;
        m_button->setGeometry(bar->width() - w - 15, statusStrip + (bar->height() - statusStrip - h) / 2, w, h);
        m_button->raise();
    }
private:
    QPushButton* m_button;
};
} // namespace

QPushButton* MedicineRecordViewController::addGoButton(platform::MessageBar* bar) {
    if (!bar) return nullptr;
    auto* go = new QPushButton(QStringLiteral("去吃药"), bar);
    go->setObjectName(QStringLiteral("medicineReminderGoButton"));
    go->setCursor(Qt::PointingHandCursor);
    go->setFocusPolicy(Qt::NoFocus);
    go->setStyleSheet(QStringLiteral("QPushButton { color: #DAC558; background: white; border: none; border-radius: 4px;"
                                     " font-size: 13px; font-weight: bold; }"));
    // The button does what a tap on the banner does: the banner goes and the day's doses open.
    QPointer<platform::MessageBar> guard(bar);
    QObject::connect(go, &QPushButton::clicked, bar, [guard] { if (guard) guard->tap(); });
    auto* placer = new GoButtonPlacer(bar, go);
    placer->place(bar);
    go->show();   // the bar may already be on display
    return go;
}
