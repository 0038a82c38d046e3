/*
 * Lets a delegate approve edits to Qt's single-line and multi-line inputs before they happen. A
 * key press or input-method commit is first played on a hidden copy with the same text and
 * selection; comparing the texts gives a location, length and replacement, which ask() puts to the
 * delegate, and the real widget then handles the event itself or drops the edit. Undo and redo
 * can't be tried that way, so they run on the real widget and are taken back on refusal. Without a
 * delegate, events go straight to Qt. The single-line field also paints its own fill and keeps
 * text margins free for its side views.
 */
#include "platform/ui/views/TextField.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <optional>

namespace platform {

namespace {

// Location and length count UTF-16 units in the old text. Length 0 is a pure insertion, an empty
// replacement a pure deletion.
struct Edit { int location = 0; int length = 0; QString replacement; };

// The range of `before` that became `after`, preferring the range the edit should have touched
// (the selection, or around the cursor) over a blind common-prefix/suffix match.
Edit rangeOfChange(const QString& before, const QString& after, int selStart, int selLen, int oldCursor,
                   int newCursor) {
    // Tests a guess: if `len` characters at `loc` were replaced, the text on both sides must be
    // unchanged. Gives nullopt when the guess doesn't explain the new text.
    auto fits = [&](int loc, int len) -> std::optional<Edit> {
        // What remains of the new text once the untouched part is taken off. Replacing 3 of 5
        // characters and ending with 3 gives 3 - (5 - 3) = 1 character inserted.
        const int repLen = int(after.size()) - (int(before.size()) - len);
        if (loc < 0 || len < 0 || repLen < 0 || loc + len > before.size() || loc + repLen > after.size())
            return std::nullopt;
        if (QStringView(before).left(loc) != QStringView(after).left(loc)) return std::nullopt;
        if (QStringView(before).mid(loc + len) != QStringView(after).mid(loc + repLen)) return std::nullopt;
        return Edit{loc, len, after.mid(loc, repLen)};
    };
    // With a selection the edit should replace it. Without one, a shorter text lost characters at
    // the new cursor: backspace at 3 in "abcd" leaves the cursor at 2, so the range is (2, 1).
    // Otherwise text was inserted at the old cursor: typing "a" at 1 in "aa" gives (1, 0), where
    // prefix matching alone would say (2, 0).
    std::optional<Edit> e;
    if (selLen > 0) e = fits(selStart, selLen);
    else if (after.size() < before.size()) e = fits(newCursor, int(before.size() - after.size()));
    else e = fits(oldCursor, 0);
    if (e) return *e;
    // Reached when the guess fails, for instance when an input method replaces text away from the
    // cursor. "cat" to "cut" has prefix 1 and suffix 1, giving (1, 1, "u").
    int prefix = 0;
    const int maxPrefix = int(std::min(before.size(), after.size()));
    while (prefix < maxPrefix && before[prefix] == after[prefix]) ++prefix;
    // The suffix may not run into the prefix. For "aaa" to "aa" the prefix is already 2, so the
    // suffix stays 0 and the length is 1; without the limit it would come out as -1.
    int suffix = 0;
    while (suffix < maxPrefix - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
    return Edit{prefix, int(before.size()) - prefix - suffix, after.mid(prefix, after.size() - prefix - suffix)};
}

// A hidden copy of a field that tries an edit first, so the delegate sees the edit before it
// happens while the real field still shows the old text.
class ScratchLine : public QLineEdit {
public:
    using QLineEdit::keyPressEvent;
    using QLineEdit::inputMethodEvent;
    // Echo mode, length limit, validator and mask are copied so that the trial accepts and rejects
    // the same input as the field. With a maximum length of 5 and "hello" inside, a typed letter
    // changes nothing on the copy, so no edit is reported. The validator is shared, not copied.
    void copyFrom(const QLineEdit& f) {
        setEchoMode(f.echoMode());
        setMaxLength(f.maxLength());
        setValidator(f.validator());
        setInputMask(f.inputMask());
        setReadOnly(false);
        setText(f.text());
        if (f.hasSelectedText()) {
            const int s = f.selectionStart(), l = f.selectionLength();
            // A cursor at the start means the selection was made backwards. The negative length
            // keeps the cursor on that side, so keys that work from the cursor behave as in the
            // field.
            if (f.cursorPosition() == s) setSelection(s + l, -l);
            else setSelection(s, l);
        } else {
            setCursorPosition(f.cursorPosition());
        }
    }
};

// Multi-line counterpart of ScratchLine. Setting the anchor first and then the position with
// KeepAnchor preserves the selection and its direction.
class ScratchText : public QPlainTextEdit {
public:
    using QPlainTextEdit::keyPressEvent;
    using QPlainTextEdit::inputMethodEvent;
    void copyFrom(const QPlainTextEdit& f) {
        setPlainText(f.toPlainText());
        QTextCursor src = f.textCursor();
        QTextCursor c(document());
        c.setPosition(src.anchor());
        c.setPosition(src.position(), QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
};

// Runs `op` on a fresh copy and reports the edit it made, or nullopt if the text came out the
// same, as for arrow keys or typing "a" over a selected "a". The copy dies on return, so `op` must
// not keep a reference to it.
template <class Field, class Scratch>
std::optional<Edit> tryOn(const Field& field, const QString& before, int selStart, int selLen, int cursor,
                          const std::function<void(Scratch&)>& op, const std::function<QString(const Scratch&)>& textOf,
                          const std::function<int(const Scratch&)>& cursorOf) {
    Scratch s;
    s.copyFrom(field);
    op(s);
    const QString after = textOf(s);
    if (after == before) return std::nullopt;
    return rangeOfChange(before, after, selStart, selLen, cursor, cursorOf(s));
}

std::optional<Edit> tryOnLine(const QLineEdit& f, const std::function<void(ScratchLine&)>& op) {
    // QLineEdit reports selectionStart() as -1 when nothing is selected, so the cursor stands in
    // for it.
    const int selStart = f.hasSelectedText() ? f.selectionStart() : f.cursorPosition();
    const int selLen = f.hasSelectedText() ? f.selectionLength() : 0;
    return tryOn<QLineEdit, ScratchLine>(
        f, f.text(), selStart, selLen, f.cursorPosition(), op, [](const ScratchLine& s) { return s.text(); },
        [](const ScratchLine& s) { return s.cursorPosition(); });
}

std::optional<Edit> tryOnText(const QPlainTextEdit& f, const std::function<void(ScratchText&)>& op) {
    QTextCursor c = f.textCursor();
    return tryOn<QPlainTextEdit, ScratchText>(
        f, f.toPlainText(), c.selectionStart(), c.selectionEnd() - c.selectionStart(), c.position(), op,
        [](const ScratchText& s) { return s.toPlainText(); },
        [](const ScratchText& s) { return s.textCursor().position(); });
}

// Qt has separate codes for the main Return key and the keypad's Enter.
bool isReturn(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

} // namespace

// ---- TextField ------------------------------------------------------------------------------

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    setFont(Font::system(15));
    QLineEdit::setFrame(false);
    setAcceptDrops(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // textEdited stays silent on setText, so EditingChanged doesn't fire for text set that way;
    // textChanged fires for both.
    connect(this, &QLineEdit::textEdited, this, [this] { m_targets.send(ControlEvent::EditingChanged, this); });
    connect(this, &QLineEdit::textChanged, this, [this] { updateSideViews(); });
}

void TextField::setBorderStyleNone(bool none) { QLineEdit::setFrame(!none); }

void TextField::setBackgroundColor(const QColor& c) {
    m_fill = c;
    View::setBackgroundColor(this, c);   // remembered as the view's colour
    // The fill is painted once, here: neither the window colour nor the style's white panel under it.
    setAutoFillBackground(false);
    QPalette pal = palette();
    // QLineEdit draws after the fill, so an opaque Base would cover it, and a translucent colour
    // painted twice would look denser than asked for.
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    update();
}

void TextField::setCornerRadius(double r) {
    m_cornerRadius = std::max(0.0, r);
    update();
}

// The fill goes down first and the base class draws text and cursor over it. The painter lives in
// the inner block because it must have ended before QLineEdit opens its own on the same widget.
void TextField::paintEvent(QPaintEvent* e) {
    if (m_fill && m_fill->isValid() && m_fill->alpha() > 0) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, m_cornerRadius > 0);
        p.setPen(Qt::NoPen);
        p.setBrush(*m_fill);
        if (m_cornerRadius > 0) p.drawRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        else p.fillRect(rect(), *m_fill);
    }
    QLineEdit::paintEvent(e);
}

void TextField::setPlaceholderColor(const QColor& c) {
    QPalette pal = palette();
    pal.setColor(QPalette::PlaceholderText, c);
    setPalette(pal);
}

void TextField::setTextColor(const QColor& c) {
    QPalette pal = palette();
    pal.setColor(QPalette::Text, c);
    setPalette(pal);
}

// The hints only advise the input method, mainly on which on-screen keyboard to show. Nothing here
// filters what a hardware keyboard types.
void TextField::setKeyboardType(KeyboardType t) {
    m_keyboard = t;
    Qt::InputMethodHints h = Qt::ImhNone;
    switch (t) {
    case KeyboardType::NumberPad: h = Qt::ImhDigitsOnly; break;
    case KeyboardType::DecimalPad: h = Qt::ImhFormattedNumbersOnly; break;
    case KeyboardType::PhonePad: h = Qt::ImhDialableCharactersOnly; break;
    case KeyboardType::EmailAddress: h = Qt::ImhEmailCharactersOnly; break;
    case KeyboardType::URL: h = Qt::ImhUrlCharactersOnly; break;
    case KeyboardType::ASCIICapable: h = Qt::ImhLatinOnly; break;
    case KeyboardType::Default: break;
    }
    setInputMethodHints(h);
}

// Answers only the query for the Enter key's label and leaves the rest to QLineEdit. Join shares
// Go because Qt has no label of its own for it.
QVariant TextField::inputMethodQuery(Qt::InputMethodQuery q) const {
    if (q == Qt::ImEnterKeyType) {
        switch (m_returnKey) {
        case ReturnKeyType::Done: return int(Qt::EnterKeyDone);
        case ReturnKeyType::Next: return int(Qt::EnterKeyNext);
        case ReturnKeyType::Go: case ReturnKeyType::Join: return int(Qt::EnterKeyGo);
        case ReturnKeyType::Search: return int(Qt::EnterKeySearch);
        case ReturnKeyType::Send: return int(Qt::EnterKeySend);
        case ReturnKeyType::Default: return int(Qt::EnterKeyReturn);
        }
    }
    return QLineEdit::inputMethodQuery(q);
}

void TextField::setClearButtonMode(TextFieldViewMode m) {
    m_clearMode = m;
    // Qt's built-in button has a plain on/off switch, so every mode except Never turns it on.
    setClearButtonEnabled(m != TextFieldViewMode::Never);
}

// The field takes the view over: it becomes a child, and a view it replaces is deleted once
// control returns to the event loop, so this may be called from the old view's own handler.
// Passing the same view again just changes its mode; nullptr removes it.
void TextField::setLeftView(QWidget* v, TextFieldViewMode mode) {
    if (m_left && m_left != v) m_left->deleteLater();
    m_left = v;
    m_leftMode = mode;
    if (v) v->setParent(this);
    layoutSideViews();
}

void TextField::setRightView(QWidget* v, TextFieldViewMode mode) {
    if (m_right && m_right != v) m_right->deleteLater();
    m_right = v;
    m_rightMode = mode;
    if (v) v->setParent(this);
    layoutSideViews();
}

// Shows or hides the side views by mode and focus, then reserves their widths as text margins. A
// 30-pixel left view set to WhileEditing gives a left margin of 30 with focus and 0 without.
void TextField::updateSideViews() {
    auto shown = [this](TextFieldViewMode m) {
        switch (m) {
        case TextFieldViewMode::Never: return false;
        case TextFieldViewMode::Always: return true;
        case TextFieldViewMode::WhileEditing: return hasFocus();
        case TextFieldViewMode::UnlessEditing: return !hasFocus();
        }
        return true;
    };
    int left = 0, right = 0;
    // isVisibleTo(this) rather than isVisible(), which would be false until the field itself is on
    // screen and would leave the margin at 0.
    if (m_left) { m_left->setVisible(shown(m_leftMode)); if (m_left->isVisibleTo(this)) left = m_left->width(); }
    if (m_right) { m_right->setVisible(shown(m_rightMode)); if (m_right->isVisibleTo(this)) right = m_right->width(); }
    setTextMargins(left, 0, right, 0);
}

// Centres the views vertically and puts the right one against the right edge: a 24x24 view in a
// 200x40 field lands at (176, 8). Must run again whenever the field's size changes.
void TextField::layoutSideViews() {
    if (m_left) m_left->move(0, (height() - m_left->height()) / 2);
    if (m_right) m_right->move(width() - m_right->width(), (height() - m_right->height()) / 2);
    updateSideViews();
}

void TextField::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    layoutSideViews();
}

// True when the edit may go ahead; no delegate means yes. The delegate may delete the field while
// answering, in which case the result is false and callers must leave without touching members.
bool TextField::ask(int location, int length, const QString& replacement) {
    if (!m_delegate) return true;
    QPointer<TextField> guard(this);
    bool ok = m_delegate->shouldChangeCharactersInRange(*this, location, length, replacement);
    return guard && ok;
}

// An edit made from code that still asks the delegate. The range is clamped first: in "hello",
// location 7 and length 4 become 5 and 0, an append. Returns false when refused.
bool TextField::replaceRange(int location, int length, const QString& replacement) {
    const QString t = text();
    location = qBound(0, location, int(t.size()));
    length = qBound(0, length, int(t.size()) - location);
    if (!ask(location, length, replacement)) return false;
    setSelection(location, length);
    insert(replacement);
    return true;
}

void TextField::keyPressEvent(QKeyEvent* e) {
    if (isReturn(e)) {
        // The delegate may close and delete the field on Return, so QLineEdit gets the key only if
        // the field still exists.
        QPointer<TextField> guard(this);
        if (m_delegate) m_delegate->textFieldShouldReturn(*this);
        if (guard) QLineEdit::keyPressEvent(e);
        return;
    }
    if (!m_delegate || isReadOnly()) { QLineEdit::keyPressEvent(e); return; }
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
        // The history cannot be replayed on a copy: undo is offered to the delegate afterwards
        // and taken back when refused.
        const QString before = text();
        const int cursor = cursorPosition();
        QString after;
        Edit ed;
        {
            // Listeners must not see the provisional text: the undo runs, is recorded and is
            // rolled back before signals are let through again.
            const QSignalBlocker block(this);
            QLineEdit::keyPressEvent(e);
            if (text() == before) return;
            after = text();
            ed = rangeOfChange(before, after, cursor, 0, cursor, cursorPosition());
            setText(before);
            setCursorPosition(cursor);
        }
        if (ask(ed.location, ed.length, ed.replacement)) {
            setText(after);
            // setText doesn't emit textEdited, so it is sent by hand; EditingChanged depends on
            // it.
            emit textEdited(after);
        }
        return;
    }
    // The trial gets its own event, so accepting or ignoring it there leaves the original's state
    // alone.
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
    auto edit = tryOnLine(*this, [&copy](ScratchLine& s) { s.keyPressEvent(&copy); });
    // The key changes no text (cursor movement, copy, shortcuts), so there is nothing to ask.
    if (!edit) { QLineEdit::keyPressEvent(e); return; }
    // Accepted although refused, so that the key isn't passed on to the parent widget.
    if (!ask(edit->location, edit->length, edit->replacement)) { e->accept(); return; }
    QLineEdit::keyPressEvent(e);
}

void TextField::inputMethodEvent(QInputMethodEvent* e) {
    // An event that only updates the composition goes straight through: preedit text isn't part of
    // the field's text yet. The delegate is asked once something is committed or replaced.
    if (!m_delegate || isReadOnly() || (e->commitString().isEmpty() && e->replacementLength() == 0)) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent copy(e->preeditString(), e->attributes());
    copy.setCommitString(e->commitString(), e->replacementStart(), e->replacementLength());
    auto edit = tryOnLine(*this, [&copy](ScratchLine& s) { s.inputMethodEvent(&copy); });
    if (edit && !ask(edit->location, edit->length, edit->replacement)) {
        // Keep the composition but drop the committed text.
        QInputMethodEvent none(e->preeditString(), e->attributes());
        QLineEdit::inputMethodEvent(&none);
        return;
    }
    QLineEdit::inputMethodEvent(e);
}

// Opens Qt's standard menu with popup(), which returns at once, so the menu deletes itself on
// closing.
void TextField::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_delegate) {
        // Route the menu's edits through the delegate like typed ones.
        const std::pair<const char*, void (QLineEdit::*)()> guarded[] = {
            {"edit-cut", &QLineEdit::cut}, {"edit-paste", &QLineEdit::paste}, {"edit-delete", &QLineEdit::del}};
        for (QAction* a : menu->actions()) {
            for (auto& [name, slot] : guarded) {
                if (a->objectName() != QLatin1String(name)) continue;
                // Qt's own connection has to go, or the edit would also run without asking.
                disconnect(a, &QAction::triggered, nullptr, nullptr);
                // A plain local, because a lambda can't capture a structured binding before C++20.
                auto fn = slot;
                connect(a, &QAction::triggered, this, [this, fn] {
                    auto edit = tryOnLine(*this, [fn](ScratchLine& s) { (s.*fn)(); });
                    if (edit && !ask(edit->location, edit->length, edit->replacement)) return;
                    const QString before = text();
                    (this->*fn)();
                    if (text() != before) emit textEdited(text());
                });
            }
            // These would change the text without passing through keyPressEvent, where undo and
            // redo are put to the delegate.
            if (a->objectName() == QLatin1String("edit-undo") || a->objectName() == QLatin1String("edit-redo"))
                a->setEnabled(false);
        }
    }
    menu->popup(e->globalPos());
}

