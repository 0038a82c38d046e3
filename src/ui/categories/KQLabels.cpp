/*
 * Implements labels that answer a long press or a tap, a shared label for measuring text, and some
 * ready-styled controls. The interactive labels first accept mouse events and then add their
 * gesture, which leads to the copy menu or to the stored block. The line of the table cell is
 * painted on each paint event, while that of the image view is a child view added once.
 */
#include "ui/categories/KQLabels.h"

#include "platform/ui/views/Gestures.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>

// ---- KQPasteLabel -----------------------------------------------------------------------------

KQPasteLabel::KQPasteLabel(QWidget* parent) : platform::Label(parent) { attachTapHandler(); }

void KQPasteLabel::attachTapHandler() {
    // With this attribute on, Qt would pass mouse events by the label and the gesture would get
    // none.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Only the Began state opens the menu; other states reported for the same press are ignored.
    platform::addLongPressGesture(this, [this](platform::LongPressGesture& g) {
        handleTap(g.state() == platform::GestureState::Began);
    });
}

void KQPasteLabel::handleTap(bool began) {
    if (!began) return;
    setFocus();
    // The menu deletes itself on close and m_menu is a QPointer, so a non-null value means an
    // earlier menu still exists. deleteLater lets it finish an event it may be handling.
    if (m_menu) m_menu->deleteLater();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pasteLabelMenu"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copyAction = m_menu->addAction(copyTitle());
    connect(copyAction, &QAction::triggered, this, [this] { copy(); });
    // popup returns at once, so the menu has to live on the heap. It opens at the middle of the
    // label's top edge.
    m_menu->popup(mapToGlobal(QPoint(width() / 2, 0)));
}

void KQPasteLabel::copy() { QGuiApplication::clipboard()->setText(text()); }

// ---- KQThemeLabel -----------------------------------------------------------------------------

KQThemeLabel::KQThemeLabel(QWidget* parent) : platform::Label(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    platform::addTapGesture(this, [this] { labelTouched(); });
}

void KQThemeLabel::labelTouched() {
    if (m_touchBlock) m_touchBlock();
}

// ---- KQSingletonLabel -------------------------------------------------------------------------

KQSingletonLabel::KQSingletonLabel() : platform::Label(nullptr) {}

KQSingletonLabel* KQSingletonLabel::sharedInstance() {
    static KQSingletonLabel* shared = new KQSingletonLabel();   // thread-safe initialisation; lives for the process
    return shared;
}

QSizeF KQSingletonLabel::sizeOfText(const QString& text, const QFont& font, double width) {
    KQSingletonLabel* l = sharedInstance();
    // The label is shared, so font, text, line count and wrapping are set on each call; otherwise
    // settings of the previous caller would affect the result.
    l->setFont(font);
    l->setText(text);
    l->setNumberOfLines(0);
    l->setLineBreakMode(platform::LineBreakMode::WordWrap);
    // The huge height leaves the width as the only real limit.
    return l->sizeThatFits(QSizeF(width, 1e7));
}

// ---- KQUIFactory ------------------------------------------------------------------------------

namespace KQUIFactory {
platform::Label* promptLabel() {
    auto* l = new platform::Label;
    l->setFont(ThemeFont::ThemeFont15());
    return l;
}

platform::TextField* mobileTextField() {
    auto* f = new platform::TextField;
    f->setFont(ThemeFont::ThemeFont15());
    f->setKeyboardType(platform::KeyboardType::PhonePad);
    f->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
    return f;
}
} // namespace KQUIFactory

// ---- TopLineTableViewCell ---------------------------------------------------------------------

void TopLineTableViewCell::paintEvent(QPaintEvent* e) {
    // The base class paints first, so that the line ends up on top.
    platform::TableViewCell::paintEvent(e);
    QPainter p(this);
    QPen pen(lineColor());
    pen.setWidthF(1);
    p.setPen(pen);
    p.drawRect(QRectF(0, 0, width(), 0.5));
}

// ---- LinedImageView ---------------------------------------------------------------------------

void LinedImageView::awakeFromNib() {
    setBackgroundColor(platform::Color::clear());
    // A repeated call adds no second line; if the line was destroyed, the QPointer is null and a
    // new one is made.
    if (m_line) return;
    const QList<KQHairlineView*> lines = KQUtils::addBottomLineForView(this);
    if (!lines.isEmpty()) m_line = lines.first();
}
