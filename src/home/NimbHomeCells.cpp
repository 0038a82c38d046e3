/*
 * Builds and fills the rows of the home table: the header with its control curve, two tile grids,
 * weather, task progress and banners. Constructors create the widgets, setters refill them from
 * the home record or a part of it, and taps end in methods that open a route, a web page, an alert
 * or the login screen. Many sizes are scaled from a layout 375 points wide. Callbacks that can
 * outlive a row hold it through a QPointer. The plan grid keeps a pointer to the home record and
 * also writes to it, through its countdown and after the PEF setup.
 */
#include "home/NimbHomeCells.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/util/KQViewOwners.h"
#include "home/HomeService.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/storage/KQImageLoader.h"
#include "core/tracking/KQTracking.h"
#include "core/upload/KQOssHelper.h"
#include "core/route/DiscoverRoutes.h"
#include "core/route/HealthdataRoutes.h"
#include "core/route/PayRoutes.h"
#include "core/route/ProfileRoutes.h"
#include "inquiry/KQInquiryHelper.h"
#include "core/route/MedicineRoutes.h"
#include "core/route/PefRoutes.h"
#include "core/route/PlanRoutes.h"
#include "profile/ProfileService.h"
#include "core/model/ProfileModels.h"
#include "core/route/SymptomsRoutes.h"
#include "core/route/WeatherRoutes.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ScreenRegistry.h"
#include "ui/route/KQSchemeRoute.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ImageLabel.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/BannerCarousel.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace {
const QColor kGreen(0x26, 0xB1, 0x7D);

// Qt takes pixel sizes as whole numbers above 0, so the size is rounded and never goes below 1.
QFont themeFont(double size, bool bold = false) {
    QFont f(QStringLiteral("Lantinghei SC"));
    f.setPixelSize(qMax(1, int(std::lround(size))));
    f.setBold(bold);
    return f;
}

QLabel* makeLabel(QWidget* parent, double size, const QColor& color, Qt::Alignment align = Qt::AlignCenter) {
    auto* l = new QLabel(parent);
    l->setFont(themeFont(size));
    l->setAlignment(align);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

// Sets the palette's text colour. A colour given in a style sheet takes precedence over the
// palette, so this suits only labels without one.
void setLabelColor(QLabel* l, const QColor& c) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
}

// A flat button still paints its background while pressed; the style sheet removes that as well,
// so the button can lie over other widgets unseen.
QPushButton* clearButton(QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    return b;
}

// A plain child widget shows its parent's background until auto-fill is switched on; the palette
// colour alone would have no effect.
void fillBackground(QWidget* w, const QColor& c) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

// An empty user id is what these rows take as logged out.
bool loggedIn() { return !KQUtils::currentUserId().isEmpty(); }

