/*
 * Turns medication records into a year and date tree, into display texts and into row heights, and
 * lays out the timeline cell that shows one record. The cell takes only the picture address from
 * its node; layoutSubviews reads the label texts as they are at that moment, so a text set later
 * needs another layout pass before its line appears or disappears.
 */
#include "ui/lists/DrugHistoryCell.h"
#include "ui/lists/RecordBubbleView.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/categories/KQLabels.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QUrl>
#include <algorithm>
#include <cmath>

namespace drughistory {

// Records travel as QVariant because the tree builder works on a variant list. The four callbacks
// give the year key, the date key, the data of a date node and the data of a record node. A year
// that toInt cannot convert is grouped under "0".
std::vector<std::shared_ptr<ViewNode>> buildTree(const QList<DrugHistoryRecord>& records) {
    QVariantList list;
    for (const auto& r : records) list << QVariant::fromValue(r);
    return buildYearDateTree(list,
        [](const QVariant& v) { return QString::number(v.value<DrugHistoryRecord>().year.toInt()); },
        [](const QVariant& v) { return v.value<DrugHistoryRecord>().date; },
        [](const QString& date) { return QVariant(QVariantMap{{QStringLiteral("name"), date}}); },
        [](const QVariant& v) {
            return QVariant(QVariantMap{{QStringLiteral("userHealthModel"), v.value<DrugHistoryRecord>().toVariantMap()}});
        });
}

DrugHistoryRecord recordOfNode(const ViewNode* node) {
    if (!node || node->type != 2) return {};
    const QVariant r = node->nodeData.toMap().value(QStringLiteral("userHealthModel"));
    // The record may be stored as the type itself or as a map, which is what buildTree writes. The
    // exact type check keeps a value that is merely convertible on the map route.
    if (r.canConvert<DrugHistoryRecord>() && r.userType() == qMetaTypeId<DrugHistoryRecord>()) return r.value<DrugHistoryRecord>();
    return DrugHistoryRecord::fromVariantMap(r.toMap());
}

// With both parts, "每日2次" and "1片" give "用药量:每日2次 1片 " including the trailing space; with one part
// there is none. An empty result makes the cell hide the line.
QString perAndNumText(const DrugHistoryRecord& r) {
    if (!r.frequency.isEmpty() && !r.dose.isEmpty())
        return QStringLiteral("用药量:") + r.frequency + QLatin1Char(' ') + r.dose + QLatin1Char(' ');
    if (!r.frequency.isEmpty()) return QStringLiteral("用药量:") + r.frequency;
    if (!r.dose.isEmpty()) return QStringLiteral("用药量:") + r.dose;
    return QString();
}

// One usable end is enough, and both are then printed as they are: a start of "2024-01-05" with no
// end gives "用药时间:2024-01-05 - ".
QString drugTimeText(const DrugHistoryRecord& r) {
    if (!beginsWithPositiveNumber(r.medStartTime) && !beginsWithPositiveNumber(r.medEndTime)) return QString();
    return QStringLiteral("用药时间:") + r.medStartTime + QStringLiteral(" - ") + r.medEndTime;
}

// The font and the width of screen minus 110 must match those of the label in the cell, or the
// measured wrapping differs from the drawn one. A measured 26.4 becomes 27, and 13.2 is raised to
// 20.
double wrappedLineHeight(const QString& text) {
    if (text.isEmpty()) return 20;
    const QSizeF s = KQSingletonLabel::sizeOfText(text, ThemeFont::ThemeFont11(), kqtheme::screenWidth() - 110);
    return std::max(20.0, std::ceil(s.height()));
}

// A record with a dose, a start time and a picture gets 50 + 20 + 20 + 50 = 140.
double recordHeight(const DrugHistoryRecord& r) {
    double h = 50;
    if (!r.frequency.isEmpty() || !r.dose.isEmpty()) h += 20;
    if (!r.medStartTime.isEmpty() || !r.medEndTime.isEmpty()) h += 20;
    if (!r.medPicOriginalAddress.isEmpty()) h += 50;
    return h;
}

} // namespace drughistory

