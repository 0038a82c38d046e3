/*
 * Builds the two head views of the ask-doctor tab and runs their opening countdown. Each
 * constructor lays out a fixed widget tree once; setConsultDoctorModel then takes a shared model
 * and chooses between a tappable free-clinic entry and a ticking countdown, depending on
 * freeClinicNum. While counting, a timer calls schedulTimer, which lowers the count inside the
 * shared model through consulttab::tick and writes the three texts into labels. Taps turn into
 * routes that are pushed on the navigation stack holding the view. The last part wraps both views
 * in plain screens for the registry.
 */
#include "doctor/ConsultTabHeaderViews.h"

#include "core/util/KQValidation.h"
#include "core/util/KQViewOwners.h"
#include "core/route/DiscoverRoutes.h"
#include "core/route/DoctorRoutes.h"
#include "core/route/InquiryRoutes.h"
#include "core/route/ProfileRoutes.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

namespace consulttab {
// Pads to two digits and never cuts: 7 gives "07", 42 gives "42" and 120 gives "120", so long hour
// counts stay whole.
QString twoDigits(qint64 v) { return v < 10 ? QStringLiteral("0%1").arg(v) : QString::number(v); }

// Changes the model it is given, so whoever shares that model sees the lowered count. With
// countdown at 3661 the call stores 3660 and returns "01", "01", "00".
QStringList tick(ConsultDoctorModel& model) {
    model.countdown -= 1;
    // Holds the count at zero, since a negative value would reach the texts as a negative number.
    if (model.countdown < 0) model.countdown = 0;
    const qint64 s = model.countdown;
    const qint64 hours = s / 3600;
    // Takes the full hours out first, so minutes stay in 0 to 59 however large the count is: 7325
    // leaves 125 seconds, which is 2 minutes.
    const qint64 minutes = (s - hours * 3600) / 60;
    return {twoDigits(hours), twoDigits(minutes), twoDigits(s % 60)};
}
} // namespace consulttab

