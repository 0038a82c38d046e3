/*
 * Shows yesterday's score in a ring, with buttons to close the pop-up or open the day's details. A
 * caller asks canPresentSummaryWithRecordId first and sets the record id, score and plan fields
 * before the view loads, because viewDidLoad draws the score and stores the marker that stops a
 * second showing that day. Opening the details dismisses the pop-up and then pushes a day page,
 * whose score comes back through SummaryDayForwarder while the pop-up still exists.
 */
#include "healthdata/report/HealthDataSummaryViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/session/KQUtilsUser.h"
#include "core/storage/KQImageLoader.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewOwners.h"
#include "healthdata/report/HealthDataSummaries.h"
#include "healthdata/report/HealthDataWeekSummaryViewController.h"
#include "core/route/PlanRoutes.h"
#include "core/model/RecoveryModel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/app/KQAppFrame.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/controls/ProgressViews.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

using healthsummary::kKeySeparator;
using healthsummary::kSummaryGreen;
using healthsummary::styleButton;

namespace {
// The day page's delegate after "查看详情": owned by the day page, it hands the day's score to the
// pop-up for as long as the pop-up lives (the dismissed pop-up is released with its stack).
class SummaryDayForwarder : public QObject, public DayHealthDataViewControllerDelegate {
public:
    // The owner becomes the QObject parent and deletes the forwarder with itself; the target is
    // only watched, not owned.
    SummaryDayForwarder(HealthDataSummaryViewController* target, QObject* owner) : QObject(owner), m_target(target) {}
    void healthPlanDayIndex(qint64 index) override {
        // The pointer clears itself when the pop-up is deleted; later scores are then dropped.
        if (m_target) m_target->healthPlanDayIndex(index);
    }
private:
    QPointer<HealthDataSummaryViewController> m_target;
};
} // namespace

HealthDataSummaryViewController::HealthDataSummaryViewController(QObject* parent) : platform::ViewController(parent) {}

// Builds the marker key from user, day and record. User 7 and record 42 give "SummaryKeyword7|",
// today as yyyy-MM-dd, then "|42". Because the day is part of the key, a new day has no marker yet
// and the pop-up may be shown again.
QString HealthDataSummaryViewController::getSummaryKeywordWithRecordId(const QString& recordId) {
    const QString today = KQDateHelper::stringWithDate(platform::Clock::now(), QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral("SummaryKeyword") + KQUtils::currentUserId() + kKeySeparator + today + kKeySeparator + recordId;
}

// Passes on to the weekly screen so that the weekly key is built in one place.
QString HealthDataSummaryViewController::getWeekSummaryKeywordWithRecordId(const QString& recordId, qint64 weekNo) {
    return HealthDataWeekSummaryViewController::getWeekSummaryKeywordWithRecordId(recordId, weekNo);
}

bool HealthDataSummaryViewController::canPresentSummaryWithRecordId(const QString& recordId) {
    // Without a user id the key would not belong to anybody, so nothing is shown.
    if (KQUtils::currentUserId().isEmpty()) return false;
    return !platform::UserDefaults::standard().contains(getSummaryKeywordWithRecordId(recordId));
}

void HealthDataSummaryViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    setTitle(QStringLiteral("昨日总结"));
    navigationItem()->setTitle(QStringLiteral("昨日总结"));
    // The button handlers hold this guarded pointer, which does not keep the controller alive and
    // reads as null once it is deleted.
    QPointer<HealthDataSummaryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQTitleBarButtonItem([self] {
        if (self) self->dismissViewControllerAnimated(true);
    }, QStringLiteral("关闭"), Qt::white, this));
    navigationItem()->setRightBarButtonItem(new KQImageBarButtonItem([self](KQImageBarButtonItem*) {
        if (self) self->shareAction();
    }, QStringLiteral("doctorDetailShareWhite"), this));

    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    // Written on load rather than on closing, so the summary counts as shown however it is left.
    // Only the presence of the key is tested, not its value. The record id must be the one asked
    // about in canPresentSummaryWithRecordId, or the keys differ.
    defaults.setValue(getSummaryKeywordWithRecordId(recoveryPlanStreamFormId), QStringLiteral("HealthDataSummaryDateKey"));
    defaults.synchronize();

    m_ring = new CircularProgressView(view());
    m_ring->setObjectName(QStringLiteral("circularProgressView"));
    // The ring takes a fraction: a score of 85 becomes 0.85.
    m_ring->setProgress(double(asthmaIndex) / 100.0);
    // The ring's own text is off because m_dataLabel writes the score, with its unit, in the
    // middle.
    m_ring->setShowText(0);
    m_ring->setShowShadow(1);
    const QColor track(233, 248, 246);
    m_ring->setShadowTopStartGradientColor(track);
    m_ring->setShadowTopEndGradientColor(track);
    m_ring->setShadowBottomStartGradientColor(track);
    m_ring->setShadowBottomEndGradientColor(track);
    m_ring->setRoundedHead(1);
    m_ring->setThicknessRatio(0.14444444444444443);
    m_ring->setProgressTopGradientColor(kSummaryGreen);
    m_ring->setProgressBottomGradientColor(QColor(117, 220, 204));
    m_ring->show();
    m_heading = new platform::Label(view());
    m_heading->setFont(ThemeFont::ThemeFont16());
    m_heading->setTextColor(QColor(151, 151, 151));
    m_heading->setTextAlignment(Qt::AlignHCenter);
    m_heading->setText(QStringLiteral("你昨天的哮喘管理得分已经出来啦！"));
    m_heading->show();
    m_dataLabel = new platform::Label(m_ring);
    m_dataLabel->setObjectName(QStringLiteral("dataLabel"));
    QFont big(QStringLiteral("Lantinghei SC"));
    big.setPixelSize(30);
    m_dataLabel->setFont(big);
    m_dataLabel->setTextColor(kSummaryGreen);
    m_dataLabel->setTextAlignment(Qt::AlignHCenter);
    m_dataLabel->setText(QString::number(asthmaIndex) + QStringLiteral("分"));
    m_dataLabel->show();
    m_confirm = new platform::Button(view());
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    styleButton(m_confirm, true, QStringLiteral("查看详情"));
    connect(m_confirm, &QAbstractButton::clicked, this, [self] { if (self) self->confirmAction(); });
    m_cancel = new platform::Button(view());
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    styleButton(m_cancel, false, QStringLiteral("确  定"));
    connect(m_cancel, &QAbstractButton::clicked, this, [self] { if (self) self->cancelAction(); });
}

