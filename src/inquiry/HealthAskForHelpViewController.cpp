/*
 * Shows one help request as a status panel with a health-data button above an embedded chat.
 * Loading runs from the stored record to the server's: viewDidLoad builds the views, shows the
 * cached record if there is one, then asks for sync parameters and with them for the detail. A
 * usable reply replaces the stored row and the shown model, and refreshView turns that model into
 * a status text or a running countdown. The countdown is worked out from the clock, with a minute
 * timer that only triggers repainting.
 */
#include "inquiry/HealthAskForHelpViewController.h"
#include "chat/ChatService.h"
#include "inquiry/InquiryService.h"

#include "chat/ChatViewController.h"
#include "core/model/KQMessage.h"
#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "core/route/HealthdataRoutes.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

namespace {
// The panel spans 64 to 160, two rows of 48. The chat starts at 136, so its first 24 points lie
// under the panel, and refreshView raises the panel to keep it in front.
constexpr double kHelpPanelTop = 64;
constexpr double kHelpPanelHeight = 96;
constexpr double kHelpChatTop = 136;
// A marker value of surplusTimes, not a number of minutes: refreshView shows it as waiting for the
// doctor.
constexpr qint64 kHelpWaiting = 10000;
const QColor kHelpGrey(151, 151, 151);
} // namespace

namespace consultcountdown {
// Negative minutes count as zero. 125 gives 2 hours 5 minutes, -5 gives 0 hours 0 minutes.
QString remainingText(qint64 minutes) {
    const qint64 c = std::max<qint64>(0, minutes);
    return QStringLiteral("剩余时间：%1小时%2分").arg(c / 60).arg(c % 60);
}

// Same wording and clamping as remainingText, so the two must change together. The prefix takes
// the colour passed in and the time itself is orange.
QString remainingHtml(qint64 minutes, const QColor& rest) {
    const qint64 c = std::max<qint64>(0, minutes);
    const QString inner = QStringLiteral("%1小时%2分").arg(c / 60).arg(c % 60);
    return QStringLiteral("<font color=\"%1\">剩余时间：</font>").arg(rest.name())
           + KQUtils::setTextColor(QColor(255, 127, 0), inner, inner).toHtml();
}

// Remembers the minutes and the moment they were given; starting again simply replaces both.
void MinuteCount::start(qint64 minutes) {
    m_base = minutes;
    m_anchorMs = platform::Clock::millisecondsSince1970();
    m_started = true;
}

// Only whole minutes count as passed: after start(30) the result is 30 at 59,999 ms and 29 at
// 60,000 ms. Because it reads the clock instead of counting ticks, a late or missed tick does not
// make it drift. A clock set back to before the start counts as no time passed. The result can
// drop below zero, which callers treat as time up.
qint64 MinuteCount::now() const {
    const qint64 passed = std::max<qint64>(0, platform::Clock::millisecondsSince1970() - m_anchorMs) / 60000;
    return m_base - passed;
}
} // namespace consultcountdown

HealthAskForHelpViewController::HealthAskForHelpViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

HealthAskForHelpViewController::~HealthAskForHelpViewController() { stopTimer(); }

// Gives nothing without a signed-in user or a record id. Should several rows match, the one with
// the highest rowid wins.
std::optional<HealthAskForHelpModel> HealthAskForHelpViewController::cachedRequest(const QString& recordId) {
    const QString uid = KQUtils::currentUserId();
    if (uid.isEmpty() || recordId.isEmpty()) return std::nullopt;
    const auto row = model::Store::first<HealthAskForHelpModel>(QStringLiteral("currentUserId = ? AND recordId = ?"),
                                                                {uid, recordId}, QStringLiteral("rowid DESC"));
    if (!row) return std::nullopt;
    return row->value;
}

void HealthAskForHelpViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    QPointer<HealthAskForHelpViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (!self) return;
        // Moves the focus to the chat's own view before leaving, so an input inside the chat gives
        // it up first.
        if (self->m_chat && self->m_chat->isViewLoaded()) self->m_chat->view()->setFocus();
        if (self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    // The order matters: refreshView uses the label, panel and chat made here, and a cached record
    // must be shown before the server's reply replaces it. Record id and event type are handed to
    // the chat now, so they have to be set before the view loads.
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
    m_countDownLabel = new platform::Label(upper);
    m_countDownLabel->setObjectName(QStringLiteral("askForHelpStatusLabel"));
    m_countDownLabel->setFont(ThemeFont::ThemeFont14());
    m_countDownLabel->setTextColor(kHelpGrey);
    m_countDownLabel->setFrame(QRectF(15, (48 - 20) / 2.0, W - 30, 20));   // room for the 14-point line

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
    for (QWidget* w : {upper, static_cast<QWidget*>(lower), static_cast<QWidget*>(m_countDownLabel),
                       static_cast<QWidget*>(title), static_cast<QWidget*>(arrow)})
        w->show();
    // Panel and chat stay hidden until refreshView has a record to show.
    m_topView->hide();

    m_chat = new ChatViewController();
    m_chat->setRecordId(m_recordId);
    // Event type 12 becomes record type 7 and 11 becomes 1; for other values the chat keeps its
    // own default.
    if (m_eventType == 12) m_chat->setRecordType(7);
    else if (m_eventType == 11) m_chat->setRecordType(1);
    m_chat->setTopViewHeight(kHelpPanelHeight);
    addChildViewController(m_chat);
    QWidget* chatView = m_chat->view();
    chatView->setParent(view());
    chatView->lower();
    chatView->hide();
    // Gives the chat its frame at once instead of waiting for the next layout pass.
    viewDidLayoutSubviews();
}

void HealthAskForHelpViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    const double top = kHelpChatTop;
    // Asking whether the view is loaded avoids creating it just for layout. A view 667 high leaves
    // the chat 531; one shorter than 136 gives a height of 0, not a negative one.
    if (m_chat && m_chat->isViewLoaded())
        platform::View::setFrame(m_chat->view(), QRectF(0, top, view()->width(), std::max(0.0, view()->height() - top)));
}

void HealthAskForHelpViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Runs on each appearance, so messages that came in while another screen was on top are marked
    // as read on return.
    chat::service::markReadWithRecordId(m_recordId);
}

void HealthAskForHelpViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    platform::ProgressHUD::dismiss();
}

void HealthAskForHelpViewController::loadCachedData() {
    if (const auto stored = cachedRequest(m_recordId)) {
        m_model = *stored;
        refreshView();
    }
}

// The detail request needs parameters that arrive asynchronously, so it is sent from their
// callback, and only if the screen still exists.
void HealthAskForHelpViewController::queryData() {
    QPointer<HealthAskForHelpViewController> self(this);
    chat::service::querySyncParameters(m_recordId, QStringLiteral("sessionId"), [self](const QJsonObject& params) {
        if (self) self->sendQuery(params);
    });
}

