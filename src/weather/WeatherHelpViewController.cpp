/*
 * Builds the overlay that explains the index bands, a header view for one weather record, and
 * applyBand(), which colours a level badge. The overlay is laid out in its constructor; show()
 * puts it on screen and fades the dimming in, and taps lead through touch() to dismiss(), which
 * fades it out and removes it. The header view stores a record in setWeather(), writes the labels
 * and then calls setFrames(), because positions depend on the measured texts. setTagListViews() is
 * a separate step that reads the stored record and moves some of the same labels.
 */
#include "weather/WeatherHelpViewController.h"

#include "core/util/KQValidation.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/views/Gestures.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "weather/WeatherCells.h"

#include <QMouseEvent>

namespace {
// Returns a reference, so callers both read and assign the one shared slot. As a QPointer it turns
// null by itself if the overlay is destroyed without being dismissed.
QPointer<WeatherHelpViewController>& currentOverlay() {
    static QPointer<WeatherHelpViewController> overlay;
    return overlay;
}
} // namespace

namespace weather {
// A null badge is allowed: the band is then just looked up and returned. A badge that is used
// again keeps its previous colours when the new level has no band.
std::optional<Band> applyBand(platform::Label* badge, const QString& kesiLevel) {
    const auto band = bandForLevel(kesiLevel);
    if (band && badge) {
        badge->setBackgroundColor(band->color);
        badge->setTextColor(platform::Color::whiteColor());
    }
    return band;
}
} // namespace weather

// ---- help overlay ---------------------------------------------------------------------------------

QStringList WeatherHelpViewController::bandTexts() {
    // The row count follows this list, so a further text adds a row. Row height is fixed at 71,
    // which a longer text has to fit.
    return {QStringLiteral("0~40：严重影响，呼吸道疾病高发，需特别注意。"),
            QStringLiteral("40~59：重度影响，天气因素会诱发呼吸道疾病，需注意。"),
            QStringLiteral("60~69：中度影响，天气因素会刺激呼吸道。"),
            QStringLiteral("70~79：轻度影响，天气因素会对呼吸道造成较小的损害。"),
            QStringLiteral("80~89：良好，天气较好，对呼吸道基本没有影响。"),
            QStringLiteral("90~100：优秀，天气非常好，对呼吸道没有影响。")};
}

WeatherHelpViewController::WeatherHelpViewController(QWidget* parent) : QWidget(parent), m_texts(bandTexts()) {
    setObjectName(QStringLiteral("weatherHelp"));
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    platform::View::setFrame(this, QRectF(0, 0, W, H));
    platform::View::setBackgroundColor(this, platform::Color::clear());

    auto* header = new QWidget;
    auto* image = new platform::ImageView(header);
    const QPixmap icon = kqtheme::imageNamed(QStringLiteral("weather_help_detail"));
    image->setImage(icon);
    // A missing image still takes up 20 by 20, so the layout holds: the title then starts at x =
    // 15 + 20 + 2 = 37 and the explanation at y = 63 + 20 + 10 = 93.
    const QSizeF iconSize = icon.isNull() ? QSizeF(20, 20) : QSizeF(icon.deviceIndependentSize());
    platform::View::setFrame(image, QRectF(QPointF(15, 63), iconSize));
    auto* title = new platform::Label(QStringLiteral("科思指数说明"), header);
    title->setFont(ThemeFont::ThemeFont15());
    title->setTextColor(platform::Color::whiteColor());
    title->setFrame(QRectF(15 + iconSize.width() + 2, 63, 120, iconSize.height()));
    const QString explanation = QStringLiteral(
        "科思呼吸指数体现了天气对呼吸道造成的影响，其计算参考了气温的高低，变化；空气中PM2.5，PM10，SO₂，CO，O₃和氮氧化物等污染源浓度；气压和湿度的数值。");
    m_explanation = new platform::Label(explanation, header);
    m_explanation->setObjectName(QStringLiteral("helpExplanation"));
    m_explanation->setFont(platform::Font::system(14));
    m_explanation->setTextColor(platform::Color::whiteColor());
    m_explanation->setNumberOfLines(0);
    const double textTop = 63 + iconSize.height() + 10;
    // Measured with the same font and width as the label; if they differed, the label could cut
    // the text or leave a gap. The header's height below depends on this result, so it is set
    // last.
    const double textHeight = KQUtils::sizeForText(explanation, W - 30, platform::Font::system(14)).height();
    m_explanation->setFrame(QRectF(15, textTop, W - 30, textHeight));
    platform::View::setFrame(header, QRectF(0, 0, W, textTop + textHeight + 10));

    m_table = new platform::TableView(platform::TableViewStyle::Plain, this);
    m_table->setObjectName(QStringLiteral("weatherHelpTable"));
    platform::View::setFrame(m_table, QRectF(0, 0, W, H));
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setTableHeaderView(header);
    // The gesture's closure may run after the overlay is gone, so it holds a guarded pointer
    // instead of a bare this.
    QPointer<WeatherHelpViewController> self(this);
    platform::addTapGesture(header, [self] { if (self) self->touch(); });
}

