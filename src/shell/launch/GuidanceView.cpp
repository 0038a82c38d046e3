/*
 * Builds and runs the introduction carousel shown over the key window. setupScrollView lays out
 * six items in one wide strip, the four pages between two copies, and a timer calls turn, which
 * picks the next item and lets setItem slide the strip and update the dots. m_item is the shared
 * position: layoutAll and currentPage both derive from it. All three buttons leave through
 * skipAction, which stops the timer and schedules the deletion.
 */
#include "shell/launch/GuidanceView.h"

#include "core/session/KQUtilsUser.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/Window.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kGuideLevel = 10;

// One carousel item: the picture, a dark veil and the two white lines.
class GuidePage : public QWidget {
public:
    GuidePage(const QString& image, const QString& title, const QString& detail, QWidget* parent)
        : QWidget(parent), m_image(image) {
        m_title = new QLabel(title, this);
        m_title->setObjectName(QStringLiteral("guideTitle"));
        m_title->setAlignment(Qt::AlignCenter);
        m_title->setFont(ThemeFont::fontWithSize(23));
        m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        m_detail = new QLabel(detail, this);
        m_detail->setObjectName(QStringLiteral("guideDetail"));
        m_detail->setAlignment(Qt::AlignCenter);
        m_detail->setFont(ThemeFont::fontWithSize(15));
        m_detail->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    }
    // Places the two lines from the bottom edge, scaled by the width; the constructor leaves them
    // unplaced, so this must run after each size change. At 320 x 568 the title starts at 568 -
    // 105 - 32 = 431 and the detail at 568 - 80 - 21 = 467.
    void layout(int w, int h) {
        m_title->setGeometry(0, h - w * 105 / 320 - 32, w, 32);
        m_detail->setGeometry(0, h - w * 80 / 320 - 21, w, 21);
    }
protected:
    void paintEvent(QPaintEvent*) override {
        // The full-screen picture is read on first sight and drawn at the size shown: the pages
        // that are not shown yet cost nothing at start, and a drawing keeps no pixels of its own.
        QPainter p(this);
        // A picture that cannot be drawn is replaced by plain green, so the white text stays
        // readable.
        if (!m_image.draw(p, rect()))
            p.fillRect(rect(), kqtheme::appGreen());
        p.fillRect(rect(), QColor(0, 0, 0, 77));   // black at 0.3
    }
private:
    platform::CoveringImage m_image;
    QLabel* m_title;
    QLabel* m_detail;
};

class PageDots : public QWidget {
public:
    PageDots(int count, QWidget* parent) : QWidget(parent), m_count(count) {}
    void setCurrent(int i) { m_current = i; update(); }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int d = 7, gap = 9;
        const int total = m_count * d + (m_count - 1) * gap;
        // Centres the row: four dots take 4 * 7 + 3 * 9 = 55 pixels, so in a width of 100 they
        // start at x = 22, 38, 54 and 70.
        int x = (width() - total) / 2;
        for (int i = 0; i < m_count; ++i, x += d + gap) {
            p.setPen(Qt::NoPen);
            p.setBrush(i == m_current ? kqtheme::appGreen() : QColor(255, 255, 255, 102));
            p.drawEllipse(QRect(x, (height() - d) / 2, d, d));
        }
    }
private:
    int m_count;
    int m_current = 0;
};

QPushButton* makeButton(const QString& title, double fontSize, int radius, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setFont(ThemeFont::fontWithSize(fontSize));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: white; border: 1px solid white;"
                                    " border-radius: %1px; }").arg(radius));
    return b;
}

} // namespace

GuidanceView::GuidanceView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GuidanceView"));
    setGeometry(frame);
    // The pages cover the whole window; an opaque guide also spares painting the first tab's
    // screen underneath it (its text would pull in glyphs the guide never shows).
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kqtheme::appGreen());
    setPalette(pal);
    setAutoFillBackground(true);
    // Comes after setGeometry because the layout in it uses the final size. Qt holds back the
    // resize event of a widget not yet shown, so resizeEvent does not meet a null m_strip here.
    setupScrollView();
}

GuidanceView::~GuidanceView() = default;

// Returns nullptr when there is no key window, so callers must check before connecting to
// dismissed.
GuidanceView* GuidanceView::showInKeyWindow() {
    platform::Window* window = platform::Window::keyWindow();
    if (!window)
        return nullptr;
    auto* guide = new GuidanceView(QRect(QPoint(0, 0), window->size()));
    window->addOverlay(guide, kGuideLevel, true);
    guide->show();
    return guide;
}