// Loads a picture by address into a label, if the label still exists.
void loadInto(QLabel* label, const QString& address) {
    // With no address the label keeps the picture it already shows.
    if (address.isEmpty()) return;
    QPointer<QLabel> target(label);
    // The picture is scaled to the size the label has when it arrives, not when it was requested.
    // A failed load gives a null pixmap and leaves the label as it was.
    KQImageLoader::shared().load(QUrl(address), [target](QPixmap pm) {
        if (target && !pm.isNull()) target->setPixmap(pm.scaled(target->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
}
} // namespace

namespace home {

// These functions only forward to the helpers above, which the unnamed namespace hides from other
// source files.
double screenWidth() { return kqtheme::screenWidth(); }
QFont rowFont(double size, bool bold) { return themeFont(size, bold); }
QLabel* rowLabel(QWidget* parent, double size, const QColor& color, Qt::Alignment align) { return makeLabel(parent, size, color, align); }
QPushButton* plainButton(QWidget* parent) { return clearButton(parent); }
void fillRowBackground(QWidget* w, const QColor& c) { fillBackground(w, c); }

platform::ViewController* pushWebPage(const QWidget* from, const QString& url, bool fromServer) {
    const QUrl u(url);
    if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https"))) return nullptr;
    return route::open(from, WebPageRoute{.url = url, .openedFromOutside = fromServer});
}

QString controlLevelDescUrl() {
    return KQWebHost::getMainUrl() + QStringLiteral("/page/share/healthplan/asthma/controllevel/desc.html");
}

} // namespace home

// ---- curve -----------------------------------------------------------------------------------

GVGraphView::GVGraphView(QWidget* parent) : platform::PlotView(parent) {}

// Spreads the points over five fixed positions, whatever their number, and keeps 12 points free
// above and below. At a size of 375 by 140 on a screen 375 wide, the margin is 10 and the step
// 88.75, so index 4 lies at x = 365; a point of 0 lies at y = 128 and a point of 1 at y = 12. An
// index without a point is placed as 0.
QPointF GVGraphView::pointAtIndex(int i) const {
    const double W = home::screenWidth();
    const double m = 10 * W / 375, w = width(), h = height();
    const double p = i >= 0 && i < points().size() ? points()[i] : 0;
    return QPointF(m + i * (w - 2 * m) / 4, h - ((h - 24) * p + 12));
}

// Throws all markers away and creates them again, because both their number and their positions
// can change. It has to run after each change of values or size.
void GVGraphView::rebuildMarkers() {
    qDeleteAll(m_markers);
    m_markers.clear();
    const int n = int(values().size());
    for (int i = 0; i < n; ++i) {
        auto* b = clearButton(this);
        const QPointF c = pointAtIndex(i);
        b->setGeometry(int(c.x() - 15), int(c.y() - 15), 30, 30);
        b->setProperty("tag", i);
        const bool last = i == n - 1;
        b->setIcon(platform::imageNamed(last ? QStringLiteral("home_header_curve_point") : QStringLiteral("home_header_curve_whitePoint")));
        b->setObjectName(last ? QStringLiteral("home_header_curve_point") : QStringLiteral("home_header_curve_whitePoint"));
        if (last) {
            // Over the newest point; a sibling of the marker so that it is not cut by the marker's bounds.
            auto* label = new QLabel(QStringLiteral("本周"), this);
            label->setObjectName(QStringLiteral("thisWeekLabel"));
            QFont f = label->font();
            f.setPixelSize(12);
            label->setFont(f);
            setLabelColor(label, Qt::white);
            label->setAlignment(Qt::AlignCenter);
            label->setGeometry(b->x(), b->y() - 13, 30, 20);
            // The label covers the top 7 points of the marker's 30. Without this attribute, taps
            // there would go to the label and miss the button.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            label->show();
            b->setProperty("label", QVariant::fromValue<QObject*>(label));
            // The marker does not own the label, so deleting the marker alone would leave the old
            // text behind. This connection removes it when rebuildMarkers() deletes the marker.
            connect(b, &QObject::destroyed, label, &QObject::deleteLater);
        }
        connect(b, &QPushButton::clicked, this, [this, i] { displayPoint(i); });
        // Markers are also created while the graph is on screen, where Qt leaves new children
        // hidden until they are shown.
        b->show();
        m_markers << b;
    }
}

void GVGraphView::resizeEvent(QResizeEvent*) { rebuildMarkers(); }

void GVGraphView::drawPlot(QPainter& p) {
    // Besides skipping needless work, this guards pts.first() further down, which needs at least
    // one point.
    if (values().isEmpty() || waitForUpdate()) return;
    QList<QPointF> pts;
    for (int i = 0; i < values().size(); ++i) {
        // The first point goes in twice, because a Catmull-Rom segment also needs the point before
        // its start. Without smoothing, the duplicate only adds a line of length zero.
        if (i == 0) pts << pointAtIndex(0);
        pts << pointAtIndex(i);
    }
    if (m_curved) pts = platform::catmullRomSpline(pts, 20);
    QPainterPath path(pts.first());
    for (const QPointF& q : pts) path.lineTo(q);
    if (m_fill.size() >= 2) {
        // The filled area follows the curve, drops to the bottom edge and closes there. It is
        // painted before the line, so the line stays in full colour on top.
        QPainterPath area = path;
        area.lineTo(pts.last().x(), height());
        area.lineTo(pts.first().x(), height());
        area.closeSubpath();
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, m_fill[0]);
        g.setColorAt(1, m_fill[1]);
        p.fillPath(area, g);
    }
    // A width of 0 is drawn as 1.
    p.setPen(QPen(graphColor(), lineWidth() == 0 ? 1 : lineWidth()));
    p.drawPath(path);
}

NimbHomeAsthmaControlView::NimbHomeAsthmaControlView(QWidget* parent) : QWidget(parent) {
    m_graph = new GVGraphView(this);
    m_graph->setFillColors({QColor(0, 0, 0, 77), QColor(0, 0, 0, 0)});
    m_graph->setGraphColor(Qt::white);
    m_graph->setLineWidth(2);
    m_graph->setCurved(true);
    m_graph->setValueRange(4, 0);
    QPointer<NimbHomeAsthmaControlView> self(this);
    m_graph->setButtonSelectBlock([self](int i) { if (self && self->m_select) self->m_select(i); });
}

void NimbHomeAsthmaControlView::setControlList(const QList<double>& values) {
    m_list = values;
    // The values must be set before the markers are rebuilt, since the markers take their number
    // and positions from them.
    m_graph->setValues(values);
    m_graph->rebuildMarkers();
}

void NimbHomeAsthmaControlView::resizeEvent(QResizeEvent*) { m_graph->setGeometry(rect()); }

void NimbHomeAsthmaControlView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double h = height();
    p.setPen(QPen(QColor(255, 255, 255, 38), 0.5));
    // At a height of 140 the lines lie at y = 41, 70 and 99. They belong to the parent's own
    // painting, so the graph, a child widget, is drawn over them.
    for (double y : {0.25 * h + 6, 0.5 * h, 0.75 * h - 6}) p.drawLine(QPointF(0, y), QPointF(width() + 50, y));
}

// ---- header row ------------------------------------------------------------------------------

NimbHomeHeaderCell::NimbHomeHeaderCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("NimbHomeHeaderCell")) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(kGreen);
    fillBackground(contentView(), kGreen);
    const double W = home::screenWidth();
    // Two panels of the same size lie on top of each other: this one for users with the asthma
    // service, m_customView for the rest. setHomeModel() shows exactly one of them.
    m_asthmaView = new QWidget(contentView());
    fillBackground(m_asthmaView, kGreen);
    m_controlButton = clearButton(m_asthmaView);
    m_controlButton->setFont(themeFont(25));
    m_controlButton->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:white;}"));
    m_controlButton->hide();
    connect(m_controlButton, &QPushButton::clicked, this, [this] { controlLevelAction(); });
    m_controlView = new NimbHomeAsthmaControlView(m_asthmaView);
    // The curve is as wide as the screen but starts 45 points to the left at a width of 375. Its
    // first point, at x = 10 inside the graph, therefore falls off the screen and serves only as a
    // lead-in; the next one appears at about x = 54. pointSelected() counts on this when it
    // ignores index 0.
    m_controlView->setGeometry(int(-45 * W / 375), int(30 * W / 375), int(W), int(140 * W / 375));
    m_controlView->graph()->setGeometry(0, 0, m_controlView->width(), m_controlView->height());
    m_controlView->hide();
    QPointer<NimbHomeHeaderCell> self(this);
    m_controlView->setButtonSelectBlock([self](int i) { if (self) self->pointSelected(i); });
    auto styled = [&](const QString& title, const QString& name) {
        auto* b = new QPushButton(title, m_asthmaView);
        // resizeEvent() finds the button by this name to place it, so the name has to change in
        // both places.
        b->setObjectName(name);
        b->setFont(themeFont(13));
        b->setStyleSheet(QStringLiteral("QPushButton{background:white;border:none;border-radius:13px;color:#26B17D;}"
                                        "QPushButton:pressed{color:white;}"));
        return b;
    };
    auto* renew = styled(QStringLiteral("服务详情"), QStringLiteral("renewButton"));
    connect(renew, &QPushButton::clicked, this, [this] { exchangeDoctorAction(); });
    auto* help = styled(QStringLiteral("使用说明"), QStringLiteral("helpButton"));
    connect(help, &QPushButton::clicked, this, [this] { asthmaEvaluationAction(); });

    m_customView = new QWidget(contentView());
    fillBackground(m_customView, kGreen);
    auto* expert = new platform::ImageLabel(QStringLiteral("home_header_expert"), m_customView);
    expert->setObjectName(QStringLiteral("home_header_expert"));
    auto* join = makeLabel(m_customView, 16, Qt::white);
    join->setText(QStringLiteral("加入专家的哮喘康复计划"));
    join->setObjectName(QStringLiteral("joinLabel"));
    // Created last and therefore on top of the picture and the text, so a tap anywhere on the
    // panel reaches it once resizeEvent() has stretched it over the whole row.
    auto* card = clearButton(m_customView);
    card->setObjectName(QStringLiteral("customButton"));
    connect(card, &QPushButton::clicked, this, [this] { customButtonAction(); });
}

