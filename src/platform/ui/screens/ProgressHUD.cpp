/*
 * Shows one shared indicator over the key window: a spinner, progress ring, tick, cross or info
 * sign on a rounded card, with optional words. The show calls funnel into present(), which fetches
 * the widget from hud(), fills it in and fades it in if it was not up. Success, error and info
 * then start a timer that ends in dismiss(), while status and progress stay until dismissed. Look
 * and timing live in one settings object, read at layout and paint time. A generation counter on
 * the widget lets delayed callbacks see that a newer show or dismissal has overtaken them.
 */
#include "platform/ui/screens/ProgressHUD.h"

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/Window.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

namespace platform {

namespace {

struct Settings {
    double minimumDismiss = 1.5;
    double maximumDismiss = 5.0;
    ProgressHUD::MaskType mask = ProgressHUD::MaskType::None;
    QColor background = QColor(0, 0, 0, 204);
    QColor foreground = Qt::white;
    QFont font;
    bool fontSet = false;
};
// Built on the first call, not at program load, and shared by the widget and the static setters.
Settings& settings() {
    static Settings s;
    return s;
}

constexpr int kHudLevel = 100;

class HudWidget : public QWidget {
public:
    HudWidget() {
        setObjectName(QStringLiteral("progressHUD"));
        m_text = new QLabel(this);
        m_text->setObjectName(QStringLiteral("hudText"));
        m_text->setAlignment(Qt::AlignCenter);
        m_text->setWordWrap(true);
        m_spin.setInterval(50);
        QObject::connect(&m_spin, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update(m_card);
        });
        m_dismissTimer.setSingleShot(true);
    }

    ProgressHUD::Kind kind = ProgressHUD::Kind::None;
    double progress = 0;
    bool shown = false;       // shown and not being dismissed
    // Raised by each present() and each dismissal that takes effect. A callback keeps the value it
    // started with and touches the widget only while the two still match.
    int generation = 0;
    QLabel* m_text;
    QTimer m_spin;
    QTimer m_dismissTimer;
    QRect m_card;
    // The text and font that m_textW and m_textH were worked out for; relayout() measures again
    // when either differs.
    QString m_measuredText;
    QFont m_measuredFont;
    int m_textW = 0, m_textH = 0;
    int m_angle = 0;
    QPointer<QAbstractAnimation> m_fade;

