/*
 * Builds the plan feature's rows in code, with frames computed once from the screen width in each
 * constructor. The running plan's row keeps its own copy of the model, derives the progress strip
 * from it and opens routes when tapped. The plan list cell copies texts and picture from a model,
 * while the assessment row just lays out labels for its user to fill.
 */
#include "plan/PlanRows.h"

#include "ui/forms/SubsequentVisitReadOnlyCells.h"

#include "core/route/HealthdataRoutes.h"
#include "plan/HealthPlanDetailViewController.h"
#include "core/route/PlanRoutes.h"

#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QAbstractButton>
#include <QPointer>
#include <QVariant>
#include <cmath>

namespace {
// Creates a label whose parent owns it; the frame is left to the caller, who has to set one.
platform::Label* planLabel(QWidget* parent, const QFont& f, const QColor& c, Qt::Alignment a = Qt::AlignLeft) {
    auto* l = new platform::Label(parent);
    l->setFont(f);
    l->setTextColor(c);
    l->setTextAlignment(a);
    return l;
}

} // namespace

// ---- the running plan's row ----

HealthPlanCell::HealthPlanCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("HealthPlanCell"), parent) {
    // The row is 60 high: a white panel takes the upper 55 and the progress strip the remaining 5.
    const double W = kqtheme::screenWidth();
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(QColor(232, 236, 236));
    platform::View::setFrame(this, QRectF(0, 0, W, 60));
    auto* back = new QWidget(contentView());
    platform::View::setBackgroundColor(back, Qt::white);
    platform::View::setFrame(back, QRectF(0, 0, W, 55));
    KQUtils::addBottomLineForView(back);
    auto* icon = new platform::ImageView(back);
    icon->setImageNamed(QStringLiteral("health_center_plan"));
    platform::View::setFrame(icon, QRectF(15, 18.5, 18, 18));
    m_name = planLabel(back, ThemeFont::fontWithSize(16), kqtheme::darkText());
    m_name->setFrame(QRectF(48, 17.5, W - 100, 20));
    // This button covers the whole panel. The change button must be created after it, because Qt
    // stacks later siblings on top; in the other order this one would take its taps.
    auto* whole = new platform::Button(back);
    whole->setFrame(QRectF(0, 0, W, 55));
    QObject::connect(whole, &QAbstractButton::clicked, this, [this] { cellButtonAction(); });
    auto* change = new platform::Button(back);
    change->setTitle(QStringLiteral("更改计划"));
    change->setTitleFont(ThemeFont::ThemeFont14());
    change->setTitleColor(Qt::white);
    change->setBackgroundColor(kqtheme::appGreen());
    change->setCornerRadius(4);
    change->setFrame(QRectF(W - 80, 15, 65, 25));
    QObject::connect(change, &QAbstractButton::clicked, this, [this] { changePlanAction(); });
    // The strip belongs to the content view and not to the panel, which ends at 55, exactly where
    // the strip begins.
    m_progress = new platform::ImageView(contentView());
    m_progress->setImageNamed(QStringLiteral("healthPlanProgress"));
    refreshProgressView();
}

// The label shows a fixed text, not the plan's name; the name and ids are kept in m_model for
// cellButtonAction().
void HealthPlanCell::setPlanModel(const HealthPlanModel& m) {
    m_model = m;
    m_name->setText(QStringLiteral("查看我的哮喘管理"));
    refreshProgressView();
}

// Moves the strip without a reload by adding to the cell's own copy of the model. The model passed
// to setPlanModel() is not touched, and the next call of that method overwrites what was added.
void HealthPlanCell::addProgressCount(qint64 n) {
    m_model.finishPlanNum += n;
    refreshProgressView();
}

// Width of the strip as a share of the screen: 3 of 4 on a 375 wide screen gives 0.75 * 375 =
// 281.25. No planned actions give 0, and the clamp keeps the strip on the screen when finished
// exceeds planned.
double HealthPlanCell::progressWidth() const {
    if (m_model.planNum == 0) return 0;
    // Both numbers are converted before dividing, as whole number division would give 0 for each
    // unfinished plan.
    const float fraction = float(m_model.finishPlanNum) / float(m_model.planNum);
    return std::clamp(double(fraction), 0.0, 1.0) * kqtheme::screenWidth();
}

// Has to run after each change to m_model, because the strip does not follow the model by itself.
void HealthPlanCell::refreshProgressView() { platform::View::setFrame(m_progress, QRectF(0, 55, progressWidth(), 5)); }