platform::TableViewCell* WeatherHelpViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    platform::TableViewCell* cell = table.dequeueReusableCell(QStringLiteral("cellIdentifier"));
    if (!cell) {
        // Styling and the divider at the row's top edge are added when a cell is created. A reused
        // cell already has them, and doing this again would stack dividers.
        cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("cellIdentifier"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(platform::Color::clear());
        cell->textLabel()->setTextColor(platform::Color::whiteColor());
        cell->textLabel()->setFont(ThemeFont::ThemeFont14());
        cell->textLabel()->setNumberOfLines(0);
        auto* line = new QWidget(cell->contentView());
        platform::View::setBackgroundColor(line, QColor(255, 255, 255, 128));
        platform::View::setFrame(line, QRectF(15, 0, kqtheme::screenWidth() - 30, 1));
    }
    // value() gives an empty text for a row outside the list instead of failing.
    cell->textLabel()->setText(m_texts.value(ip.row));
    return cell;
}

// Hides QWidget::show(), which is not virtual: a call through a QWidget pointer would make the
// widget visible without registering the overlay or fading it in.
void WeatherHelpViewController::show() {
    currentOverlay() = this;
    kqtheme::addOverlay(this, kqtheme::PopupLevel);
    QWidget::show();
    raise();
    QPointer<WeatherHelpViewController> self(this);
    platform::Animation::run(0.3, [self](double p) {
        // Black goes from clear to an alpha of 204, which is 80 percent of 255; at p = 0.5 it is
        // 102. dismiss() runs the same range backwards.
        if (self) platform::View::setBackgroundColor(self, QColor(0, 0, 0, int(204 * p)));
    }, {}, this);
}

void WeatherHelpViewController::dismiss() {
    // One tap may arrive by more than one route, such as a row selection and a mouse release. The
    // flag stops a second fade and a second removal. It is not reset, so an instance can be
    // dismissed once.
    if (m_dismissing) return;
    m_dismissing = true;
    QPointer<WeatherHelpViewController> self(this);
    platform::Animation::run(0.3, [self](double p) {
        if (self) platform::View::setBackgroundColor(self, QColor(0, 0, 0, int(204 * (1 - p))));
    }, [self] {
        if (!self) return;
        // Clears the slot only if it still holds this overlay; one opened during the fade keeps
        // its place there.
        if (currentOverlay() == self) currentOverlay() = nullptr;
        kqtheme::removeOverlay(self);
    }, this);
}

void WeatherHelpViewController::touch() { dismiss(); }

WeatherHelpViewController* WeatherHelpViewController::current() { return currentOverlay(); }

void WeatherHelpViewController::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    // Qt sends the release to the widget that took the press, even when the pointer has left it.
    // The check ignores a press dragged outside.
    if (rect().contains(e->position().toPoint())) touch();
}

