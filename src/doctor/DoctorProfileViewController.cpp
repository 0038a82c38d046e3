/*
 * Builds a doctor's profile screen from three stacked panels and can fill it twice: from the
 * stored copy at once, then from the server's reply. Both paths put the profile in m_profile and
 * end in refreshDoctorData, which shows the panels, lays them out and rebuilds the bottom bar.
 * Share and the full introduction also read m_profile, not the labels. The doctor id has to be set
 * before the view loads, because viewDidLoad starts both loads with it. Callbacks hold a QPointer
 * to the screen and do nothing once it is gone.
 */
#include "doctor/DoctorProfileViewController.h"

#include "doctor/DoctorService.h"
#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQValidation.h"
#include "ui/share/KQShareModel.h"
#include "core/model/Doctor.h"
#include "doctor/DoctorIntrudutionViewController.h"
#include "inquiry/KQInquiryHelper.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <cmath>

namespace {
const QColor kProfileGreen(38, 177, 125);
QColor profileGrey(int n) { return QColor(n, n, n); }
// The explicit show() matters: Qt keeps a child added to an already visible parent hidden until it
// is shown.
platform::Label* profileLabel(QWidget* parent, int size, int g, const QString& name) {
    auto* l = new platform::Label(parent);
    l->setObjectName(name);
    l->setFont(ThemeFont::fontWithSize(size));
    l->setTextColor(profileGrey(g));
    l->show();
    return l;
}
}

DoctorProfileViewController::DoctorProfileViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Builds the panels at fixed positions: the top one starts at 64 + 10 = 74 and is 90 high, so it
// ends at 164, and the middle one begins 10 lower at 174. refreshDoctorData keeps the middle
// panel's y and changes its height, so a change to the top panel's height needs a matching change
// here.
void DoctorProfileViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("医生资料"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    QPointer<DoctorProfileViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    const double W = kqtheme::screenWidth();
    m_top = new QWidget(view());
    m_top->setObjectName(QStringLiteral("profileTop"));
    platform::View::setBackgroundColor(m_top, Qt::white);
    platform::View::setFrame(m_top, QRectF(0, 64 + 10, W, 90));
    KQUtils::addBottomAndTopLineForView(m_top);
    m_head = new platform::ImageView(m_top);
    m_head->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_head->setFrame(QRectF(15, 15, 60, 60));
    m_head->setCornerRadius(30);
    m_head->setClipsToBounds(true);
    m_head->show();
    m_name = profileLabel(m_top, 17, 51, QStringLiteral("profileName"));
    m_name->setFrame(QRectF(90, 18, 90, 20));
    m_clinic = profileLabel(m_top, 14, 102, QStringLiteral("profileClinic"));
    m_clinic->setFrame(QRectF(185, 22, 80, 15));
    m_hospital = profileLabel(m_top, 14, 153, QStringLiteral("profileHospital"));
    m_hospital->setFrame(QRectF(90, 50, W - 105, 16));
    m_drType = new platform::Label(m_top);
    m_drType->setObjectName(QStringLiteral("profileDrType"));
    m_drType->setText(QStringLiteral("儿科"));
    m_drType->setFont(ThemeFont::fontWithSize(13));
    m_drType->setTextColor(Qt::white);
    m_drType->setBackgroundColor(kProfileGreen);
    m_drType->setTextAlignment(Qt::AlignHCenter);
    KQUtils::applyCornerAndBorderToView(m_drType, platform::Color::clear(), 4);
    // A starting place only: refreshDoctorData moves the badge next to the clinic label before
    // showing it.
    m_drType->setFrame(QRectF(265 + 10, 22, 35, 15));
    m_drType->hide();
    m_top->show();

    m_mid = new QWidget(view());
    m_mid->setObjectName(QStringLiteral("profileMid"));
    platform::View::setBackgroundColor(m_mid, Qt::white);
    platform::View::setFrame(m_mid, QRectF(0, 64 + 110, W, 174));
    KQUtils::addBottomAndTopLineForView(m_mid);
    auto* kLabel = profileLabel(m_mid, 14, 153, QStringLiteral("kLabel"));
    kLabel->setText(QStringLiteral("荣誉"));
    kLabel->setFrame(QRectF(15, 17, 70, 15));
    m_keyword = profileLabel(m_mid, 14, 51, QStringLiteral("profileKeyword"));
    m_keyword->setFrame(QRectF(100, 17, W - 115, 15));
    // Holds the two rows below the honours row in one block, so that refreshDoctorData can slide
    // them up together when there are no honours. It is opaque and created after the honours
    // labels, so it covers them when moved to y 0.
    m_midSub = new QWidget(m_mid);
    platform::View::setBackgroundColor(m_midSub, Qt::white);
    platform::View::setFrame(m_midSub, QRectF(0, 49, W, 131));
    auto* line = new QWidget(m_midSub);
    platform::View::setBackgroundColor(line, profileGrey(218));
    platform::View::setFrame(line, QRectF(15, 0, W - 15, 0.5));
    line->show();
    auto* eLabel = profileLabel(m_midSub, 14, 153, QStringLiteral("eLabel"));
    eLabel->setText(QStringLiteral("擅长"));
    eLabel->setFrame(QRectF(15, 15, 70, 15));
    m_expert = profileLabel(m_midSub, 14, 51, QStringLiteral("profileExpert"));
    m_expert->setFrame(QRectF(100, 15, W - 115, 15));
    auto* line2 = new QWidget(m_midSub);
    platform::View::setBackgroundColor(line2, profileGrey(218));
    platform::View::setFrame(line2, QRectF(15, 45, W - 15, 0.5));
    line2->show();
    auto* iLabel = profileLabel(m_midSub, 14, 153, QStringLiteral("iLabel"));
    iLabel->setText(QStringLiteral("简介"));
    iLabel->setFrame(QRectF(15, 60, 70, 15));
    m_introduce = profileLabel(m_midSub, 14, 51, QStringLiteral("profileIntroduce"));
    m_introduce->setNumberOfLines(0);
    m_introduce->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    m_introduce->setFrame(QRectF(100, 60, W - 115, 54));
    // Lies over the introduction label and takes its taps. The two must keep the same frame, so
    // refreshDoctorData sets both.
    m_introduceButton = new platform::Button(m_midSub);
    m_introduceButton->setObjectName(QStringLiteral("profileIntroduceButton"));
    m_introduceButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->introduceAction(); });
    m_introduceButton->setFrame(QRectF(100, 60, W - 115, 54));
    m_introduceButton->show();
    m_midSub->show();
    m_mid->setProperty("clipsToBounds", true);
    m_mid->show();

    m_bottom = new QWidget(view());
    m_bottom->setObjectName(QStringLiteral("profileBottom"));
    platform::View::setBackgroundColor(m_bottom, Qt::white);
    // The y of 300 is provisional; refreshDoctorData puts the bar 10 below the middle panel.
    platform::View::setFrame(m_bottom, QRectF(0, 300, W, 49));
    m_bottom->show();
    setupBottomView();
    // Until there is a profile the screen shows only its background. Hiding has to come before
    // loadCachedData, which shows the panels again at once when a stored copy is found.
    m_top->hide();
    m_mid->hide();
    m_bottom->hide();
    loadCachedData();
    queryData();
}