// Places the children by hand from the row's current height. Children without a member are looked
// up by object name, and one that is not found is skipped.
void NimbHomeHeaderCell::resizeEvent(QResizeEvent* e) {
    platform::TableViewCell::resizeEvent(e);
    const double W = home::screenWidth();
    const QRect r(0, 0, int(W), height());
    m_asthmaView->setGeometry(r);
    m_customView->setGeometry(r);
    m_controlButton->setGeometry((r.width() - 100) / 2, 6, 100, 30);
    if (auto* b = m_asthmaView->findChild<QPushButton*>(QStringLiteral("renewButton"))) b->setGeometry(16, r.height() - 36, 88, 26);
    if (auto* b = m_asthmaView->findChild<QPushButton*>(QStringLiteral("helpButton"))) b->setGeometry(r.width() - 104, r.height() - 36, 88, 26);
    const int side = int(86 * W / 375);
    // Puts the picture's centre above the middle of the row to leave room for the text: at a width
    // of 375 and a height of 150 it lies at about 60 instead of 75.
    const double cy = r.height() / 2.0 - 13 * W / 320;
    if (auto* l = m_customView->findChild<QLabel*>(QStringLiteral("home_header_expert"))) {
        l->setGeometry((r.width() - side) / 2, int(cy - side / 2.0), side, side);
        // QRect::bottom() gives the last row inside the rectangle, so 1 is added to reach the
        // first row below the picture before the gap.
        if (auto* t = m_customView->findChild<QLabel*>(QStringLiteral("joinLabel")))
            t->setGeometry(0, int(l->geometry().bottom() + 1 + 8 * W / 320), r.width(), 25);
    }
    if (auto* b = m_customView->findChild<QPushButton*>(QStringLiteral("customButton"))) b->setGeometry(r);
}

// Has to agree with the panel setHomeModel() shows. At a width of 375 the row is 190 high with the
// service, which needs room for the curve and its buttons, and 150 without it or without a record.
double NimbHomeHeaderCell::cellHeightWithHomeModel(const NimbHomeModel* m) {
    const double W = home::screenWidth();
    return m && m->asthmaService ? W * 190 / 375 : W * 150 / 375;
}

void NimbHomeHeaderCell::setHomeModel(const NimbHomeModel& m) {
    m_model = m;
    m_asthmaView->setVisible(m.asthmaService);
    m_customView->setVisible(!m.asthmaService);
    // The panel follows the service flag, while the curve and the level button need control infos
    // as well. Without them both are hidden, so no marker can be tapped and the entries stored
    // earlier are not used.
    if (m.planControlGraphsInfos.isEmpty()) {
        m_controlView->hide();
        m_controlButton->hide();
        return;
    }
    m_controlView->show();
    m_controlButton->show();
    const home::ControlCurve curve = home::controlCurve(m.planControlGraphsInfos);
    // The entries and the values come from the same controlCurve() call. pointSelected() relies on
    // that when it turns a marker's index back into an entry.
    m_planControlList = curve.entries;
    m_controlView->setControlList(curve.values);
    if (curve.word) m_controlButton->setText(*curve.word);
}

// Marker 0 is the lead-in point and has no entry, so marker k belongs to entry k - 1: a tap on
// marker 3 opens the week of m_planControlList[2]. Marker 0 and indexes beyond the list are
// ignored.
void NimbHomeHeaderCell::pointSelected(int k) {
    if (k < 1 || k > m_planControlList.size()) return;
    const KQHomePlanControlInfo& e = m_planControlList[k - 1];
    route::open(this, HealthPlanDatasRoute{.recoveryPlanStreamFormId = e.recoveryPlanStreamFormId,
                                           .fromType = 1,
                                           .doctorName = m_model.intelligenceString("doctorName"),
                                           .selectDate = e.firstDayOfWeek});
}

void NimbHomeHeaderCell::controlLevelAction() { home::pushWebPage(this, home::controlLevelDescUrl()); }

void NimbHomeHeaderCell::exchangeDoctorAction() {
    // Without a doctor there is no service to show, so the tap takes the same way as the panel for
    // users without the service, including its login check.
    if (m_model.intelligenceString("doctorId").isEmpty()) { customButtonAction(); return; }
    route::open(this, AsthmaServiceDetailRoute{});
}

void NimbHomeHeaderCell::asthmaEvaluationAction() {
    const QString help = m_model.planString("recoveryPlanHelp");
    if (help.isEmpty()) return;
    home::pushWebPage(this, help);
}

void NimbHomeHeaderCell::customButtonAction() {
    // A logged-out user is sent to the login screen instead of the purchase page.
    if (!loggedIn()) { KQUtils::showLoginViewController(); return; }
    route::open(this, PurchaseRehabilitationRoute{});
}

// ---- tiles -----------------------------------------------------------------------------------