// Opens the plan's data with the values of the last model set. The cell passes itself as the place
// the route is opened from.
void HealthPlanCell::cellButtonAction() {
    HealthPlanDatasRoute datas;
    datas.fromType = 1;
    datas.planId = m_model.planId;
    datas.planName = m_model.planName;
    datas.recoveryPlanStreamFormId = m_model.recoveryPlanStreamFormId;
    route::open(this, datas);
}

// The route is sent with its default values, so neither a plan type nor a doctor from this row
// reaches the screen.
void HealthPlanCell::changePlanAction() { route::open(this, HealthPlanDetailRoute{}); }

// ---- plan list cell ----

HealthPlanListTableViewCell::HealthPlanListTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    // Heights follow the width in the ratio 159 to 320, so a 320 wide screen gives a 159 high row
    // and a 640 wide one 318.
    const double W = kqtheme::screenWidth();
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    platform::View::setFrame(this, QRectF(0, 0, W, W * 159 / 320));
    m_background = new platform::ImageView(contentView());
    m_background->setContentMode(platform::ContentMode::ScaleAspectFill);
    // Aspect fill scales the picture until it covers the frame and can overshoot it, so without
    // clipping it would run into the neighbouring rows.
    m_background->setClipsToBounds(true);
    platform::View::setBackgroundColor(m_background, QColor(0, 0, 0, 178));
    platform::View::setFrame(m_background, QRectF(0, 0, W, W * 159 / 320));
    m_title = planLabel(contentView(), ThemeFont::fontWithSize(15), Qt::white, Qt::AlignHCenter);
    m_title->setFrame(QRectF(15, W * 58 / 320, W - 30, 15));
    m_state = planLabel(contentView(), ThemeFont::ThemeFont14(), Qt::white, Qt::AlignHCenter);
    // The state line starts 31 below the title's top: 15 for the title's height and a gap of 16.
    m_state->setFrame(QRectF(15, W * 58 / 320 + 31, W - 30, 15));
}

// Fills the cell from a plan and can be called again when the cell is reused, since it sets each
// text, the picture and the font anew. The public doctorId is not set here.
void HealthPlanListTableViewCell::setHealthPlanModel(const RecoveryModel& m) {
    m_title->setText(m.planName);
    m_background->setImageWithURL(QUrl(m.bgPicture), platform::ImageView::namedImage(QStringLiteral("myInfoBack")));
    m_state->setText(m.planNameContent);
    // The state text is set at 14 when doing is 1 and at 11 otherwise; both cases are assigned so
    // a reused cell does not keep the other size.
    m_state->setFont(ThemeFont::fontWithSize(m.doing == 1 ? 14 : 11));
}

// ---- assessment list ----

RecoveryAppraisalListTableViewCell::RecoveryAppraisalListTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    // The row has three columns: 76 on the left for the doctor, 76 kept free on the right, and the
    // centred report text between them.
    const double W = kqtheme::screenWidth();
    dateLabel = planLabel(contentView(), ThemeFont::ThemeFont14(), kqtheme::darkText());
    dateLabel->setFrame(QRectF(15, 0, W / 2 - 15, 36));
    statusLabel = planLabel(contentView(), ThemeFont::ThemeFont14(), QColor(128, 128, 128), Qt::AlignRight);
    statusLabel->setFrame(QRectF(W / 2, 0, W / 2 - 15, 36));
    doctorImageView = new platform::ImageView(contentView());
    // Half of the 46 wide picture, which together with the clipping makes it a circle.
    doctorImageView->setCornerRadius(23);
    doctorImageView->setClipsToBounds(true);
    platform::View::setFrame(doctorImageView, QRectF(15, 36, 46, 46));
    doctorLabel = planLabel(contentView(), ThemeFont::fontWithSize(10), QColor(115, 115, 115), Qt::AlignHCenter);
    // The 76 wide label is centred at 38, the same as the picture above it, which spans 15 to 61.
    doctorLabel->setFrame(QRectF(0, 86, 76, 14));
    auto* caption = planLabel(contentView(), ThemeFont::ThemeFont14(), QColor(115, 115, 115), Qt::AlignHCenter);
    caption->setText(QStringLiteral("您的哮喘控制情况"));
    caption->setFrame(QRectF(76, 44, W - 152, 20));
    levelLabel = planLabel(contentView(), ThemeFont::fontWithSize(16), QColor(206, 0, 0), Qt::AlignHCenter);
    levelLabel->setFrame(QRectF(76, 70, W - 152, 22));
    auto* arrow = new platform::ImageView(contentView());
    arrow->setImageNamed(QStringLiteral("moreInfoArrow"));
    // Starting at W - 29 with a width of 14, the arrow keeps the same margin of 15 as the status
    // label.
    platform::View::setFrame(arrow, QRectF(W - 29, 33, 14, 14));
}