namespace {
// Leaves the label without frame and text and does not show it; callers place it and call show
// themselves.
platform::Label* countLabel(QWidget* parent, const char* name, double pt, const QColor& color) {
    auto* l = new platform::Label(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(ThemeFont::fontWithSize(pt));
    l->setTextColor(color);
    l->setTextAlignment(Qt::AlignCenter);
    return l;
}

// Gives the tile buttons one look. The caller still has to set the frame, show the button and
// attach its action.
BlockButton* greenButton(QWidget* parent, const char* name, const QString& title) {
    auto* b = new BlockButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setTitle(title);
    b->setTitleColor(Qt::white);
    b->setTitleFont(ThemeFont::fontWithSize(14));
    b->setBackgroundColor(kqtheme::appGreen());
    KQUtils::applyCornerAndBorderToView(b, Qt::transparent, 4);
    return b;
}

// Builds a 160-point-wide tile with a centred title above a green button. The tile is the return
// value, while the button comes back through the out parameter so that the caller can keep it and
// attach an action. The caller also places the tile itself.
QWidget* tile(QWidget* parent, const char* name, const QString& title, BlockButton** button, const char* buttonName,
              const QString& buttonTitle) {
    auto* t = new QWidget(parent);
    t->setObjectName(QString::fromLatin1(name));
    auto* label = new platform::Label(title, t);
    label->setFont(ThemeFont::fontWithSize(15));
    label->setTextColor(kqtheme::darkText());
    label->setFrame(QRectF(0, 8, 160, 18));
    label->setTextAlignment(Qt::AlignCenter);
    *button = greenButton(t, buttonName, buttonTitle);
    // Centres the button under the title: 40 + 80 + 40 fills the tile's 160 points.
    platform::View::setFrame(*button, QRectF(40, 38, 80, 26));
    label->show();
    (*button)->show();
    return t;
}

// Takes the owner's pointer by reference so that it can be cleared here. A later
// setConsultDoctorModel tests that pointer to decide whether a new timer is needed.
void dropTimer(QPointer<platform::Timer>& timer) {
    if (!timer) return;
    // Must come before deleteLater, because deletion waits for the event loop and the timer should
    // not tick in the meantime.
    timer->invalidate();
    // Deferred deletion matters because the service cell can get here from inside the timer's own
    // callback, where deleting at once would destroy the running object.
    timer->deleteLater();
    timer = nullptr;
}

// Pushes (animated, tab bar hidden) onto the stack that holds the view; nothing without one.
void pushFromView(const QWidget* view, platform::ViewController* next) {
    if (!next) return;
    platform::NavigationController* nav = KQUtils::navigationControllerForView(view);
    if (!nav) {
        // The screen was never handed to a stack, so it has to be disposed of here or it would
        // leak.
        next->deleteLater();
        return;
    }
    // Set before the push, so that the flag is already in place when the stack takes the screen.
    next->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(next, true);
}

// Built once on first use and kept for the life of the program, so the returned reference stays
// valid. The names are button titles and also the keys that buttonAction looks up in the model's
// disease list, so both must be spelled alike.
const QStringList& fixedDiseases() {
    static const QStringList names{QStringLiteral("感冒"), QStringLiteral("慢性咳嗽"), QStringLiteral("哮喘"), QStringLiteral("慢阻肺")};
    return names;
}
} // namespace

// ---- top view ------------------------------------------------------------------------------------

ConsultDoctorTopView::ConsultDoctorTopView(QWidget* parent) : QWidget(parent) {
    // The constructor builds everything except the disease buttons, which appear with the first
    // setConsultDoctorModel call. The tiles fill a two by two grid in the upper part, and the
    // disease heading and button row follow below.
    setObjectName(QStringLiteral("consultDoctorTopView"));
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, 260));
    platform::View::setBackgroundColor(this, Qt::white);

    m_freeInquiryView = new QWidget(this);
    platform::View::setFrame(m_freeInquiryView, QRectF(0, 10, W, 170));
    // Centres a 160-point tile in each half of the width. At a width of 375 a half is 187.5, which
    // leaves 13.75 on either side, so the columns start at 13.75 and 201.25.
    const double leftX = (W / 2 - 160) / 2, rightX = W / 2 + (W / 2 - 160) / 2;
    m_freeInquiryLeftView = tile(m_freeInquiryView, "freeInquiryLeftView", QStringLiteral("今日义诊"), &m_freeInquiryButton,
                                 "freeInquiryButton", QStringLiteral("去抢号"));
    platform::View::setFrame(m_freeInquiryLeftView, QRectF(leftX, 10, 160, 70));
    m_selfTestRightView = tile(m_freeInquiryView, "selfTestRightView", QStringLiteral("自我测评"), &m_selfTestButton,
                               "selfTestButton", QStringLiteral("去测评"));
    platform::View::setFrame(m_selfTestRightView, QRectF(rightX, 10, 160, 70));
    m_courseView = tile(m_freeInquiryView, "courseView", QStringLiteral("健康课程"), &m_courseButton, "courseButton",
                        QStringLiteral("去学习"));
    platform::View::setFrame(m_courseView, QRectF(leftX, 90, 160, 70));
    m_healthPlanView = tile(m_freeInquiryView, "healthPlanView", QStringLiteral("健康计划"), &m_healthPlanButton,
                            "healthPlanButton", QStringLiteral("去看看"));
    platform::View::setFrame(m_healthPlanView, QRectF(rightX, 90, 160, 70));

    // The countdown box over the free-clinic tile's button.
    m_freeInquiryNumberView = new QWidget(m_freeInquiryLeftView);
    m_freeInquiryNumberView->setObjectName(QStringLiteral("freeInquiryNumberView"));
    // Lies on the same line as the tile's button, because setConsultDoctorModel shows either one
    // or the other.
    platform::View::setFrame(m_freeInquiryNumberView, QRectF(30, 38, 100, 26));
    m_hour = countLabel(m_freeInquiryNumberView, "freeInquiryHourLabel", 14, kqtheme::appGreen());
    m_minute = countLabel(m_freeInquiryNumberView, "freeInquiryMinuteLabel", 14, kqtheme::appGreen());
    m_second = countLabel(m_freeInquiryNumberView, "freeInquirySecondLabel", 14, kqtheme::appGreen());
    double x = 0;
    // Three labels of 28 points with gaps of 8 start at 0, 36 and 72, and the last ends at 100,
    // the exact width of the box.
    for (platform::Label* l : {m_hour, m_minute, m_second}) {
        l->setFrame(QRectF(x, 0, 28, 26));
        KQUtils::applyCornerAndBorderToView(l, Qt::transparent, 4);
        l->show();
        x += 36;
    }
    m_freeClinic = new platform::Button(m_freeInquiryLeftView);
    m_freeClinic->setObjectName(QStringLiteral("freeClinic"));
    // Covers the tile's title area down to y 38, where the green button begins, so a tap on the
    // title runs the same action as the button.
    platform::View::setFrame(m_freeClinic, QRectF(0, 0, 160, 38));
    m_testButton = new platform::Button(m_selfTestRightView);
    m_testButton->setObjectName(QStringLiteral("testButton"));
    // Extends the self-test tile's tap area over its title in the same way.
    platform::View::setFrame(m_testButton, QRectF(0, 0, 160, 38));

    auto* divider = new platform::ImageView(m_freeInquiryView);
    divider->setImage(kqtheme::imageNamed(QStringLiteral("consultDoctor_line")));
    platform::View::setFrame(divider, QRectF(W / 2, 10, 1, 150));

    m_diseaseHeaderView = new QWidget(this);
    platform::View::setFrame(m_diseaseHeaderView, QRectF(0, 185, W, 30));
    platform::View::setBackgroundColor(m_diseaseHeaderView, kqtheme::rgb(232, 236, 236));
    m_headerLeftView = new QWidget(m_diseaseHeaderView);
    platform::View::setFrame(m_headerLeftView, QRectF(0, 8, 3, 14));
    platform::View::setBackgroundColor(m_headerLeftView, kqtheme::appGreen());
    m_diseaseLabel = new platform::Label(QStringLiteral("按疾病找医生"), m_diseaseHeaderView);
    m_diseaseLabel->setFont(ThemeFont::fontWithSize(14));
    m_diseaseLabel->setTextColor(kqtheme::darkText());
    m_diseaseLabel->setFrame(QRectF(10, 0, 150, 30));
    m_moreButton = new platform::Button(m_diseaseHeaderView);
    m_moreButton->setObjectName(QStringLiteral("moreButton"));
    m_moreButton->setTitle(QStringLiteral("更多"));
    m_moreButton->setTitleColor(kqtheme::tabGrey());
    m_moreButton->setTitleFont(ThemeFont::fontWithSize(14));
    platform::View::setFrame(m_moreButton, QRectF(W - 60, 0, 50, 30));
    m_diseaseNameView = new QWidget(this);
    m_diseaseNameView->setObjectName(QStringLiteral("diseaseNameView"));
    platform::View::setFrame(m_diseaseNameView, QRectF(15, 215, W - 30, 45));

    // The callbacks hold a guarded pointer that turns null when the view is destroyed, so a late
    // call does nothing instead of reaching freed memory.
    QPointer<ConsultDoctorTopView> self(this);
    m_freeInquiryButton->setActionBlock([self](platform::Button*) { if (self) self->freeInquiryButtonAction(); });
    QObject::connect(m_freeClinic, &platform::Button::clicked, this, [self] { if (self) self->freeInquiryButtonAction(); });
    m_selfTestButton->setActionBlock([self](platform::Button*) { if (self) self->selfTestAction(); });
    QObject::connect(m_testButton, &platform::Button::clicked, this, [self] { if (self) self->selfTestAction(); });
    m_courseButton->setActionBlock([self](platform::Button*) { if (self) self->courseButtonAction(); });
    m_healthPlanButton->setActionBlock([self](platform::Button*) { if (self) self->healthButtonAction(); });
    QObject::connect(m_moreButton, &platform::Button::clicked, this, [self] { if (self) self->moreDiseaseButtonAction(); });
    // Shows the whole tree in one pass, including the widgets built above that were not shown one
    // by one. Widgets added after this loop must be shown where they are made, as
    // buildDiseaseButtons does.
    for (QWidget* w : findChildren<QWidget*>()) w->show();
    // Has to follow the loop above, which would make the countdown box visible again.
    m_freeInquiryNumberView->hide();
}