NimbHomeSubjectItemView::NimbHomeSubjectItemView(QWidget* parent) : QWidget(parent) {
    // The button is the lowest child and fills the whole tile. The picture and the texts above it
    // let mouse events pass, so a tap anywhere on the tile reaches it.
    m_button = clearButton(this);
    m_button->setStyleSheet(QStringLiteral("QPushButton{background:white;border:none;border-radius:6px;}"));
    connect(m_button, &QPushButton::clicked, this, [this] { tap(); });
    m_image = new QLabel(this);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_top = makeLabel(this, 23, Qt::black);
    m_mid = makeLabel(this, 10, Qt::black);
    m_bottom = makeLabel(this, 15, QColor(0x5D, 0x54, 0x64));
    for (QLabel* l : {m_top, m_mid, m_bottom}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NimbHomeSubjectItemView::resizeEvent(QResizeEvent*) {
    const double W = home::screenWidth();
    const int w = width();
    m_button->setGeometry(rect());
    const int side = int(46 * W / 375);
    m_image->setGeometry((w - side) / 2, int(23 * W / 375), side, side);
    const int topH = int(32 * W / 375);
    // Centres the large text on the middle of the picture, because a tile shows one or the other
    // in the same place. The two smaller texts are stacked below it.
    m_top->setGeometry(0, m_image->geometry().center().y() - topH / 2, w, topH);
    m_mid->setGeometry(0, m_top->geometry().bottom() + 1, w, int(14 * W / 375));
    m_bottom->setGeometry(0, int(m_mid->geometry().bottom() + 1 + 6 * W / 375), w, int(20 * W / 375));
    // A named picture is scaled to the label when it is set, so it has to be made again from its
    // name once the label has a new size.
    if (!m_imageName.isEmpty()) setImageNamed(m_imageName);
}

// Remembers the name so that resizeEvent() can scale the picture again. A missing picture, or one
// set while the label has no width, is passed on unscaled.
void NimbHomeSubjectItemView::setImageNamed(const QString& name) {
    m_imageName = name;
    const QPixmap pm = platform::imageNamed(name);
    m_image->setPixmap(pm.isNull() || m_image->width() <= 0 ? pm : pm.scaled(m_image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void NimbHomeSubjectItemView::setImagePixmap(const QPixmap& pm) { m_image->setPixmap(pm); }

// Puts the tile back to the standard face of its type; callers then replace the texts or the
// picture with the user's own data. A type outside 1 to 9 is stored but changes nothing on the
// tile.
void NimbHomeSubjectItemView::setSubjectItemType(int type) {
    m_type = type;
    struct Face { const char* bottom; const char* image; const char* top; QRgb topColor; };
    // Row 0 is a filler so that the type can serve directly as the index. Each of the other rows
    // has either an image or a top text, and that decides which of the two labels is shown.
    static const Face faces[10] = {
        {nullptr, nullptr, nullptr, 0},
        {"哮喘咨询", "home_subject_inquiry", nullptr, 0},
        {"哮喘报表", "home_subject_asthma_document", nullptr, 0},
        {"哮喘自测", "home_subject_act", nullptr, 0},
        {"用药提醒", nullptr, "去设置", 0xFF4C4C},
        {"峰流速PEF", nullptr, "去设置", 0x2AC38A},
        {"症状记录", nullptr, "无", 0x03A9F4},
        {"哮喘百科", "home_subject_encyclopedia", nullptr, 0},
        {"哮喘常见问题", "home_subject_asthma_zhihu", nullptr, 0},
        {"用药视频", "home_subject_video", nullptr, 0},
    };
    if (type < 1 || type > 9) return;
    const Face& f = faces[type];
    m_bottom->setText(QString::fromUtf8(f.bottom));
    if (f.image) {
        setImageNamed(QString::fromUtf8(f.image));
        m_image->show();
        m_top->hide();
    } else {
        m_top->setText(QString::fromUtf8(f.top));
        setLabelColor(m_top, QColor::fromRgb(f.topColor));
        m_top->show();
        m_image->hide();
        if (type == 5) setLabelColor(m_mid, QColor(0x03, 0xA9, 0xF4));
    }
    // Types other than 5 hide the middle label. Type 5 keeps it only if it is on screen at this
    // moment: isVisible() is also false while a parent is hidden. setPefInfo() shows it again when
    // there is a reading.
    m_mid->setVisible(type == 5 && m_mid->isVisible());
}

void NimbHomeSubjectItemView::tap() {
    if (m_block) m_block(this, m_button);
}

// ---- plan grid -------------------------------------------------------------------------------

NimbHomePlanInfoCell::NimbHomePlanInfoCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("NimbHomePlanInfoCell")) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = home::screenWidth();
    // Three square tiles and four 10-point gaps fill the width: at 375 a tile measures 335 / 3,
    // about 111.7. Two rows of tiles with three gaps come to about 253.3, which is where the 254
    // in cellHeight() fits in.
    const double F = (W - 40 * W / 375) / 3;
    for (int i = 0; i < 6; ++i) {
        auto* item = new NimbHomeSubjectItemView(contentView());
        item->setSubjectItemType(i + 1);
        const int r = i / 3, c = i % 3;
        item->setGeometry(QRectF(F * c + (10 * c + 10) * W / 375, F * r + (10 * r + 10) * W / 375, F, F).toRect());
        item->setSubjectItemType(i + 1);
        m_items << item;
    }
}

double NimbHomePlanInfoCell::cellHeight() { return home::screenWidth() * 254 / 375; }

// The constructor creates the types 1 to 6, so the calls in this class, which ask only for those,
// use the result without a null check. Another type gives nullptr.
NimbHomeSubjectItemView* NimbHomePlanInfoCell::getItemViewWithType(int type) const {
    for (auto* v : m_items) if (v->subjectItemType() == type) return v;
    return nullptr;
}

bool NimbHomePlanInfoCell::countdownRunning() const { return m_medicineTimer && m_medicineTimer->isActive(); }

// Refills all six tiles from the record. The row keeps the pointer and not a copy, because the
// countdown and the PEF setup write back into the record; the record must therefore stay alive
// while the row holds it. A null record leaves the tiles as they are, and taps other than the
// self-test then open nothing.
void NimbHomePlanInfoCell::setNimbHomeModel(NimbHomeModel* m) {
    m_model = m;
    if (!m) return;
    NimbHomeSubjectItemView* inquiry = getItemViewWithType(1);
    const QString doctorId = m->intelligenceString("doctorId");
    if (loggedIn() && !doctorId.isEmpty()) {
        // Restores the standard face first, so the default picture is visible until the doctor's
        // has loaded, and stays if the load fails.
        inquiry->setSubjectItemType(1);
        loadInto(inquiry->imageView(), KQOssHelper::getRoundImageUrl(m->intelligenceString("doctorHeadUrl")));
        inquiry->midLabel()->hide();
        inquiry->bottomLabel()->setText(QStringLiteral("咨询%1").arg(m->intelligenceString("doctorName")));
    } else {
        inquiry->setSubjectItemType(1);
    }
    // Only the first three tiles get their tap handler here; the other three get theirs in the
    // methods called below.
    for (int t : {1, 2, 3}) {
        QPointer<NimbHomePlanInfoCell> self(this);
        getItemViewWithType(t)->setSubjectItemBlock([self](NimbHomeSubjectItemView* v, QPushButton* b) { if (self) self->tapItem(v, b); });
    }
    setMedicineInfo();
    setPefInfo();
    setSymptomInfo();
}

// Chooses the medicine tile's face and starts or stops the countdown to match. It reads m_model
// without a check, so a record must be set first, as setNimbHomeModel() makes sure.
void NimbHomePlanInfoCell::setMedicineInfo() {
    NimbHomeSubjectItemView* item = getItemViewWithType(4);
    const qint64 t = m_model->tokenMedicineCountDown;
    const home::MedicineFace face = home::medicineFace(t, loggedIn());
    // A record without a countdown stops a running one, whose next tick would write 0 over the
    // record's own state (no plan, no reminders, a dose due).
    if (face.kind != home::MedicineFace::Countdown && m_medicineTimer) {
        m_medicineTimer->stop(); m_medicineTimer->deleteLater(); m_medicineTimer = nullptr;
    }
    if (face.kind == home::MedicineFace::Countdown) {
        // A running countdown goes on ticking, on whichever record the row holds; only the first
        // record with time left starts it, with one tick at once.
        if (!m_medicineTimer) {
            m_medicineTimer = new QTimer(this);
            m_medicineTimer->setInterval(1000);
            connect(m_medicineTimer, &QTimer::timeout, this, &NimbHomePlanInfoCell::medicineCountdown);
            m_medicineTimer->start();
            medicineCountdown();
        }
        // The first tick may already have run the time out (less than a second left); the tile
        // still shows the countdown face, at 00:00:00.
        showCountdownFace(item);
    } else if (face.kind == home::MedicineFace::DoseDue) {
        // A dose that is due is shown as a picture, so the text that shares its place is hidden;
        // the other faces do the reverse.
        item->topLabel()->hide();
        item->setImageNamed(QStringLiteral("home_subject_takemedicine"));
        item->imageView()->show();
        item->bottomLabel()->setText(face.bottom);
    } else {
        item->imageView()->hide();
        item->topLabel()->show();
        item->topLabel()->setText(face.top);
        item->bottomLabel()->setText(face.bottom);
    }
    QPointer<NimbHomePlanInfoCell> self(this);
    item->setSubjectItemBlock([self](NimbHomeSubjectItemView* v, QPushButton* b) { if (self) self->tapItem(v, b); });
}

// Runs once a second and takes 1000 milliseconds off the record's own countdown, so the remaining
// time is kept in the record and not in the row. A value of 2500 goes to 1500 and 500; the next
// tick would make it negative, so it is set to 0 and the timer ends.
void NimbHomePlanInfoCell::medicineCountdown() {
    if (!m_model) return;
    NimbHomeSubjectItemView* item = getItemViewWithType(4);
    m_model->tokenMedicineCountDown -= 1000;
    if (m_model->tokenMedicineCountDown < 1) {
        m_model->tokenMedicineCountDown = 0;
        // This can run inside the timer's own timeout signal, where deleting the sender at once
        // would be an error, hence deleteLater(). Clearing the pointer lets a later record with
        // time left start a new timer.
        if (m_medicineTimer) { m_medicineTimer->stop(); m_medicineTimer->deleteLater(); m_medicineTimer = nullptr; }
        return;
    }
    showCountdownFace(item);
}

void NimbHomePlanInfoCell::showCountdownFace(NimbHomeSubjectItemView* item) {
    item->imageView()->hide();
    item->topLabel()->show();
    // The time runs to eight characters, longer than the tile's other top texts, and gets size 20
    // instead of the usual 23.
    item->topLabel()->setFont(themeFont(20));
    // The lower bound of 0 keeps a negative countdown out of the formatting.
    item->topLabel()->setText(home::countdownText(qMax<qint64>(0, m_model->tokenMedicineCountDown)));
    item->bottomLabel()->setText(QStringLiteral("用药倒计时"));
}

void NimbHomePlanInfoCell::setPefInfo() {
    NimbHomeSubjectItemView* item = getItemViewWithType(5);
    // The unit is hidden first and comes back only together with a reading, so it cannot remain
    // beside the "去填写" prompt.
    item->midLabel()->hide();
    item->midLabel()->setText(QStringLiteral("L/min"));
    setLabelColor(item->topLabel(), home::pefLevelColor(m_model->pefAccidentLevel));
    // A reading of 0 counts as no measurement. In that case, and for a logged-out user, the level
    // colour set just before is replaced by the prompt's green.
    if (loggedIn() && m_model->lastMeasurePEF != 0) {
        item->topLabel()->setText(QString::number(m_model->lastMeasurePEF));
        item->midLabel()->show();
    } else {
        item->topLabel()->setText(QStringLiteral("去填写"));
        setLabelColor(item->topLabel(), QColor(0x2A, 0xC3, 0x8A));
    }
    QPointer<NimbHomePlanInfoCell> self(this);
    item->setSubjectItemBlock([self](NimbHomeSubjectItemView* v, QPushButton* b) { if (self) self->tapItem(v, b); });
}

void NimbHomePlanInfoCell::setSymptomInfo() {
    NimbHomeSubjectItemView* item = getItemViewWithType(6);
    // A logged-out user sees "无" even if the record at hand contains a symptom.
    item->topLabel()->setText(loggedIn() && !m_model->symptom.isEmpty() ? m_model->symptom : QStringLiteral("无"));
    QPointer<NimbHomePlanInfoCell> self(this);
    item->setSubjectItemBlock([self](NimbHomeSubjectItemView* v, QPushButton* b) { if (self) self->tapItem(v, b); });
}

// The order of the checks matters. The self-test, type 3, comes first because it is open to
// logged-out users too. The other tiles need a login, then a record, then a finished basic
// assessment; while that is missing, the tap leads to the assessment prompt instead of the tile's
// page.
void NimbHomePlanInfoCell::tapItem(NimbHomeSubjectItemView* item, QPushButton* b) {
    const int type = item->subjectItemType();
    const QString page = QStringLiteral("首页");
    if (type == 3) {
        KQUIActionRecordHelper::tapActionWithTargetName(QStringLiteral("哮喘自测-进入"), page);
        actTestWithButton(b, 3);
        return;
    }
    if (!loggedIn()) { KQUtils::showLoginViewController(); return; }
    if (!m_model) return;
    if (!m_model->actTest) { actTestWithButton(b, type); return; }
    openItem(type);
}

// Confirming opens the setup screen and drops the follow-up action. Any other choice runs it, so a
// user who declines can still go on.
void NimbHomePlanInfoCell::initBaseInfoWithItemType(int type, std::function<void()> then) {
    const QString title = type == 1 ? QStringLiteral("在使用前，需要您初始化哮喘档案，让医生了解您的情况")
                                    : QStringLiteral("在使用前，需要您初始化哮喘档案，只需几步哦！");
    platform::AlertController::showAlert(title, QString(), QStringLiteral("取消"), {QStringLiteral("确定")},
                                         [then = std::move(then)](int index) {
                                             if (index == 1) KQUtils::showInitBaseInfoViewController();
                                             else if (then) then();
                                         });
}

// Opens the page behind a tile. It repeats none of the login and assessment checks, so it is meant
// to be reached through tapItem(). Type 3 has no case here because tapItem() handles it earlier.
void NimbHomePlanInfoCell::openItem(int type) {
    if (!m_model) return;
    const QString page = QStringLiteral("首页");
    const QString formId = m_model->planString("recoveryPlanStreamFormId");
    const QString doctorName = m_model->intelligenceString("doctorName");

    switch (type) {
    case 1:
        KQUIActionRecordHelper::tapActionWithTargetName(QStringLiteral("哮喘咨询-进入"), page);
        KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId(formId, m_model->intelligenceString("doctorId"), doctorName,
                                                                   QString(), QString(), QString(), QStringLiteral("1"), nullptr,
                                                                   nullptr, false, nullptr, KQUtils::navigationControllerForView(this));
        break;
    case 2:
        KQUIActionRecordHelper::tapActionWithTargetName(QStringLiteral("哮喘报表-进入"), page);
        route::open(this, HealthPlanDatasRoute{.recoveryPlanStreamFormId = formId, .fromType = 1, .doctorName = doctorName});
        break;
    case 4:
        KQUIActionRecordHelper::tapActionWithTargetName(QStringLiteral("用药管理-进入"), page);
        // A countdown of -1 leads to the form for adding a first medicine; any other value,
        // including 0, opens the medicine record.
        if (m_model->tokenMedicineCountDown == -1) {
            route::open(this, FirstAddMedicineRoute{
                                   .title = QStringLiteral("添加用药"), .fromHomeView = true, .recoveryPlanStreamFormId = formId});
        } else {
            route::open(this, MedicineRecordRoute{.recoveryPlanStreamFormId = formId});
        }
        break;
    case 5:
        KQUIActionRecordHelper::tapActionWithTargetName(QStringLiteral("PEF-进入"), page);
        if (m_model->initPEF) {
            route::open(this, PEFRoute{.recoveryPlanStreamFormId = formId});
        } else {
            QPointer<NimbHomePlanInfoCell> self(this);
            // The setup page may finish after the row is gone or has lost its record, so both are
            // checked. Setting the flag in the record makes the next tap open the PEF page
            // directly, without waiting for a new reply.
            route::open(this, InitializePEFRoute{.recoveryPlanStreamFormId = formId, .completion = [self] {
                if (self && self->m_model) self->m_model->initPEF = true;
            }});
        }
        break;
    case 6:
        KQUIActionRecordHelper::tapActionWithTargetName(QStringLiteral("症状记录-进入"), page);
        route::open(this, SymptomRecordRoute{.recoveryPlanStreamFormId = formId});
        break;
    default:
        break;
    }
}

// Leads to the assessment, either directly for type 3 or after asking the user. A first refusal
// brings up a second question; only when that is refused too is the assessment submitted as
// declined.
void NimbHomePlanInfoCell::actTestWithButton(QPushButton* b, int type) {
    // Stops a second tap from starting the same thing twice. Each way out has to enable the button
    // again: the alert's callback below, or both callbacks of the address request.
    if (b) b->setEnabled(false);
    if (type == 3) { startActTestWithNavigationController(KQUtils::navigationControllerForView(this), b); return; }
    QPointer<QPushButton> button(b);
    QPointer<NimbHomePlanInfoCell> self(this);
    platform::AlertController::showAlert(
        QStringLiteral("开始哮喘管理之前，为了让医生和系统更好地了解您哮喘状态，需要对您的哮喘进行一个基础评估。"), QString(),
        QStringLiteral("取消"), {QStringLiteral("做基础评估")}, [button, self](int index) {
            if (button) button->setEnabled(true);
            // Looks the controller up only when it is needed, because the alert can outlive the
            // row; if the row is gone, the controller on display is used.
            auto nav = [self] { return self ? KQUtils::navigationControllerForView(self) : KQUtils::displayedNavigationController(); };
            if (index == 1) { startActTestWithNavigationController(nav(), button); return; }
            // The short wait separates the two alerts, so the second does not open while the first
            // is still being answered.
            platform::dispatch::after(0.3, [nav] {
                platform::AlertController::showAlert(
                    QStringLiteral("若放弃基础评估，默认您的哮喘为“控制”，可能会影响医生对疾病的判断。"), QString(),
                    QStringLiteral("不评估"), {QStringLiteral("我要评估")}, [nav](int i) {
                        if (i == 1) startActTestWithNavigationController(nav(), nullptr);
                        else submitDeclinedAssessment();
                    });
            });
        });
}

void NimbHomePlanInfoCell::submitDeclinedAssessment() {
    // "-1" stands for a declined basic assessment.
    DiseaseTestResultModel declined;
    declined.selfExamInfoId = QStringLiteral("-1");
    profile::service::submitExamResult(declined);
}

// Fetches the test's address and opens it as a web page. The request can outlast the screen, so
// the button and the controller are held through guarded pointers; no row is needed, which is why
// the alert callbacks can call this after the row has gone.
void NimbHomePlanInfoCell::startActTestWithNavigationController(platform::NavigationController* nav, QPushButton* b) {
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QPointer<QPushButton> button(b);
    QPointer<platform::NavigationController> navigation(nav);
    home::service::actExamUrl(
        [button, navigation](const QString& address) {
            if (button) button->setEnabled(true);
            platform::ProgressHUD::dismiss();
            const QString url = home::actTestUrl(address, loggedIn(), NimbUser::sharedInstance().healthPlanStatus() == 1);
            const QUrl u(url);
            // An address that is empty or not a web address opens nothing. By now the button is
            // enabled and the progress display is dismissed, so the page stays usable.
            if (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")) return;
            route::open(navigation.data(), WebPageRoute{url});
        },
        [button](const QJsonValue&) {
            platform::ProgressHUD::showError(QStringLiteral("加载失败"));
            if (button) button->setEnabled(true);
        });
}

// ---- weather row -----------------------------------------------------------------------------

NimbHomeWeatherCell::NimbHomeWeatherCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("NimbHomeWeatherCell")) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = home::screenWidth();
    auto* bg = new platform::ImageLabel(QStringLiteral("home_weather_bg"), contentView());
    bg->setObjectName(QStringLiteral("home_weather_bg"));
    // At a width of 375 the picture starts at x = 10 and measures 355 by 64. The labels are its
    // children, so their positions count from its corner and not from the row's.
    const QRect pic(int(W * 10 / 375), 0, int(W - W * 20 / 375), int(W * 64 / 375));
    bg->setGeometry(pic);
    m_index = makeLabel(bg, 44, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    // The platform's bold system face: a cleared family would take whatever this machine's
    // default face is, and with it how many digits fit.
    m_index->setFont(ThemeFont::systemFontOfSize(44, true));
    m_index->setGeometry(15, (pic.height() - 50) / 2, 60, 50);
    const int midY = m_index->geometry().center().y();
    m_level = makeLabel(bg, 10, Qt::white);
    m_level->setGeometry(75, midY - 16, 40, 16);
    m_level->hide();
    m_city = makeLabel(bg, 11, Qt::white);
    m_city->setWordWrap(true);
    m_city->setGeometry(70, midY + 3, 50, 16);
    m_tips = makeLabel(bg, 12, Qt::white, Qt::AlignLeft | Qt::AlignTop);
    m_tips->setWordWrap(true);
    // At a width of 375 the tips start at x = 129 and are 211 wide, which leaves 15 points to the
    // picture's right edge.
    const int tipsX = int(115 + W * 14 / 375);
    m_tips->setGeometry(tipsX, midY - 16, pic.width() - 15 - tipsX, 34);
    // Created after the picture, and so above it and its labels: the whole row, including the
    // strip below the picture, reacts to a tap.
    auto* b = clearButton(contentView());
    b->setGeometry(0, 0, int(W), int(cellHeight()));
    connect(b, &QPushButton::clicked, this, [this] { buttonAction(); });
}

double NimbHomeWeatherCell::cellHeight() { return home::screenWidth() * 75 / 375; }

// The row shown is kept as the city's weather, unless the stored one already says the same: a
// start that shows the cached record writes nothing before its first frame.
namespace {
void keepWeather(const WeatherModel& m) {
    const std::optional<WeatherModel> stored = weather::storedWeather(m.cityCode, m.cityName);
    // All of the comparison has to match before the write is skipped; another user's record is
    // written again even if the weather itself is the same.
    if (stored && stored->currentUserId == m.currentUserId && model::toJson(*stored) == model::toJson(m)) return;
    weather::storeWeather(m);
}
} // namespace

void NimbHomeWeatherCell::setWeatherModel(const WeatherModel& m) {
    m_weather = m;
    // Without a city name or code there is nothing to file the weather under, so it is shown but
    // not stored.
    if (!m.cityName.isEmpty() || !m.cityCode.isEmpty()) keepWeather(m);
    m_index->setText(m.kesiIndex);
    // Large digits as long as they fit the index's width; a longer index ("100") gets a smaller
    // size so it shows whole instead of cut at the label's edge.
    QFont f = m_index->font();
    // Starts again from 44 for each record, because an earlier long index may have left a smaller
    // size behind. The search goes down one pixel at a time and ends at 12 even if the text is
    // still too wide.
    f.setPixelSize(44);
    while (f.pixelSize() > 12 && QFontMetricsF(f).horizontalAdvance(m.kesiIndex) > m_index->width())
        f.setPixelSize(f.pixelSize() - 1);
    m_index->setFont(f);
    m_tips->setText(m.tip);
    m_city->setText(m.cityName);
    m_level->show();
    if (auto band = weather::bandForLevel(m.kesiLevel)) {
        m_level->setText(band->word);
        m_level->setStyleSheet(QStringLiteral("QLabel{border:1px solid %1;border-radius:8px;color:white;}").arg(band->color.name()));
        m_level->setProperty("bandColor", band->color);
    }
}

void NimbHomeWeatherCell::buttonAction() {
    QPointer<NimbHomeWeatherCell> self(this);
    // The weather page gets a copy of the row's record and a way to hand one back. What it returns
    // goes through setWeatherModel(), so it is stored as well as shown.
    route::open(this, WeatherRoute{m_weather, [self](const WeatherModel& record) {
                                       if (self) self->setWeatherModel(record);
                                   }});
}

// ---- task progress row -----------------------------------------------------------------------

NimbHomeFitPefInfoCell::NimbHomeFitPefInfoCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("NimbHomeFitPefInfoCell")) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = home::screenWidth();
    auto* card = new platform::ImageLabel(QStringLiteral("home_pefInfo_bgFrame"), contentView());
    card->setObjectName(QStringLiteral("home_pefInfo_bgFrame"));
    // Only the card itself is white: a sheet for every label would paint the bar's marker and its
    // percentage as a white box over the bar.
    card->setStyleSheet(QStringLiteral("QLabel#home_pefInfo_bgFrame{background:white;border-radius:6px;}"));
    card->setGeometry(10, 0, int(W - 20), int(cellHeight() - 8));
    m_title = makeLabel(card, 28, QColor(0x63, 0x5B, 0x6A), Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setText(QStringLiteral("康复任务"));
    m_title->setGeometry(int(22 * W / 375), int(6 * W / 375), 180, 42);
    auto* sub = makeLabel(card, 14, QColor(0x63, 0x5B, 0x6A), Qt::AlignLeft | Qt::AlignVCenter);
    sub->setText(QStringLiteral("完成任务免费获取积分"));
    sub->setGeometry(int(22 * W / 375), m_title->geometry().bottom() + 1, 140, 20);
    auto* star = new platform::ImageLabel(QStringLiteral("home_fitpef_star"), card);
    const int s = int(70 * W / 375);
    star->setGeometry(card->width() - int(28 * W / 375) - s, int(9 * W / 375), s, s);
    m_track = new QWidget(card);
    m_track->setGeometry(15, int(90 * W / 375), int(325 * W / 375), 9);
    m_track->setStyleSheet(QStringLiteral("background:rgb(235,247,245);border-radius:4px;"));
    m_fill = new QWidget(m_track);
    // Starts with no width; setProgress() gives the bar its length.
    m_fill->setGeometry(0, 0, 0, 9);
    m_fill->setStyleSheet(QStringLiteral("background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 rgba(67,191,173,102),stop:1 rgb(67,191,173));border-radius:4px;"));
    // Stands out of the track: placed in the card at the track's offset.
    m_actor = new platform::ImageLabel(QStringLiteral("home_fitpef_progressActor"), card);
    m_progressLabel = makeLabel(m_actor, 9, Qt::white);
    m_progressLabel->setGeometry(0, 0, 36, 29);
    auto* b = clearButton(contentView());
    b->setGeometry(0, 0, int(W), int(cellHeight()));
    connect(b, &QPushButton::clicked, this, [this] { buttonAction(); });
    // Comes last because it moves and fills widgets that must already exist.
    setProgress(0);
}

double NimbHomeFitPefInfoCell::cellHeight() { return home::screenWidth() * 120 / 375; }

void NimbHomeFitPefInfoCell::setNimbHomeModel(const NimbHomeModel& m) {
    // A user who has the service but no tasks yet sees "任务生成中"; in the other cases the usual title
    // is put back, so a reused row does not keep the old one.
    m_title->setText(m.asthmaService && !m.planBool("taskExist") ? QStringLiteral("任务生成中") : QStringLiteral("康复任务"));
    setProgress(home::taskProgress(m.planInteger("finishPlanNum"), m.planInteger("planNum")));
}

void NimbHomeFitPefInfoCell::setProgress(double p) {
    const double W = home::screenWidth();
    // More than complete is shown as complete: 1.2 becomes 1, which also keeps the fill inside its
    // track.
    p = qMin(p, 1.0);
    m_progress = p;
    m_progressLabel->setText(home::progressText(p));
    const double L = p * 325 * W / 375;
    // The marker's centre stays at least 15 points away from both ends, while the fill uses the
    // true length. At a width of 375, a progress of 0 gives a fill of 0 and a centre of 15, 0.5
    // gives 162.5 for both, and 1 gives a fill of 325 and a centre of 310.
    double x = qMax(L, 15.0);
    if (x >= 325 * W / 375 - 15) x = 325 * W / 375 - 15;
    m_fill->setGeometry(0, 0, int(std::lround(L)), 9);
    const QPoint t = m_track->pos();
    m_actor->setGeometry(int(t.x() + x - 18), int(t.y() + 4 - 14.5), 36, 29);
    m_actor->setProperty("centerX", x);
}

void NimbHomeFitPefInfoCell::buttonAction() {
    KQUIActionRecordHelper::tapActionWithTargetName(QStringLiteral("任务模块-进入"), QStringLiteral("首页"));
    QPointer<NimbHomeFitPefInfoCell> self(this);
    // The task page reports progress through this callback, so the bar can move without a new home
    // record; the guard covers the case that the row is gone by then.
    route::open(this, HealthTaskRoute{.progressChanged = [self](double p) { if (self) self->setProgress(p); }});
}

// ---- banner row ------------------------------------------------------------------------------

NimbHomeBannerCell::NimbHomeBannerCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("NimbHomeBannerCell")) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_bannerHeight = cellHeight();
}