    // Brings the label, mouse handling and spin timer in line with the settings and `kind`, so
    // `kind` and the text must be set before the call.
    void apply() {
        const Settings& s = settings();
        QFont f = s.fontSet ? s.font : QApplication::font();
        if (!s.fontSet)
            f.setPixelSize(15);
        m_text->setFont(f);
        QPalette pal = m_text->palette();
        pal.setColor(QPalette::WindowText, s.foreground);
        m_text->setPalette(pal);
        const bool blocks = s.mask != ProgressHUD::MaskType::None;
        // Without a mask, clicks pass through to the screen below; with any mask the widget takes
        // them itself.
        setAttribute(Qt::WA_TransparentForMouseEvents, !blocks);
        if (kind == ProgressHUD::Kind::Status)
            m_spin.start();
        else
            m_spin.stop();
        relayout();
        update();
    }
    void relayout() {
        const bool hasText = !m_text->text().isEmpty();
        // The text's box is worked out once for a text and font: the indicator is laid out again
        // at every showing and resize, mostly with the same words.
        if (hasText && (m_measuredText != m_text->text() || m_measuredFont != m_text->font())) {
            m_measuredText = m_text->text();
            m_measuredFont = m_text->font();
            // The text's box is held between 60 and 200 points; longer words wrap and add height
            // instead. Text 300 wide gets 200 and so a card of 232, while text 40 wide gets 60 and
            // the card stays at its least width of 100.
            m_textW = std::min(200, std::max(60, m_text->fontMetrics().horizontalAdvance(m_measuredText) + 4));
            m_textH = m_text->heightForWidth(m_textW);
        }
        const int textW = hasText ? m_textW : 0;
        const int textH = hasText ? m_textH : 0;
        const int cw = std::max(100, textW + 32);
        // 24 above the 28-point sign and 20 below the content, plus a 12-point gap and the text's
        // height if there are words: 72 without text, 102 with text 18 high.
        const int ch = 24 + 28 + (hasText ? 12 + std::max(textH, 0) : 0) + 20;
        m_card = QRect((width() - cw) / 2, (height() - ch) / 2, cw, ch);
        m_text->setGeometry(m_card.x() + (cw - textW) / 2, m_card.y() + 24 + 28 + 12, textW, std::max(textH, 0));
        m_text->setVisible(hasText);
    }

protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Settings& s = settings();
        if (s.mask == ProgressHUD::MaskType::Black)
            p.fillRect(rect(), QColor(0, 0, 0, 128));
        p.setPen(Qt::NoPen);
        p.setBrush(s.background);
        p.drawRoundedRect(m_card, 14, 14);
        const QPointF c(m_card.center().x() + 0.5, m_card.y() + 24 + 14);
        QPen pen(s.foreground, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QRectF ring(c.x() - 14, c.y() - 14, 28, 28);
        switch (kind) {
        case ProgressHUD::Kind::Status:
            // Qt counts arc angles in sixteenths of a degree, counterclockwise, so the negated
            // angle turns the 270-degree arc clockwise. At 30 degrees every 50 ms a full turn
            // takes 600 ms.
            p.drawArc(ring, -m_angle * 16, 270 * 16);
            break;
        case ProgressHUD::Kind::Progress: {
            QColor faint = s.foreground;
            faint.setAlpha(60);
            p.setPen(QPen(faint, 2.5));
            p.drawEllipse(ring);
            p.setPen(pen);
            // Starts at twelve o'clock and runs clockwise because the span is negative: 0.25 gives
            // -1440, a quarter turn. Values outside 0 to 1 are drawn as an empty or full ring.
            p.drawArc(ring, 90 * 16, -int(360 * 16 * std::clamp(progress, 0.0, 1.0)));
            break;
        }
        case ProgressHUD::Kind::Success: {
            QPainterPath path;
            path.moveTo(c + QPointF(-11, 0));
            path.lineTo(c + QPointF(-3, 8));
            path.lineTo(c + QPointF(12, -9));
            p.drawPath(path);
            break;
        }
        case ProgressHUD::Kind::Error:
            p.drawLine(c + QPointF(-10, -10), c + QPointF(10, 10));
            p.drawLine(c + QPointF(10, -10), c + QPointF(-10, 10));
            break;
        case ProgressHUD::Kind::Info:
            p.drawEllipse(ring);
            p.drawLine(c + QPointF(0, -2), c + QPointF(0, 8));
            p.drawPoint(c + QPointF(0, -7));
            break;
        case ProgressHUD::Kind::None:
            break;
        }
    }
};

QPointer<HudWidget> g_hud;

// Returns the shared widget, made on first use or again after it was destroyed, and moves it when
// the key window has changed. A key window must exist.
HudWidget* hud() {
    Window* win = Window::keyWindow();
    if (!g_hud) {
        g_hud = new HudWidget();
        QObject::connect(&g_hud->m_dismissTimer, &QTimer::timeout, g_hud, [] { ProgressHUD::dismiss(); });
    }
    if (g_hud->parentWidget() != win->widget())
        win->addOverlay(g_hud, kHudLevel, true);
    else
        win->raiseOverlays();
    return g_hud;
}

// Replaces whatever is showing. An indicator already up changes in place without fading again.
void present(ProgressHUD::Kind kind, const QString& text, double progress = 0) {
    HudWidget* h = hud();
    // Raised before the running fade is finished, so that the end callback of an older dismissal
    // no longer matches and cannot hide or clear the new content.
    ++h->generation;
    // A countdown left from an earlier message would otherwise cut this one short.
    h->m_dismissTimer.stop();
    if (h->m_fade)
        Animation::finishNow(h->m_fade);
    h->kind = kind;
    h->progress = progress;
    h->m_text->setText(text);
    h->apply();
    const bool wasShown = h->shown;
    h->shown = true;
    h->show();
    h->raise();
    if (!wasShown) {
        auto* effect = new QGraphicsOpacityEffect(h);
        effect->setOpacity(0);
        h->setGraphicsEffect(effect);
        QPointer<HudWidget> hp = h;
        h->m_fade = Animation::run(0.15, [hp](double p) {
            if (hp && hp->graphicsEffect())
                static_cast<QGraphicsOpacityEffect*>(hp->graphicsEffect())->setOpacity(p);
        }, [hp] {
            if (hp)
                hp->setGraphicsEffect(nullptr);
        }, h);
    }
    if (kind == ProgressHUD::Kind::Success || kind == ProgressHUD::Kind::Error || kind == ProgressHUD::Kind::Info)
        h->m_dismissTimer.start(int(ProgressHUD::displayDurationForString(text) * 1000));
}

} // namespace

void ProgressHUD::show() { present(Kind::Status, QString()); }
void ProgressHUD::show(const QString& status) { present(Kind::Status, status); }
void ProgressHUD::showProgress(double progress, const QString& status) { present(Kind::Progress, status, progress); }
void ProgressHUD::showSuccess(const QString& text) { present(Kind::Success, text); }
void ProgressHUD::showError(const QString& text) { present(Kind::Error, text); }
void ProgressHUD::showInfo(const QString& text) { present(Kind::Info, text); }