void TextField::focusInEvent(QFocusEvent* e) {
    // Asked before QLineEdit learns of the focus, so a refused field doesn't start editing.
    if (m_delegate && !m_delegate->textFieldShouldBeginEditing(*this)) {
        clearFocus();
        return;
    }
    QLineEdit::focusInEvent(e);
    // Views shown WhileEditing or UnlessEditing depend on hasFocus(), so they are refreshed here
    // and again when focus leaves.
    updateSideViews();
    m_targets.send(ControlEvent::EditingDidBegin, this);
    if (m_delegate) m_delegate->textFieldDidBeginEditing(*this);
}

void TextField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    updateSideViews();
    m_targets.send(ControlEvent::EditingDidEnd, this);
    if (m_delegate) m_delegate->textFieldDidEndEditing(*this);
}

// ---- TextView -------------------------------------------------------------------------------

TextView::TextView(QWidget* parent) : QPlainTextEdit(parent) {
    setFont(Font::system(15));
    setFrameShape(QFrame::NoFrame);
    setAcceptDrops(false);
    document()->setDocumentMargin(4);
    // Reports changes first to the delegate, then to the m_changed callback. The delegate may
    // delete the view, hence the guard before a member is read again.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_programmatic) return;
        QPointer<TextView> guard(this);
        if (m_delegate) m_delegate->textViewDidChange(*this);
        if (guard && m_changed) m_changed(this);
    });
}

