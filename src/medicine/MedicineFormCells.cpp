/*
 * Builds two rows of the plan editor from bordered buttons placed by hand. The dose row creates
 * its views once and afterwards only moves them, while the frequency row stays empty until
 * setCellType builds its content for a given type. Neither row gives its buttons an action, so the
 * buttons have to be wired again after each setCellType.
 */
#include "medicine/MedicineFormCells.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/screens/ImageNamed.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

namespace {
const QColor kBoxGrey(218, 218, 218);

BlockButton* boxedButton(QWidget* parent, const QString& title, const QString& name) {
    auto* b = new BlockButton(parent);
    b->setObjectName(name);
    b->setTitle(title);
    b->setTitleColor(kqtheme::darkText());
    b->setTitleFont(ThemeFont::ThemeFont14());
    b->setBorderColor(kBoxGrey);
    b->setBorderWidth(0.5);
    b->setCornerRadius(0);
    // Qt leaves a child hidden when it is added to a parent that is already visible, so it is
    // shown explicitly.
    b->show();
    return b;
}
} // namespace

HealthMedicinePlanCell::HealthMedicinePlanCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("HealthMedicinePlanCellId"), parent) {
    platform::View::setFrame(this, QRectF(0, 0, kqtheme::screenWidth(), kHeight));
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::white);
    QWidget* c = contentView();
    // A new row starts at the current time in the app's zone, with a leading zero as in "08:05".
    const QString now = platform::Clock::now().toTimeZone(platform::Clock::timeZone()).toString(QStringLiteral("HH:mm"));
    m_time = boxedButton(c, now, QStringLiteral("timeButton"));
    // This title has to match the starting values of medicineNum and medicineUnit, 1 and "粒".
    m_dose = boxedButton(c, QStringLiteral("1粒"), QStringLiteral("doseButton"));
    m_dose->setTitleFont(ThemeFont::systemFontOfSize(14));
    m_delete = new BlockButton(c);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setImage(platform::imageNamed(QStringLiteral("health_medicine_minus")));
    m_delete->show();
    m_line = new QWidget(c);
    platform::View::setBackgroundColor(m_line, kqtheme::lineGrey());
    m_line->show();
    layoutSubviews();
}

void HealthMedicinePlanCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const QWidget* c = contentView();
    // The content view may not have a size yet when the constructor calls this, hence the
    // fallbacks to screen width and kHeight.
    const double w = c->width() > 0 ? c->width() : kqtheme::screenWidth();
    const double h = c->height() > 0 ? c->height() : kHeight;
    // In a row 375 wide and 48 high the time box spans x 40 to 100, the dose box 258 to 318 and
    // the delete button 325 to 375.
    m_time->setFrame(QRectF(40, (h - 30) / 2, 60, 30));
    m_dose->setFrame(QRectF(w - 57 - 60, (h - 30) / 2, 60, 30));
    m_delete->setFrame(QRectF(w - 50, (h - 48) / 2, 50, 48));
    platform::View::setFrame(m_line, QRectF(0, h - 0.5, w, 0.5));
}

HealthMedicineFrequencyCell::HealthMedicineFrequencyCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("HealthMedicineFrequencyCellId"), parent) {
    platform::View::setFrame(this, QRectF(0, 0, kqtheme::screenWidth(), kHeight));
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::white);
}

void HealthMedicineFrequencyCell::setCellType(qint64 type) {
    m_type = type;
    QWidget* c = contentView();
    // Every view goes, the bottom line too, so repeated calls never stack them.
    for (QWidget* w : c->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The views are deleted at once, so button pointers fetched earlier become invalid, and
        // the call must not come from a click handler of one of these buttons.
        delete w;
    }
    // Buttons that the new type does not have stay null, so callers must check the getters.
    m_separate = m_eat = m_stop = nullptr;
    // The frames are computed only here, from the screen width, and do not follow a later change
    // of the row's width.
    const double w = kqtheme::screenWidth();
    const double y = (kHeight - 30) / 2;
    if (type == 3) {
        // The counts go back to 1 to agree with the new titles, so a stored plan's counts have to
        // be applied after this call.
        stopDayNum = 1;
        tokenDayNum = 1;
        m_stop = boxedButton(c, QStringLiteral("停1天"), QStringLiteral("chopStopButton"));
        m_stop->setFrame(QRectF(w - 15 - 80, y, 80, 30));
        m_eat = boxedButton(c, QStringLiteral("吃1天"), QStringLiteral("chopEatButton"));
        m_eat->setFrame(QRectF(w - 15 - 80 - 15 - 80, y, 80, 30));
    } else if (type == 2) {
        // tokenDayNum keeps what an earlier type left in it; frequencyCounts drops the token days
        // for EveryOtherDays.
        stopDayNum = 1;
        m_separate = boxedButton(c, QStringLiteral("隔1天"), QStringLiteral("separateButton"));
        m_separate->setFrame(QRectF(w - 15 - 80, y, 80, 30));
    }
    auto* line = new QWidget(c);
    line->setObjectName(QStringLiteral("bottomLine"));
    platform::View::setBackgroundColor(line, kqtheme::lineGrey());
    platform::View::setFrame(line, QRectF(0, kHeight - 0.5, w, 0.5));
    line->show();
}
