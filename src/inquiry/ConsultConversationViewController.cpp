/*
 * Carries the parts that consultation screens share: embedding the conversation, loading the state
 * and counting down the minutes. A load runs from queryData through sendQuery and ends in the
 * subclass, in detailArrived or detailFailed. A countdown anchors m_count to the clock, and each
 * timer tick computes the minutes left afresh and passes them to the subclass's refreshCounter.
 * The record id has to be set before the screen appears or queries, as both steps use it.
 */
#include "inquiry/ConsultConversationViewController.h"

#include "chat/ChatService.h"
#include "core/model/KQMessage.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/util/KQViewHelpers.h"

#include <algorithm>

namespace consultcountdown {
// 125 minutes give 2小时5分: the minutes are not padded with a zero.
QString remainingText(qint64 minutes) {
    const qint64 c = std::max<qint64>(0, minutes);
    return QStringLiteral("剩余时间：%1小时%2分").arg(c / 60).arg(c % 60);
}

// The label part and the count are coloured separately and then joined. QColor::name() gives
// "#rrggbb", so any transparency in `rest` is lost.
QString remainingHtml(qint64 minutes, const QColor& rest) {
    const qint64 c = std::max<qint64>(0, minutes);
    const QString inner = QStringLiteral("%1小时%2分").arg(c / 60).arg(c % 60);
    return QStringLiteral("<font color=\"%1\">剩余时间：</font>").arg(rest.name())
           + KQUtils::setTextColor(QColor(255, 127, 0), inner, inner).toHtml();
}

void MinuteCount::start(qint64 minutes) {
    m_base = minutes;
    m_anchorMs = platform::Clock::millisecondsSince1970();
    m_started = true;
}

// Only whole minutes count: started with 90, the result 150 seconds later is 90 - 150000 / 60000 =
// 88. A clock set back to before the anchor counts as no time passed, so the result does not rise
// above the starting value. It can fall below zero, which the text functions clamp and
// schedulTimer treats as the end.
qint64 MinuteCount::now() const {
    const qint64 passed = std::max<qint64>(0, platform::Clock::millisecondsSince1970() - m_anchorMs) / 60000;
    return m_base - passed;
}
} // namespace consultcountdown

ConsultConversationViewController::ConsultConversationViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

ConsultConversationViewController::~ConsultConversationViewController() { stopTimer(); }

void ConsultConversationViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    QPointer<ConsultConversationViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (!self) return;
        if (self->m_chat && self->m_chat->isViewLoaded()) self->m_chat->view()->setFocus();
        if (self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
}

// Sets no frame; viewDidLayoutSubviews places the view using the stored m_chatTop.
QWidget* ConsultConversationViewController::embedChat(const ChatRoute& chat, double chatTop) {
    m_chatTop = chatTop;
    m_chat = route::make(chat);
    if (!m_chat) return nullptr;
    addChildViewController(m_chat);
    QWidget* chatView = m_chat->view();
    chatView->setParent(view());
    return chatView;
}

void ConsultConversationViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    // The isViewLoaded() test keeps a layout pass from creating the conversation's view too early.
    // If the panel is taller than the screen, the height becomes 0 instead of negative.
    if (m_chat && m_chat->isViewLoaded())
        platform::View::setFrame(m_chat->view(), QRectF(0, m_chatTop, view()->width(), std::max(0.0, view()->height() - m_chatTop)));
}

void ConsultConversationViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    chat::service::markReadWithRecordId(m_recordId);
}

void ConsultConversationViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    platform::ProgressHUD::dismiss();
}

void ConsultConversationViewController::setChatFinished(bool finished) {
    if (m_chat) chat::service::setChatFinished(m_chat, finished);
}

// Two asynchronous steps, first the session's parameters and then the request. The screen may
// close during either, so each callback checks its QPointer.
void ConsultConversationViewController::queryData() {
    QPointer<ConsultConversationViewController> self(this);
    chat::service::querySyncParameters(m_recordId, QStringLiteral("sessionId"), [self](const QJsonObject& params) {
        if (self) self->sendQuery(params);
    });
}

void ConsultConversationViewController::sendQuery(const QJsonObject& params) {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    QPointer<ConsultConversationViewController> self(this);
    inquiry::service::queryHelpDetail(
        params,
        [self](const inquiry::service::HelpDetail& detail) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            self->detailArrived(detail);
        },
        [self](const QJsonValue&) {
            if (!self) return;
            // The indicator goes before the subclass hook runs, so a hook that starts a new query
            // does not have its own indicator hidden.
            navigationItem::hideIndicatorView(self->navigationItem());
            KQUtils::showHudError(self->loadFailedText());
            self->detailFailed();
        });
}

void ConsultConversationViewController::receiveServerMessages(const QJsonArray& messages) {
    chat::service::receiveMessages(KQMessage::fromServerJsonArray(messages), true);
}

void ConsultConversationViewController::setStatusText(const QString& text) {
    if (m_statusLabel) m_statusLabel->setText(text);
    m_statusText = text;
}

void ConsultConversationViewController::showRemaining(qint64 minutes, const QColor& rest) {
    if (m_statusLabel) m_statusLabel->setAttributedText(consultcountdown::remainingHtml(minutes, rest));
    // The label gets rich text while the member keeps the plain form, so statusText() returns no
    // markup.
    m_statusText = consultcountdown::remainingText(minutes);
}

void ConsultConversationViewController::startCountdown(qint64 minutes) {
    m_count.start(minutes);
    // The timer starts before the first tick is made by hand. With 0 minutes or fewer, that tick
    // stops it again; in the reverse order the timer would keep running for a count that has
    // ended.
    startTimer();
    schedulTimer();
}

void ConsultConversationViewController::schedulTimer() {
    m_surplusTime = m_count.now();
    // Runs before the stop, so the subclass is also told about the final value of 0 or below.
    refreshCounter(m_surplusTime);
    if (m_surplusTime <= 0) stopTimer();
}

void ConsultConversationViewController::startTimer() {
    if (m_timer) return;
    QPointer<ConsultConversationViewController> self(this);
    // Ticks only trigger a new reading of m_count, so a late or missed tick cannot make the count
    // drift.
    m_timer = new platform::Timer(60, true, [self] { if (self) self->schedulTimer(); }, this);
    m_timer->start();
}

void ConsultConversationViewController::stopTimer() {
    if (!m_timer) return;
    m_timer->invalidate();
    // The stop can come from inside the timer's own callback, through schedulTimer. Deleting the
    // timer there at once would destroy the function that is still running.
    m_timer->deleteLater();
    m_timer = nullptr;
}
