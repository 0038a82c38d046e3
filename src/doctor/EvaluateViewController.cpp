/*
 * Builds the page for rating a consultation and sends the rating. Three buttons tagged 1 to 3
 * share buttonAction, which passes the tag to setSelectIndex; that keeps the choice and redraws
 * the marks. evaAction sends the choice with the text, reading the inquiry id and type at that
 * moment, so both must be set before the user submits. Success runs the completion block and pops
 * the page; a failure leaves it open with its text.
 */
#include "doctor/EvaluateViewController.h"

#include "core/request/KQNetWorkApi.h"

#include "doctor/DoctorService.h"
#include "core/session/KQUtilsUser.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/SaveGuard.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QEvent>
#include <QMouseEvent>

EvaluateViewController::EvaluateViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Turns the level 1 to 3 into an array index 0 to 2. Other levels give null, as does a valid level
// before viewDidLoad has created the marks.
platform::ImageView* EvaluateViewController::markOf(int index) const {
    return index >= 1 && index <= 3 ? m_marks[index - 1] : nullptr;
}

void EvaluateViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("评价医生"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    QPointer<EvaluateViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    // The order fixes the meaning of the tags: the first word gets tag 1, the last tag 3. The
    // words are UTF-8 bytes, hence fromUtf8 below.
    const char* words[3] = {"好评", "中评", "差评"};
    for (int i = 0; i < 3; ++i) {
        auto* choice = new platform::Button(view());
        choice->setObjectName(QStringLiteral("evaluateLevel%1").arg(i + 1));
        choice->setTag(i + 1);
        choice->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button* b) { if (self) self->buttonAction(b); });
        auto* mark = new platform::ImageView(choice);
        mark->setContentMode(platform::ContentMode::Center);
        // The mark and the label lie on top of the button; letting mouse events through makes a
        // press on them count as a press on the button.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->setFrame(QRectF(0, 10, 20, 20));
        mark->show();
        auto* label = new platform::Label(choice);
        label->setText(QString::fromUtf8(words[i]));
        label->setTextColor(QColor(0x33, 0x33, 0x33));
        label->setFont(ThemeFont::ThemeFont17());
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setFrame(QRectF(26, 10, 50, 20));
        label->show();
        choice->show();
        m_choices[i] = choice;
        m_marks[i] = mark;
    }
    m_desLabel = new platform::Label(view());
    m_desLabel->setText(QStringLiteral("您对本次问诊的评价"));
    m_desLabel->setFont(ThemeFont::ThemeFont16());
    m_desLabel->setTextColor(QColor(0x8B, 0x8D, 0x8F));
    m_desLabel->show();
    m_remarkView = new QWidget(view());
    platform::View::setBackgroundColor(m_remarkView, platform::Color::whiteColor());
    KQUtils::addBottomAndTopLineForView(m_remarkView);
    m_remarkView->show();
    m_textView = new platform::TextView(m_remarkView);
    m_textView->setObjectName(QStringLiteral("evaluateText"));
    m_textView->setFont(ThemeFont::ThemeFont14());
    m_textView->setPlaceholder(QStringLiteral("写几句评价吧..."));
    m_textView->setPlaceholderColor(QColor(0x99, 0x99, 0x99));
    m_textView->show();
    m_evaButton = new platform::Button(view());
    m_evaButton->setObjectName(QStringLiteral("evaluateSubmit"));
    m_evaButton->setTitle(QStringLiteral("提交评价"));
    m_evaButton->setTitleColor(Qt::white);
    m_evaButton->setBackgroundColor(QColor(0x96, 0x80, 0x2F));
    m_evaButton->setTitleFont(ThemeFont::ThemeFont17());
    m_evaButton->setCornerRadius(4);
    m_evaButton->setBorderWidth(0.5);
    m_evaButton->setBorderColor(KQUtils::standardBorderColor());
    m_evaButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button* b) { if (self) self->evaAction(b); });
    m_evaButton->show();
    // Lets eventFilter see presses on the page background.
    view()->installEventFilter(this);
    // Placed after the loop because it draws on the marks. It also means that a level set before
    // the view loads is replaced by 1.
    setSelectIndex(1);
}

void EvaluateViewController::viewDidLayoutSubviews() {
    // The view runs under the 64-point navigation bar.
    const double W = view()->width(), top = 64;
    if (m_desLabel) m_desLabel->setFrame(QRectF(15, top + 15, W - 30, 20));
    // The three choices share the width left between 20-point margins: at width 320 each is about
    // 93.3 wide, starting at 20, 113.3 and 206.7. The null checks cover a layout pass that comes
    // before the widgets exist.
    for (int i = 0; i < 3; ++i)
        if (m_choices[i]) m_choices[i]->setFrame(QRectF(20 + i * (W - 40) / 3, top + 45, (W - 40) / 3, 40));
    if (m_remarkView) platform::View::setFrame(m_remarkView, QRectF(0, top + 95, W, 150));
    // Relative to m_remarkView, so the bar height is not added; 10 above and 10 below the 130 fill
    // its 150.
    if (m_textView) m_textView->setFrame(QRectF(15, 10, W - 30, 130));
    // The remark area ends at top + 245, which leaves a gap of 20 above the button.
    if (m_evaButton) m_evaButton->setFrame(QRectF(15, top + 265, W - 30, 44));
}

bool EvaluateViewController::eventFilter(QObject* watched, QEvent* event) {
    // A press beside the controls ends text entry. The event is not swallowed: it goes on to the
    // base class, whose answer is returned.
    if (watched == view() && event->type() == QEvent::MouseButtonPress && m_textView) m_textView->resignFirstResponder();
    return platform::ViewController::eventFilter(watched, event);
}

// Goes through all three marks, so choosing one clears the others. The index is not checked: 0 or
// 4 would be stored and leave no mark selected.
void EvaluateViewController::setSelectIndex(int index) {
    m_selectIndex = index;
    for (int i = 0; i < 3; ++i)
        if (m_marks[i])
            m_marks[i]->setImage(kqtheme::imageNamed(i + 1 == index ? QStringLiteral("paymentChannelCheckSel") : QStringLiteral("checkBox")));
}

void EvaluateViewController::buttonAction(platform::Button* sender) {
    if (sender) setSelectIndex(sender->tag());
}

void EvaluateViewController::evaAction(platform::Button* sender) {
    // A call without a sender falls back to the submit button. The guarded pointer matters because
    // the button may be gone when the answer arrives.
    QPointer<platform::Button> button(sender ? sender : m_evaButton);
    platform::ProgressHUD::show(QStringLiteral("正在评价"));
    // Each begin needs its counterpart: the success callback calls done, the failure callback
    // failed.
    if (button) platform::SaveGuard::begin(button);
    QPointer<EvaluateViewController> self(this);
    // The page counts levels from 1, the request from 0: good, medium and bad are sent as 0, 1 and
    // 2.
    doctor::service::createEvaluation(
        m_inquiryId, m_inquiryType, m_selectIndex - 1, m_textView ? m_textView->text() : QString(),
        [self, button] {
            // The button is released before the check on self, so this step does not depend on the
            // controller still being there.
            if (button) platform::SaveGuard::done(button);
            if (!self) return;
            if (self->m_completion) self->m_completion();
            KQUtils::showHudSuccess(QStringLiteral("评价成功"));
            if (self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
        },
        [button](const QJsonValue& reply) {
            // Captures the button but not the controller, so the error message appears even when
            // the page has been left.
            if (button) platform::SaveGuard::failed(button);
            KQUtils::showHudError(KQNetWorkApi::failureText(reply, QStringLiteral("评论失败")));
        }, m_entry);
}