// The loading HUD is reached through static calls and is not a child of this view, so leaving
// during a request has to dismiss it here.
void DoctorProfileViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    platform::ProgressHUD::dismiss();
}

QWidget* DoctorProfileViewController::createBottomButtonViewWithName(const QString& name, const QRectF& frame) {
    auto* container = new QWidget(m_bottom);
    platform::View::setFrame(container, frame);
    auto* button = new platform::Button(container);
    button->setProperty("kind", name);
    container->setProperty("kind", name);
    button->setObjectName(QStringLiteral("profileAction") + name);
    button->setFrame(QRectF((frame.width() - 55) / 2, (frame.height() - 17) / 2, 55, 17));
    auto* icon = new platform::ImageView(button);
    icon->setContentMode(platform::ContentMode::Center);
    // The icon and the label cover the button, so they let mouse events through to it; otherwise
    // they could swallow the tap.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setFrame(QRectF(0, -1.5, 20, 20));
    auto* label = new platform::Label(button);
    label->setText(name);
    label->setFont(ThemeFont::fontWithSize(17));
    label->setTextColor(profileGrey(102));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFrame(QRectF(21, 0, 34, 17));
    // The visible text is also the key for the look here and for the action below. Any text other
    // than the two follow states gets the share icon and shareAction, so a changed wording has to
    // be changed in every comparison and in setupBottomView.
    if (name == QStringLiteral("已关注")) {
        icon->hide();
        // Without an icon the wider text is centred on the button: (55 - 68) / 2 = -6.5, so it
        // overhangs by 6.5 on each side.
        label->setFrame(QRectF((55 - 68) / 2.0, 0, 68, 17));
    } else if (name == QStringLiteral("关注")) {
        icon->setImage(kqtheme::imageNamed(QStringLiteral("doctorProfileAttention")));
        label->setTextColor(kProfileGreen);
        icon->show();
    } else {
        icon->setImage(kqtheme::imageNamed(QStringLiteral("doctorDetailShareBlack")));
        icon->show();
    }
    label->show();
    QPointer<DoctorProfileViewController> self(this);
    button->addTarget(platform::ControlEvent::TouchUpInside, [self, name](platform::Button*) {
        if (!self) return;
        if (name == QStringLiteral("已关注")) self->unfollowTapped();
        else if (name == QStringLiteral("关注")) self->attentionAction(true);
        else self->shareAction();
    });
    button->show();
    KQUtils::addRightLineForView(container);
    container->show();
    return container;
}