// ---- header view ---------------------------------------------------------------------------------

WeatherHeaderView::WeatherHeaderView(const QRectF& frame, QWidget* parent) : QWidget(parent) {
    platform::View::setFrame(this, frame);
    platform::View::setBackgroundColor(this, QColor(0x26, 0xB1, 0x7D));
    const double W = kqtheme::screenWidth();
    auto* icon = new platform::ImageView(this);
    icon->setImage(kqtheme::imageNamed(QStringLiteral("weather_zhishu_home")));
    platform::View::setFrame(icon, QRectF(15, 12, 14, 14));
    auto* title = new platform::Label(QStringLiteral("科思指数"), this);
    title->setFont(ThemeFont::ThemeFont14());
    title->setTextColor(platform::Color::whiteColor());
    title->sizeToFit();
    title->move(34, 13);
    auto* next = new platform::ImageView(this);
    next->setImage(kqtheme::imageNamed(QStringLiteral("weather_city_next")));
    // QRect's right() is one less than the true edge, so the + 1 corrects that and the 2 is the
    // gap to the title.
    platform::View::setFrame(next, QRectF(title->geometry().right() + 1 + 2, 15, 8, 11));

    m_score = new platform::Label(QStringLiteral("0"), this);
    m_score->setFont(ThemeFont::fontWithSize(60));
    m_score->setTextColor(platform::Color::whiteColor());
    m_score->setTextAlignment(Qt::AlignCenter);
    const auto white14 = [this](const QString& text) {
        auto* l = new platform::Label(text, this);
        l->setFont(ThemeFont::ThemeFont14());
        l->setTextColor(platform::Color::whiteColor());
        return l;
    };
    m_city = white14(QStringLiteral("..."));
    m_weatherLabel = white14(QStringLiteral("..."));
    m_evaluate = white14(QStringLiteral("..."));
    m_evaluate->setTextAlignment(Qt::AlignCenter);
    auto* line = new QWidget(this);
    platform::View::setBackgroundColor(line, QColor(255, 255, 255, 153));
    platform::View::setFrame(line, QRectF(15, 96, W - 30, 1));
    m_advice = white14(QStringLiteral("..."));
    m_advice->setNumberOfLines(2);
    m_advice->setFrame(QRectF(15, 103, W - 30, 30));
    // Has to come after the labels above exist with their texts and fonts, since it measures them.
    setFrames();
}

// The score's width is that of "N-A", not of its present text, so the column beside it stays put
// when the score changes. With s = 100, a city text 40 wide and W = 375, the city starts at 125
// and the weather at 170 with a width of 201, ending 4 short of the screen edge.
void WeatherHeaderView::setFrames() {
    const double W = kqtheme::screenWidth();
    const double s = KQUtils::sizeForText(QStringLiteral("N-A"), W, m_score->font()).width();
    m_score->setFrame(QRectF(15, 30, s, 60));
    const QSizeF city = KQUtils::sizeForText(m_city->text(), W, m_city->font());
    m_city->setFrame(QRectF(s + 25, 40, city.width(), city.height()));
    const double cityRight = s + 25 + city.width();
    const QSizeF weather = KQUtils::sizeForText(m_weatherLabel->text(), W, m_weatherLabel->font());
    m_weatherLabel->setFrame(QRectF(cityRight + 5, 40, W - cityRight - 9, weather.height()));
    const QSizeF badge = KQUtils::sizeForText(m_evaluate->text(), W, m_evaluate->font());
    m_evaluate->setFrame(QRectF(s + 25, 40 + city.height() + 10, badge.width() + 8, badge.height() + 4));
}

