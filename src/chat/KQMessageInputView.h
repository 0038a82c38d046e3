#pragma once
// The input bar under the chat list: a growing text view sent with the return key, a switch to a
// hold-to-talk button, and an add button that opens the media panel. Every user action goes to
// the chat screen through one block with an event code; the screen does the work.
#include "platform/ui/views/Button.h"
#include "platform/ui/views/TextField.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

enum KQInputViewEventState {
    KQInputViewEventStateSendText = 0,
    KQInputViewEventStateEndEditing = 1,
    KQInputViewEventStateBeginEditing = 2,
    KQInputViewEventStateRecordStart = 3,
    KQInputViewEventStateRecordFinish = 4,
    KQInputViewEventStateRecordDragExit = 5,
    KQInputViewEventStateRecordDragEnter = 6,
    KQInputViewEventStateRecordCancel = 7,
    KQInputViewEventStateVoiceMode = 8,
    KQInputViewEventStateKeyboardMode = 9,
    KQInputViewEventStateShowMedia = 10,
    KQInputViewEventStateHideMedia = 11,
};

// The text view of the bar: a placeholder drawn while empty, and a short text never stays
// scrolled.
class KQMessageTextView : public platform::TextView {
    Q_OBJECT
public:
    explicit KQMessageTextView(QWidget* parent = nullptr);
    void setPlaceHolder(const QString& text);
    QString placeHolder() const { return placeholder(); }
    void setPlaceHolderTextColor(const QColor& color);
    // The text without surrounding white space and line breaks is not empty.
    bool hasText() const;
    static QString trimString(const QString& text);
    // Height of the laid-out text, insets included (what the bar grows with).
    double contentHeight() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

// The hold-to-talk button: reports touch down, dragging out of and back into it, and lifting the
// finger inside, or outside / a cancelled touch.
class KQHoldToTalkButton : public platform::Button {
    Q_OBJECT
public:
    explicit KQHoldToTalkButton(QWidget* parent = nullptr);
    std::function<void()> onTouchDown, onTouchUpInside, onDragExit, onDragEnter, onCancel;
    bool isTouchInside() const { return m_inside; }
    // Ends a running touch as cancelled (the button hides or the window loses the pointer).
    void cancelTouch();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    bool m_tracking = false;
    bool m_inside = false;
};

class KQMessageInputView : public QWidget, private platform::TextViewDelegate {
    Q_OBJECT
public:
    static constexpr double kBarHeight = 50;
    static constexpr double kMaxBarHeight = 100;

    explicit KQMessageInputView(QWidget* parent = nullptr);
    ~KQMessageInputView() override;

    std::function<void(KQMessageInputView*, int)> inputViewEventStateChangedBlock;
    // Told after the bar changed its height (the screen lays out around it).
    std::function<void(double)> heightChangedHandler;

    KQMessageTextView* kqtextView() const { return m_textView; }
    KQHoldToTalkButton* pressRecordButton() const { return m_pressRecordButton; }
    platform::Button* recordButton() const { return m_recordButton; }
    platform::Button* addButton() const { return m_addButton; }
    int mediaState() const { return m_mediaState; }
    void setMediaState(int state) { m_mediaState = state; }
    double currentHeight() const { return m_currentHeight; }
    bool isVoiceMode() const;

    void showVoiceButton(bool voice);
    // The bar's height becomes max(h, 50); its bottom edge stays where it is.
    void heightChanged(double h);
    void textChanged();
    void quickNoteDidSelect(const QVariant& object);

    void recordButtonPressed();
    void addButtonPressed();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool shouldChangeTextInRange(platform::TextView&, int location, int length, const QString& replacement) override;
    void textViewDidBeginEditing(platform::TextView&) override;
    void textViewDidEndEditing(platform::TextView&) override;
    void textViewDidChange(platform::TextView&) override;
    void emitEvent(int event);
    void endTextEditing();
    void layoutContent();

    KQMessageTextView* m_textView = nullptr;
    KQHoldToTalkButton* m_pressRecordButton = nullptr;
    platform::Button* m_recordButton = nullptr;
    platform::Button* m_addButton = nullptr;
    int m_mediaState = 0;
    double m_currentHeight = kBarHeight;
    int m_heightChange = 0;   // the latest change of the bar's height; older ones stop
};
