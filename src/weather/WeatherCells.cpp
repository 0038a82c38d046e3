/*
 * Builds rows of the weather screen and opens the pages that their tags and tiles lead to. The
 * cells place their children by fixed frames computed from the screen width. The two cells with
 * lists delete their old children on each fill, create new ones, and take height 0 when there is
 * nothing to show. A tap goes from the tag or tile to openDisease or openWebPage, which look up
 * the navigation controller from the widget and do nothing without one.
 */
#include "weather/WeatherCells.h"

#include "core/endpoints/KQWebHost.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewOwners.h"
#include "core/route/DiscoverRoutes.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Gestures.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace {

const QColor kGreen(0x26, 0xB1, 0x7D);
const QColor kSeparator(0xF4, 0xF4, 0xF4);

platform::Label* makeLabel(QWidget* parent, const QFont& font, const QColor& color, const QString& text = {}) {
    auto* l = new platform::Label(parent);
    l->setFont(font);
    l->setTextColor(color);
    l->setText(text);
    return l;
}

QWidget* makeLine(QWidget* parent, const QRectF& frame, const QColor& color) {
    auto* line = new QWidget(parent);
    platform::View::setBackgroundColor(line, color);
    platform::View::setFrame(line, frame);
    return line;
}

} // namespace

namespace weather {

bool allowsScriptBridge(const QString& url) {
    const QUrl page(url), platformHost(KQWebHost::getMainUrl());
    // An address without a host, such as a relative path, is refused here, so that it cannot equal
    // an empty main host in the comparison below.
    if (!page.isValid() || page.host().isEmpty()) return false;
    const QString scheme = page.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) return false;
    // The hosts must be equal apart from case; a subdomain of the main host does not match.
    if (page.host().compare(platformHost.host(), Qt::CaseInsensitive) != 0) return false;
    // A main address with its own port (a test or in-house server) allows that port alone.
    return platformHost.port() == -1 || page.port(scheme == QStringLiteral("https") ? 443 : 80) == platformHost.port();
}

platform::ViewController* openWebPage(QWidget* from, const QString& url) {
    if (url.isEmpty()) return nullptr;
    platform::NavigationController* nav = KQUtils::navigationControllerForView(from);
    if (!nav) return nullptr;
    WebPageRoute page{url};
    // The permission is worked out from the very address that is opened and travels with the
    // route, so callers cannot set it themselves.
    page.allowsBridge = allowsScriptBridge(url);
    return route::open(nav, page);
}

platform::ViewController* openDisease(QWidget* from, const QString& sickId, const QString& title) {
    // The id is what finds the entry; the title alone opens nothing.
    if (sickId.isEmpty()) return nullptr;
    platform::NavigationController* nav = KQUtils::navigationControllerForView(from);
    if (!nav) return nullptr;
    return route::open(nav, DiseaseDetailRoute{sickId, title});
}

} // namespace weather

// ---- DiseaseButton ------------------------------------------------------------------------------

DiseaseButton::DiseaseButton(const DiseaseDetailModel& disease, bool veryEasy, QWidget* parent)
    : platform::Button(parent), m_disease(disease), m_veryEasy(veryEasy) {
    setTitle(disease.sick);
    setTitleFont(ThemeFont::ThemeFont14());
    setCornerRadius(5);
    if (veryEasy) {
        setTitleColor(platform::Color::whiteColor());
        setBackgroundColor(kGreen);
    } else {
        setTitleColor(kGreen);
        setBackgroundColor(platform::Color::whiteColor());
        setBorderWidth(1);
        setBorderColor(kGreen);
    }
    addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { diseaseAction(); });
}

void DiseaseButton::diseaseAction() {
    // The search for the navigation controller starts at the parent widget, so the button has to
    // sit inside a view that is on a navigation stack.
    weather::openDisease(parentWidget(), m_disease.sickId, m_disease.sick);
}

// ---- WeatherDiseaseTableViewCell -----------------------------------------------------------------

WeatherDiseaseTableViewCell::WeatherDiseaseTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("WeatherDiseaseTableViewCell"), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    m_title = makeLabel(contentView(), ThemeFont::ThemeFont14(), kqtheme::darkText(), QStringLiteral("易患疾病"));
    m_title->setObjectName(QStringLiteral("diseaseTitle"));
    m_title->setFrame(QRectF(15, 0, W - 30, 44));
    m_labelView = new QWidget(contentView());
    m_labelView->setObjectName(QStringLiteral("diseaseTags"));
    platform::View::setFrame(m_labelView, QRectF(15, 44, W - 30, 44));
    // The height is 44 for the title plus 44 for the tags, until the first fill decides.
    resize(int(W), 88);
}

QList<DiseaseButton*> WeatherDiseaseTableViewCell::tags() const {
    // The child widgets are the only record of the tags. Only direct children count, so the tags
    // must be created with m_labelView as their parent.
    return m_labelView->findChildren<DiseaseButton*>(QString(), Qt::FindDirectChildrenOnly);
}