void HealthAskForHelpViewController::sendQuery(const QJsonObject& params) {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    QPointer<HealthAskForHelpViewController> self(this);
    inquiry::service::queryHelpDetail(
        params, [self](const inquiry::service::HelpDetail& detail) { if (self) self->replyArrived(detail.record.get()); },
        [self](const QJsonValue&) {
            // A failed request leaves the screen even when a cached record is already showing.
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            KQUtils::showHudError(QStringLiteral("加载求助详情失败"));
            if (self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
        });
}

// The record is only lent for the call, so it is copied before it is changed or kept. With no
// signed-in user it is shown but not stored.
void HealthAskForHelpViewController::replyArrived(const HealthAskForHelpModel* record) {
    navigationItem::hideIndicatorView(navigationItem());
    // A reply that is no record keeps the stored one (and what is shown).
    if (!record) return;
    HealthAskForHelpModel fresh = *record;
    // cachedRequest looks rows up by record id, so a reply without one would be stored but not
    // found again.
    if (fresh.recordId.isEmpty()) fresh.recordId = m_recordId;
    const QString uid = KQUtils::currentUserId();
    fresh.currentUserId = uid;
    if (!uid.isEmpty()) {
        // Removing and saving share one transaction, so the old row is not lost without the new
        // one taking its place.
        model::Store::inTransaction([&] {
            model::Store::removeWhere<HealthAskForHelpModel>(QStringLiteral("currentUserId = ? AND recordId = ?"), {uid, m_recordId});
            model::Store::save(fresh);
        });
    }
    m_model = fresh;
    chat::service::receiveMessages(KQMessage::fromServerJsonArray(m_model.recordDetailDTOList), true);
    // Without a plan id there are no health data to open, and both panel and chat are hidden, even
    // if the cached record had shown them.
    if (!m_model.recoveryPlanStreamFormId.isEmpty()) {
        refreshView();
    } else {
        m_topView->hide();
        if (m_chat) m_chat->view()->hide();
    }
}

// Two similar fields drive this: surplusTimes is the state and surplusTime the minutes left.
// States 10000, 0 and -1 mean waiting, paused and ended and show a fixed text without a timer; any
// other state runs the countdown. It may be called repeatedly, first for the cached and then for
// the server's record.
void HealthAskForHelpViewController::refreshView() {
    m_topView->show();
    m_topView->raise();
    if (m_chat) m_chat->view()->show();
    const qint64 state = m_model.surplusTimes;
    if (state == kHelpWaiting || state == 0 || state == -1) {
        stopTimer();
        m_count.clear();
        if (state == kHelpWaiting) {
            setStatusText(QStringLiteral("等待医生回复"));
            // While waiting, type 12 keeps the chat open and type 11 closes it; other types leave
            // it as it was.
            if (m_chat && m_eventType == 12) m_chat->setIsChatFinished(false);
            else if (m_chat && m_eventType == 11) m_chat->setIsChatFinished(true);
        } else {
            setStatusText(state == 0 ? QStringLiteral("暂停") : QStringLiteral("已结束"));
            if (m_chat) m_chat->setIsChatFinished(true);
        }
        return;
    }
    // Opened before the count is painted, so that schedulTimer can still close the chat if no
    // minutes are left.
    if (m_chat) m_chat->setIsChatFinished(false);
    // The count restarts from the server's minutes, shown as they came.
    m_count.start(m_model.surplusTime);
    // A second refresh keeps the running timer and only restarts the count.
    if (!m_timer) {
        QPointer<HealthAskForHelpViewController> self(this);
        m_timer = new platform::Timer(60, true, [self] { if (self) self->schedulTimer(); }, this);
        m_timer->start();
    }
    // Paints now, as the first tick is a minute away. With surplusTime 0 this shows the ended text
    // and stops the timer just started.
    schedulTimer();
}

void HealthAskForHelpViewController::schedulTimer() {
    m_surplusTime = m_count.now();
    refreshCounter(m_surplusTime);
    if (m_surplusTime <= 0) stopTimer();
}

void HealthAskForHelpViewController::refreshCounter(qint64 count) {
    if (count <= 0) {   // the time is up: the request has ended, and so has its conversation
        setStatusText(QStringLiteral("已结束"));
        if (m_chat) m_chat->setIsChatFinished(true);
        return;
    }
    m_countDownLabel->setAttributedText(consultcountdown::remainingHtml(count, kHelpGrey));
    // The label gets coloured markup, while m_statusText keeps the same words as plain text.
    m_statusText = consultcountdown::remainingText(count);
}

void HealthAskForHelpViewController::setStatusText(const QString& text) {
    m_countDownLabel->setText(text);
    m_statusText = text;
}

// Can be called repeatedly, and also from inside the timer's own callback through schedulTimer,
// hence deleteLater rather than an immediate delete. Clearing the pointer lets refreshView create
// a new timer.
void HealthAskForHelpViewController::stopTimer() {
    if (!m_timer) return;
    m_timer->invalidate();
    m_timer->deleteLater();
    m_timer = nullptr;
}

void HealthAskForHelpViewController::checkHealthData() {
    // The id comes from the model shown last; the button can be reached only once refreshView has
    // shown the panel.
    route::open(this, HealthPlanDatasRoute{.recoveryPlanStreamFormId = m_model.recoveryPlanStreamFormId});
}