// Replaces the text without asking or notifying the delegate. The flag is enough because
// textChanged is emitted inside setPlainText, before it is cleared.
void TextView::setText(const QString& t) {
    m_programmatic = true;
    setPlainText(t);
    m_programmatic = false;
}

void TextView::setPlaceholderColor(const QColor& c) {
    QPalette pal = palette();
    pal.setColor(QPalette::PlaceholderText, c);
    setPalette(pal);
}

void TextView::setTextColor(const QColor& c) {
    QPalette pal = palette();
    pal.setColor(QPalette::Text, c);
    setPalette(pal);
}

void TextView::setBackgroundColor(const QColor& c) {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, c);
    setPalette(pal);
    // A fully transparent colour switches the viewport's filling off, so what lies behind shows
    // through.
    viewport()->setAutoFillBackground(c.alpha() > 0);
}

void TextView::setTextContainerInset(const EdgeInsets& e) {
    // Viewport margins are whole pixels, so fractions are cut off: 7.8 becomes 7.
    setViewportMargins(int(e.left), int(e.top), int(e.right), int(e.bottom));
}

// As in TextField: no delegate means yes, and the answer is false if the delegate deleted the
// view.
bool TextView::ask(int location, int length, const QString& replacement) {
    if (!m_delegate) return true;
    QPointer<TextView> guard(this);
    bool ok = m_delegate->shouldChangeTextInRange(*this, location, length, replacement);
    return guard && ok;
}

