/*
 * Builds the chat input bar and turns touches and typing into event codes for whoever set
 * inputViewEventStateChangedBlock. Typed text is measured by the text view, the result is clamped
 * into the bar's height, and heightChanged animates the frame, lays out the children and reports
 * each step. The hold-to-talk button runs its own small touch state machine, whose callbacks the
 * bar forwards as recording events. Voice mode has no flag of its own: it is the hidden state of
 * the text view. The media panel's state is kept here as 0 or 1, and editing resets it.
 */
#include "chat/KQMessageInputView.h"

#include "chat/ChatNotifications.h"
#include "platform/ui/screens/Animation.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/ImageNamed.h"
#include "ui/theme/KQTheme.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

QFont chatTextFont() {
    QFont f(QStringLiteral("Lantinghei SC"));
    f.setPixelSize(17);
    return f;
}

} // namespace

// ---- text view -------------------------------------------------------------------------------

KQMessageTextView::KQMessageTextView(QWidget* parent) : platform::TextView(parent) {
    setBackgroundColor(platform::Color::whiteColor());
    KQUtils::applyCornerAndBorderToView(this, platform::Color::lightGrayColor(), 4, 0.5);
    // contentHeight reads this margin back and counts it on both sides, so the two stay in step if
    // it changes.
    document()->setDocumentMargin(4);
    setFont(platform::Font::system(17));
    setTextColor(platform::Color::blackColor());
    setPlaceHolderTextColor(platform::Color::lightGrayColor());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void KQMessageTextView::setPlaceHolder(const QString& text) { setPlaceholder(text); }

void KQMessageTextView::setPlaceHolderTextColor(const QColor& color) { setPlaceholderColor(color); }

QString KQMessageTextView::trimString(const QString& text) { return text.trimmed(); }

bool KQMessageTextView::hasText() const { return !trimString(text()).isEmpty(); }

// Measures the text with the view's font, wrapped to the viewport less both margins: a viewport
// 291 wide with margin 4 wraps at 283. The width never drops below 1, which covers a view not laid
// out yet.
double KQMessageTextView::contentHeight() const {
    const double margin = document()->documentMargin();
    const double width = std::max(1.0, viewport()->width() - 2 * margin);
    QString t = text();
    // The added space makes an empty text count as one line, and gives the empty line after a
    // final line break its height.
    if (t.isEmpty() || t.endsWith(QLatin1Char('\n'))) t += QLatin1Char(' ');
    const QRectF r = QFontMetricsF(font()).boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, t);
    return r.height() + 2 * margin;
}

void KQMessageTextView::resizeEvent(QResizeEvent* e) {
    platform::TextView::resizeEvent(e);
    // A text that fits, with 1 pixel of tolerance for rounding, goes back to the top; otherwise an
    // offset from when the view was smaller would keep its first lines out of sight.
    if (contentHeight() <= height() + 1) verticalScrollBar()->setValue(0);
}

// ---- hold-to-talk button -------------------------------------------------------------------

KQHoldToTalkButton::KQHoldToTalkButton(QWidget* parent) : platform::Button(platform::Button::ButtonType::Custom, parent) {}

// The base handler is not called, so the pressed look and the callbacks come from this class
// alone. The state is set before onTouchDown, so a callback that hides the button still ends the
// touch through cancelTouch.
void KQHoldToTalkButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    m_tracking = true;
    m_inside = true;
    setDown(true);
    if (onTouchDown) onTouchDown();
}

void KQHoldToTalkButton::mouseMoveEvent(QMouseEvent* e) {
    if (!m_tracking) return;
    const bool inside = rect().contains(e->position().toPoint());
    // Only a crossing of the edge is reported, not each move; Qt keeps sending moves to the
    // pressed widget while the pointer is outside it.
    if (inside == m_inside) return;
    m_inside = inside;
    setDown(inside);
    if (inside) {
        if (onDragEnter) onDragEnter();
    } else if (onDragExit) {
        onDragExit();
    }
}

void KQHoldToTalkButton::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_tracking || e->button() != Qt::LeftButton) return;
    // Cleared before the callbacks: if one of them hides the button, cancelTouch finds no running
    // touch, so a touch ends with either onTouchUpInside or onCancel, not both.
    m_tracking = false;
    setDown(false);
    const bool inside = rect().contains(e->position().toPoint());
    if (inside) {
        if (onTouchUpInside) onTouchUpInside();
    } else if (onCancel) {
        onCancel();
    }
}

void KQHoldToTalkButton::cancelTouch() {
    if (!m_tracking) return;
    m_tracking = false;
    setDown(false);
    if (onCancel) onCancel();
}

