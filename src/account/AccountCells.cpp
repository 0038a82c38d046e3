/*
 * Builds three table cells whose children get fixed frames computed from the screen width in the
 * constructors. The first is plain layout that its user fills through accessors. The photo header
 * takes its content from the shared user object, once when built and again on each user-change
 * notification, and its taps first check for a user id, leading to the login screen if there is
 * none. The authentication row turns a numeric state into an arrow and a badge, in that order,
 * because the badge's position depends on the arrow.
 */
#include "account/AccountCells.h"

#include "core/route/AccountRoutes.h"
#include "account/AccountScreenKit.h"
#include "core/route/ChatRoutes.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQViewOwners.h"
#include "core/route/DoctorRoutes.h"
#include "core/route/InquiryRoutes.h"
#include "core/session/SessionNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

namespace {

// The parent widget owns the returned view, and the frame is in that parent's coordinates.
platform::ImageView* addImage(QWidget* parent, const QString& name, const QRectF& frame) {
    auto* v = new platform::ImageView(parent);
    v->setObjectName(name);
    v->setFrame(frame);
    return v;
}

QColor whiteAlpha(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }
} // namespace

// ---- account-management row ----

AccountManageTableViewCell::AccountManageTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    const double w = kqtheme::screenWidth();
    resize(qRound(w), qRound(cellHeight()));
    QWidget* c = contentView();
    m_image = addImage(c, QStringLiteral("cellImageView"), QRectF(15, 14, 20, 20));
    m_image->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_name = account::makeNamedLabel(c, QStringLiteral("cellName"), ThemeFont::ThemeFont15(), platform::Color::blackColor());
    m_name->setFrame(QRectF(15, 0, w - 30, cellHeight()));
    // The frame ends at w - 165 + 150, which is 15 short of the right edge, matching the left
    // margin. Vertically, 14 + 20 + 14 fills the row height of 48.
    m_value = account::makeNamedLabel(c, QStringLiteral("cellValue"), ThemeFont::ThemeFont14(), kqtheme::rgb(150, 128, 47), Qt::AlignRight);
    m_value->setFrame(QRectF(w - 165, 14, 150, 20));
}

// ---- photo header ----