// Puts both follow states in the same left half and the share cell in the right half. Visibility
// is set after creation because the cells are created shown. With no profile yet, the doctor
// counts as not followed.
void DoctorProfileViewController::setupBottomView() {
    const double W = kqtheme::screenWidth();
    const double h = 49;
    m_attentionView = createBottomButtonViewWithName(QStringLiteral("已关注"), QRectF(0, (h - 25) / 2, W / 2, 25));
    m_removeAttentionView = createBottomButtonViewWithName(QStringLiteral("关注"), QRectF(0, (h - 25) / 2, W / 2, 25));
    const bool followed = m_profile && m_profile->attention;
    m_attentionView->setVisible(followed);
    m_removeAttentionView->setVisible(!followed);
    createBottomButtonViewWithName(QStringLiteral("分享"), QRectF(W / 2, (h - 25) / 2, W / 2, 25));
    KQUtils::addTopLineForView(m_bottom);
}

// Without a stored copy m_profile stays empty, refreshDoctorData returns early and the panels
// remain hidden until queryData gets a reply.
void DoctorProfileViewController::loadCachedData() {
    m_profile = DoctorProfileModel::storedProfile(m_doctorId);
    refreshDoctorData();
}

void DoctorProfileViewController::queryData() {
    // Tests for a null id, one never set; an empty but non-null string still sends the request.
    if (m_doctorId.isNull()) return;
    platform::ProgressHUD::show(QStringLiteral("加载医生简介"));
    QPointer<DoctorProfileViewController> self(this);
    doctor::service::doctorProfile(
        m_doctorId,
        [self](const std::optional<DoctorProfileModel>& reply) {
            if (!self) return;
            platform::ProgressHUD::dismiss();
            // A reply without a profile leaves whatever the stored copy put on the screen.
            if (!reply) return;
            DoctorProfileModel profile = *reply;
            const QString userId = KQUtils::currentUserId();
            // The earlier row goes first, so that saving leaves one row for this user and doctor
            // instead of adding another with each visit.
            model::Store::removeWhere<DoctorProfileModel>(QStringLiteral("currentUserId = ? AND doctorId = ?"), {userId, self->m_doctorId});
            profile.currentUserId = userId;
            // The id is filled in from the request because the removal above matches on it; a row
            // saved without it would not be found next time.
            if (profile.doctorId.isEmpty()) profile.doctorId = self->m_doctorId;
            // Without a user id the profile is shown but not kept.
            if (!userId.isEmpty()) model::Store::save(profile);
            self->m_profile = profile;
            self->refreshDoctorData();
        },
        [self](const QJsonValue&) {
            if (self) KQUtils::showHudError(QStringLiteral("加载医生简介失败！"));
        });
}

