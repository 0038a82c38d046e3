/*
 * Builds and runs modal alerts and action sheets from a list of actions, each known by its index
 * in that list. Content set before the view loads is picked up by loadView; content set later goes
 * into the live widgets. Button clicks, taps on a sheet's dimmed area and the tapButton calls all
 * end in choose, which takes one answer, dismisses the alert and then runs the callbacks.
 * Presented alerts also sit in a shared list, newest last, which current and visibleAlerts read.
 */
#include "platform/ui/screens/AlertController.h"

#include "platform/ui/screens/Window.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace platform {

namespace {
// Presented alerts in the order they were shown. The entries are QPointers, so a destroyed alert
// turns to null instead of dangling, and prune drops the nulls before the list is read.
QList<QPointer<AlertController>>& visible() {
    static QList<QPointer<AlertController>> list;
    return list;
}
void prune() {
    visible().removeIf([](const QPointer<AlertController>& p) { return p.isNull(); });
}
QFont pixelFont(int px, bool bold = false) {
    QFont f = QApplication::font();
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}
constexpr int kAlertWidth = 270;
} // namespace

AlertController::AlertController(const QString& title, const QString& message, Style style, QObject* parent)
    : ViewController(parent), m_title(title), m_message(message), m_style(style) {
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

// A text field gets its parent when it enters an alert's card. Fields of an action sheet, or of an
// alert whose view was never loaded, still have none and must be deleted here.
AlertController::~AlertController() {
    visible().removeAll(this);
    for (QLineEdit* f : m_fields)
        if (f && !f->parent())
            delete f;
}

// With a tap guard set, an alert already shown refuses the action and returns -1. Otherwise a
// loaded card has its buttons rebuilt, so that button i keeps matching action i. The rebuild
// deletes the old buttons, so pointers from buttonAt do not outlive it.
int AlertController::addAction(const QString& title, ActionStyle style, Handler handler) {
    if (m_tapGuardMs > 0 && m_shown)
        return -1;
    m_actions.append({title, style, std::move(handler), true});
    if (m_card)
        buildButtons();
    return int(m_actions.size()) - 1;
}

// An index out of range is ignored. The flag is stored even while there are no buttons yet, and
// buildButtons applies it later.
void AlertController::setActionEnabled(int index, bool enabled) {
    if (index < 0 || index >= m_actions.size())
        return;
    m_actions[index].enabled = enabled;
    if (index < m_buttons.size() && m_buttons[index])
        m_buttons[index]->setEnabled(enabled);
}

QLineEdit* AlertController::addTextField(const std::function<void(QLineEdit*)>& configure) {
    auto* field = new QLineEdit();
    field->setObjectName(QStringLiteral("alertTextField%1").arg(m_fields.size()));
    field->setFont(pixelFont(13));
    field->setMinimumHeight(26);
    if (configure)
        configure(field);
    m_fields.append(field);
    if (m_card && m_style == Style::Alert) {
        auto* lay = static_cast<QVBoxLayout*>(m_card->layout());
        // Title and message hold layout positions 0 and 1, so fields start at 2. The list already
        // includes the new field: the first gives 2 + 1 - 1 = 2, the second 3, which keeps the
        // fields above the buttons.
        lay->insertWidget(2 + int(m_fields.size()) - 1, field);
        viewDidLayoutSubviews();
    }
    return field;
}

QList<QLineEdit*> AlertController::textFields() const { return m_fields; }

void AlertController::setMessage(const QString& message) {
    if (m_tapGuardMs > 0 && m_shown)
        return;
    m_message = message;
    // Without a label the view is not loaded yet, and loadView will take the text from m_message.
    // An empty message hides its label, so the layout leaves no room for it.
    if (m_messageLabel) {
        m_messageLabel->setText(message);
        m_messageLabel->setVisible(!message.isEmpty());
        viewDidLayoutSubviews();
    }
}

QStringList AlertController::buttonTitles() const {
    QStringList out;
    for (const auto& a : m_actions)
        out.append(a.title);
    return out;
}

AlertController::ActionStyle AlertController::actionStyle(int index) const {
    return index >= 0 && index < m_actions.size() ? m_actions[index].style : ActionStyle::Default;
}

// With several cancel actions the first one added wins.
int AlertController::cancelIndex() const {
    for (int i = 0; i < m_actions.size(); ++i)
        if (m_actions[i].style == ActionStyle::Cancel)
            return i;
    return -1;
}

QPushButton* AlertController::buttonAt(int index) const {
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void AlertController::loadView() {
    QWidget* v = view();
    v->setObjectName(QStringLiteral("alertView"));
    v->setAutoFillBackground(false);
    m_dim = new QWidget(v);
    m_dim->setObjectName(QStringLiteral("alertDim"));
    m_dim->setAutoFillBackground(true);
    QPalette pal = m_dim->palette();
    // Alpha 102 of 255 is 40% opacity.
    pal.setColor(QPalette::Window, QColor(0, 0, 0, 102));
    m_dim->setPalette(pal);
    m_dim->installEventFilter(this);

    m_card = new QFrame(v);
    m_card->setObjectName(QStringLiteral("alertCard"));
    m_card->setStyleSheet(QStringLiteral("QFrame#alertCard, QFrame#alertCancelCard { background: #f9f9f9; border-radius: 12px; }"));
    auto* lay = new QVBoxLayout(m_card);
    // No bottom margin, so the buttons, which come last, reach the card's lower edge.
    lay->setContentsMargins(16, 18, 16, 0);
    lay->setSpacing(6);
    m_titleLabel = new QLabel(m_title, m_card);
    m_titleLabel->setObjectName(QStringLiteral("alertTitle"));
    // An alert's texts often carry the server's words (a refusal's message, a record's name): never markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setFont(pixelFont(m_style == Style::Alert ? 17 : 13, m_style == Style::Alert));
    m_titleLabel->setVisible(!m_title.isEmpty());
    lay->addWidget(m_titleLabel);
    m_messageLabel = new QLabel(m_message, m_card);
    m_messageLabel->setObjectName(QStringLiteral("alertMessage"));
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setFont(pixelFont(13));
    m_messageLabel->setVisible(!m_message.isEmpty());
    lay->addWidget(m_messageLabel);
    if (m_style == Style::Alert) {
        for (QLineEdit* f : m_fields) {
            // The card owns the field from here on, so the destructor leaves it alone.
            f->setParent(m_card);
            lay->addWidget(f);
        }
    }
    // A sheet does not show its fields, so there only the texts count. With nothing above the
    // buttons the card needs no margins.
    if (m_title.isEmpty() && m_message.isEmpty() && (m_fields.isEmpty() || m_style == Style::ActionSheet))
        lay->setContentsMargins(0, 0, 0, 0);
    if (m_style == Style::ActionSheet) {
        // Must exist before buildButtons runs, which puts a sheet's cancel button in this separate
        // card.
        m_cancelCard = new QFrame(v);
        m_cancelCard->setObjectName(QStringLiteral("alertCancelCard"));
        m_cancelCard->setStyleSheet(m_card->styleSheet());
        auto* cl = new QVBoxLayout(m_cancelCard);
        cl->setContentsMargins(0, 0, 0, 0);
    }
    buildButtons();
}

void AlertController::buildButtons() {
    auto* lay = static_cast<QVBoxLayout*>(m_card->layout());
    // Buttons go before their row. Deleting the row first would destroy the two buttons inside it
    // and leave dangling pointers in m_buttons.
    for (QPushButton* b : m_buttons)
        delete b;
    m_buttons.clear();
    // A row container for the two-button alert.
    if (QWidget* row = m_card->findChild<QWidget*>(QStringLiteral("alertButtonRow"), Qt::FindDirectChildrenOnly))
        delete row;
    // Exactly two actions share a row; one, or three and more, are stacked.
    const bool sideBySide = m_style == Style::Alert && m_actions.size() == 2;
    QWidget* row = nullptr;
    if (sideBySide) {
        row = new QWidget(m_card);
        row->setObjectName(QStringLiteral("alertButtonRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        lay->addSpacing(12);
        lay->addWidget(row);
    }
    for (int i = 0; i < m_actions.size(); ++i) {
        const Action& a = m_actions[i];
        // Whichever container a button lands in, it is appended to m_buttons in action order, so
        // indexes stay the same in both lists.
        const bool inCancelCard = m_style == Style::ActionSheet && a.style == ActionStyle::Cancel && m_cancelCard;
        QWidget* parent = inCancelCard ? static_cast<QWidget*>(m_cancelCard) : (row ? row : m_card);
        auto* b = new QPushButton(a.title, parent);
        b->setObjectName(QStringLiteral("alertButton%1").arg(i));
        b->setFlat(true);
        // Without a focus policy, a click leaves the keyboard focus in the alert's text field.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(m_style == Style::Alert ? 44 : 57);
        b->setEnabled(a.enabled);
        const QString color = a.style == ActionStyle::Destructive ? QStringLiteral("#ff3b30") : QStringLiteral("#007aff");
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; border-top: 1px solid #dbdbdb; background: transparent; }"
                                        "QPushButton:disabled { color: #b0b0b0; }")
                             .arg(color));
        b->setFont(pixelFont(m_style == Style::Alert ? 17 : 20, a.style == ActionStyle::Cancel));
        // The captured index stays right because actions are only appended, never removed or
        // reordered.
        connect(b, &QPushButton::clicked, this, [this, i] { choose(i); });
        if (inCancelCard)
            m_cancelCard->layout()->addWidget(b);
        else if (row)
            row->layout()->addWidget(b);
        else
            lay->addWidget(b);
        b->show();
        m_buttons.append(b);
    }
    // Comes before the layout call, which tests this visibility to decide whether to keep room for
    // the cancel card.
    if (m_cancelCard)
        m_cancelCard->setVisible(cancelIndex() >= 0);
    viewDidLayoutSubviews();
}

// The height a card needs at a width: wrapped messages grow with their lines (the layout's plain
// size hint knows nothing of the width and would cut a long message).
static int cardHeight(QWidget* card, int width) {
    QLayout* lay = card->layout();
    return lay->hasHeightForWidth() ? std::max(lay->heightForWidth(width), lay->minimumSize().height())
                                    : lay->sizeHint().height();
}

// Does nothing until the card exists. m_dim needs no check of its own, since loadView creates it
// before the card.
void AlertController::viewDidLayoutSubviews() {
    QWidget* v = viewIfLoaded();
    if (!v || !m_card)
        return;
    m_dim->setGeometry(v->rect());
    const int w = v->width(), h = v->height();
    if (m_style == Style::Alert) {
        m_card->setFixedWidth(kAlertWidth);
        const int ch = cardHeight(m_card, kAlertWidth);
        m_card->setGeometry((w - kAlertWidth) / 2, (h - ch) / 2, kAlertWidth, ch);
    } else {
        // The sheet is stacked upwards from 8 pixels above the bottom edge. In a view of 320 by
        // 568, cw is 304 and bottom is 560; a cancel card 57 high goes to y = 503, bottom becomes
        // 495, and the main card ends there, leaving a gap of 8.
        const int cw = w - 16;
        int bottom = h - 8;
        // isVisibleTo also answers before the view itself is on screen, when isVisible would still
        // be false.
        if (m_cancelCard && m_cancelCard->isVisibleTo(v)) {
            m_cancelCard->setFixedWidth(cw);
            const int ch = cardHeight(m_cancelCard, cw);
            m_cancelCard->setGeometry(8, bottom - ch, cw, ch);
            bottom -= ch + 8;
        }
        m_card->setFixedWidth(cw);
        const int ch = cardHeight(m_card, cw);
        m_card->setGeometry(8, bottom - ch, cw, ch);
    }
    m_card->raise();
}

// Without a cancel action the release is swallowed and the sheet stays up. For an alert the event
// goes on to the base class. Going through choose keeps the tap guard and the enabled flag in
// force here too.
bool AlertController::eventFilter(QObject* obj, QEvent* e) {
    if (obj == m_dim && e->type() == QEvent::MouseButtonRelease && m_style == Style::ActionSheet) {
        const int c = cancelIndex();
        if (c >= 0)
            choose(c);
        return true;
    }
    return ViewController::eventFilter(obj, e);
}

// The guard's time counts from the view's appearing, not from the call to show. m_armed stays set
// once the time has passed, so appearing again starts no new wait.
void AlertController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (m_tapGuardMs <= 0 || m_armed)
        return;
    QPointer<AlertController> self(this);
    QTimer::singleShot(m_tapGuardMs, this, [self] {
        if (self)
            self->m_armed = true;
    });
}

void AlertController::choose(int index) {
    if (!takesTaps())
        return;
    // m_chosen blocks a second click while the dismissal is still running, so the callbacks run
    // once at most.
    if (m_chosen || index < 0 || index >= m_actions.size() || !m_actions[index].enabled)
        return;
    m_chosen = true;
    // Taken off the list before the dismissal starts, so current no longer returns an alert that
    // is on its way out.
    visible().removeAll(this);
    // Copies, so that the callbacks do not need this alert to exist any more when the dismissal
    // ends.
    Handler handler = m_actions[index].handler;
    Handler completion = m_completion;
    auto after = [handler, completion, index] {
        if (handler)
            handler(index);
        if (completion)
            completion(index);
    };
    if (presentingViewController())
        dismissViewControllerAnimated(true, after);
    else
        after();
}

// Titles may repeat: disabled matches are passed over and the first enabled one is tapped.
bool AlertController::tapButton(const QString& title) {
    for (int i = 0; i < m_actions.size(); ++i)
        if (m_actions[i].title == title && m_actions[i].enabled)
            return tapButtonAt(i);
    return false;
}

bool AlertController::tapButtonAt(int index) {
    // The same tests as in choose, which returns nothing; made here so that the caller learns
    // whether the tap counted.
    if (!takesTaps() || m_chosen || index < 0 || index >= m_actions.size() || !m_actions[index].enabled)
        return false;
    choose(index);
    return true;
}

void AlertController::show(bool animated) {
    Window* win = Window::keyWindow();
    ViewController* top = win->topViewController();
    showFrom(top ? top : win->overlayHost(), animated);
}

void AlertController::showFrom(ViewController* screen, bool animated) {
    if (!screen)
        return;
    screen->presentViewController(this, animated);
    // A presenting controller after the call means the alert was taken. One that was not taken and
    // has no parent has no owner, so it releases itself.
    if (presentingViewController()) {
        m_shown = true;
        prune();
        // Removed before it is appended, so an alert shown again is listed once, at the end.
        visible().removeAll(this);
        visible().append(this);
    } else if (!parent()) {
        releaseLater();
    }
}

AlertController* AlertController::current() {
    prune();
    return visible().isEmpty() ? nullptr : visible().last().data();
}

QList<AlertController*> AlertController::visibleAlerts() {
    prune();
    QList<AlertController*> out;
    for (const auto& p : visible())
        out.append(p.data());
    return out;
}

// Indexes follow the order of adding: with a cancel title and the others A and B, cancel is 0, A
// is 1 and B is 2; with an empty cancel title A is 0. The actions have no handlers of their own,
// so done is the one callback that gets the index.
AlertController* AlertController::showAlert(const QString& title, const QString& message, const QString& cancelTitle,
                                            const QStringList& otherTitles, Handler done) {
    auto* alert = new AlertController(title, message, Style::Alert);
    if (!cancelTitle.isEmpty())
        alert->addAction(cancelTitle, ActionStyle::Cancel);
    for (const QString& t : otherTitles)
        alert->addAction(t, ActionStyle::Default);
    alert->setCompletion(std::move(done));
    alert->show();
    return alert;
}

// An empty title adds no action and shifts the indexes. Destructive, A, B and cancel are 0 to 3;
// without the destructive one A is 0 and cancel is 2.
AlertController* AlertController::showActionSheet(const QString& title, const QString& cancelTitle,
                                                  const QString& destructiveTitle, const QStringList& otherTitles,
                                                  Handler done) {
    auto* sheet = new AlertController(title, QString(), Style::ActionSheet);
    if (!destructiveTitle.isEmpty())
        sheet->addAction(destructiveTitle, ActionStyle::Destructive);
    for (const QString& t : otherTitles)
        sheet->addAction(t, ActionStyle::Default);
    if (!cancelTitle.isEmpty())
        sheet->addAction(cancelTitle, ActionStyle::Cancel);
    sheet->setCompletion(std::move(done));
    sheet->show();
    return sheet;
}

} // namespace platform