MyInfoTopView::MyInfoTopView(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString(), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double w = kqtheme::screenWidth();
    resize(qRound(w), qRound(cellHeight()));
    QWidget* c = contentView();
    m_back = addImage(c, QStringLiteral("backView"), QRectF(0, 0, w, 198));
    m_back->setImageNamed(QStringLiteral("myInfoBack"));
    m_back->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_back->setClipsToBounds(true);
    m_back->setBackgroundColor(kqtheme::appGreen());   // behind the picture, so the white texts stay readable
    // A translucent ring around the photo: both share the centre (w / 2, 87), and radii of 35 and
    // 30 leave 5 visible all round. Each corner radius is half the side, which makes the squares
    // circles, so size, origin and radius have to change together.
    m_headBack = addImage(c, QStringLiteral("headBackImageView"), QRectF(w / 2 - 35, 52, 70, 70));
    m_headBack->setBackgroundColor(whiteAlpha(0.3));
    m_headBack->setCornerRadius(35);
    m_headBack->setClipsToBounds(true);
    m_header = addImage(c, QStringLiteral("headerImageView"), QRectF(w / 2 - 30, 57, 60, 60));
    m_header->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_header->setCornerRadius(30);
    m_header->setClipsToBounds(true);
    m_name = account::makeNamedLabel(c, QStringLiteral("nameLabel"), ThemeFont::ThemeFont15(), platform::Color::whiteColor(), Qt::AlignHCenter);
    m_name->setFrame(QRectF(0, 127, w, 21));

    // The button handlers and the notification handler copy this guarded pointer, so a call that
    // comes after the cell is gone is dropped.
    QPointer<MyInfoTopView> self(this);
    // Makes a button that runs one member function of this cell. The inner handler copies the
    // guarded pointer and the member pointer because it outlives the constructor, whereas the
    // outer lambda can capture by reference as it is used only here.
    auto button = [&](QWidget* parent, const QString& name, const QRectF& frame, void (MyInfoTopView::*action)()) {
        auto* b = new BlockButton(parent);
        b->setObjectName(name);
        b->setFrame(frame);
        b->setActionBlock([self, action](platform::Button*) { if (self) (self.data()->*action)(); });
        return b;
    };
    // Covers the photo and the name down to 151, where the counter bar begins, so it takes no taps
    // meant for the bar. Being created after them, it lies on top.
    m_detailsButton = button(c, QStringLiteral("detailButton"), QRectF(0, 0, w, 151), &MyInfoTopView::detailButton);

    // Parent of both counters, their icons and their buttons, whose frames are relative to it.
    // Moving the bar in layoutSubviews() therefore moves them all.
    m_bar = new QWidget(c);
    m_bar->setObjectName(QStringLiteral("inquiryBackgroundView"));
    platform::View::setBackgroundColor(m_bar, QColor::fromRgbF(0, 0, 0, 0.3f));
    platform::View::setFrame(m_bar, QRectF(0, 151, w, 47));
    auto* divider = new QWidget(m_bar);
    platform::View::setBackgroundColor(divider, whiteAlpha(0.3));
    platform::View::setFrame(divider, QRectF(w / 2 - 0.5, 0, 1, 45));
    const QColor white = platform::Color::whiteColor();
    m_attentionTitle = account::makeNamedLabel(m_bar, QStringLiteral("attentionTitleLabel"), ThemeFont::ThemeFont12(), white, Qt::AlignHCenter);
    m_attentionTitle->setFrame(QRectF(0, 8, w / 2, 18));
    m_attentionTitle->setText(QStringLiteral("我的医生"));
    m_attention = account::makeNamedLabel(m_bar, QStringLiteral("attentionLabel"), ThemeFont::ThemeFont15(), white, Qt::AlignHCenter);
    m_attention->setFrame(QRectF(0, 25, w / 2, 19));
    // Shares the counter's place: the icon spans 28 to 41 and the label 25 to 44, both centred on
    // 34.5. refreshUserInfo() shows either the number or the icon.
    m_noAttention = addImage(m_bar, QStringLiteral("noAttentionImageVIew"), QRectF(w / 4 - 6, 28, 13, 13));
    m_noAttention->setImageNamed(QStringLiteral("myinfo_no_attention"));
    // Created after the labels and the icon of its half, so it lies above them and the whole half
    // reacts to a tap.
    m_attentionButton = button(m_bar, QStringLiteral("attentionButton"), QRectF(0, 0, w / 2, 47),
                               &MyInfoTopView::attentionDoctorButtonAction);
    m_consultTitle = account::makeNamedLabel(m_bar, QStringLiteral("consulationTitleLabel"), ThemeFont::ThemeFont12(), white, Qt::AlignHCenter);
    m_consultTitle->setFrame(QRectF(w / 2, 8, w / 2, 18));
    m_consultTitle->setText(QStringLiteral("咨询记录"));
    m_consult = account::makeNamedLabel(m_bar, QStringLiteral("consulationLabel"), ThemeFont::ThemeFont15(), white, Qt::AlignHCenter);
    m_consult->setFrame(QRectF(w / 2, 25, w / 2, 19));
    m_noConsult = addImage(m_bar, QStringLiteral("noConsultImageView"), QRectF(w / 2 + w / 4 - 6, 28, 13, 13));
    m_noConsult->setImageNamed(QStringLiteral("myinfo_no_consult"));
    m_consultButton = button(m_bar, QStringLiteral("consultButton"), QRectF(w / 2, 0, w / 2, 47),
                             &MyInfoTopView::inqueryRecordButtonAction);

    // Registered under this cell as observer, which is the key the destructor uses to remove it.
    notify::observe<UserInfoChanged>(this, [self] { if (self) self->refreshUserInfo(); });

    // Fills the cell at once, so one created after login does not wait for the next notification.
    refreshUserInfo();
}

