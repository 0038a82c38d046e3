#pragma once
#include <QAbstractButton>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class NumericKeyboard;

// Told of each key. Both methods have empty defaults, so a delegate answers only what it overrides.
class NumericKeyboardDelegate {
public:
    virtual ~NumericKeyboardDelegate() = default;
    virtual void numberKeyboardInput(int number, NumericKeyboard* keyborad) { (void)number; (void)keyborad; }
    virtual void numberKeyboardBackspace(NumericKeyboard* keyboard) { (void)keyboard; }
};

// A digit keypad used as the input view of a text field: keys 1-9, 0 and delete in a 4 x 3 grid.
// It edits nothing itself; it reports digits and deletes to its delegate.
class NumericKeyboard : public QWidget {
    Q_OBJECT
public:
    // The rectangle is ignored: the keypad is as wide as the screen and 4 keys high.
    explicit NumericKeyboard(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~NumericKeyboard() override;

    void setDelegate(NumericKeyboardDelegate* delegate) { delegate_ = delegate; }   // not owned
    NumericKeyboardDelegate* delegate() const { return delegate_; }

    double keyHeight() const { return keyHeight_; }
    // The key of a tag 1..12 (tag 10 has no key and gives null).
    QAbstractButton* keyWithTag(int tag) const;
    // True while the delete key is held and a repeat is pending.
    bool isRepeatingDelete() const { return repeatTimer_.isActive(); }

    static constexpr int kFirstRepeatMs = 500;
    static constexpr int kNextRepeatMs = 100;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void digitTapped(int tag);
    void deleteDown();
    void deleteUp();
    void repeatDelete();

    NumericKeyboardDelegate* delegate_ = nullptr;
    double keyHeight_ = 50;
    double width_ = 320;
    QAbstractButton* keys_[13] = {};
    QTimer repeatTimer_;
};