bool TextView::replaceRange(int location, int length, const QString& replacement) {
    const int size = int(toPlainText().size());
    location = qBound(0, location, size);
    length = qBound(0, length, size - location);
    if (!ask(location, length, replacement)) return false;
    // A separate cursor on the document does the edit, so the range needn't be selected in the
    // view. insertText replaces what the cursor spans, and the resulting textChanged reaches the
    // delegate, unlike with setText.
    QTextCursor c(document());
    c.setPosition(location);
    c.setPosition(location + length, QTextCursor::KeepAnchor);
    c.insertText(replacement);
    return true;
}

void TextView::keyPressEvent(QKeyEvent* e) {
    if (!m_delegate || isReadOnly()) { QPlainTextEdit::keyPressEvent(e); return; }
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
        const QString before = toPlainText();
        const int cursor = textCursor().position();
        QPlainTextEdit::keyPressEvent(e);
        if (toPlainText() == before) return;
        Edit ed = rangeOfChange(before, toPlainText(), cursor, 0, cursor, textCursor().position());
        if (!ask(ed.location, ed.length, ed.replacement)) {
            // A refused undo is reversed by a redo and the other way round, which keeps the
            // history usable.
            if (e->matches(QKeySequence::Undo)) redo(); else undo();
        }
        return;
    }
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
    // Return needs no special case here: on the copy it inserts a line break, so the delegate sees
    // a "\n" replacement.
    auto edit = tryOnText(*this, [&copy](ScratchText& s) { s.keyPressEvent(&copy); });
    if (!edit) { QPlainTextEdit::keyPressEvent(e); return; }
    if (!ask(edit->location, edit->length, edit->replacement)) { e->accept(); return; }
    // A paste shortcut leads from the base handler into insertFromMimeData, which would put the
    // same edit to the delegate a second time.
    m_approved = true;
    QPlainTextEdit::keyPressEvent(e);
    m_approved = false;
}

