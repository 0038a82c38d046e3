/*
 * Supplies the history list of one image kind with its records, row heights, cells and entry
 * screens. A reply's rows first go into the local cache through recordsOf; treeRecords then groups
 * them by creation time and reads each group's photos back from that cache. The cell draws those
 * photos as a grid of thumbnails, and recordRowHeight has to use the same spacing for them to fit.
 * Opening a record hands it to the add screen, which then shows it for deletion.
 */
#include "healthdata/records/UserHealthImageViewController.h"

#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "core/upload/KQOssHelper.h"
#include "healthdata/records/UserHealthImageAddViewController.h"
#include "healthdata/records/VitalSignHistoryViewController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QSet>
#include <QUrl>
#include <cmath>

namespace {
// Compares with a tolerance of half a point, as the width is a double. Both the thumbnail grid and
// the row height ask here, so they switch layouts together.
bool narrowScreen(double width) { return std::abs(width - 320) < 0.5; }
} // namespace

NmrHistoryCell::NmrHistoryCell(platform::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    QWidget* c = contentView();
    m_dot = healthrecords::makeTimeDot(c);
    m_time = healthrecords::makeTimeLabel(c, ThemeFont::ThemeFont10());
    m_background = healthrecords::makeBubble(c);
    for (QWidget* w : {m_dot, static_cast<QWidget*>(m_time), m_background}) w->show();
}

// Cells are reused, so the previous record's thumbnails are deleted before new ones are made. The
// shared pointer keeps the node alive as long as the cell shows it.
void NmrHistoryCell::setNode(std::shared_ptr<ViewNode> node) {
    m_node = std::move(node);
    qDeleteAll(m_thumbs);
    m_thumbs.clear();
    const UserHealthModel r = healthrecords::recordOfNode(m_node.get());
    const double W = kqtheme::screenWidth();
    const double p = narrowScreen(W) ? 70 : 80;
    const double s = narrowScreen(W) ? 20 : 30;
    for (qsizetype i = 0; i < r.userHealthImages.size(); ++i) {
        auto* thumb = new platform::ImageView(m_background);
        thumb->setObjectName(QStringLiteral("thumbnail"));
        thumb->setContentMode(platform::ContentMode::ScaleAspectFill);
        thumb->setClipsToBounds(true);
        // The step p includes 10 of space, so a thumbnail is p - 10 wide. At a width of 375, photo
        // 4 sits in column 1 of row 1: x = 30 + 80 = 110, y = 10 + 80 = 90, side 70.
        platform::View::setFrame(thumb, QRectF(s + p * double(i % 3), 10 + p * double(i / 3), p - 10, p - 10));
        const QString address = r.userHealthImages.at(i).originalAddress;
        const QPixmap placeholder = kqtheme::imageNamed(QStringLiteral("placeholederImage"));
        if (healthrecords::isRemoteAddress(address)) thumb->setImageWithURL(QUrl(KQOssHelper::getThumbnilUrl(address)), placeholder);
        else thumb->setImage(placeholder);
        thumb->show();
        m_thumbs << thumb;
    }
    layoutSubviews();
}

void NmrHistoryCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    // A cell that has no height yet is laid out as if it were 100 high, the height of a one-row
    // record on a wider screen.
    const double h = height() > 0 ? height() : 100;
    platform::View::setFrame(m_background, QRectF(65, 10, kqtheme::screenWidth() - 80, std::max(0.0, h - 10)));
}

QString UserHealthImageViewController::titleForType(qint64 type) {
    switch (type) {
    case 0: return QStringLiteral("化验检验资料");
    case 1: return QStringLiteral("影相资料（X片、核磁共振、CT）");
    case 2: return QStringLiteral("腔镜资料");
    case 3: return QStringLiteral("功能检查资料");
    case 4: return QStringLiteral("其他");
    default: return QString();
    }
}

// Each further row of photos adds one grid step. Four photos make (4 + 2) / 3 = 2 rows, so 180, or
// 160 on a narrow screen; a record without photos keeps one row. A change to the step in
// NmrHistoryCell::setNode must be made here too.
double UserHealthImageViewController::recordRowHeight(qsizetype photos, double width) {
    const qsizetype rows = std::max<qsizetype>(1, (photos + 2) / 3);
    return narrowScreen(width) ? 90 + 70 * double(rows - 1) : 100 + 80 * double(rows - 1);
}

// A missing list and an empty one differ: the first changes nothing, while the second clears the
// cached rows and the shown records.
QList<UserHealthModel> UserHealthImageViewController::recordsOf(const std::optional<QList<UserHealthModel>>& records) {
    // A reply that is no list keeps what is shown and cached.
    if (!records) return m_records;
    const QList<UserHealthModel>& rows = *records;
    // The table holds the logged-in user's image rows of the latest reply only.
    UserHealthModel::replaceCachedImageRows(KQUtils::currentUserId(), rows);
    return rows;
}

// Rows sharing a createTime become one record, placed where that time first appears: times A, A, B
// give two records. The photos come from the cache and not from m_records, so recordsOf must have
// stored the rows before. Each photo's modifyId becomes the imageId that the add screen sends when
// deleting.
QList<UserHealthModel> UserHealthImageViewController::treeRecords() const {
    QList<UserHealthModel> records;
    QSet<QString> seen;
    const QString userId = KQUtils::currentUserId();
    for (const UserHealthModel& r : m_records) {
        if (seen.contains(r.createTime)) continue;
        seen.insert(r.createTime);
        UserHealthModel record = r;
        record.userHealthImages.clear();
        for (const UserHealthModel& photo : UserHealthModel::getUserHealthImageListWithCreateTime(r.createTime, userId))
            record.userHealthImages << UserHealthImageModel{photo.modifyId, photo.originalAddress};
        records << record;
    }
    return records;
}

platform::TableViewCell* UserHealthImageViewController::recordCell(platform::TableView& table, const std::shared_ptr<ViewNode>& node) {
    auto* cell = qobject_cast<NmrHistoryCell*>(table.dequeueReusableCell(QStringLiteral("level2cell")));
    if (!cell) cell = new NmrHistoryCell();
    cell->timeLabel()->setText(healthrecords::recordOfNode(node.get()).time);
    cell->setNode(node);
    return cell;
}

double UserHealthImageViewController::recordHeight(const ViewNode* node) const {
    return recordRowHeight(healthrecords::recordOfNode(node).userHealthImages.size(), kqtheme::screenWidth());
}

// Without a record the new screen is in entry mode; setting one switches it to view mode.
// Everything is set before its view loads, because viewDidLoad reads it. The screen is created
// without a parent.
platform::ViewController* UserHealthImageViewController::entryScreen(const UserHealthModel* record) const {
    auto* s = new UserHealthImageAddViewController();
    s->setType(entryType(m_type));
    s->setMemberId(memberId());
    if (record) s->setUserHealthModel(*record);
    return s;
}
