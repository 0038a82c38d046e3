/*
 * Draws a record timeline from day headers and record rows whose vertical lines share one x
 * position, so they join into a continuous line. A model setter fills a row's texts, colour and
 * kind, and the kind later decides which editor the edit button opens. Editors are made through
 * routes, so this code does not depend on their screens, and are pushed on the navigation stack
 * found for the cell. Horizontal positions are mostly scaled from a 375-wide layout, while row and
 * header heights stay fixed.
 */
#include "ui/lists/HistoryTableViewCell.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQViewOwners.h"
#include "core/util/PEFRules.h"
#include "core/route/MedicineRoutes.h"
#include "core/route/PefRoutes.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QFontMetricsF>
#include <QPointer>

using platform::View::setFrame;

namespace {
const QColor kTimelineGrey(151, 151, 151);

QWidget* makeRound(QWidget* parent, const QRectF& r, double radius) {
    auto* v = new platform::RoundedView(parent);
    v->setBackgroundColor(kTimelineGrey);
    v->setCornerRadius(radius);
    v->setMasksToBounds(true);
    setFrame(v, r);
    v->show();
    return v;
}
// Gives 1 at a width of 375 and 1.2 at 450; the row and header must use the same factor or their
// lines would not meet.
double screenScale() { return kqtheme::screenWidth() / 375.0; }
} // namespace

double HistoryTableViewCell::s() const { return screenScale(); }

HistoryTableViewCell::HistoryTableViewCell(platform::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    const double W = kqtheme::screenWidth();
    const double k = s();
    setBackgroundColor(platform::Color::clear());
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    QWidget* c = contentView();
    auto label = [&](const QString& name, const QRectF& r) {
        auto* l = new platform::Label(c);
        l->setObjectName(name);
        l->setFont(ThemeFont::ThemeFont15());
        l->setFrame(r);
        l->show();
        return l;
    };
    m_time = label(QStringLiteral("timeLabel"), QRectF(45 * k, (kHeight - 20) / 2, 45, 20));
    // Ends 42 scaled units before the right edge, the limit setMedicineModel also keeps to when it
    // moves the labels.
    m_detail = label(QStringLiteral("detailLabel"), QRectF(144 * k, (kHeight - 20) / 2, W - 144 * k - 42 * k, 20));
    m_detail2 = label(QStringLiteral("detailLabel2"), QRectF(W - 42 * k - 45 * k, (kHeight - 20) / 2, 45 * k, 20));
    m_edit = new platform::Button(c);
    m_edit->setObjectName(QStringLiteral("editButton"));
    m_edit->setImage(kqtheme::imageNamed(QStringLiteral("pef_edit")));
    m_edit->setFrame(QRectF(W - 52, (kHeight - 40) / 2, 52, 40));
    m_edit->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { editAction(); });
    m_edit->show();
    m_line = new QWidget(c);
    m_line->setObjectName(QStringLiteral("lineView"));
    platform::View::setBackgroundColor(m_line, kTimelineGrey);
    // Half a unit to the left centres the 1-wide line on 118 scaled units. The dot below starts at
    // 114.5 with a radius of 3.5, so it has the same centre.
    setFrame(m_line, QRectF(118 * k - 0.5, 0, 1, kHeight));
    m_line->show();
    makeRound(c, QRectF(114.5 * k, 22 - 3.5 * k, 7 * k, 7 * k), 3.5 * k);
    setFrame(this, QRectF(0, 0, W, kHeight));
}

// Types other than 1 and 3, including the initial 0, come out grey.
QColor HistoryTableViewCell::historyCellColor(qint64 colorType) {
    if (colorType == 1) return pef::red();
    if (colorType == 3) return pef::amber();
    return pef::historyGrey();
}

// Gives the colour type for a control level; an empty or unrecognised level falls to 2, which
// historyCellColor draws grey.
qint64 HistoryTableViewCell::getCellColorTypeFromString(const QString& level) {
    if (level == pef::kLevelNotControlled) return 1;
    if (level == pef::kLevelPartlyControlled) return 3;
    return 2;
}