void GuidanceView::setupScrollView() {
    // The three lists run in parallel, one entry per page, and are read with the same index below;
    // a page must be added to or removed from all of them.
    const QStringList images{QStringLiteral("guide_1"), QStringLiteral("guide_2"), QStringLiteral("guide_3"),
                             QStringLiteral("guide_4")};
    const QStringList titles{QStringLiteral("专属私人医生"), QStringLiteral("告别儿童哮喘"), QStringLiteral("万千家庭的选择"),
                             QStringLiteral("权威专家力荐")};
    const QStringList details{QStringLiteral("真实线下权威呼吸医生为您1对1跟踪服务"),
                              QStringLiteral("减少用药 控制率达100% 发病率降低80%"),
                              QStringLiteral("高效控病 100000+患者为我代言"),
                              QStringLiteral("全球哮喘防治创议(GINA)主席倾力推荐")};
    // For the endless turning: a copy of the last page first, then the pages, then a copy of the first.
    m_images = QStringList{images.last()} + images + QStringList{images.first()};
    m_titles = QStringList{titles.last()} + titles + QStringList{titles.first()};
    m_detailTitles = QStringList{details.last()} + details + QStringList{details.first()};

    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("guideCarousel"));
    for (int i = 0; i < m_images.size(); ++i) {
        auto* page = new GuidePage(m_images.at(i), m_titles.at(i), m_detailTitles.at(i), m_strip);
        // Numbers the real pages 0 to 3; the leading copy gets -1 and the trailing one 4.
        page->setProperty("tag", i - 1);
        m_items.append(page);
    }
    // The count must match the number of pages above and the modulus in currentPage.
    m_dots = new PageDots(4, this);
    m_dots->setObjectName(QStringLiteral("guidePageControl"));

    m_register = makeButton(QStringLiteral("注册"), 15, 4, this);
    m_register->setObjectName(QStringLiteral("guideRegister"));
    m_login = makeButton(QStringLiteral("登录"), 15, 4, this);
    m_login->setObjectName(QStringLiteral("guideLogin"));
    // Radius 11 is half the 22-pixel height given in layoutAll, which makes the ends fully round;
    // change the two together.
    m_visitor = makeButton(QStringLiteral("访客进入"), 11, 11, this);
    m_visitor->setObjectName(QStringLiteral("guideVisitor"));
    connect(m_register, &QPushButton::clicked, this, [this] { registAction(); });
    connect(m_login, &QPushButton::clicked, this, [this] { loginAction(); });
    connect(m_visitor, &QPushButton::clicked, this, [this] { skipAction(); });

    m_timer = new QTimer(this);
    m_timer->setInterval(kTurnIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] { turn(); });
    m_timer->start();
    layoutAll();
    setItem(1);
}

void GuidanceView::layoutAll() {
    const int w = width(), h = height();
    // The offset is taken from m_item, so a resize keeps the same page in view instead of stopping
    // between two.
    m_strip->setGeometry(-m_item * w, 0, w * int(m_items.size()), h);
    for (int i = 0; i < m_items.size(); ++i) {
        m_items.at(i)->setGeometry(i * w, 0, w, h);
        static_cast<GuidePage*>(m_items.at(i))->layout(w, h);
    }
    m_dots->setGeometry((w - 100) / 2, h - w * 74 / 375, 100, 10);
    // Multiplying before dividing matters in integers, as 140 / 320 alone would be 0. At a width
    // of 375 this gives bw = 164, bh = 41 and margin = 16, so the right button starts at 375 - 16
    // - 164 = 195.
    const int bw = w * 140 / 320, bh = w * 35 / 320, margin = w * 14 / 320;
    m_register->setGeometry(margin, h - margin - bh, bw, bh);
    m_login->setGeometry(w - margin - bw, h - margin - bh, bw, bh);
    m_visitor->setGeometry(w - 14 - 70, 16, 70, 22);
    // Keeps the strip beneath the dots and buttons, which it would otherwise cover and block from
    // clicks.
    m_strip->lower();
}

void GuidanceView::resizeEvent(QResizeEvent*) {
    layoutAll();
}

void GuidanceView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::white);
}

// Adds 3 rather than subtracting 1 because the remainder of a negative number is negative in C++:
// item 0 would give -1 instead of 3.
int GuidanceView::currentPage() const {
    return (m_item + 3) % 4;   // item 1 -> page 0, item 5 (copy of the first) -> 0, item 0 -> 3
}

void GuidanceView::setItem(int item) {
    m_item = item;
    m_strip->move(-m_item * width(), 0);
    // The cast holds because setupScrollView creates m_dots as a PageDots, a type the header
    // cannot name.
    static_cast<PageDots*>(m_dots)->setCurrent(currentPage());
}

void GuidanceView::turn() {
    // Moving onto the copy of the first page jumps back to the real first page, which looks the same.
    int next = m_item + 1;
    // With six items the limit is 5, so item 4 is followed by 1.
    if (next >= int(m_items.size()) - 1)
        next = 1;
    setItem(next);
}

// The guide leaves the window before the next screen is asked for, so it does not stay on top of
// it.
void GuidanceView::registAction() {
    skipAction();
    KQUtils::showRegisteViewController();
}

void GuidanceView::loginAction() {
    skipAction();
    KQUtils::showLoginViewController();
}

// Runs inside a button's clicked signal, so the guide, which owns that button, may only be deleted
// later, from the event loop. Receivers of dismissed are called while the guide is still in place
// and must not delete it themselves, because the lines after the signal still use it.
void GuidanceView::skipAction() {
    m_timer->stop();
    emit dismissed();
    hide();
    setParent(nullptr);
    deleteLater();
}