void WeatherDiseaseTableViewCell::setEasyDiseaseArray(const QList<DiseaseDetailModel>& easy,
                                                      const QList<DiseaseDetailModel>& veryEasy) {
    m_diseases = easy;
    m_veryDiseases = veryEasy;
    // tags() returns a separate list, so deleting the buttons does not disturb the loop. They go
    // at once, and tags() never mixes old and new ones.
    for (DiseaseButton* tag : tags()) delete tag;
    const double W = kqtheme::screenWidth();
    if (easy.isEmpty() && veryEasy.isEmpty()) {
        resize(int(W), 0);
        m_title->hide();
        return;
    }
    // An earlier empty fill may have set the height to 0 and hidden the title, so both are
    // restored here.
    resize(int(W), 88);
    m_title->show();
    m_title->setFrame(QRectF(15, 0, W - 30, 44));
    platform::View::setFrame(m_labelView, QRectF(15, 44, W - 30, 44));
    double x = 0;
    const auto addTag = [&](const DiseaseDetailModel& d, bool very) {
        auto* tag = new DiseaseButton(d, very, m_labelView);
        // The text is measured in the button's own font and capped at 100, then gets 14 of
        // padding; tags stand 6 apart. A text 28 wide gives a tag of 42 with the next one at x =
        // 48, and a text of 100 or more gives 114.
        const QSizeF size = KQUtils::sizeForText(d.sick, 100, tag->titleFont());
        tag->setFrame(QRectF(x, 0, std::min(100.0, size.width()) + 14, 25));
        tag->show();
        x += tag->width() + 6;
    };
    // The extremely prone diseases come first, so they lead the row.
    for (const DiseaseDetailModel& d : veryEasy) addTag(d, true);
    for (const DiseaseDetailModel& d : easy) {
        // A disease in both lists is shown once, in its stronger form. With A as extremely prone
        // and A and B as prone, the tags are A filled and B outlined. Names are compared, not ids,
        // and diseaseArray() still holds both, so its size can differ from the number of outlined
        // tags.
        const bool twin = std::any_of(veryEasy.begin(), veryEasy.end(), [&](const DiseaseDetailModel& v) { return v.sick == d.sick; });
        if (!twin) addTag(d, false);
    }
}

// ---- WeatherSubTableViewCell ---------------------------------------------------------------------

WeatherSubTableViewCell::WeatherSubTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    const QFont font = ThemeFont::ThemeFont14();
    makeLabel(contentView(), font, kqtheme::darkText(), QStringLiteral("空气质量指数"))->setFrame(QRectF(15, 0, 100, 48));
    m_aqi = makeLabel(contentView(), font, kGreen);
    m_aqi->setObjectName(QStringLiteral("aqiLabel"));
    m_aqi->setTextAlignment(Qt::AlignCenter);
    m_aqi->setFrame(QRectF(W / 2 - 30, 0, 60, 48));
    m_aqiDetail = makeLabel(contentView(), font, kGreen);
    m_aqiDetail->setObjectName(QStringLiteral("aqiDetailLabel"));
    m_aqiDetail->setTextAlignment(Qt::AlignRight);
    m_aqiDetail->setFrame(QRectF(W - 75, 0, 60, 48));
    makeLine(contentView(), QRectF(15, 47.5, W - 30, 0.5), kSeparator);

    const QStringList titles = {QStringLiteral("温度"), QStringLiteral("气象"), QStringLiteral("气压"), QStringLiteral("湿度")};
    // The widths are meant for a screen 320 wide and scale with W, while the left margin stays 15.
    // They add up to 284, so the columns end at 299 for W = 320 and at 583 for W = 640.
    const double widths[] = {58, 85, 85, 56};
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignCenter, Qt::AlignCenter, Qt::AlignRight};
    // The titles, widths, alignments and names are parallel lists: entry i of each describes
    // column i.
    const char* names[] = {"tempLabel", "weatherLabel", "pressureLabel", "humidityLabel"};
    platform::Label* values[4] = {};
    double x = 15;
    for (int i = 0; i < 4; ++i) {
        const double w = widths[i] * W / 320;
        auto* title = makeLabel(contentView(), font, kqtheme::darkText(), titles[i]);
        title->setTextAlignment(aligns[i]);
        title->setFrame(QRectF(x, 61, w, 22));
        values[i] = makeLabel(contentView(), font, kGreen);
        values[i]->setObjectName(QString::fromLatin1(names[i]));
        values[i]->setTextAlignment(aligns[i]);
        values[i]->setFrame(QRectF(x, 98, w, 14));
        x += w;
    }
    // These assignments follow the column order above; reordering the columns means changing them
    // too, or fill would write into the wrong label.
    m_temp = values[0];
    m_weather = values[1];
    m_pressure = values[2];
    m_humidity = values[3];
    // The last values end at 98 + 14 = 112, which leaves 15 below them within kHeight.
    platform::View::setFrame(this, QRectF(0, 0, W, kHeight));
}