// Types outside 1 to 4 give an empty string, so the medicine text then ends after the unit and a
// space.
QString HistoryTableViewCell::medicineType(qint64 type) {
    switch (type) {
    case 1: return QStringLiteral("未服");
    case 2: return QStringLiteral("已服");
    case 3: return QStringLiteral("紧急");
    case 4: return QStringLiteral("其他");
    default: return QString();
    }
}

void HistoryTableViewCell::setCellColorType(qint64 type) {
    m_colorType = type;
    const QColor c = historyCellColor(type);
    m_time->setTextColor(c);
    m_detail->setTextColor(c);
    m_detail2->setTextColor(c);
}

// Marks the row as kind 1. For a reading of a plan day the caller has to set kind 2 after this
// call, because an earlier value is overwritten.
void HistoryTableViewCell::setPefModel(const HealthPEFModel& model) {
    m_pef = model;
    m_time->setText(model.date);
    // Without a level the figure stands alone, which avoids a trailing space.
    m_detail->setText(model.level.isEmpty() ? platform::cformat("%ldL/min", model.estimatePEF)
                                            : platform::cformat("%ldL/min %@", model.estimatePEF, model.level));
    m_detail2->setText(QString());
    m_historyType = 1;
    setCellColorType(getCellColorTypeFromString(model.level));
}

// Makes the row kind 3 and fits two texts of varying length between the timeline and the edit
// button: side by side if both fit, otherwise the name gives way to the dose.
void HistoryTableViewCell::setMedicineModel(const MedicineDetailModel& model) {
    const double W = kqtheme::screenWidth();
    const double k = s();
    m_medicine = model;
    m_time->setText(model.medicineTokenTime);
    m_historyType = 3;
    // Type 4 has no colour of its own and is stored as 2; the text below still uses the model's
    // own type.
    setCellColorType(model.type == 4 ? 2 : model.type);
    m_detail->setText(model.medicineName);
    m_detail2->setText(platform::cformat("%@%@ %@", model.medicineNumString, model.medicineUnit, medicineType(model.type)));
    const QFontMetricsF fm(ThemeFont::ThemeFont15());
    const double a = fm.horizontalAdvance(m_detail->text()) + 1;
    const double b = fm.horizontalAdvance(m_detail2->text()) + 1;
    const double y = (kHeight - 20) / 2;
    // At width 375 there are 189 units for both texts and a space of 5. Widths of 100 and 60 fit,
    // so the name starts at 144 and the dose at 249. Widths of 150 and 60 do not, so the dose is
    // set against the right limit at 273 and the name is cut to 124.
    if (a + b + 5 * k < W - 144 * k - 42 * k) {
        setFrame(m_detail, QRectF(144 * k, y, a, 20));
        setFrame(m_detail2, QRectF(144 * k + a + 5 * k, y, b, 20));
    } else {
        const double x2 = W - 42 * k - b;
        setFrame(m_detail2, QRectF(x2, y, b, 20));
        // A dose wide enough to reach the name's start would make this width negative, so it stops
        // at zero.
        setFrame(m_detail, QRectF(144 * k, y, std::max(0.0, x2 - 5 * k - 144 * k), 20));
    }
}

void HistoryTableViewCell::setIsLast(bool last) {
    m_isLast = last;
    // The last row's line ends at the middle of the row, where the dot sits: at 22 for a height of
    // 44.
    if (last) setFrame(m_line, QRectF(118 * s() - 0.5, 0, 1, height() > 0 ? height() / 2.0 : kHeight / 2.0));
}