// Texts come before setFrames(), which measures them. The tags are not rebuilt here, and
// setFrames() puts the city and badge back in their standard places, so an owner using tags calls
// setTagListViews() after this.
void WeatherHeaderView::setWeather(const WeatherModel& weather) {
    m_weather = weather;
    m_score->setText(weather.kesiIndex);
    m_city->setText(weather.cityName);
    m_evaluate->setText(QStringLiteral("呼吸指数: %1").arg(weather.kesiLevel));
    m_weatherLabel->setText(weather.weather);
    m_advice->setText(weather.tip);
    weather::applyBand(m_evaluate, weather.kesiLevel);
    setFrames();
}

// The new label becomes a child of m_tagListView, so that view has to be set; setTagListViews()
// checks this before calling.
platform::Label* WeatherHeaderView::createLabel(const QString& text) {
    auto* l = new platform::Label(text, m_tagListView);
    l->setTextAlignment(Qt::AlignCenter);
    l->setFont(ThemeFont::ThemeFont14());
    l->setTextColor(QColor(0x26, 0xB1, 0x7D));
    l->setBackgroundColor(QColor(255, 255, 255, 204));
    return l;
}

void WeatherHeaderView::setTagListViews() {
    if (!m_tagListView) return;
    // Removes the tags of the previous call so they don't pile up, also when the new record has
    // none. findChildren() returns its own list, so deleting during the loop is fine.
    for (QWidget* child : m_tagListView->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
    const QList<DiseaseDetailModel> prone = m_weather.proneDiseases();
    if (prone.isEmpty()) return;
    const double W = kqtheme::screenWidth();
    // A tag view that has no width yet falls back to the screen width as the measuring limit.
    const double limit = m_tagListView->width() > 0 ? m_tagListView->width() : W;
    platform::Label* first = createLabel(prone.first().sick);
    const double firstWidth = KQUtils::sizeForText(prone.first().sick, limit, first->font()).width() + 10;
    first->setFrame(QRectF(8, 0, firstWidth, 23));
    first->setObjectName(QStringLiteral("diseaseTag"));
    QPointer<WeatherHeaderView> self(this);
    platform::addTapGesture(first, [self] { if (self) self->diseaseAction(); });
    first->show();
    // c is the right end of the tags so far. A first text 40 wide gives a tag of 50 and c = 58; a
    // "..." 12 wide gives a tag of 22 at x = 66 and c = 88.
    double c = 8 + firstWidth;
    // Only the first disease is named; "..." stands for the others and has no tap action.
    if (prone.size() >= 2) {
        platform::Label* more = createLabel(QStringLiteral("..."));
        const double w = KQUtils::sizeForText(QStringLiteral("..."), limit, more->font()).width() + 10;
        more->setFrame(QRectF(c + 8, 0, w, 23));
        more->show();
        c += 8 + w;
    }
    const double diseaseWidth = m_diseaseLabel ? m_diseaseLabel->width() : 0;
    // Right-aligns the block by working back from the margin. With W = 375, c = 88, a margin of 10
    // and a disease label 60 wide, city and disease label start at 217. The tag strip then starts
    // at 277 and is 88 wide, exactly c.
    m_city->move(int(W - c - m_rightMargin - diseaseWidth), 48);
    m_evaluate->move(m_city->geometry().right() + 1 + 8, 46);
    const double cityBottom = m_city->geometry().bottom() + 1;
    if (m_diseaseLabel) m_diseaseLabel->move(int(W - c - m_rightMargin - diseaseWidth), int(cityBottom + 17));
    const double edge = m_diseaseLabel ? m_diseaseLabel->geometry().right() + 1 : W - c - m_rightMargin;
    platform::View::setFrame(m_tagListView, QRectF(edge, cityBottom + 12, W - m_rightMargin - edge, 23));
}

// Reads the record at tap time, so it follows the latest setWeather(). A first disease without an
// id opens nothing.
void WeatherHeaderView::diseaseAction() {
    const QList<DiseaseDetailModel> prone = m_weather.proneDiseases();
    if (prone.isEmpty() || prone.first().sickId.isEmpty()) return;
    weather::openDisease(this, prone.first().sickId, QString());
}
