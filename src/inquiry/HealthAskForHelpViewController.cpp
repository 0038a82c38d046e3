#include "inquiry/HealthAskForHelpViewController.h"

#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "core/route/HealthdataRoutes.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

namespace {
constexpr double kHelpPanelTop = 64;
constexpr double kHelpPanelHeight = 96;
constexpr double kHelpChatTop = 136;
constexpr qint64 kHelpWaiting = 10000;
const QColor kHelpGrey(151, 151, 151);
} // namespace

HealthAskForHelpViewController::HealthAskForHelpViewController(QObject* parent) : ConsultConversationViewController(parent) {}

HealthAskForHelpViewController::~HealthAskForHelpViewController() = default;

std::optional<HealthAskForHelpModel> HealthAskForHelpViewController::cachedRequest(const QString& recordId) {
    const QString uid = KQUtils::currentUserId();
    if (uid.isEmpty() || recordId.isEmpty()) return std::nullopt;
    const auto row = model::Store::first<HealthAskForHelpModel>(QStringLiteral("currentUserId = ? AND recordId = ?"),
                                                                {uid, recordId}, QStringLiteral("rowid DESC"));
    if (!row) return std::nullopt;
    return row->value;
}

void HealthAskForHelpViewController::viewDidLoad() {
    ConsultConversationViewController::viewDidLoad();
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    setupInterface();
    loadCachedData();
    queryData();
}

void HealthAskForHelpViewController::setupInterface() {
    const double W = kqtheme::screenWidth();
    m_topView = new QWidget(view());
    m_topView->setObjectName(QStringLiteral("askForHelpTopView"));
    platform::View::setBackgroundColor(m_topView, Qt::white);
    platform::View::setFrame(m_topView, QRectF(0, kHelpPanelTop, W, kHelpPanelHeight));

    auto* upper = new QWidget(m_topView);
    platform::View::setBackgroundColor(upper, Qt::white);
    platform::View::setFrame(upper, QRectF(0, 0, W, 48));
    KQUtils::addBottomLineForView(upper);
    m_statusLabel = new platform::Label(upper);
    m_statusLabel->setObjectName(QStringLiteral("askForHelpStatusLabel"));
    m_statusLabel->setFont(ThemeFont::ThemeFont14());
    m_statusLabel->setTextColor(kHelpGrey);
    m_statusLabel->setFrame(QRectF(15, (48 - 20) / 2.0, W - 30, 20));   // room for the 14-point line

    auto* lower = new BlockButton(m_topView);
    lower->setObjectName(QStringLiteral("askForHelpHealthDataButton"));
    lower->setBackgroundColor(Qt::white);
    platform::View::setFrame(lower, QRectF(0, 48, W, 48));
    KQUtils::addBottomLineForView(lower);
    auto* title = new platform::Label(QStringLiteral("查看健康数据"), lower);
    title->setFont(ThemeFont::ThemeFont14());
    title->setTextColor(kHelpGrey);
    title->setFrame(QRectF(15, (48 - 20) / 2.0, 200, 20));
    auto* arrow = new platform::ImageView(lower);
    arrow->setImage(kqtheme::imageNamed(QStringLiteral("moreInfoArrow")));
    arrow->setContentMode(platform::ContentMode::ScaleAspectFit);
    platform::View::setFrame(arrow, QRectF(W - 15 - 10, (48 - 14) / 2.0, 10, 14));
    QPointer<HealthAskForHelpViewController> self(this);
    lower->setActionBlock([self](platform::Button*) { if (self) self->checkHealthData(); });
    for (QWidget* w : {upper, static_cast<QWidget*>(lower), static_cast<QWidget*>(m_statusLabel),
                       static_cast<QWidget*>(title), static_cast<QWidget*>(arrow)})
        w->show();
    m_topView->hide();

    const qint64 chatType = m_eventType == 12 ? 7 : m_eventType == 11 ? 1 : 0;
    if (QWidget* chatView = embedChat(ChatRoute{.recordId = recordId(), .recordType = chatType, .topViewHeight = kHelpPanelHeight},
                                      kHelpChatTop)) {
        chatView->lower();
        chatView->hide();
    }
    viewDidLayoutSubviews();
}

void HealthAskForHelpViewController::loadCachedData() {
    if (const auto stored = cachedRequest(recordId())) {
        m_model = *stored;
        refreshView();
    }
}

void HealthAskForHelpViewController::detailFailed() {
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
}

void HealthAskForHelpViewController::detailArrived(const inquiry::service::HelpDetail& detail) {
    // A reply that is no record keeps the stored one (and what is shown).
    if (!detail.record) return;
    HealthAskForHelpModel fresh = *detail.record;
    if (fresh.recordId.isEmpty()) fresh.recordId = recordId();
    const QString uid = KQUtils::currentUserId();
    fresh.currentUserId = uid;
    if (!uid.isEmpty()) {
        model::Store::inTransaction([&] {
            model::Store::removeWhere<HealthAskForHelpModel>(QStringLiteral("currentUserId = ? AND recordId = ?"), {uid, recordId()});
            model::Store::save(fresh);
        });
    }
    m_model = fresh;
    receiveServerMessages(m_model.recordDetailDTOList);
    if (!m_model.recoveryPlanStreamFormId.isEmpty()) {
        refreshView();
    } else {
        m_topView->hide();
        if (chatTableView()) chatTableView()->view()->hide();
    }
}

void HealthAskForHelpViewController::refreshView() {
    m_topView->show();
    m_topView->raise();
    if (chatTableView()) chatTableView()->view()->show();
    const qint64 state = m_model.surplusTimes;
    if (state == kHelpWaiting || state == 0 || state == -1) {
        stopTimer();
        m_count.clear();
        if (state == kHelpWaiting) {
            setStatusText(QStringLiteral("等待医生回复"));
            if (m_eventType == 12) setChatFinished(false);
            else if (m_eventType == 11) setChatFinished(true);
        } else {
            setStatusText(state == 0 ? QStringLiteral("暂停") : QStringLiteral("已结束"));
            setChatFinished(true);
        }
        return;
    }
    setChatFinished(false);
    // The count restarts from the server's minutes, shown as they came.
    startCountdown(m_model.surplusTime);
}

void HealthAskForHelpViewController::refreshCounter(qint64 count) {
    if (count <= 0) {   // the time is up: the request has ended, and so has its conversation
        setStatusText(QStringLiteral("已结束"));
        setChatFinished(true);
        return;
    }
    showRemaining(count, kHelpGrey);
}

void HealthAskForHelpViewController::checkHealthData() {
    route::open(this, HealthPlanDatasRoute{.recoveryPlanStreamFormId = m_model.recoveryPlanStreamFormId});
}