double NimbHomeBannerCell::cellHeight() { return home::screenWidth() * 120 / 375; }

// Creates the carousel with the first list that has banners and reuses it for later ones. An empty
// list hides it and sets the height to 0; the next list with banners restores both.
void NimbHomeBannerCell::setBannerArray(const QList<BannerModel>& banners) {
    const double W = home::screenWidth();
    m_banners = banners;
    if (banners.isEmpty()) {
        if (m_carousel) m_carousel->hide();
        m_bannerHeight = 0;
        return;
    }
    m_bannerHeight = W * 120 / 375;
    if (!m_carousel) {
        m_carousel = new platform::BannerCarousel(contentView());
        m_carousel->setGeometry(QRectF(W * 10 / 375, 0, W - 2 * W * 10 / 375, m_bannerHeight).toRect());
        m_carousel->setImageLoader([](const QString& url, QWidget*, std::function<void(const QPixmap&)> done) {
            // Pictures come through the shared image loader; done is called with whatever it
            // delivers, a null pixmap included.
            KQImageLoader::shared().load(QUrl(url), [done](QPixmap pm) { done(pm); });
        });
        QPointer<NimbHomeBannerCell> self(this);
        m_carousel->setTapBlock([self](const QVariantMap& item) { if (self) self->foucusImageFrameDidSelectItem(item); });
        m_carousel->lower();
    }
    m_carousel->setItems(home::carouselItems(banners));
    m_carousel->setAutoScroll(true);
    m_carousel->show();
}

