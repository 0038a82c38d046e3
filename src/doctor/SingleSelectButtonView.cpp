/*
 * Lays out titled buttons in wrapping rows and keeps at most one of them selected. Both
 * constructors go through addButtons, which appends to m_buttons, m_titles and m_types in step, so
 * one index addresses a button, its title and its type across all groups. Taps arrive at
 * selectButton, which toggles, while setDoctorType uses select directly, which does not. The
 * selected index, title and type change together in select and clearSelectButton.
 */
#include "doctor/SingleSelectButtonView.h"

#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>
#include <cmath>

namespace {
constexpr double kButtonHeight = 22;
// A row is 22 high, so a step of 32 leaves a gap of 10 between rows.
constexpr double kRowStep = 32;
constexpr double kFirstX = 30;
} // namespace

int SingleSelectButtonView::typeOfGroup(const QString& groupTitle) {
    return groupTitle == QStringLiteral("儿科疾病") ? 1 : 0;
}

SingleSelectButtonView::SingleSelectButtonView(double width, const QStringList& titles, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("singleSelectButtonView"));
    platform::View::setBackgroundColor(this, Qt::white);
    const double y = addButtons(titles, 10, 0, width);
    // One row starts at 10 and gives a height of 42; a second row makes it 74. An empty list also
    // gets 42, the height of one row.
    m_height = titles.isEmpty() ? 42 : y + kRowStep;
    platform::View::setFrame(this, QRectF(0, 0, width, m_height));
}

SingleSelectButtonView::SingleSelectButtonView(double width, const QList<Group>& groups, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("singleSelectButtonView"));
    platform::View::setBackgroundColor(this, Qt::white);
    double y = 0;
    for (const Group& g : groups) {
        auto* label = new platform::Label(this);
        label->setObjectName(QStringLiteral("buttonGroupTitle"));
        label->setText(g.title);
        label->setFont(ThemeFont::ThemeFont13());
        label->setTextColor(kqtheme::rgb(153, 153, 153));
        label->setFrame(QRectF(15, y, width - 30, 30));
        label->show();
        m_groupLabels.append(label);
        // Each group takes a title of 30, a gap of 5 and its rows. A first group with one row has
        // its buttons at y 35, so the next title starts at 67. With no groups at all the height is
        // 0.
        const double lastRow = addButtons(g.buttons, y + 30 + 5, typeOfGroup(g.title), width);
        y = lastRow + kRowStep;
    }
    m_height = y;
    platform::View::setFrame(this, QRectF(0, 0, width, m_height));
}

// Lays the buttons out left to right from (30, y), wrapping 32 lower; returns the last row's y.
double SingleSelectButtonView::addButtons(const QStringList& titles, double y, int type, double width) {
    double x = kFirstX;
    const QFont font = ThemeFont::ThemeFont12();
    for (int i = 0; i < titles.size(); ++i) {
        const QString& title = titles.at(i);
        const double fitted = std::ceil(kqtheme::sizeForText(title, 10000, font).width());
        // Titles under five characters share a width of 60, which keeps short buttons aligned;
        // longer ones get their measured width plus 10.
        const double w = title.size() < 5 ? 60 : fitted + 10;
        // At width 320 the limit is 300: buttons 60 wide start at 30, 100, 170 and 240, the fourth
        // ends exactly at 300, and the fifth wraps. The second condition keeps a title too wide
        // for any row from leaving an empty row before it.
        if (x + w > width - 20 && x > kFirstX) {
            x = kFirstX;
            y += kRowStep;
        }
        auto* b = new BlockButton(this);
        b->setObjectName(QStringLiteral("filterButton"));
        b->setTitle(title);
        b->setTitleFont(font);
        b->setCornerRadius(5);
        b->setBorderColor(kqtheme::rgb(224, 224, 224));
        b->setFrame(QRectF(x, y, w, kButtonHeight));
        // Counted over the whole view, not per group, so the index stays unique when several
        // groups are added.
        const int index = int(m_buttons.size());
        b->setTag(index);
        QPointer<SingleSelectButtonView> self(this);
        b->setActionBlock([self, index](platform::Button*) { if (self) self->selectButton(index); });
        b->show();
        m_buttons.append(b);
        m_titles.append(title);
        m_types.append(type);
        // Must follow the append, because paintButton ignores an index that is not yet in
        // m_buttons.
        paintButton(index, false);
        x += w + 10;
    }
    return y;
}

void SingleSelectButtonView::paintButton(int index, bool selected) {
    // Index -1 is normal here: select and clearSelectButton pass the old selection even when there
    // was none.
    if (index < 0 || index >= m_buttons.size()) return;
    BlockButton* b = m_buttons.at(index);
    b->setTitleColor(selected ? QColor(Qt::white) : kqtheme::rgb(100, 99, 116));
    b->setBackgroundColor(selected ? kqtheme::appGreen() : QColor(Qt::white));
    b->setBorderWidth(selected ? 0 : 0.5);
    b->setSelected(selected);
}

void SingleSelectButtonView::selectButton(int index) {
    if (index < 0 || index >= m_buttons.size()) return;
    if (m_selectedIndex == index) {
        clearSelectButton();
        return;
    }
    select(index);
}

// Has no range check of its own, so callers must pass a valid index. The old button is painted
// first, so selecting the same index again still ends up selected.
void SingleSelectButtonView::select(int index) {
    paintButton(m_selectedIndex, false);
    m_selectedIndex = index;
    m_selectedTitle = m_titles.at(index);
    m_selectedType = m_types.at(index);
    paintButton(index, true);
}

void SingleSelectButtonView::clearSelectButton() {
    paintButton(m_selectedIndex, false);
    m_selectedIndex = -1;
    m_selectedTitle = QString();
    m_selectedType = -1;
}

void SingleSelectButtonView::setDoctorType(qint64 type, const QString& name) {
    // An empty name, like a name that matches no button, leaves the present selection as it is.
    if (name.isEmpty()) return;
    const bool goOn = type != 0 && name == QStringLiteral("肺炎");
    for (int i = 0; i < m_titles.size(); ++i) {
        if (m_titles.at(i) != name) continue;
        // Calls select and not selectButton, since the toggle would clear a button that is already
        // selected. When the loop goes on, each further match replaces the one before.
        select(i);
        if (!goOn) break;
    }
}
