/*
 * Lays out strings as bordered tags in wrapping rows and sizes a table row to fit them. New tags
 * pass from the cell to the tag list, which rebuilds its labels, places them and records the
 * height it used; the cell then derives its own height from that. The tag list therefore needs its
 * width before it gets tags, and the cell must read the height after.
 */
#include "inquiry/ChestPainSiteCell.h"

#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QFontMetricsF>
#include <cmath>

namespace {
constexpr double kTagHeight = 28;
constexpr double kTagGap = 8;
constexpr double kTagPadding = 16;
}   // namespace

ChestPainTagListView::ChestPainTagListView(QWidget* parent) : QWidget(parent), m_font(ThemeFont::ThemeFont15()) {}

void ChestPainTagListView::setTagColors(const QColor& text, const QColor& background) {
    m_text = text;
    m_background = background;
}

// Colours and font are applied only while the labels are built, so a change to them shows from the
// next setTags on.
void ChestPainTagListView::setTags(const QStringList& tags) {
    m_tags = tags;
    qDeleteAll(m_labels);
    m_labels.clear();
    for (const QString& tag : tags) {
        auto* label = new platform::Label(tag, this);
        label->setFont(m_font);
        label->setTextAlignment(Qt::AlignCenter);
        label->setTextColor(m_text);
        label->setBackgroundColor(m_background);
        KQUtils::applyCornerAndBorderToView(label, m_text, 4);
        label->show();
        m_labels << label;
    }
    layoutTags();
}

void ChestPainTagListView::layoutTags() {
    const double width = platform::View::frame(this).width();
    const QFontMetricsF fm(m_font);
    double x = 0, y = 0;
    for (platform::Label* label : m_labels) {
        // A tag is never wider than the row, so an overlong text gets exactly one full row.
        const double w = std::min(width, std::ceil(fm.horizontalAdvance(label->text())) + kTagPadding);
        // With a width of 345 and tags of 120, 130 and 110, the third would end at 376 and moves
        // to x 0, y 36; the fitted height is then 64. The x > 0 test keeps the first tag of a row
        // from wrapping.
        if (x > 0 && x + w > width) {
            x = 0;
            y += kTagHeight + kTagGap;
        }
        label->setFrame(QRectF(x, y, w, kTagHeight));
        x += w + kTagGap;
    }
    m_fittedHeight = m_labels.isEmpty() ? 0 : y + kTagHeight;
    const QRectF frame = platform::View::frame(this);
    platform::View::setFrame(this, QRectF(frame.x(), frame.y(), frame.width(), m_fittedHeight));
}

FirstVisitChestPainTableViewCell::FirstVisitChestPainTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    const double W = kqtheme::screenWidth();
    auto* title = new platform::Label(QStringLiteral("胸痛部位"), contentView());
    title->setObjectName(QStringLiteral("chestPainSiteTitle"));
    title->setFrame(QRectF(15, 0, W - 30, 44));
    title->setFont(ThemeFont::ThemeFont15());
    m_tagList = new ChestPainTagListView(contentView());
    m_tagList->setTagColors(kqtheme::appGreen(), Qt::white);
    m_tagList->setTagFont(ThemeFont::ThemeFont15());
    platform::View::setFrame(m_tagList, QRectF(15, 44, W - 30, 0));
    applyHeight();
}

void FirstVisitChestPainTableViewCell::setTags(const QStringList& tags) {
    m_tags = tags;
    m_tagList->setTags(tags);
    applyHeight();
    layoutSubviews();
}

void FirstVisitChestPainTableViewCell::applyHeight() {
    const double W = kqtheme::screenWidth();
    const double needed = m_tagList->fittedHeight();
    // One row of tags, 28 high, gives 44 + 28 + 10 = 82.
    platform::View::setFrame(this, QRectF(0, 0, W, needed > 5 ? 44 + needed + 10 : 44));
}
