#include "inquiry/AsthmaInquiryViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/route/HealthdataRoutes.h"
#include "inquiry/InquiryAdviceInfoView.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

namespace {
constexpr double kAsthmaPanelTop = 64;
constexpr double kAsthmaChatTop = 74;
constexpr qint64 kAsthmaChatType = 9;
constexpr qint64 kAsthmaWaiting = 10000;
} // namespace

AsthmaInquiryViewController::AsthmaInquiryViewController(QObject* parent) : ConsultConversationViewController(parent) {}

AsthmaInquiryViewController::~AsthmaInquiryViewController() = default;

QString AsthmaInquiryViewController::counterText(qint64 minutes) {
    return minutes > 0 ? consultcountdown::remainingText(minutes) : QStringLiteral("已结束");
}

void AsthmaInquiryViewController::viewDidLoad() {
    ConsultConversationViewController::viewDidLoad();
    setTitle(m_doctorName);
    navigationItem()->setTitle(m_doctorName);
    platform::View::setBackgroundColor(view(), Qt::white);
    setupInterface();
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
    auto* docButton = new platform::Button(m_topView);
    docButton->setObjectName(QStringLiteral("asthmaDocButton"));
    platform::View::setFrame(docButton, QRectF(0, 48, W, 48));
    auto* arrow = new platform::ImageView(docButton);
    arrow->setImage(kqtheme::imageNamed(QStringLiteral("moreInfoArrow")));
    platform::View::setFrame(arrow, QRectF(W - 15 - 8, (48 - 12) / 2.0, 8, 12));
    QPointer<AsthmaInquiryViewController> self(this);
    QObject::connect(docButton, &platform::Button::clicked, this, [self] { if (self) self->checkAsthmaDocButton(); });
    for (QWidget* w : {static_cast<QWidget*>(m_statusLabel), static_cast<QWidget*>(docLabel),
                       static_cast<QWidget*>(docButton), static_cast<QWidget*>(arrow)})
        w->show();
    m_topView->show();

    // A tap on the stored tip opens the basic health file.
    if (QWidget* chatView = embedChat(ChatRoute{.recordId = recordId(),
                                                .recordType = kAsthmaChatType,
                                                .finished = m_isChatFinished,
                                                .topViewHeight = viewHeight(),
                                                .tipOpensHealthFile = true},
                                      kAsthmaChatTop)) {
        chatView->stackUnder(m_topView);
        chatView->show();
    }
    viewDidLayoutSubviews();
}

void AsthmaInquiryViewController::viewWillAppear(bool animated) {
    ConsultConversationViewController::viewWillAppear(animated);
    // Back from a covering screen: the count goes on with the time that passed meanwhile.
    if (m_counting && !timer()) {
        schedulTimer();
        if (m_counting) startTimer();
    }
}

void AsthmaInquiryViewController::viewDidDisappear(bool animated) {
    ConsultConversationViewController::viewDidDisappear(animated);
    stopTimer();
}

void AsthmaInquiryViewController::detailArrived(const inquiry::service::HelpDetail& detail) {
    const HelpRequestState& reply = detail.state;
    receiveServerMessages(reply.messages);
    if (!reply.state) return;
    const qint64 state = *reply.state;
    if (state == -1) {
        setStatusText(QStringLiteral("已结束"));
        setChatFinished(true);
    } else if (state == kAsthmaWaiting) {
        setStatusText(QStringLiteral("等待回复"));
        setChatFinished(false);
    } else if (state >= 0) {
        setChatFinished(false);
        stopTimer();
        m_counting = true;
        startCountdown(reply.minutesLeft);
    }
}

void AsthmaInquiryViewController::refreshCounter(qint64 count) {
    if (count > 0) {
        showRemaining(count, kqtheme::darkText());
        return;
    }
    setStatusText(counterText(count));
    m_counting = false;
}

void AsthmaInquiryViewController::checkAsthmaDocButton() {
    route::open(this, HealthPlanDatasRoute{.recoveryPlanStreamFormId = NimbUser::sharedInstance().recoveryPlanStreamFormId(),
                                           .fromType = 1,
                                           .doctorName = m_doctorName});
}

void AsthmaInquiryViewController::evaluateButton(platform::Button*) {
    InquiryAdviceInfoView::finishInquiryWithInquiryId(recordId(), navigationController());
}
