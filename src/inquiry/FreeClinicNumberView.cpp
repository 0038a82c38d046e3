/*
 * Builds a card with a read-only number field, a cancel and a confirm button, and a numeric keypad
 * that lives outside the card once shown. Key presses arrive through the keypad's delegate calls,
 * change the field's text and then refresh the confirm button. Confirming checks the number, hands
 * the text to the completion block and closes the card; cancelling just closes it. A small host
 * screen at the end lets the screen registry open the card by name.
 */
#include "inquiry/FreeClinicNumberView.h"

#include "core/model/Model.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/View.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

namespace {
constexpr double kNumberCardHeight = 168;
constexpr double kNumberKeypadHeight = 216;
} // namespace

FreeInquiryNumberView::FreeInquiryNumberView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("freeInquiryNumberView"));
    const double W = kqtheme::screenWidth();
    // On a screen 375 wide the card is 312 wide, which puts the title at x = 91, the field at x =
    // 101 and the button split at 156.
    const double cardW = W - 63;
    platform::View::setFrame(this, QRectF(0, 0, cardW, kNumberCardHeight));
    platform::View::setBackgroundColor(this, Qt::white);

    auto* title = new platform::Label(QStringLiteral("义诊人数(单天)"), this);
    title->setFont(ThemeFont::fontWithSize(16));
    title->setTextColor(kqtheme::midText());
    title->setTextAlignment(Qt::AlignCenter);
    title->setFrame(QRectF((cardW - 130) / 2, 25, 130, 16));

    m_textField = new platform::TextField(this);
    m_textField->setObjectName(QStringLiteral("freeInquiryNumberField"));
    m_textField->setFont(ThemeFont::fontWithSize(17));
    m_textField->setTextColor(kqtheme::appGreen());
    m_textField->setTextAlignment(Qt::AlignHCenter);
    m_textField->setReadOnly(true);   // the app's keypad is the only way to type here
    platform::View::setFrame(m_textField, QRectF((cardW - 110) / 2, 25 + 16 + 15, 110, 40));
    KQUtils::addBottomAndTopLineForView(m_textField);
    // The left edge is drawn by hand as a child half a point wide; the helper calls around it draw
    // the other three edges.
    auto* leftLine = new QWidget(m_textField);
    platform::View::setBackgroundColor(leftLine, kqtheme::lineGrey());
    platform::View::setFrame(leftLine, QRectF(0, 0, 0.5, 40));
    KQUtils::addRightLineForView(m_textField);

    // Created as a child of the card but hidden; showEvent moves it to the card's parent, since it
    // is wider than the card and taller than it.
    m_keyboard = new NumericKeyboard(QRectF(0, 0, W, kNumberKeypadHeight), this);
    m_keyboard->setDelegate(this);
    m_keyboard->hide();

    const double half = cardW / 2;
    m_leftButton = new BlockButton(this);
    m_leftButton->setObjectName(QStringLiteral("freeInquiryNumberCancel"));
    m_leftButton->setTitle(QStringLiteral("取消"));
    m_leftButton->setTitleColor(kqtheme::midText());
    platform::View::setFrame(m_leftButton, QRectF(0, kNumberCardHeight - 47, half, 47));
    KQUtils::addTopLineForView(m_leftButton);
    KQUtils::addRightLineForView(m_leftButton);
    // Carries the top line of the right half. It is made before the confirm button, so it lies
    // beneath it, and the line does not fade when updateConfirm dims the button.
    auto* strip = new QWidget(this);
    platform::View::setFrame(strip, QRectF(half, kNumberCardHeight - 47, half, 47));
    KQUtils::addTopLineForView(strip);
    m_rightButton = new BlockButton(this);
    m_rightButton->setObjectName(QStringLiteral("freeInquiryNumberConfirm"));
    m_rightButton->setTitle(QStringLiteral("确定"));
    m_rightButton->setTitleColor(kqtheme::appGreen());
    platform::View::setFrame(m_rightButton, QRectF(half, kNumberCardHeight - 47, half, 47));

    // The button blocks hold a guarded pointer, so a tap handled after the card is gone does
    // nothing.
    QPointer<FreeInquiryNumberView> self(this);
    m_leftButton->setActionBlock([self](platform::Button*) { if (self) self->cancel(); });
    m_rightButton->setActionBlock([self](platform::Button*) { if (self) self->confirm(); });
    for (QWidget* w : {static_cast<QWidget*>(title), static_cast<QWidget*>(m_textField), leftLine,
                       static_cast<QWidget*>(m_leftButton), strip, static_cast<QWidget*>(m_rightButton)})
        w->show();
    // The field is still empty here, so the card starts with confirm disabled.
    updateConfirm();
}

