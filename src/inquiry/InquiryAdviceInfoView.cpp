/*
 * Builds and updates the panel for one inquiry, counts its remaining minutes down and lets the
 * user end it. setInquiryModel() feeds the whole panel: it copies the record, fills the labels and
 * starts or stops the timer, whose ticks go through schedulTimer() to refreshCounter(), which
 * stops the timer at zero. Two buttons lead out of the panel: the form button runs the caller's
 * block, and the end button goes through a confirmation and a server call to the evaluation
 * screen. Those last two steps are static and take the navigation stack as a parameter, so they
 * use no state of a panel.
 */
#include "inquiry/InquiryAdviceInfoView.h"
#include "inquiry/InquiryService.h"

#include "core/route/DoctorRoutes.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQNavigationHelpers.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonObject>
#include <QPointer>
#include <QResizeEvent>

namespace {
const QColor kSystemOrange(255, 149, 0);
}

InquiryAdviceInfoView::InquiryAdviceInfoView(double width, QWidget* parent) : QWidget(parent) {
    platform::View::setBackgroundColor(this, platform::Color::whiteColor());
    m_counterLabel = new platform::Label(this);
    m_counterLabel->setFont(ThemeFont::ThemeFont15());
    m_counterLabel->setTextColor(platform::Color::blackColor());

    m_evalutateButton = new platform::Button(this);
    m_evalutateButton->setObjectName(QStringLiteral("evalutateButton"));
    m_evalutateButton->setTitle(QStringLiteral("结束问诊"));
    m_evalutateButton->setTitleColor(platform::Color::whiteColor());
    m_evalutateButton->setTitleFont(ThemeFont::ThemeFont13());
    m_evalutateButton->setBackgroundColor(kqtheme::appGreen());
    KQUtils::applyCornerAndBorderToView(m_evalutateButton, platform::Color::clear());
    m_evalutateButton->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { evaluateButton(); });

    m_line = new QWidget(this);
    platform::View::setBackgroundColor(m_line, kqtheme::lineGrey());

    m_inquiryDate = new platform::Label(this);
    m_inquiryDate->setFont(ThemeFont::ThemeFont12());
    m_inquiryDate->setTextColor(platform::Color::lightGrayColor());
    m_inquiryPurpuse = new platform::Label(this);
    m_inquiryPurpuse->setFont(ThemeFont::ThemeFont12());
    m_inquiryPurpuse->setTextColor(platform::Color::lightGrayColor());

    m_arrow = new platform::ImageView(platform::imageNamed(QStringLiteral("moreInfoArrow")), this);

    m_formButton = new platform::Button(this);
    m_formButton->setObjectName(QStringLiteral("formButton"));
    m_formButton->setBackgroundColor(platform::Color::clear());
    m_formButton->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { showPurposeView(); });

    KQUtils::addBottomLineForView(this);
    platform::View::setFrame(this, QRectF(0, 0, width, viewHeight()));
    // Qt holds back the resize event of a widget that is not shown yet, so the children are also
    // placed directly here.
    layout();
}

InquiryAdviceInfoView::~InquiryAdviceInfoView() { stopTimer(); }

void InquiryAdviceInfoView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layout();
}

// Places the children from the current width. At 375 the counter spans 15 to 300, where the end
// button begins, and the arrow spans 351 to 360. The form button starts at the line (43) and is 52
// high, so it ends at 95, the value of viewHeight(); a change to one of these numbers has to be
// carried to the others.
void InquiryAdviceInfoView::layout() {
    const double w = width();
    m_counterLabel->setFrame(QRectF(15, 10, w - 90, 21));
    m_evalutateButton->setFrame(QRectF(w - 75, 9, 60, 25));
    platform::View::setFrame(m_line, QRectF(0, 43, w, 0.5));
    m_inquiryDate->setFrame(QRectF(15, 50, w - 46, 21));
    m_inquiryPurpuse->setFrame(QRectF(15, 69, w - 46, 21));
    platform::View::setFrame(m_arrow, QRectF(w - 24, 62, 9, 16));
    m_formButton->setFrame(QRectF(0, 43, w, 52));
    // The form button is transparent and has to lie above the date, the purpose and the arrow, or
    // a tap on them would not reach it.
    m_formButton->raise();
}