// Changes only the words: kind, generation and any running countdown stay, so a pending dismissal
// still takes place. Does nothing once a dismissal has begun.
void ProgressHUD::setStatus(const QString& status) {
    if (!g_hud || !g_hud->shown)
        return;
    g_hud->m_text->setText(status);
    g_hud->relayout();
    g_hud->update();
}

// Half a second plus 0.06 per character, kept within the limits: with the defaults 10 characters
// give 1.5 seconds (from 1.1), 50 give 3.5 and 100 give 5 (from 6.5). If the maximum is set below
// the minimum, the minimum wins.
double ProgressHUD::displayDurationForString(const QString& text) {
    const Settings& s = settings();
    const double d = std::max(double(text.size()) * 0.06 + 0.5, s.minimumDismiss);
    return std::min(d, std::max(s.maximumDismiss, s.minimumDismiss));
}

// Fades the indicator out, then hides it. With nothing up, or a fade-out already under way, the
// completion runs at once.
void ProgressHUD::dismiss(std::function<void()> completion) {
    if (!g_hud || !g_hud->shown) {
        if (completion)
            completion();
        return;
    }
    HudWidget* h = g_hud;
    h->shown = false;
    h->m_dismissTimer.stop();
    h->m_spin.stop();
    const int gen = ++h->generation;
    // A fade-in still running is ended before the new effect is set, since its end callback
    // removes whatever effect the widget has.
    if (h->m_fade)
        Animation::finishNow(h->m_fade);
    auto* effect = new QGraphicsOpacityEffect(h);
    effect->setOpacity(1);
    h->setGraphicsEffect(effect);
    QPointer<HudWidget> hp = h;
    h->m_fade = Animation::run(0.15, [hp](double p) {
        if (hp && hp->graphicsEffect())
            static_cast<QGraphicsOpacityEffect*>(hp->graphicsEffect())->setOpacity(1 - p);
    }, [hp, gen, completion] {
        // Kind and text are cleared only here, so that they stay visible while fading. If a newer
        // show has taken over, the widget is left alone but the completion still runs.
        if (hp && hp->generation == gen) {
            hp->hide();
            hp->setGraphicsEffect(nullptr);
            hp->kind = Kind::None;
            hp->m_text->clear();
        }
        if (completion)
            completion();
    }, h);
}

// Takes over from the automatic countdown. The generation is noted, not raised: a show or
// dismissal during the wait makes the numbers differ, and then only the completion runs.
void ProgressHUD::dismissWithDelay(double seconds, std::function<void()> completion) {
    if (!g_hud || !g_hud->shown) {
        if (completion)
            completion();
        return;
    }
    const int gen = g_hud->generation;
    g_hud->m_dismissTimer.stop();
    QTimer::singleShot(int(std::max(0.0, seconds) * 1000), g_hud, [gen, completion] {
        if (g_hud && g_hud->generation == gen)
            ProgressHUD::dismiss(completion);
        else if (completion)
            completion();
    });
}

// False from the moment a dismissal starts, although the card is still fading; the text and kind
// getters follow it.
bool ProgressHUD::isVisible() { return g_hud && g_hud->shown; }
QString ProgressHUD::currentText() { return isVisible() ? g_hud->m_text->text() : QString(); }
ProgressHUD::Kind ProgressHUD::currentKind() { return isVisible() ? g_hud->kind : Kind::None; }

// Negative times count as zero. A countdown already running keeps its length, as the duration is
// worked out when it starts.
void ProgressHUD::setMinimumDismissTimeInterval(double seconds) { settings().minimumDismiss = std::max(0.0, seconds); }
double ProgressHUD::minimumDismissTimeInterval() { return settings().minimumDismiss; }
void ProgressHUD::setMaximumDismissTimeInterval(double seconds) { settings().maximumDismiss = std::max(0.0, seconds); }
void ProgressHUD::setDefaultMaskType(MaskType type) {
    settings().mask = type;
    if (g_hud)
        g_hud->apply();
}
ProgressHUD::MaskType ProgressHUD::defaultMaskType() { return settings().mask; }
// The card's colour is read while painting, so a repaint is enough; the foreground also goes into
// the label's palette and needs apply().
void ProgressHUD::setBackgroundColor(const QColor& color) {
    settings().background = color;
    if (g_hud)
        g_hud->update();
}
void ProgressHUD::setForegroundColor(const QColor& color) {
    settings().foreground = color;
    if (g_hud)
        g_hud->apply();
}
void ProgressHUD::setFont(const QFont& font) {
    settings().font = font;
    settings().fontSet = true;
    if (g_hud)
        g_hud->apply();
}

// Deleting the widget also clears the guarded pointer, so the next show builds a fresh one with
// default settings.
void ProgressHUD::resetForTests() {
    if (g_hud)
        delete g_hud.data();
    settings() = Settings();
}

} // namespace platform