// Hiding in the middle of a touch counts as a cancel, since the release may not reach a hidden
// button.
void KQHoldToTalkButton::hideEvent(QHideEvent* e) {
    platform::Button::hideEvent(e);
    cancelTouch();
}

// ---- the bar ---------------------------------------------------------------------------------

KQMessageInputView::KQMessageInputView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground, true);
    platform::View::setBackgroundColor(this, platform::Color::whiteColor());
    resize(int(kqtheme::screenWidth()), int(kBarHeight));

    m_textView = new KQMessageTextView(this);
    m_textView->setObjectName(QStringLiteral("chatTextView"));
    // Replaces the system font set by the text view's constructor; contentHeight measures with
    // whichever font is current.
    m_textView->setFont(chatTextFont());
    m_textView->setDelegate(this);
    m_textView->setReturnKeyType(platform::ReturnKeyType::Send);
    m_textView->setPlaceHolder(QString());

    m_recordButton = new platform::Button(platform::Button::ButtonType::Custom, this);
    m_recordButton->setObjectName(QStringLiteral("chatVoiceSwitch"));
    m_recordButton->setImage(platform::imageNamed(QStringLiteral("chatViewVoice")));
    m_recordButton->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { recordButtonPressed(); });

    m_addButton = new platform::Button(platform::Button::ButtonType::Custom, this);
    m_addButton->setObjectName(QStringLiteral("chatAddButton"));
    m_addButton->setImage(platform::imageNamed(QStringLiteral("multiMedia")));
    m_addButton->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { addButtonPressed(); });

    m_pressRecordButton = new KQHoldToTalkButton(this);
    m_pressRecordButton->setObjectName(QStringLiteral("chatHoldToTalk"));
    m_pressRecordButton->setTitle(QStringLiteral("按住 说话"));
    m_pressRecordButton->setTitle(QStringLiteral("松开 发送"), platform::ControlState::Highlighted);
    m_pressRecordButton->setTitleColor(kqtheme::rgb(145, 148, 154));
    m_pressRecordButton->setBackgroundImage(platform::imageNamed(QStringLiteral("pressRecordButton")));
    m_pressRecordButton->hide();
    m_pressRecordButton->onTouchDown = [this] {
        endTextEditing();
        emitEvent(KQInputViewEventStateRecordStart);
    };
    m_pressRecordButton->onTouchUpInside = [this] {
        endTextEditing();
        emitEvent(KQInputViewEventStateRecordFinish);
    };
    m_pressRecordButton->onDragExit = [this] {
        endTextEditing();
        emitEvent(KQInputViewEventStateRecordDragExit);
    };
    m_pressRecordButton->onDragEnter = [this] {
        endTextEditing();
        emitEvent(KQInputViewEventStateRecordDragEnter);
    };
    m_pressRecordButton->onCancel = [this] { emitEvent(KQInputViewEventStateRecordCancel); };

    KQUtils::addBottomAndTopLineForView(this, kqtheme::lineGrey());
    // Qt holds back the resize event of a widget that is not shown yet, so the children get their
    // first frames here.
    layoutContent();

    notify::observe<QuickNoteSelected>(this, [this](const QuickNoteSelected& n) {
        if (!n.text.isNull()) quickNoteDidSelect(n.text);
    });
}

KQMessageInputView::~KQMessageInputView() {
    // The text view is a child and is destroyed by the QWidget destructor, after this class's part
    // is gone; without this it could still call back into a dead delegate.
    m_textView->setDelegate(nullptr);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// isHidden tells whether the text view itself was hidden, so the answer also holds while the bar
// or its window is not on screen.
bool KQMessageInputView::isVoiceMode() const { return m_textView->isHidden(); }

void KQMessageInputView::emitEvent(int event) {
    if (inputViewEventStateChangedBlock) inputViewEventStateChangedBlock(this, event);
}

void KQMessageInputView::endTextEditing() {
    if (m_textView->hasFocus()) m_textView->resignFirstResponder();
}

// The text view and the hold-to-talk button share one frame: 42 free on each side, 10 above, 8
// below. The 35 x 35 buttons hang from the bottom edge, so they stay put as the bar grows; at
// height 50 their top is at 7.
void KQMessageInputView::layoutContent() {
    const double w = width(), h = height();
    const QRectF inner(42, 10, std::max(0.0, w - 84), std::max(0.0, h - 18));
    platform::View::setFrame(m_textView, inner);
    platform::View::setFrame(m_pressRecordButton, inner);
    platform::View::setFrame(m_recordButton, QRectF(4, h - 8 - 35, 35, 35));
    platform::View::setFrame(m_addButton, QRectF(w - 4 - 35, h - 8 - 35, 35, 35));
}

void KQMessageInputView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutContent();
}