// Sorts a tapped banner by its address. An empty one does nothing, one with the app's own scheme
// goes to the scheme router, and the rest go to pushWebPage(), which opens only http and https.
void NimbHomeBannerCell::foucusImageFrameDidSelectItem(const QVariantMap& item) {
    const QString url = item.value(QStringLiteral("detailUrl")).toString();
    if (url.isEmpty()) return;
    if (url.startsWith(QLatin1String("ksqxnimb://"))) {
        // the application's own routes check what the address may open
        KQSchemeRoute::openWithUrl(url);
        return;
    }
    // A banner's address is the server's: what its page asks to store waits for the user.
    home::pushWebPage(this, url, /*fromServer*/ true);
}

// ---- tool row --------------------------------------------------------------------------------

NimbHomeToolCell::NimbHomeToolCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("NimbHomeToolCell")) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = home::screenWidth();
    // Three square tiles with four equal gaps fill the width: at 375 the gaps are 10 and each tile
    // is about 111.7.
    const double m = W * 10 / 375, c = (W - m * 4) / 3;
    for (int i = 0; i < 3; ++i) {
        auto* item = new NimbHomeSubjectItemView(contentView());
        item->setGeometry(QRectF(c * i + m * (i + 1), m, c, c).toRect());
        // Continues the numbering of the plan grid, whose tiles are 1 to 6, so these three get the
        // types 7, 8 and 9.
        item->setSubjectItemType(7 + i);
        QPointer<NimbHomeToolCell> self(this);
        item->setSubjectItemBlock([self](NimbHomeSubjectItemView* v, QPushButton*) { if (self) self->tapItem(v); });
        m_items << item;
    }
}

double NimbHomeToolCell::cellHeight() { return home::screenWidth() * 120 / 375; }

// Unlike the plan grid, this row asks for neither a login nor an assessment before it opens a
// page.
void NimbHomeToolCell::tapItem(NimbHomeSubjectItemView* item) {
    const QString page = QStringLiteral("首页");
    switch (item->subjectItemType()) {
    case 7:
        // The encyclopedia page is opened by this id. Without one the tap ends here, before it is
        // recorded as an entry.
        if (m_model.asthmaSickId.isEmpty()) return;
        KQUIActionRecordHelper::tapActionWithTargetName(QStringLiteral("哮喘百科-进入"), page);
        route::open(this, DiseaseDetailRoute{m_model.asthmaSickId});
        break;
    case 8:
        KQUIActionRecordHelper::tapActionWithTargetName(QStringLiteral("哮喘常见问题-进入"), page);
        route::open(this, CommonQuestionsRoute{});
        break;
    case 9:
        KQUIActionRecordHelper::tapActionWithTargetName(QStringLiteral("用药视频-进入"), page);
        route::open(this, DiseaseSelfTestRoute{1, QStringLiteral("视频教程")});
        break;
    default:
        break;
    }
}