void TextView::inputMethodEvent(QInputMethodEvent* e) {
    if (!m_delegate || isReadOnly() || (e->commitString().isEmpty() && e->replacementLength() == 0)) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent copy(e->preeditString(), e->attributes());
    copy.setCommitString(e->commitString(), e->replacementStart(), e->replacementLength());
    auto edit = tryOnText(*this, [&copy](ScratchText& s) { s.inputMethodEvent(&copy); });
    if (edit && !ask(edit->location, edit->length, edit->replacement)) {
        // The refused commit is left out, but the composition still reaches the widget so the
        // input method stays in step.
        QInputMethodEvent none(e->preeditString(), e->attributes());
        QPlainTextEdit::inputMethodEvent(&none);
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

// Catches pastes that don't come through keyPressEvent, such as the context menu's. The range is
// the current selection, or length 0 at the cursor when there is none.
void TextView::insertFromMimeData(const QMimeData* source) {
    if (m_delegate && source && !isReadOnly() && !m_approved) {
        QTextCursor c = textCursor();
        if (!ask(c.selectionStart(), c.selectionEnd() - c.selectionStart(), source->text())) return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void TextView::focusInEvent(QFocusEvent* e) {
    // A read-only view takes focus without asking, yet the begin and end notices are still sent
    // for it.
    if (m_delegate && !isReadOnly() && !m_delegate->textViewShouldBeginEditing(*this)) {
        clearFocus();
        return;
    }
    QPlainTextEdit::focusInEvent(e);
    if (m_delegate) m_delegate->textViewDidBeginEditing(*this);
}

void TextView::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    if (m_delegate) m_delegate->textViewDidEndEditing(*this);
}

} // namespace platform