void InquiryAdviceInfoView::setInquiryModel(const InquiryAdviceModel& model) {
    m_inquiryModel = model;
    m_surplusTime = model.surplusTime;
    m_evalutateButton->setHidden(model.formStatus == 1);
    m_inquiryPurpuse->setText(QStringLiteral("咨询目的：%1").arg(model.backup));
    m_inquiryDate->setText(QStringLiteral("咨询时间：%1").arg(model.createTime));
    if (model.surplusTime == -1) {
        // The doctor has not answered: nothing counts yet.
        stopTimer();
        m_counterLabel->setText(QStringLiteral("等待回复"));
        return;
    }
    // A running timer is kept when a newer record arrives, so there are never two counting at
    // once. It is created before refreshCounter() because a record with 0 minutes left makes that
    // call stop it again.
    if (!m_timer) m_timer = platform::Timer::scheduled(60, true, [this] { schedulTimer(); }, this);
    refreshCounter(m_surplusTime);
}

void InquiryAdviceInfoView::schedulTimer() {
    --m_surplusTime;
    refreshCounter(m_surplusTime);
}

// Splits the minutes into hours and minutes: 135 gives "2小时15分", and only that part is coloured
// orange within the whole sentence. Zero or less shows the ended text and stops the timer.
void InquiryAdviceInfoView::refreshCounter(qint64 minutes) {
    if (minutes <= 0) {
        m_counterLabel->setText(QStringLiteral("已结束"));
        stopTimer();
        return;
    }
    const QString inner = QStringLiteral("%1小时%2分").arg(minutes / 60).arg(minutes % 60);
    const QString all = QStringLiteral("剩余时间：%1").arg(inner);
    m_counterLabel->setAttributedText(KQUtils::setTextColor(kSystemOrange, inner, all).toHtml());
}

void InquiryAdviceInfoView::stopTimer() {
    if (m_timer) {
        m_timer->invalidate();
        // This can run inside the timer's own callback (tick, refreshCounter(), stopTimer()), so
        // the object is deleted later from the event loop and not on the spot.
        m_timer->deleteLater();
    }
    m_timer = nullptr;
}

void InquiryAdviceInfoView::showPurposeView() {
    if (m_formButtonBlock) m_formButtonBlock();
}

void InquiryAdviceInfoView::evaluateButton() {
    // Ending acts on the inquiry the screen has loaded; before that there is nothing to end.
    if (!m_inquiryModel || m_inquiryModel->inquiryStreamFormId.isEmpty()) return;
    finishInquiryWithInquiryId(m_inquiryModel->inquiryStreamFormId, KQUtils::navigationControllerForView(this));
}

void InquiryAdviceInfoView::finishInquiryWithInquiryId(const QString& inquiryId, platform::NavigationController* nav) {
    if (inquiryId.isEmpty() || !nav) return;
    // The alert's answer and the server's reply both come later, when the stack may be gone; the
    // weak pointer is checked again before anything is pushed.
    QPointer<platform::NavigationController> stack(nav);
    platform::AlertController::showAlert(
        QStringLiteral("确认要结束问诊?"), QString(), QStringLiteral("取消"), {QStringLiteral("确定")},
        [inquiryId, stack](int index) {
            if (index != 1) return;
            platform::ProgressHUD::show();
            inquiry::service::finishInquiry(
                inquiryId,
                [inquiryId, stack] {
                    platform::ProgressHUD::dismiss();
                    if (!stack) return;
                    showEvaluateView(stack, inquiryId, 0);   // an ended online inquiry is evaluated as type 0
                    // Runs after the push, since the screen to be left out of the way back is the
                    // one that now lies below the evaluation.
                    KQUtils::skeletonPreviousNavigationController(stack);
                },
                [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("结束问诊失败")); });
        });
}

void InquiryAdviceInfoView::showEvaluateView(platform::NavigationController* nav, const QString& recordId, qint64 inquiryType) {
    if (!nav) return;
    route::push(nav, route::make(EvaluateRoute{.inquiryId = recordId, .inquiryType = inquiryType}));
}