// Can be called at any time: it does nothing until both a profile and the views exist. Running it
// again is expected, once for the stored copy and once for the reply, so each step sets its state
// afresh.
void DoctorProfileViewController::refreshDoctorData() {
    if (!m_profile || !m_top) return;
    const DoctorProfileModel& p = *m_profile;
    const double W = kqtheme::screenWidth();
    m_top->show();
    m_mid->show();
    m_bottom->show();
    m_head->setImageWithURL(QUrl(KQOssHelper::getRoundImageUrl(p.headUrl)), kqtheme::imageNamed(QStringLiteral("doctorPlaceholder")));
    m_name->setText(p.name);
    m_clinic->setText(p.clinicLevel);
    const QRectF clinic = platform::View::frame(m_clinic);
    if (p.drType == 1) {
        // The clinic label ends at 185 + 80 = 265, so the badge goes to x 270 and keeps its own y.
        m_drType->setFrame(QRectF(clinic.right() + 5, platform::View::frame(m_drType).y(), 35, 15));
        m_drType->show();
    } else {
        m_drType->hide();
    }
    m_hospital->setText(p.hospitalName);
    m_expert->setText(p.drLabel);
    m_introduce->setText(p.introduce);
    const QRectF f = platform::View::frame(m_introduce);
    const QSizeF fit = KQUtils::sizeForText(p.introduce, W - 115, m_introduce->font());
    // The height is capped at 50 and then gets 4 more: text 17 high gives 21, text 200 high gives
    // 54 and is cut with an ellipsis. The width shrinks to the text, and with it the area that can
    // be tapped.
    const QRectF intro(f.x(), f.y(), std::ceil(fit.width()), std::min(std::ceil(fit.height()), 50.0) + 4);
    m_introduce->setFrame(intro);
    m_introduceButton->setFrame(intro);
    const QRectF mid = platform::View::frame(m_mid);
    // A null keyword drops the honours row; an empty one that is not null keeps the row, with no
    // text in it.
    if (!p.keyword.isNull()) {
        // Only the part before the first "&&" is shown: "A&&B" gives "A".
        m_keyword->setText(p.keyword.split(QStringLiteral("&&")).value(0));
        platform::View::setFrame(m_mid, QRectF(0, mid.y(), W, 174));
        platform::View::setFrame(m_midSub, QRectF(0, 49, W, 131));
    } else {
        platform::View::setFrame(m_midSub, QRectF(0, 0, W, 131));
        platform::View::setFrame(m_mid, QRectF(0, mid.y(), W, 131));
    }
    // With honours the middle panel ends at 174 + 174 = 348 and the bar starts at 358; without
    // them it ends at 305 and the bar starts at 315.
    platform::View::setFrame(m_bottom, QRectF(0, platform::View::frame(m_mid).bottom() + 10, W, 49));
    // The old cells have to go before the rebuild, or each refresh would stack another set on the
    // bar. The QPointer members turn null on deletion and setupBottomView assigns them again.
    for (QWidget* w : m_bottom->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
    setupBottomView();
}

// Unfollowing asks first, while following goes straight to attentionAction; any answer other than
// index 1 changes nothing.
void DoctorProfileViewController::unfollowTapped() {
    if (!m_profile) return;
    QPointer<DoctorProfileViewController> self(this);
    platform::AlertController::showAlert(QStringLiteral("是否取消关注%1医生").arg(m_profile->name), QString(), QStringLiteral("取消"),
                                         {QStringLiteral("确定")}, [self](int index) {
                                             if (self && index == 1) self->attentionAction(false);
                                         });
}

// The two cells are swapped in the success callback, not on the tap, so the bar keeps showing the
// old state until the change is confirmed. The other callback is empty, and the bar then stays as
// it was.
void DoctorProfileViewController::attentionAction(bool attention) {
    QPointer<DoctorProfileViewController> self(this);
    KQInquiryHelper::attentionDoctorWithId(m_doctorId, QString(), attention, QString(), [self, attention] {
        if (!self) return;
        // Kept in step with the cells, because setupBottomView reads this flag whenever a refresh
        // rebuilds the bar.
        if (self->m_profile) self->m_profile->attention = attention;
        if (self->m_attentionView) self->m_attentionView->setVisible(attention);
        if (self->m_removeAttentionView) self->m_removeAttentionView->setVisible(!attention);
    }, [] {});
}

// Copies the profile into a Doctor, the type the share call takes; the null argument stands in the
// place of a doctor team.
void DoctorProfileViewController::shareAction() {
    if (!m_profile) return;
    Doctor d;
    d.doctorId = m_profile->doctorId;
    d.doctorName = m_profile->name;
    d.hospitalName = m_profile->hospitalName;
    d.headUrl = KQOssHelper::getRoundImageUrl(m_profile->headUrl);
    KQShareModel::shareDoctorOrDoctorTeam(&d, nullptr, this);
}

void DoctorProfileViewController::introduceAction() {
    // Checked before the screen is created, so that none is made without a navigation controller
    // to push it.
    if (!m_profile || !navigationController()) return;
    Doctor d;
    d.introduce = m_profile->introduce;
    // Passed on whole, with its "&&" separators, unlike the single part shown in this screen's
    // honours row.
    d.keyWord = m_profile->keyword;
    d.drLabel = m_profile->drLabel;
    auto* screen = new DoctorIntrudutionViewController();
    screen->setDoctor(d);
    navigationController()->pushViewController(screen, true);
}