// Stops the ticking before the view's members are torn down.
ConsultDoctorTopView::~ConsultDoctorTopView() { stopTimer(); }

// Looks at direct children only, so nothing nested inside a button is taken for a disease button.
// The list is empty until a model has been set.
QList<platform::Button*> ConsultDoctorTopView::diseaseButtons() const {
    return m_diseaseNameView->findChildren<platform::Button*>(QString(), Qt::FindDirectChildrenOnly);
}

// Switches between the two states of the free-clinic tile and can be called again at any time with
// new data. The model is shared, not copied, so the countdown writes into the caller's object.
void ConsultDoctorTopView::setConsultDoctorModel(std::shared_ptr<ConsultDoctorModel> model) {
    m_model = std::move(model);
    // A null model becomes a default one, so the code below can read it without further checks.
    if (!m_model) m_model = std::make_shared<ConsultDoctorModel>();
    buildDiseaseButtons();
    // The value -1 selects the countdown state: button and title area are disabled and the number
    // box takes the button's place. Any other value brings the entry back and ends the ticking.
    if (m_model->freeClinicNum == -1) {
        m_freeInquiryButton->setEnabled(false);
        m_freeInquiryButton->hide();
        m_freeClinic->setEnabled(false);
        m_freeInquiryNumberView->show();
        // An existing timer is kept when a new model arrives during a countdown. A second one
        // would lower the count twice a second.
        if (!m_timer) {
            QPointer<ConsultDoctorTopView> self(this);
            m_timer = new platform::Timer(1, true, [self] { if (self) self->schedulTimer(); }, this);
            m_timer->start();
        }
        // Fills the labels now instead of one interval later. This run goes through schedulTimer
        // too, so it already takes one second off the count.
        m_timer->fire();
    } else {
        stopTimer();
        m_freeInquiryButton->setEnabled(true);
        m_freeInquiryButton->show();
        m_freeClinic->setEnabled(true);
        m_freeInquiryNumberView->hide();
    }
}