// Places everything from the view's current size. At 320 by 568 the ring starts at (568 - 160) / 3
// = 136 and the heading at 96. The buttons are 137.5 wide, which leaves 15 at both edges and
// between them.
void HealthDataSummaryViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    const double top = (H - 160) / 3;
    platform::View::setFrame(m_ring, QRectF((W - 160) / 2, top, 160, 160));
    // The label is a child of the ring, so this frame is in the ring's coordinates and covers it
    // exactly.
    m_dataLabel->setFrame(QRectF(0, 0, 160, 160));
    m_heading->setFrame(QRectF(0, top - 40, W, 15));
    const double bw = (W - 45) / 2;
    platform::View::setFrame(m_cancel, QRectF(15, H - 40 - 45, bw, 45));
    platform::View::setFrame(m_confirm, QRectF(W - 15 - bw, H - 40 - 45, bw, 45));
}

// May be called before the view has loaded: the score is then just kept, and viewDidLoad writes it
// into the label.
void HealthDataSummaryViewController::healthPlanDayIndex(qint64 index) {
    asthmaIndex = index;
    if (m_dataLabel) m_dataLabel->setText(QString::number(index) + QStringLiteral("分"));
}

void HealthDataSummaryViewController::shareAction() {
    healthsummary::share(QStringLiteral("科思呼吸，智能的专病管理专家"), QStringLiteral("科思呼吸正在推出哮喘院外管理计划哦！"),
                         healthsummary::planShareImage(), healthsummary::planShareLink(planDefineType), this);
}

// Dismisses first and pushes the day page from the completion block, so the page goes onto the
// navigation stack displayed after the pop-up has closed.
void HealthDataSummaryViewController::confirmAction() {
    QPointer<HealthDataSummaryViewController> self(this);
    // Copied before the dismissal because the controller may already be gone when the block runs;
    // the block reads no member through self.
    const QString formId = recoveryPlanStreamFormId;
    const QString name = planName;
    dismissViewControllerAnimated(true, [self, formId, name] {
        auto* day = new DayHealthDataViewController();
        day->setHidesBottomBarWhenPushed(true);
        // self may be null by now; the forwarder accepts that and passes nothing on. The day page
        // owns the forwarder, so both go together.
        day->setDelegate(new SummaryDayForwarder(self.data(), day));
        day->setHideSegment(true);
        // Only the plan name is filled in; the record is identified by the form id set separately
        // below.
        RecoveryModel plan;
        plan.planName = name;
        day->setHealthPlanModel(plan);
        day->setRecoveryPlanStreamFormId(formId);
        // The page was created without a parent, so when there is no stack to push it onto it has
        // to be deleted here.
        if (auto* nav = KQUtils::displayedNavigationController()) nav->pushViewController(day, true);
        else day->deleteLater();
    });
}