void HistoryTableViewCell::editAction() {
    platform::ViewController* editor = nullptr;
    // The completion holds a copy of the block instead of the cell, so it still works if the cell
    // is gone or shows another record when the editor finishes.
    auto done = m_editComplete;
    auto completion = [done] { if (done) done(); };
    if (m_historyType == 1 || m_historyType == 2) {
        // The PEF entry belongs to the peak-flow subsystem; without it nothing opens.
        AddPEFRoute pef;
        pef.pefModel = m_pef;
        pef.recoveryPlanStreamFormId = m_formId;
        pef.fromPEFHistory = m_historyType == 1;
        // The plan day's id and date go along only for kind 2 with an id; otherwise the route
        // keeps its own defaults for both.
        if (m_historyType == 2 && !m_dailyId.isEmpty()) {
            pef.asthmaPlanDailyDataId = m_dailyId;
            pef.selectDate = m_selectDate;
        }
        pef.completion = completion;
        editor = route::make(pef);
        if (!editor) return;
    } else if (m_historyType == 3) {
        // The medicine entry belongs to the medicine subsystem; without it nothing opens.
        editor = route::make(AddMedicineRoute{m_medicine, m_formId, true, completion});
        if (!editor) return;
    } else {
        return;
    }
    editor->setHidesBottomBarWhenPushed(true);
    // Pushing needs a navigation controller; if none is found the editor would be left without a
    // user, so it is disposed of.
    if (auto* nav = KQUtils::navigationControllerForView(this)) nav->pushViewController(editor, true);
    else editor->deleteLater();
}

HistoryTableViewHeaderView::HistoryTableViewHeaderView(QWidget* parent) : QWidget(parent) {
    const double W = kqtheme::screenWidth();
    const double k = screenScale();
    setFrame(this, QRectF(0, 0, W, kHeight));
    platform::View::setBackgroundColor(this, QColor(232, 236, 236));
    m_time = new platform::Label(this);
    m_time->setObjectName(QStringLiteral("timeLabel"));
    m_time->setTextColor(QColor(68, 68, 68));
    m_time->setFont(ThemeFont::ThemeFont16());
    m_time->setFrame(QRectF(20 * k, 0, 75, kHeight));
    m_detail = new platform::Label(this);
    m_detail->setObjectName(QStringLiteral("detailLabel"));
    m_detail->setTextColor(QColor(42, 195, 138));
    m_detail->setFont(ThemeFont::ThemeFont16());
    m_detail->setFrame(QRectF(144 * k, 0, 150, kHeight));
    m_line = new QWidget(this);
    m_line->setObjectName(QStringLiteral("lineView"));
    platform::View::setBackgroundColor(m_line, kTimelineGrey);
    setFrame(m_line, QRectF(118 * k - 0.5, 0, 1, kHeight));
    // Centred on 118 scaled units like the row's dot, with a radius of 4.5 instead of 3.5.
    m_dot = makeRound(this, QRectF(113.5 * k, 20 - 4.5 * k, 9 * k, 9 * k), 4.5 * k);
    m_dot->setObjectName(QStringLiteral("dotView"));
}

// Turns the header into the top of the timeline: a picture replaces the dot and the line starts
// beneath it. Passing false records the flag and changes nothing on screen. A repeated true builds
// nothing twice, because the picture is kept and the dot pointer is already null.
void HistoryTableViewHeaderView::setIsFirst(bool first) {
    m_isFirst = first;
    if (!first) return;
    const double k = screenScale();
    if (!m_image) {
        auto* img = new kqtheme::PictureView(this);
        img->setObjectName(QStringLiteral("timelineImage"));
        img->setPicture(kqtheme::imageNamed(QStringLiteral("timeline")), true);
        // The picture is 27 scaled units wide from 104.5, so it too is centred on 118; its bottom
        // edge is at 30 of the header's 40.
        setFrame(img, QRectF(104.5 * k, kHeight - 10 - 27 * k, 27 * k, 27 * k));
        img->show();
        m_image = img;
    }
    // Starts at 29.5, half a unit inside the picture, so no gap shows between them, and runs to
    // the header's bottom edge.
    setFrame(m_line, QRectF(118 * k - 0.5, kHeight - 10.5, 1, 10.5));
    if (m_dot) {
        m_dot->hide();
        m_dot->deleteLater();
        // dotView returns null from here on, so callers must check it on a first header.
        m_dot = nullptr;
    }
}