// Timer callback: one call is one second. At zero the timer keeps running and the labels stay at
// "00" until another model is set.
void ConsultDoctorTopView::schedulTimer() {
    if (!m_model) return;
    const QStringList parts = consulttab::tick(*m_model);
    m_hour->setText(parts.value(0));
    m_minute->setText(parts.value(1));
    m_second->setText(parts.value(2));
}

void ConsultDoctorTopView::stopTimer() { dropTimer(m_timer); }

// Recreates the row from the fixed names. The model's disease list does not decide which buttons
// appear; it is consulted when one is tapped.
void ConsultDoctorTopView::buildDiseaseButtons() {
    // Deletes immediately, so that diseaseButtons does not return old buttons beside the new ones.
    // findChildren returns a separate list, which is why deleting during the loop does not disturb
    // it.
    for (QWidget* w : m_diseaseNameView->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
    // Four buttons and three gaps of 15 must fit the container, which is the screen width less 30.
    // At 375 a button is 73.75 wide and the row takes 4 * 73.75 + 45 = 340 of 345 points.
    const double w = (kqtheme::screenWidth() - 80) / 4;
    QPointer<ConsultDoctorTopView> self(this);
    for (int i = 0; i < fixedDiseases().size(); ++i) {
        auto* b = new platform::Button(m_diseaseNameView);
        b->setTitle(fixedDiseases().at(i));
        b->setTitleColor(kqtheme::appGreen());
        b->setTitleFont(ThemeFont::fontWithSize(14));
        KQUtils::applyCornerAndBorderToView(b, kqtheme::appGreen(), 6);
        platform::View::setFrame(b, QRectF((w + 15) * i, 10, w, 25));
        // Qt drops the connection together with the button, so the captured pointer is not used
        // after a rebuild.
        QObject::connect(b, &platform::Button::clicked, this, [self, b] { if (self) self->buttonAction(b); });
        b->show();
    }
}

// Finds the disease by comparing the button title with the sick text exactly. The first match
// opens its detail screen, and a name missing from the list leads nowhere.
void ConsultDoctorTopView::buttonAction(platform::Button* sender) {
    if (!sender || !m_model) return;
    const QString name = sender->title();
    for (const SelectDiseaseModel& d : m_model->diseaseList) {
        if (d.sick != name) continue;
        push(route::make(DiseaseDetailRoute{d.sickId, name}));
        return;
    }
}

void ConsultDoctorTopView::freeInquiryButtonAction() { push(route::make(TodayFreeInquiryRoute{})); }

void ConsultDoctorTopView::selfTestAction() { push(route::make(DiseaseSelfTestRoute{})); }

void ConsultDoctorTopView::moreDiseaseButtonAction() {
    // Before a model is set the selection screen receives an empty list.
    push(route::make(SelectDiseaseRoute{m_model ? m_model->diseaseList : QList<SelectDiseaseModel>()}));
}

void ConsultDoctorTopView::push(platform::ViewController* next) { pushFromView(this, next); }

// ---- service cell --------------------------------------------------------------------------------

ConsultDoctorServiceView::ConsultDoctorServiceView(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString(), parent) {
    // The constructor builds a find-doctor row of 75 points and, below it, the free-inquiry entry.
    // Both use a transparent button as their tap area.
    const double W = kqtheme::screenWidth();
    setBackgroundColor(platform::Color::clear());
    platform::View::setFrame(this, QRectF(0, 0, W, 81));
    QWidget* c = contentView();

    m_findDoctorView = new QWidget(c);
    m_findDoctorView->setObjectName(QStringLiteral("findDoctorView"));
    platform::View::setBackgroundColor(m_findDoctorView, Qt::white);
    platform::View::setFrame(m_findDoctorView, QRectF(0, 0, W, 75));
    KQUtils::addBottomAndTopLineForView(m_findDoctorView);
    const QString title = QStringLiteral("找医生");
    const QFont titleFont = ThemeFont::fontWithSize(16);
    const double t = kqtheme::sizeForText(title, W, titleFont).width();
    // Centres icon, gap and title as one group, 38 + 10 + t wide, then moves it left by 20 points
    // scaled to the screen. At a width of 375 with t = 48 the icon starts at 187.5 - 48 - 20 =
    // 119.5.
    const double iconX = W / 2 - (t + 48) / 2 - 20 * W / 375;
    auto* icon = new platform::ImageView(m_findDoctorView);
    icon->setImage(kqtheme::imageNamed(QStringLiteral("consultDoctor_searchDoctor")));
    icon->setContentMode(platform::ContentMode::ScaleAspectFill);
    platform::View::setFrame(icon, QRectF(iconX, (75 - 36) / 2.0, 38, 36));
    auto* titleLabel = new platform::Label(title, m_findDoctorView);
    titleLabel->setFont(titleFont);
    titleLabel->setTextColor(kqtheme::darkText());
    titleLabel->setFrame(QRectF(iconX + 38 + 10, 20, 50, 16));
    auto* subtitle = new platform::Label(QStringLiteral("迅速精准 查找医生"), m_findDoctorView);
    subtitle->setFont(ThemeFont::fontWithSize(13));
    subtitle->setTextColor(kqtheme::tabGrey());
    // Ten points below the title, which starts at 20 and is 16 high, giving a top of 46.
    subtitle->setFrame(QRectF(iconX + 38 + 10, 20 + 16 + 10, 150, 13));
    // Created after the icon and labels, so it lies above them and takes taps anywhere in the row.
    m_findDoctorButton = new platform::Button(m_findDoctorView);
    m_findDoctorButton->setObjectName(QStringLiteral("findDoctorButton"));
    platform::View::setFrame(m_findDoctorButton, QRectF(0, 0, W, 75));

    // The free-inquiry entry, below the find-doctor row.
    m_freeInquiryView = new QWidget(c);
    m_freeInquiryView->setObjectName(QStringLiteral("freeInquiryEntry"));
    platform::View::setBackgroundColor(m_freeInquiryView, Qt::white);
    // Starts at 81, leaving a strip of 6 points under the 75-point row above.
    platform::View::setFrame(m_freeInquiryView, QRectF(0, 81, W, 60));
    m_freeInquiryImageView = new platform::ImageView(m_freeInquiryView);
    m_freeInquiryImageView->setImage(kqtheme::imageNamed(QStringLiteral("freeInquiryFree")));
    platform::View::setFrame(m_freeInquiryImageView, QRectF(15, 22, 15, 15));
    m_freeInquiryLabel = new platform::Label(QStringLiteral("今日义诊"), m_freeInquiryView);
    m_freeInquiryLabel->setFont(ThemeFont::fontWithSize(14));
    m_freeInquiryLabel->setTextColor(kqtheme::darkText());
    m_freeInquiryLabel->setTextAlignment(Qt::AlignCenter);
    m_freeInquiryLabel->setFrame(QRectF((W - 100) / 2, 21, 100, 17));
    m_freeInquiryButton = new platform::Button(m_freeInquiryView);
    m_freeInquiryButton->setObjectName(QStringLiteral("freeInquiryEntryButton"));
    platform::View::setFrame(m_freeInquiryButton, QRectF(0, 0, W, 60));

    QPointer<ConsultDoctorServiceView> self(this);
    QObject::connect(m_findDoctorButton, &platform::Button::clicked, this, [self] { if (self) self->findDoctorAction(); });
    QObject::connect(m_freeInquiryButton, &platform::Button::clicked, this, [self] { if (self) self->freeInquiryAction(); });
    for (QWidget* w : c->findChildren<QWidget*>()) w->show();
    // Comes after the loop because the countdown must start hidden. It also needs the entry view
    // and its label, whose position it reads.
    setupCountDownView();
}

ConsultDoctorServiceView::~ConsultDoctorServiceView() { stopTimer(); }

void ConsultDoctorServiceView::setupCountDownView() {
    // The method is public, so a repeated call must not build a second set of labels.
    if (m_countDownView) return;
    m_countDownView = new QWidget(m_freeInquiryView);
    m_countDownView->setObjectName(QStringLiteral("countDownView"));
    const QRect centre = m_freeInquiryLabel->geometry();
    // The width is the sum of what the loop places: three numbers of 17 and two colons of 10 make
    // 71. The box is centred on the label it replaces.
    platform::View::setFrame(m_countDownView, QRectF(centre.center().x() - 71 / 2.0, centre.center().y() - 17 / 2.0, 71, 17));
    double x = 0;
    // Addresses of the members, so the loop can store each new label in the right one. The order
    // matches hours, minutes, seconds.
    platform::Label** numbers[] = {&m_hourLabel, &m_minuteLabel, &m_secondLabel};
    for (int i = 0; i < 3; ++i) {
        auto* l = countLabel(m_countDownView, i == 0 ? "hourLabel" : i == 1 ? "minuteLabel" : "secondLabel", 12, kqtheme::tabGrey());
        l->setFrame(QRectF(x, 0, 17, 17));
        KQUtils::applyCornerAndBorderToView(l, kqtheme::tabGrey(), 0, 0.5);
        l->show();
        *numbers[i] = l;
        x += 17;
        // A colon follows the first two numbers but not the last, so the numbers start at 0, 27
        // and 54.
        if (i < 2) {
            auto* colon = countLabel(m_countDownView, "countDownColon", 12, kqtheme::tabGrey());
            colon->setText(QStringLiteral(":"));
            colon->setFrame(QRectF(x, 0, 10, 17));
            colon->show();
            x += 10;
        }
    }
    m_countDownView->hide();
}

// Same switch as in the top view, except that here the countdown replaces the entry's label and
// the button below stays in place, disabled.
void ConsultDoctorServiceView::setConsultDoctorModel(std::shared_ptr<ConsultDoctorModel> model) {
    m_model = std::move(model);
    if (!m_model) m_model = std::make_shared<ConsultDoctorModel>();
    if (m_model->freeClinicNum == -1) {
        m_freeInquiryButton->setEnabled(false);
        m_countDownView->show();
        m_freeInquiryLabel->hide();
        if (!m_timer) {
            QPointer<ConsultDoctorServiceView> self(this);
            m_timer = new platform::Timer(1, true, [self] { if (self) self->schedulTimer(); }, this);
            m_timer->start();
        }
        // Kept as the last step: if the count reaches zero in this run, schedulTimer drops the
        // timer and m_timer is null afterwards.
        m_timer->fire();
    } else {
        stopTimer();
        m_countDownView->hide();
        m_freeInquiryLabel->show();
        m_freeInquiryButton->setEnabled(true);
    }
}

// Shows the next second and ends the countdown at zero. With countdown at 1 the labels turn to
// "00", the timer is dropped and the completion block runs once.
void ConsultDoctorServiceView::schedulTimer() {
    if (!m_model) return;
    const QStringList parts = consulttab::tick(*m_model);
    m_hourLabel->setText(parts.value(0));
    m_minuteLabel->setText(parts.value(1));
    m_secondLabel->setText(parts.value(2));
    if (m_model->countdown <= 0) {
        // Stopping comes before the block, because the block may set a new model and thereby start
        // a new timer, which a later stop would kill.
        stopTimer();
        if (m_countDownCompleteBlock) m_countDownCompleteBlock();
    }
}

void ConsultDoctorServiceView::stopTimer() { dropTimer(m_timer); }

void ConsultDoctorServiceView::findDoctorAction() {
    // Opens the doctor search with its title and with searching enabled; route fields not named
    // here keep their defaults.
    push(route::make(SearchedDoctorAndTeamRoute{.title = QStringLiteral("找医生"), .canSearch = true}));
}

void ConsultDoctorServiceView::freeInquiryAction() { push(route::make(TodayFreeInquiryRoute{})); }

void ConsultDoctorServiceView::push(platform::ViewController* next) { pushFromView(this, next); }

// ---- registry ------------------------------------------------------------------------------------

namespace {
// No screen places these views yet: the registry reaches each through a plain screen that shows
// it below the navigation bar with fresh ask-doctor data (today's free clinic not yet open).
template <typename V> class ConsultTabViewHost : public platform::ViewController {
public:
    void viewDidLoad() override {
        platform::ViewController::viewDidLoad();
        platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
        auto* v = new V(view());
        // The constructor of V has already set a height, and 160 is the minimum: the top view
        // keeps its 260 while the service cell grows from 81 to 160.
        platform::View::setFrame(v, QRectF(0, 64, kqtheme::screenWidth(), std::max(v->height(), 160)));
        v->setConsultDoctorModel(std::make_shared<ConsultDoctorModel>());
        v->show();
    }
};
} // namespace

// The strings are the names under which the registry finds the screens, so changing one breaks
// whoever asks for it by that name.
void registerConsultTabViewHosts(platform::ScreenRegistry& screens) {
    screens.add<ConsultTabViewHost<ConsultDoctorTopView>>(QStringLiteral("ConsultDoctorTopView"));
    screens.add<ConsultTabViewHost<ConsultDoctorServiceView>>(QStringLiteral("ConsultDoctorServiceView"));
}