void WeatherSubTableViewCell::fill(const QString& aqi, const QString& pollutionLevel, const QString& temp,
                                   const QString& weather, const QString& pres, const QString& hum) {
    // The index and its level are shown as given, so empty ones leave their labels blank.
    m_aqi->setText(aqi);
    m_aqiDetail->setText(pollutionLevel);
    // An empty value becomes a dash but keeps its unit, so a missing temperature reads "-℃" and a
    // missing humidity "-%". The weather text has no unit and becomes a plain dash.
    m_temp->setText((temp.isEmpty() ? QStringLiteral("-") : temp) + QStringLiteral("℃"));
    m_weather->setText(weather.isEmpty() ? QStringLiteral("-") : weather);
    m_pressure->setText((pres.isEmpty() ? QStringLiteral("-") : pres) + QStringLiteral("hPa"));
    m_humidity->setText((hum.isEmpty() ? QStringLiteral("-") : hum) + QStringLiteral("%"));
}

// ---- WeatherInformationTableViewCell -------------------------------------------------------------

WeatherInformationTableViewCell::WeatherInformationTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("WeatherInformationTableViewCell"), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    m_title = makeLabel(contentView(), ThemeFont::ThemeFont14(), kqtheme::darkText(), QStringLiteral("相关资讯"));
    m_title->setFrame(QRectF(15, 0, W - 30, 44));
    m_scroll = new platform::ScrollView(contentView());
    m_scroll->setObjectName(QStringLiteral("informationScroll"));
    m_scroll->setShowsHorizontalScrollIndicator(false);
    platform::View::setFrame(m_scroll, QRectF(0, 44, W, 98));
    // The row starts with height 0 and a hidden title, and takes up space only once articles are
    // set.
    resize(int(W), 0);
    m_title->hide();
}

QList<platform::ImageView*> WeatherInformationTableViewCell::tiles() const {
    return m_scroll->contentView()->findChildren<platform::ImageView*>(QString(), Qt::FindDirectChildrenOnly);
}

void WeatherInformationTableViewCell::setInformationArray(const QList<InformationModel>& articles) {
    // The copy is kept because a tap passes only an index, which imageViewClicked looks up here.
    m_articles = articles;
    for (platform::ImageView* tile : tiles()) delete tile;
    const double W = kqtheme::screenWidth();
    if (articles.isEmpty()) {
        resize(int(W), 0);
        m_title->hide();
        // The content size is cleared too, so the strip does not keep the width of the former
        // articles.
        m_scroll->setContentSize(QSizeF(0, 0));
        return;
    }
    // The height is 44 for the title, 98 for the strip and 5 below it.
    resize(int(W), 147);
    m_title->show();
    m_scroll->show();
    double x = 15;
    const QPixmap placeholder = kqtheme::imageNamed(QStringLiteral("placeholederImage"));
    QPointer<WeatherInformationTableViewCell> self(this);
    for (int i = 0; i < articles.size(); ++i) {
        auto* tile = new platform::ImageView(m_scroll->contentView());
        tile->setObjectName(QStringLiteral("informationTile%1").arg(i));
        tile->setContentMode(platform::ContentMode::Top);
        tile->setClipsToBounds(true);
        platform::View::setFrame(tile, QRectF(x, 0, 140, 78));
        // The address is tested before the suffix is added, since with the suffix even an empty
        // one would look like an address to load.
        if (!articles[i].mediaUrl.isEmpty())
            tile->setImageWithURL(QUrl(articles[i].mediaUrl + QStringLiteral("@140w")), placeholder);
        else
            tile->setImage(placeholder);
        auto* band = new QWidget(tile);
        platform::View::setBackgroundColor(band, QColor(0, 0, 0, 77));
        // The caption band lies along the bottom edge of the tile: 59 + 19 = 78, the tile's
        // height.
        platform::View::setFrame(band, QRectF(0, 59, 140, 19));
        auto* caption = makeLabel(band, ThemeFont::ThemeFont12(), platform::Color::whiteColor(), articles[i].title);
        caption->setFrame(QRectF(5, 0, 130, 19));
        // The tile index equals the article index because tiles and m_articles are replaced
        // together in this method.
        platform::addTapGesture(tile, [self, i] { if (self) self->imageViewClicked(i); });
        tile->show();
        x += 140 + 10;
    }
    // x already includes the gap after the last tile, so 10 comes off and a right margin of 25
    // goes on. Two articles leave x at 315, the last tile ends at 305 and the content is 330 wide.
    m_scroll->setContentSize(QSizeF(x - 10 + 25, 98));
}

void WeatherInformationTableViewCell::imageViewClicked(int index) {
    // The method is public, so the index may come from elsewhere than a tile and is checked
    // against the current articles. An article without a detail address opens nothing.
    if (index < 0 || index >= m_articles.size()) return;
    weather::openWebPage(this, m_articles[index].detailUrl);
}