DrugHistoryCell::DrugHistoryCell(platform::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    QWidget* c = contentView();
    const QColor grey(153, 153, 153);
    auto* dot = new platform::RoundedView(c);
    dot->setBackgroundColor(grey);
    dot->setCornerRadius(5);
    platform::View::setFrame(dot, QRectF(30, 25, 10, 10));
    m_dot = dot;
    m_time = new platform::Label(c);
    m_time->setObjectName(QStringLiteral("timeLabel"));
    m_time->setTextAlignment(Qt::AlignHCenter);
    m_time->setTextColor(grey);
    m_time->setFont(ThemeFont::ThemeFont10());
    m_time->setFrame(QRectF(10, 35, 55, 20));
    auto* bubble = new RecordBubbleView(c);
    m_background = bubble;
    m_name = new platform::Label(bubble);
    m_name->setObjectName(QStringLiteral("drugNameLabel"));
    m_name->setTextColor(kqtheme::darkText());
    m_name->setFont(ThemeFont::ThemeFont13());
    m_image = new platform::ImageView(bubble);
    m_image->setObjectName(QStringLiteral("drugImageView"));
    m_image->setContentMode(platform::ContentMode::ScaleAspectFill);
    KQUtils::applyCornerAndBorderToView(m_image);
    m_perAndNum = new platform::Label(bubble);
    m_perAndNum->setObjectName(QStringLiteral("perAndNumLabel"));
    m_drugTime = new platform::Label(bubble);
    m_drugTime->setObjectName(QStringLiteral("drugTimeLabel"));
    for (platform::Label* l : {m_perAndNum, m_drugTime}) {
        l->setTextColor(grey);
        l->setFont(ThemeFont::ThemeFont11());
    }
    // Only direct children of the content view are reached here. The name sits inside the bubble
    // and is shown separately; layoutSubviews decides on the image and the two text lines.
    for (QWidget* w : c->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->show();
    m_name->show();
}

void DrugHistoryCell::setNode(std::shared_ptr<ViewNode> node) {
    m_node = std::move(node);
    m_picture = drughistory::recordOfNode(m_node.get()).medPicOriginalAddress;
    // Called directly so that a reused cell of unchanged size also follows its new node.
    layoutSubviews();
}

void DrugHistoryCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double W = kqtheme::screenWidth();
    const double h = height() > 0 ? height() : 50;
    // On a 375 wide screen the bubble spans x 65 to 360, and its texts, placed relative to the
    // bubble, are 265 wide. The lower bound keeps the height from going negative in rows under 10.
    platform::View::setFrame(m_background, QRectF(65, 5, W - 80, std::max(0.0, h - 10)));
    const double w = W - 110;
    m_name->setFrame(QRectF(20, 10, w, 20));
    double y = 30;
    const bool photo = !m_picture.isEmpty();
    m_image->setVisible(photo);
    if (photo) {
        platform::View::setFrame(m_image, QRectF(20, y + 5, 45, 45));
        // Layout can run many times for one record, so the image is requested only when the
        // address differs from the last one loaded.
        if (m_loaded != m_picture) {
            m_loaded = m_picture;
            m_image->setImageWithURL(QUrl(m_picture), kqtheme::imageNamed(QStringLiteral("placeholederImage")));
        }
        // The next line moves from y 30 to 85 below a photo.
        y += 5 + 45 + 5;
    }
    // Each line is hidden while empty; the next takes its place.
    const bool perAndNum = !m_perAndNum->text().isEmpty();
    m_perAndNum->setVisible(perAndNum);
    if (perAndNum) {
        // A label set to wrap (a free note) takes as many lines as its text needs.
        const double lh = m_perAndNum->numberOfLines() == 1 ? 20 : drughistory::wrappedLineHeight(m_perAndNum->text());
        m_perAndNum->setFrame(QRectF(20, y, w, lh));
        y += lh;
    }
    const bool drugTime = !m_drugTime->text().isEmpty();
    m_drugTime->setVisible(drugTime);
    if (drugTime) m_drugTime->setFrame(QRectF(20, y, w, 20));
}
