/*
 * Shows a consultation's conversation beneath a fixed panel with a status line and a row that
 * opens health data. Loading the view builds the panel and the chat, then fetches in two steps:
 * the sync parameters of the record, then the consultation detail they ask for. The reply feeds
 * its messages to the chat service and its state to the status line, which reads ended, waiting or
 * a countdown. The countdown rests on three members: m_count gives the minutes left, m_timer
 * triggers the redraw, and m_counting remembers that a count is open even while no timer exists.
 */
#include "inquiry/AsthmaInquiryViewController.h"
#include "chat/ChatService.h"
#include "inquiry/InquiryService.h"

#include "core/model/KQMessage.h"
#include "chat/KQMessageBubbleCell.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/route/HealthdataRoutes.h"
#include "inquiry/InquiryAdviceInfoView.h"
#include "core/route/ProfileRoutes.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>

namespace {
constexpr double kAsthmaPanelTop = 64;
// The chat starts 10 points below the panel's top, not below its bottom: the panel spans 64 to
// 160, so it covers the first 86 points of the chat view. The chat is told the panel's height
// through setTopViewHeight.
constexpr double kAsthmaChatTop = 74;
constexpr qint64 kAsthmaChatType = 9;
// This value is also >= 0, so replyArrived has to test for it before the countdown branch.
constexpr qint64 kAsthmaWaiting = 10000;
} // namespace

AsthmaInquiryViewController::AsthmaInquiryViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// The timer is stopped here too, as the screen can be destroyed without viewDidDisappear having
// run.
AsthmaInquiryViewController::~AsthmaInquiryViewController() { stopTimer(); }

QString AsthmaInquiryViewController::counterText(qint64 minutes) {
    return minutes > 0 ? consultcountdown::remainingText(minutes) : QStringLiteral("已结束");
}

void AsthmaInquiryViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    // The name is read once, here and for the navigation item, so setDoctorName has to be called
    // before the view loads to show in the title.
    setTitle(m_doctorName);
    navigationItem()->setTitle(m_doctorName);
    platform::View::setBackgroundColor(view(), Qt::white);
    QPointer<AsthmaInquiryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (!self) return;
        // Focus goes to the chat's root view before the pop, which takes it away from an input
        // inside the chat. The isViewLoaded test keeps this from touching a view that was not
        // built yet.
        if (self->m_chat && self->m_chat->isViewLoaded()) self->m_chat->view()->setFocus();
        if (self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    setupInterface();
    // Comes after setupInterface because the reply writes to m_statusLabel without a null check.
    queryData();
}

void AsthmaInquiryViewController::setupInterface() {
    const double W = kqtheme::screenWidth();
    m_topView = new QWidget(view());
    m_topView->setObjectName(QStringLiteral("asthmaInquiryTopView"));
    platform::View::setBackgroundColor(m_topView, Qt::white);
    platform::View::setFrame(m_topView, QRectF(0, kAsthmaPanelTop, W, viewHeight()));
    m_statusLabel = new platform::Label(m_topView);
    m_statusLabel->setObjectName(QStringLiteral("asthmaInquiryStatusLabel"));
    m_statusLabel->setFont(ThemeFont::ThemeFont14());
    m_statusLabel->setTextColor(kqtheme::darkText());
    m_statusLabel->setFrame(QRectF(15, 0, W - 30, 48));
    KQUtils::addBottomLineForView(m_statusLabel);
    auto* docLabel = new platform::Label(QStringLiteral("查看健康档案"), m_topView);
    docLabel->setFont(ThemeFont::ThemeFont14());
    docLabel->setTextColor(kqtheme::darkText());
    docLabel->setFrame(QRectF(15, 48, W - 30, 48));
    // Created after the label and as wide as the screen, the button lies on top of the label and
    // takes the taps of the whole second row, 48 to 96.
    auto* docButton = new platform::Button(m_topView);
    docButton->setObjectName(QStringLiteral("asthmaDocButton"));
    platform::View::setFrame(docButton, QRectF(0, 48, W, 48));
    auto* arrow = new platform::ImageView(docButton);
    arrow->setImage(kqtheme::imageNamed(QStringLiteral("moreInfoArrow")));
    // Right-aligned with a 15 point margin and centred in the row: at a width of 375 the arrow
    // sits at x 352, y 18.
    platform::View::setFrame(arrow, QRectF(W - 15 - 8, (48 - 12) / 2.0, 8, 12));
    QPointer<AsthmaInquiryViewController> self(this);
    QObject::connect(docButton, &platform::Button::clicked, this, [self] { if (self) self->checkAsthmaDocButton(); });
    for (QWidget* w : {static_cast<QWidget*>(m_statusLabel), static_cast<QWidget*>(docLabel),
                       static_cast<QWidget*>(docButton), static_cast<QWidget*>(arrow)})
        w->show();
    m_topView->show();

    // The record id, type and finished flag are set before view() is first asked for below, so the
    // chat has them when its view is built.
    m_chat = new ChatViewController();
    m_chat->setRecordId(m_recordId);
    m_chat->setRecordType(kAsthmaChatType);
    m_chat->setIsChatFinished(m_isChatFinished);
    m_chat->setTopViewHeight(viewHeight());
    addChildViewController(m_chat);
    QWidget* chatView = m_chat->view();
    // setParent comes first because stackUnder works only among siblings; it also hides the
    // widget, hence the show() afterwards. Without stackUnder the chat would cover the panel where
    // the two overlap.
    chatView->setParent(view());
    chatView->stackUnder(m_topView);
    chatView->show();
    // A tap on the stored tip opens the basic health file.
    m_chat->cellSelectBlock = [self](KQMessageBubbleCell* cell) {
        // Taps on messages of other content types are ignored here.
        if (!self || !cell || cell->kqMessage().contentType != KQMessage::Tip) return;
        const NimbUser& user = NimbUser::sharedInstance();
        route::open(self.data(), BasicHealthDataRoute{user.userId(), user.realName()});
    };
    // Called directly so that the chat view has its frame at once instead of waiting for the next
    // layout pass.
    viewDidLayoutSubviews();
}

void AsthmaInquiryViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    // The chat fills the rest of the view below kAsthmaChatTop: a view 667 high leaves it 593. A
    // view shorter than 74 gives height 0 rather than a negative one.
    if (m_chat && m_chat->isViewLoaded())
        platform::View::setFrame(m_chat->view(), QRectF(0, kAsthmaChatTop, view()->width(), std::max(0.0, view()->height() - kAsthmaChatTop)));
}

void AsthmaInquiryViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    chat::service::markReadWithRecordId(m_recordId);
    // Back from a covering screen: the count goes on with the time that passed meanwhile.
    if (m_counting && !m_timer) {
        // This redraw may find that the time ran out while the screen was covered; refreshCounter
        // then clears m_counting, so the flag is tested again before a timer is started.
        schedulTimer();
        if (m_counting) startTimer();
    }
}

void AsthmaInquiryViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    platform::ProgressHUD::dismiss();
}

void AsthmaInquiryViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    // Only the timer goes; m_counting stays set, which is how viewWillAppear knows to resume.
    stopTimer();
}

void AsthmaInquiryViewController::queryData() {
    if (m_chat) m_chat->setRecordType(kAsthmaChatType);
    QPointer<AsthmaInquiryViewController> self(this);
    // The screen may be gone by the time the parameters arrive, so the callback holds a QPointer
    // and does nothing once it is null. The same guard is used in the other callbacks.
    chat::service::querySyncParameters(m_recordId, QStringLiteral("sessionId"), [self](const QJsonObject& params) {
        if (self) self->sendQuery(params);
    });
}

void AsthmaInquiryViewController::sendQuery(const QJsonObject& params) {
    // The indicator stays until one of the two callbacks hides it, so each outcome has to do so.
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    QPointer<AsthmaInquiryViewController> self(this);
    inquiry::service::queryHelpDetail(
        params, [self](const inquiry::service::HelpDetail& detail) { if (self) self->replyArrived(detail.state); },
        [self](const QJsonValue&) {
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            KQUtils::showHudError(QStringLiteral("加载哮喘问诊失败"));
        });
}

void AsthmaInquiryViewController::replyArrived(const HelpRequestState& reply) {
    navigationItem::hideIndicatorView(navigationItem());
    // Messages are handed over before the state is looked at, so a reply without a state still
    // delivers them and leaves the status line as it was.
    chat::service::receiveMessages(KQMessage::fromServerJsonArray(reply.messages), true);
    if (!reply.state) return;
    const qint64 state = *reply.state;
    if (state == -1) {
        m_statusText = QStringLiteral("已结束");
        m_statusLabel->setText(m_statusText);
        if (m_chat) m_chat->setIsChatFinished(true);
    } else if (state == kAsthmaWaiting) {
        m_statusText = QStringLiteral("等待回复");
        m_statusLabel->setText(m_statusText);
        if (m_chat) m_chat->setIsChatFinished(false);
    } else if (state >= 0) {
        if (m_chat) m_chat->setIsChatFinished(false);
        // startTimer returns early when a timer exists, so the old one is dropped first; the new
        // count then gets a full 60 second interval of its own.
        stopTimer();
        m_count.start(reply.minutesLeft);
        // Set before schedulTimer, which clears it again when no minutes are left. In that case
        // the label reads "已结束" and no timer starts.
        m_counting = true;
        schedulTimer();
        if (m_counting) startTimer();
    }
}

// Runs on each timer tick and once directly on start or resume. The minutes are asked from m_count
// every time instead of being decremented, so missed ticks cause no drift.
void AsthmaInquiryViewController::schedulTimer() {
    m_surplusTime = m_count.now();
    refreshCounter(m_surplusTime);
}

// With minutes left the label gets the HTML form while m_statusText keeps the plain one. At zero
// or below the count is closed for good: the flag is cleared, so returning to the screen does not
// restart it.
void AsthmaInquiryViewController::refreshCounter(qint64 count) {
    m_statusText = counterText(count);
    if (count > 0) {
        m_statusLabel->setAttributedText(consultcountdown::remainingHtml(count, kqtheme::darkText()));
        return;
    }
    m_statusLabel->setText(m_statusText);
    m_counting = false;
    stopTimer();
}

void AsthmaInquiryViewController::startTimer() {
    if (m_timer) return;
    QPointer<AsthmaInquiryViewController> self(this);
    // Repeats every 60 seconds, matching a display in whole minutes.
    m_timer = new platform::Timer(60, true, [self] { if (self) self->schedulTimer(); }, this);
    m_timer->start();
}

void AsthmaInquiryViewController::stopTimer() {
    if (!m_timer) return;
    m_timer->invalidate();
    // deleteLater and not delete, because the last tick gets here from inside the timer's own
    // callback through schedulTimer and refreshCounter. Setting the pointer to null lets
    // startTimer create a new one.
    m_timer->deleteLater();
    m_timer = nullptr;
}

void AsthmaInquiryViewController::checkAsthmaDocButton() {
    route::open(this, HealthPlanDatasRoute{.recoveryPlanStreamFormId = NimbUser::sharedInstance().recoveryPlanStreamFormId(),
                                           .fromType = 1,
                                           .doctorName = m_doctorName});
}

void AsthmaInquiryViewController::evaluateButton(platform::Button*) {
    InquiryAdviceInfoView::finishInquiryWithInquiryId(m_recordId, navigationController());
}