// The keypad may sit under another parent by now and is then deleted only when the event loop runs
// again, so its delegate is cleared first to stop it calling a dead card. If it is still the
// card's child, Qt deletes it with the card; if the host has already destroyed it, the guarded
// pointer is null.
FreeInquiryNumberView::~FreeInquiryNumberView() {
    if (m_keyboard) {
        m_keyboard->setDelegate(nullptr);
        if (m_keyboard->parent() != this) m_keyboard->deleteLater();
    }
}

void FreeInquiryNumberView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The keypad shows with the card, along the bottom of what the card is shown over.
    if (m_keyboard && parentWidget()) {
        QWidget* host = parentWidget();
        // Changing the parent hides a Qt widget, hence the show() below. The frame is in the
        // host's coordinates: a host 667 high puts the keypad at y = 451.
        m_keyboard->setParent(host);
        platform::View::setFrame(m_keyboard, QRectF(0, host->height() - kNumberKeypadHeight, host->width(), kNumberKeypadHeight));
        m_keyboard->show();
        m_keyboard->raise();
    }
    m_textField->becomeFirstResponder();
}

// Fills the field as if the number had been typed, so further digits are appended: 5 followed by
// the key 3 reads 53. Typing does not change m_inquiryNumber; the typed text leaves through the
// completion block.
void FreeInquiryNumberView::setInquiryNumber(qint64 n) {
    m_inquiryNumber = n;
    m_textField->setText(QString::number(n));
    updateConfirm();
}

void FreeInquiryNumberView::numberKeyboardInput(int number, NumericKeyboard*) {
    m_textField->setText(KQUtils::trimString(m_textField->text() + QString::number(number)));
    updateConfirm();
}

void FreeInquiryNumberView::numberKeyboardBackspace(NumericKeyboard*) {
    // On an empty field the key changes nothing; removing the last digit leaves it empty and
    // disables confirm again.
    const QString t = KQUtils::trimString(m_textField->text());
    if (!t.isEmpty()) m_textField->setText(t.left(t.size() - 1));
    updateConfirm();
}

// Has to follow each change of the field's text, as nothing here listens to the field itself. It
// tests only for emptiness: "0" enables the button and is turned down in confirm().
void FreeInquiryNumberView::updateConfirm() {
    const bool any = !KQUtils::trimString(m_textField->text()).isEmpty();
    m_rightButton->setEnabled(any);
    platform::View::setAlpha(m_rightButton, any ? 1.0 : 0.4);
}

void FreeInquiryNumberView::confirm() {
    // Read as an integer the way the phone reads text: leading digits, 0 when none.
    if (model::leadingInteger(m_textField->text()) == 0) {
        KQUtils::showHudError(QStringLiteral("义诊人数必须大于0"));
        return;
    }
    // The block gets the field's text, not the parsed number, so "007" is passed on as typed. It
    // runs before the card closes.
    if (m_completionBlock) m_completionBlock(m_textField->text());
    closeCard();
}

void FreeInquiryNumberView::cancel() { closeCard(); }

void FreeInquiryNumberView::closeCard() {
    m_textField->clearFocus();
    // The keypad belongs to the host by now, so taking the card away would not hide it.
    if (m_keyboard) m_keyboard->hide();
    KQPopupViewManager::sharedInstance().popView();
}

namespace {
// No screen offers the setting yet: the registry reaches the card through a plain screen that
// shows it when it appears.
class FreeInquiryNumberHost : public platform::ViewController {
public:
    void viewDidAppear(bool animated) override {
        platform::ViewController::viewDidAppear(animated);
        // Appearing again, for example after a screen on top is popped, must not push a second
        // card.
        if (m_shown) return;
        m_shown = true;
        m_card = new FreeInquiryNumberView();
        KQPopupViewManager::sharedInstance().pushView(m_card);
    }
    // The card belongs to this screen: leaving the screen takes it away too.
    void viewWillDisappear(bool animated) override {
        platform::ViewController::viewWillDisappear(animated);
        // popView() takes no argument, so it is called only while this card is still among the
        // shown views; otherwise it could close some other pop-up after the user had already
        // dismissed the card.
        if (m_card && KQPopupViewManager::sharedInstance().shownViews().contains(m_card.data()))
            KQPopupViewManager::sharedInstance().popView();
    }
private:
    bool m_shown = false;
    QPointer<QWidget> m_card;
};
} // namespace

void registerFreeInquiryNumberHost(platform::ScreenRegistry& screens) {
    screens.add<FreeInquiryNumberHost>(QStringLiteral("FreeInquiryNumberView"));
}