MyInfoTopView::~MyInfoTopView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// At the standard height of 198 the bar's top is 198 - 47 = 151, as in the constructor. Only the
// bar is moved here; the picture and the details button keep their frames in a taller row. The
// null check covers a layout pass before the bar exists.
void MyInfoTopView::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    // The counter bar stays at the bottom however high the row is made.
    if (m_bar) platform::View::setFrame(m_bar, QRectF(0, height() - 47, kqtheme::screenWidth(), 47));
}

// Puts everything in the logged-out state first and then overwrites what the user's data provides,
// so nothing of a former user remains after logout. A count of zero or less keeps its icon: with 3
// doctors and 0 records, the left half shows "3" and the right half shows the icon and no text.
void MyInfoTopView::refreshUserInfo() {
    m_header->setImageNamed(QStringLiteral("myInfoNotLogin"));
    m_name->setText(QStringLiteral("登录"));
    m_attention->setText(QString());
    m_consult->setText(QString());
    m_noAttention->show();
    m_noConsult->show();
    if (KQUtils::currentUserId().isEmpty()) return;
    const NimbUser& user = NimbUser::sharedInstance();
    m_header->setImageWithURL(QUrl(user.photoUrl()), platform::ImageView::namedImage(QStringLiteral("nimbPlaceholder")));
    m_name->setText(user.realName());
    if (user.attentionDoctorNumber() > 0) {
        m_attention->setText(QString::number(user.attentionDoctorNumber()));
        m_noAttention->hide();
    }
    if (user.inquiryRecords() > 0) {
        m_consult->setText(QString::number(user.inquiryRecords()));
        m_noConsult->hide();
    }
}

// Takes over the screen it is given: either the navigation controller receives it, or it is
// deleted here when this cell is not inside one, as it would otherwise leak. A null screen is
// accepted and ignored.
void MyInfoTopView::pushScreen(platform::ViewController* next) {
    platform::NavigationController* nav = KQUtils::navigationControllerForView(this);
    if (!next) return;   // a screen that is not built in opens nothing
    if (!nav) {
        delete next;
        return;
    }
    // Set before the push, so the screen already carries the setting when the navigation
    // controller receives it.
    next->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(next, true);
}

void MyInfoTopView::detailButton() {
    if (KQUtils::currentUserId().isEmpty()) {
        KQUtils::showLoginViewController();
        return;
    }
    route::open(this, MyInfoDetailRoute{.showLogout = true});
}

void MyInfoTopView::attentionDoctorButtonAction() {
    if (KQUtils::currentUserId().isEmpty()) {
        KQUtils::showLoginViewController();
        return;
    }
    route::open(this, MyDoctorListRoute{});
}

// Creates the screen itself and hands it to pushScreen(), unlike the other two taps, which leave
// the opening to route::open().
void MyInfoTopView::inqueryRecordButtonAction() {
    if (KQUtils::currentUserId().isEmpty()) {
        KQUtils::showLoginViewController();
        return;
    }
    // With its pull-to-refresh header and load-more footer.
    pushScreen(route::make(ConsultRecordListRoute{}));
}

// ---- authentication row ----

MyInfoDetailAuthenticationCell::MyInfoDetailAuthenticationCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    const double w = kqtheme::screenWidth();
    resize(qRound(w), qRound(cellHeight()));
    QWidget* c = contentView();
    m_title = account::makeNamedLabel(c, QStringLiteral("titleLabel"), ThemeFont::ThemeFont15(), kqtheme::rgb(51, 51, 51));
    m_title->setFrame(QRectF(15, 18, w - 150, 20));
    m_prompt = account::makeNamedLabel(c, QStringLiteral("promptLabel"), ThemeFont::ThemeFont10(), kqtheme::rgb(153, 153, 153));
    m_prompt->setFrame(QRectF(15, 44, w - 30, 14));
    // Spans 21 to 35, so its centre at 28 is level with the title, which spans 18 to 38. The badge
    // is later centred on the same line.
    m_moreInfo = addImage(c, QStringLiteral("moreInfoImageView"), QRectF(w - 25, 21, 8, 14));
    m_moreInfo->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_secret = new platform::Button(c);
    m_secret->setObjectName(QStringLiteral("secrectButton"));
    m_secret->setTitleFont(ThemeFont::ThemeFont12());
    // Ends at 308, inside a screen 320 wide. On wider screens layoutSubviews() moves it to the
    // right.
    m_secret->setFrame(QRectF(248, 64, 60, 30));
    QPointer<MyInfoDetailAuthenticationCell> self(this);
    m_secret->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->secrectAction(); });
    // A child of the cell itself, not of the content view like the others, and created last, so it
    // lies above the content.
    m_identifyLabel = account::makeNamedLabel(this, QStringLiteral("identifyLabel"), ThemeFont::ThemeFont13(), platform::Color::whiteColor(),
                               Qt::AlignHCenter);
    m_identifyLabel->setFrame(QRectF());   // sized by the state
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
}

