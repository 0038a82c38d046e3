#pragma once
#include <optional>
// A one-line text field whose delegate sees every edit before it happens (as the range of the
// current text that would be replaced and the replacement text) and can refuse it.
#include "platform/ui/views/View.h"
#include <QLineEdit>
#include <QPlainTextEdit>

namespace platform {

class TextField;
class TextView;

enum class KeyboardType { Default, NumberPad, DecimalPad, PhonePad, EmailAddress, URL, ASCIICapable };
enum class ReturnKeyType { Default, Done, Next, Go, Search, Send, Join };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual void textFieldDidEndEditing(TextField&) {}
    // location/length: the range of the current text (in UTF-16 units) to be replaced.
    virtual bool shouldChangeCharactersInRange(TextField&, int location, int length, const QString& replacement) {
        Q_UNUSED(location); Q_UNUSED(length); Q_UNUSED(replacement);
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);

    void setDelegate(TextFieldDelegate* d) { m_delegate = d; }
    TextFieldDelegate* delegate() const { return m_delegate; }

    void setPlaceholder(const QString& text) { setPlaceholderText(text); }
    QString placeholder() const { return placeholderText(); }
    void setPlaceholderColor(const QColor& c);
    void setTextColor(const QColor& c);
    void setTextAlignment(Qt::Alignment a) { setAlignment(a | Qt::AlignVCenter); }
    void setSecureTextEntry(bool on) { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }
    bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
    void setKeyboardType(KeyboardType t);
    KeyboardType keyboardType() const { return m_keyboard; }
    void setReturnKeyType(ReturnKeyType t) { m_returnKey = t; }
    ReturnKeyType returnKeyType() const { return m_returnKey; }
    void setClearButtonMode(TextFieldViewMode m);
    TextFieldViewMode clearButtonMode() const { return m_clearMode; }
    // Side views sit inside the field's frame; the text keeps clear of them.
    void setLeftView(QWidget* v, TextFieldViewMode mode = TextFieldViewMode::Always);
    QWidget* leftView() const { return m_left; }
    void setRightView(QWidget* v, TextFieldViewMode mode = TextFieldViewMode::Always);
    QWidget* rightView() const { return m_right; }
    void setBorderStyleNone(bool none);   // default: no border, like the phone's plain field
    // The field's own fill, drawn under its text (a clear colour: none, the views behind show
    // through), with rounded corners when `setCornerRadius` gave a radius.
    void setBackgroundColor(const QColor& c);
    void setCornerRadius(double r);
    double cornerRadius() const { return m_cornerRadius; }
    void setFrame(const QRectF& r) { View::setFrame(this, r); }
    bool isEditing() const { return hasFocus(); }
    bool becomeFirstResponder() { setFocus(Qt::OtherFocusReason); return hasFocus(); }
    void resignFirstResponder() { clearFocus(); }

    // Handlers: text changed by the user (after an accepted edit), return pressed.
    void addTarget(ControlEvent event, std::function<void(TextField*)> handler) { m_targets.add(event, std::move(handler)); }
    void setTextChangedHandler(std::function<void(TextField*)> h) { m_targets.add(ControlEvent::EditingChanged, std::move(h)); }

    // Replaces the range through the delegate, as a user edit would (used by paste, cut, undo).
    bool replaceRange(int location, int length, const QString& replacement);

    QVariant inputMethodQuery(Qt::InputMethodQuery q) const override;

protected:
    void keyPressEvent(QKeyEvent*) override;
    void inputMethodEvent(QInputMethodEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    bool ask(int location, int length, const QString& replacement);
    void layoutSideViews();
    void updateSideViews();

    TextFieldDelegate* m_delegate = nullptr;
    KeyboardType m_keyboard = KeyboardType::Default;
    ReturnKeyType m_returnKey = ReturnKeyType::Default;
    TextFieldViewMode m_clearMode = TextFieldViewMode::Never;
    QWidget* m_left = nullptr;
    QWidget* m_right = nullptr;
    TextFieldViewMode m_leftMode = TextFieldViewMode::Always, m_rightMode = TextFieldViewMode::Always;
    ControlTargets<TextField> m_targets;
    std::optional<QColor> m_fill;   // set by setBackgroundColor: painted here, not by the style
    double m_cornerRadius = 0;
};

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool shouldChangeTextInRange(TextView&, int location, int length, const QString& replacement) {
        Q_UNUSED(location); Q_UNUSED(length); Q_UNUSED(replacement);
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
};

// A multi-line text editor with a placeholder and a delegate that can refuse edits.
class TextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);
    void setDelegate(TextViewDelegate* d) { m_delegate = d; }
    TextViewDelegate* delegate() const { return m_delegate; }
    QString text() const { return toPlainText(); }
    void setText(const QString& t);
    void setPlaceholder(const QString& t) { setPlaceholderText(t); }
    QString placeholder() const { return placeholderText(); }
    void setPlaceholderColor(const QColor& c);
    void setTextColor(const QColor& c);
    void setEditable(bool on) { setReadOnly(!on); }
    bool isEditable() const { return !isReadOnly(); }
    void setBackgroundColor(const QColor& c);
    void setFrame(const QRectF& r) { View::setFrame(this, r); }
    void setTextContainerInset(const EdgeInsets& e);
    void setReturnKeyType(ReturnKeyType t) { m_returnKey = t; }
    ReturnKeyType returnKeyType() const { return m_returnKey; }
    void setTextChangedHandler(std::function<void(TextView*)> h) { m_changed = std::move(h); }
    bool replaceRange(int location, int length, const QString& replacement);
    bool becomeFirstResponder() { setFocus(Qt::OtherFocusReason); return hasFocus(); }
    void resignFirstResponder() { clearFocus(); }

protected:
    void keyPressEvent(QKeyEvent*) override;
    void inputMethodEvent(QInputMethodEvent*) override;
    void insertFromMimeData(const QMimeData*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    bool ask(int location, int length, const QString& replacement);
    TextViewDelegate* m_delegate = nullptr;
    ReturnKeyType m_returnKey = ReturnKeyType::Default;
    std::function<void(TextView*)> m_changed;
    bool m_programmatic = false;
    bool m_approved = false;
};

} // namespace platform