void KQMessageInputView::showVoiceButton(bool voice) {
    if (voice) {
        // m_currentHeight is left alone, so the way back to the keyboard restores the height of
        // the draft: a bar of 84 shrinks to 50 and returns to 84.
        heightChanged(kBarHeight);
        endTextEditing();
        m_textView->hide();
        m_pressRecordButton->show();
        m_recordButton->setImage(platform::imageNamed(QStringLiteral("chatViewKeyboard")));
        emitEvent(KQInputViewEventStateVoiceMode);
    } else {
        heightChanged(m_currentHeight);
        m_textView->show();
        m_pressRecordButton->hide();
        m_recordButton->setImage(platform::imageNamed(QStringLiteral("chatViewVoice")));
        emitEvent(KQInputViewEventStateKeyboardMode);
    }
}

// The bar grows or shrinks to the height over 0.2 s, its bottom edge staying where it is, and the
// screen lays itself out at every step.
void KQMessageInputView::heightChanged(double h) {
    const double target = std::max(h, kBarHeight);
    // Starts from the frame as it is now, so a change that interrupts another goes on from the
    // height reached. From 50 to 84, the half-way step is 67 high with its top 17 further up.
    const double from = platform::View::frame(this).height();
    const int change = ++m_heightChange;
    QPointer<KQMessageInputView> self(this);
    platform::Animation::run(from == target ? 0 : 0.2, [self, from, target, change](double p) {
        // Steps of an older change stop once a newer one has taken the next number, so two
        // animations never pull at the frame together; the QPointer covers a bar deleted
        // meanwhile.
        if (!self || self->m_heightChange != change) return;
        const double height = from + (target - from) * p;
        const QRectF frame = platform::View::frame(self);
        platform::View::setFrame(self, QRectF(frame.x(), frame.bottom() - height, kqtheme::screenWidth(), height));
        self->layoutContent();
        if (self->heightChangedHandler) self->heightChangedHandler(height);
    }, {}, this);
}

void KQMessageInputView::textChanged() {
    // Of the 21, 18 are the margins above and below in layoutContent. A content height of 40 gives
    // a bar of 61; 90 would give 111 and is held at 100, and the text then scrolls inside.
    m_currentHeight = std::min(kMaxBarHeight, std::max(kBarHeight, m_textView->contentHeight() + 21));
    heightChanged(m_currentHeight);
}

void KQMessageInputView::quickNoteDidSelect(const QVariant& object) {
    if (!object.isValid() || object.isNull()) return;
    const QString text = object.toString();
    // Replaces the whole draft; the height is then computed directly, without relying on setText
    // to report a change.
    m_textView->setText(text);
    textChanged();
    m_textView->becomeFirstResponder();
}

void KQMessageInputView::recordButtonPressed() {
    if (m_textView->isHidden()) {
        // Shown before it asks for focus, because Qt does not give focus to a hidden widget until
        // it is shown.
        m_textView->show();
        m_textView->becomeFirstResponder();
        showVoiceButton(false);
    } else {
        showVoiceButton(true);
    }
}

void KQMessageInputView::addButtonPressed() {
    // Comes before the state is tested: when editing ends, textViewDidEndEditing sets the state to
    // 0, and this press then opens the panel.
    endTextEditing();
    if (m_mediaState == 0) {
        m_mediaState = 1;
        emitEvent(KQInputViewEventStateShowMedia);
    } else {
        m_mediaState = 0;
        emitEvent(KQInputViewEventStateHideMedia);
    }
}

bool KQMessageInputView::shouldChangeTextInRange(platform::TextView&, int, int, const QString& replacement) {
    // Only a replacement that is exactly one line break sends; pasted text with breaks among other
    // characters is inserted. Returning false keeps the break out of the draft.
    if (replacement == QLatin1String("\n")) {
        if (inputViewEventStateChangedBlock) {
            emitEvent(KQInputViewEventStateSendText);
            m_currentHeight = kBarHeight;
        }
        return false;
    }
    return true;
}

void KQMessageInputView::textViewDidBeginEditing(platform::TextView&) {
    // Reset before the events, so a listener that asks mediaState() already gets 0. The hide event
    // is sent even when no panel was open.
    m_mediaState = 0;
    emitEvent(KQInputViewEventStateBeginEditing);
    emitEvent(KQInputViewEventStateHideMedia);
}

void KQMessageInputView::textViewDidEndEditing(platform::TextView&) {
    m_mediaState = 0;
    emitEvent(KQInputViewEventStateEndEditing);
}

void KQMessageInputView::textViewDidChange(platform::TextView&) { textChanged(); }
