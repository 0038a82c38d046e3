/*
 * Builds the symptom rows as white cells whose child views are all created once, in build, and
 * placed by hand in layoutSubviews. Both constructors go through build and differ in the badge
 * radius and in whether accessory, image and title are filled in. The title drives the layout:
 * setNameString stores it and lays the row out again, because the value label starts where the
 * measured title ends. reasonCell stands apart and returns a plain cell with wrapped text, under
 * the same reuse identifier as the rows.
 */
#include "symptoms/SymptomTableViewCell.h"

#include "core/util/KQValidation.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "symptoms/SymptomRules.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

SymptomTableViewCell::SymptomTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kPreparedIdentifier, parent) {
    build(4);
}

SymptomTableViewCell::SymptomTableViewCell(const QString& title, const QString& imageName,
                                           platform::TableViewCellAccessoryType accessory, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kPreparedIdentifier, parent) {
    // build must come first, since the lines after it use the child views it creates.
    // setNameString comes last and lays the row out once more with the real title width.
    build(2);
    setAccessoryType(accessory);
    if (!imageName.isEmpty()) m_head->setImage(kqtheme::imageNamed(imageName));
    setNameString(title);
}

// Creates the children with the content view as parent, so they are deleted with it.
// layoutSubviews uses them without null checks, so it may run here only after the last one exists.
void SymptomTableViewCell::build(double badgeRadius) {
    const QColor grey(74, 74, 74);
    platform::View::setFrame(this, QRectF(0, 0, kqtheme::screenWidth(), kHeight));
    setBackgroundColor(Qt::white);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    QWidget* c = contentView();
    m_head = new platform::ImageView(c);
    m_head->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_name = new platform::Label(c);
    m_name->setObjectName(QStringLiteral("symptomName"));
    m_name->setFont(ThemeFont::ThemeFont14());
    m_name->setTextColor(grey);
    m_value = new platform::Label(c);
    m_value->setObjectName(QStringLiteral("symptomValue"));
    m_value->setFont(ThemeFont::ThemeFont14());
    m_value->setTextColor(grey);
    m_value->setTextAlignment(Qt::AlignRight);
    m_level = new platform::Label(c);
    m_level->setObjectName(QStringLiteral("symptomLevel"));
    m_level->setFont(ThemeFont::ThemeFont12());
    m_level->setTextColor(Qt::white);
    m_level->setTextAlignment(Qt::AlignHCenter);
    m_level->setBackgroundColor(QColor(255, 76, 76));
    KQUtils::applyCornerAndBorderToView(m_level, Qt::transparent, float(badgeRadius));
    // The badge stays hidden until showLevel is called.
    m_level->hide();
    m_action = new BlockButton(c);
    m_action->setObjectName(QStringLiteral("symptomRowButton"));
    layoutSubviews();
}

// Before setNameString has run the title gets a fixed 120. Afterwards it gets its measured width,
// rounded up so that a fraction of a point doesn't cut the text; an empty title counts as set.
double SymptomTableViewCell::titleWidth() const {
    if (!m_titleSet) return 120;
    return std::ceil(KQUtils::sizeForText(m_nameString, kqtheme::screenWidth(), m_name->font()).width());
}

void SymptomTableViewCell::setNameString(const QString& s) {
    m_nameString = s;
    m_titleSet = true;
    m_name->setText(s);
    layoutSubviews();
}

// No new layout is needed: the value's frame depends on the title and the row size, not on its own
// text.
void SymptomTableViewCell::setValueString(const QString& s) {
    m_valueString = s;
    m_value->setText(s);
}

void SymptomTableViewCell::setSubCell(bool on) {
    m_subCell = on;
    layoutSubviews();
}

// Badge and value occupy the same right-hand area, so the value is hidden when the badge appears.
void SymptomTableViewCell::showLevel(const QString& level) {
    m_level->setText(level);
    m_level->show();
    m_value->hide();
}

void SymptomTableViewCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    QWidget* c = contentView();
    // A content view without a size yet falls back to the screen width and kHeight, so the first
    // layout in build already gives usable frames.
    const double W = c->width() > 0 ? c->width() : kqtheme::screenWidth();
    const double H = c->height() > 0 ? c->height() : kHeight;
    const double headX = m_subCell ? 20 : 12;
    const double nameX = m_subCell ? 52 : 42;
    platform::View::setFrame(m_head, QRectF(headX, (H - 17) / 2, 17, 17));
    const double nameW = titleWidth();
    m_name->setFrame(QRectF(nameX, (H - 20) / 2, nameW, 20));
    const double valueX = nameX + nameW + 5;
    // The value fills what is left up to 18 from the right edge. With W 375, no sub-row and a
    // title 60 wide, it starts at 42 + 60 + 5 = 107 and is 357 - 107 = 250 wide. A very long title
    // would make this negative, hence the floor of 0.
    m_value->setFrame(QRectF(valueX, (H - 20) / 2, std::max(0.0, W - 18 - valueX), 20));
    m_level->setFrame(QRectF(W - 16 - 45, (H - 20) / 2, 45, 20));
    platform::View::setFrame(m_action, QRectF(0, 0, W, H));
    // Keeps the button above its sibling views so that it receives the clicks over the whole row.
    m_action->raise();
}

platform::TableViewCell* SymptomTableViewCell::reasonCell(const QString& reason, bool lineAtTop) {
    const double W = kqtheme::screenWidth();
    auto* cell = new platform::TableViewCell(platform::TableViewCellStyle::Default, kPreparedIdentifier);
    cell->setBackgroundColor(Qt::white);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    auto* label = new platform::Label(cell->contentView());
    label->setObjectName(QStringLiteral("reasonText"));
    const QString text = symptoms::shownReason(reason);
    label->setText(text);
    label->setTextColor(QColor(74, 74, 74));
    label->setFont(ThemeFont::ThemeFont14());
    label->setNumberOfLines(0);
    const double w = W - 67;
    // The height is measured with the same font and width the label uses; if one changes, the
    // other must too. A text 51 high gives a cell of 71.
    const double h = std::max(20.0, std::ceil(KQUtils::sizeForText(text, w, ThemeFont::ThemeFont14()).height()));
    label->setFrame(QRectF(42, 10, w, h));
    platform::View::setFrame(cell, QRectF(0, 0, W, h + 20));
    if (lineAtTop) KQUtils::addTopLineForCell(cell);
    else KQUtils::addBottomLineForView(cell->contentView());
    return cell;
}
