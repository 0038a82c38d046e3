/*
 * Builds the keypad from child buttons and turns their taps into delegate calls. The constructor
 * derives all sizes from the screen width, creates ten digit keys and a delete key, and lays the
 * grid lines over them. A digit is reported on a completed click, while delete is reported as soon
 * as it is pressed and then repeats on a timer until the touch ends. With no delegate set, the
 * reports are dropped.
 */
#include "ui/pickers/NumericKeyboard.h"
#include "ui/util/KQViewHelpers.h"


#include <QMouseEvent>
#include <QPainter>

#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

namespace {

// One key: a plain white face that turns grey while pressed, with a centred text or an image.
class KeypadKey : public QAbstractButton {
public:
    KeypadKey(QWidget* parent, QString text, QRectF textRect, QPixmap normal, QPixmap highlighted)
        : QAbstractButton(parent), text_(std::move(text)), textRect_(textRect),
          normal_(std::move(normal)), highlighted_(std::move(highlighted)) {
        // Keys take no focus, so tapping one leaves it with the field being edited.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool down = isDown();
        // A pressed key without a highlighted image keeps its normal one; the flat fill is used
        // only when the chosen image is null.
        const QPixmap& img = down && !highlighted_.isNull() ? highlighted_ : normal_;
        if (!img.isNull()) {
            p.drawPixmap(rect(), img);
        } else {
            p.fillRect(rect(), down ? kqtheme::rgb(209, 214, 218) : QColor(Qt::white));
        }
        if (!text_.isEmpty()) {
            p.setFont(ThemeFont::systemFontOfSize(26));
            p.setPen(Qt::black);
            p.drawText(textRect_, Qt::AlignCenter, text_);
        }
    }

private:
    QString text_;
    QRectF textRect_;
    QPixmap normal_, highlighted_;
};

// The delete key reports touch-down and the end of the touch (inside, outside or cancelled).
class DeleteKey : public KeypadKey {
public:
    using KeypadKey::KeypadKey;
    std::function<void()> onDown, onUp;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        KeypadKey::mousePressEvent(e);
        // The base class handles the press first, so the button state is up to date when the
        // callback runs. Other mouse buttons are ignored.
        if (e->button() == Qt::LeftButton && onDown)
            onDown();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        KeypadKey::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && onUp)
            onUp();
    }
    // Hiding ends the touch as well, otherwise a key hidden while held could go on repeating. It
    // also fires when nothing was pressed, where stopping an idle timer does nothing.
    void hideEvent(QHideEvent* e) override {   // a cancelled touch
        KeypadKey::hideEvent(e);
        if (onUp)
            onUp();
    }
};

// The grid lines lie over the keys and let every touch through.
class KeypadLines : public QWidget {
public:
    KeypadLines(QWidget* parent, double width, double keyHeight) : QWidget(parent), w_(width), k_(keyHeight) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, qCeil(width), qCeil(4 * keyHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor line = kqtheme::rgb(140, 140, 140);
        const double h = 4 * k_, t = 0.7;
        // Lines are centred on the key boundaries, half of the 0.7 thickness on either side.
        for (int i = 1; i <= 2; ++i)
            p.fillRect(QRectF(i * w_ / 3.0 - t / 2, 0, t, h), line);
        for (int i = 1; i <= 3; ++i)
            p.fillRect(QRectF(0, i * k_ - t / 2, w_, t), line);
    }

private:
    double w_, k_;
};

} // namespace

NumericKeyboard::NumericKeyboard(const QRectF&, QWidget* parent) : QWidget(parent) {
    width_ = kqtheme::screenWidth();
    // Keeps the key height in proportion to the width: 320 wide gives 50, 400 wide gives 62.5.
    keyHeight_ = static_cast<float>(width_ * 50.0 / 320.0);
    resize(qRound(width_), qRound(4 * keyHeight_));
    setAttribute(Qt::WA_StyledBackground, false);

    const double kw = width_ / 3.0, k = keyHeight_;
    // Single-shot, because the first delay differs from the later ones; repeatDelete() re-arms it
    // after each repeat.
    repeatTimer_.setSingleShot(true);
    connect(&repeatTimer_, &QTimer::timeout, this, [this] { repeatDelete(); });

    for (int tag = 1; tag <= 12; ++tag) {
        if (tag == 10)
            continue;   // the lower-left place stays empty
        const int row = (tag - 1) / 3, column = (tag - 1) % 3;
        // Both edges are rounded and the size is their difference, so neighbouring keys meet
        // without gap or overlap. At width 320 the column edges are 0, 107, 213 and 320, giving
        // widths of 107, 106 and 107.
        const QRect frame(qRound(column * kw), qRound(row * k), qRound((column + 1) * kw) - qRound(column * kw),
                          qRound((row + 1) * k) - qRound(row * k));
        QAbstractButton* key = nullptr;
        if (tag == 12) {
            auto* del = new DeleteKey(this, QString(), QRectF(), kqtheme::imageNamed("keyboard_delete_normal"),
                                      kqtheme::imageNamed("keyboard_delete_select"));
            del->onDown = [this] { deleteDown(); };
            del->onUp = [this] { deleteUp(); };
            key = del;
        } else {
            const QString text = tag == 11 ? QStringLiteral("0") : QString::number(tag);
            const QRectF textRect = tag == 11 ? QRectF(0, 15, kw, 28) : QRectF(0, 0, kw, k);
            key = new KeypadKey(this, text, textRect, KQUtils::imageWithColor(Qt::white, frame.size()),
                                KQUtils::imageWithColor(kqtheme::rgb(209, 214, 218), frame.size()));
            connect(key, &QAbstractButton::clicked, this, [this, tag] { digitTapped(tag); });
        }
        key->setGeometry(frame);
        // Indexed by the tag itself, so slots 0 and 10 stay null.
        keys_[tag] = key;
    }
    (new KeypadLines(this, width_, keyHeight_))->raise();
}

NumericKeyboard::~NumericKeyboard() = default;

QAbstractButton* NumericKeyboard::keyWithTag(int tag) const {
    return tag >= 1 && tag <= 12 ? keys_[tag] : nullptr;
}

void NumericKeyboard::digitTapped(int tag) {
    if (delegate_)
        delegate_->numberKeyboardInput(tag == 11 ? 0 : tag, this);
}

// Deletes once at once, then waits for the longer first delay. A key held for 750 ms deletes at
// about 0, 500, 600 and 700 ms.
void NumericKeyboard::deleteDown() {
    repeatTimer_.stop();
    if (delegate_)
        delegate_->numberKeyboardBackspace(this);
    repeatTimer_.start(kFirstRepeatMs);
}

void NumericKeyboard::deleteUp() { repeatTimer_.stop(); }

void NumericKeyboard::repeatDelete() {
    if (delegate_)
        delegate_->numberKeyboardBackspace(this);
    // Re-armed only after the delegate returns, so a slow delegate stretches the interval instead
    // of piling up repeats.
    repeatTimer_.start(kNextRepeatMs);
}

// The white fill is what shows at the lower left, where there is no key.
void NumericKeyboard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
}