// The value is stored before the range check, so identify() returns even an unknown state such as
// 7 while arrow and badge still show the previous one.
void MyInfoDetailAuthenticationCell::setIdentify(qint64 identify) {
    m_identify = identify;
    if (identify < 0 || identify > 4) return;
    // The badge's place depends on whether the arrow shows, so the arrow comes first.
    setupImageWithIdentify(identify);
    setupLabelWithIdentify(identify);
}

// The arrow appears for the states 0, 1 and 4 and disappears for the authenticated ones. Its
// hidden flag is read again by setupLabelWithIdentify(), so calling that alone positions the badge
// by the arrow's last state.
void MyInfoDetailAuthenticationCell::setupImageWithIdentify(qint64 identify) {
    if (identify == 0 || identify == 1 || identify == 4) m_moreInfo->show();
    else if (identify == 2 || identify == 3) m_moreInfo->hide();
}

void MyInfoDetailAuthenticationCell::setupLabelWithIdentify(qint64 identify) {
    QString text;
    QColor background;
    switch (identify) {
    case 0: text = QStringLiteral("未认证"); background = kqtheme::rgb(204, 204, 204); break;
    case 1: text = QStringLiteral("认证失败"); background = kqtheme::rgb(204, 204, 204); break;
    case 4: text = QStringLiteral("审核中"); background = kqtheme::rgb(204, 204, 204); break;
    case 2:
    case 3: text = QStringLiteral("已认证"); background = QColor::fromRgbF(0.976f, 0.506f, 0.235f); break;
    default: return;
    }
    m_identifyLabel->setText(text);
    m_identifyLabel->setBackgroundColor(background);
    const double w = kqtheme::screenWidth();
    // The extra 10 leaves 5 on each side of the centred text.
    const double width = kqtheme::sizeForText(text, 200, m_identifyLabel->font()).width() + 10;
    const double height = 23;
    // Fixes the badge's right edge and lets it grow to the left. With w = 375 and a badge 46 wide,
    // a visible arrow (starting at 350) puts the right edge at 340 and the centre at 317; without
    // the arrow they are 360 and 337. isHidden() tells whether the arrow itself was hidden, so the
    // result is also right before the cell is on screen, when isVisible() would be false either
    // way.
    const double centerX = (m_moreInfo->isHidden() ? w - 15 : w - 35) - width / 2;
    const double centerY = platform::View::frame(m_title).center().y();
    m_identifyLabel->setFrame(QRectF(centerX - width / 2, centerY - height / 2, width, height));
    KQUtils::applyCornerAndBorderToView(m_identifyLabel, Qt::transparent);
    m_identifyLabel->show();
}

void MyInfoDetailAuthenticationCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    // Sets a fixed position instead of adding an offset, so repeated layout passes give the same
    // result. The size is read back from the current frame and kept.
    if (m_secret && kqtheme::screenWidth() > 320) {
        const QRectF f = platform::View::frame(m_secret);
        m_secret->setFrame(QRectF(303, 64, f.width(), f.height()));
    }
}

void MyInfoDetailAuthenticationCell::secrectAction() {
    // A tap has no effect while the cell is not inside a navigation controller.
    if (KQUtils::navigationControllerForView(this)) route::open(this, ChatRoute{QString(), 4});
}
