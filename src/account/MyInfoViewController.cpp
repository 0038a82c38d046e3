/*
 * Shows the user's own page: a green header with photo, name and experience, or a login prompt,
 * above a three by three grid of entries. The grid is driven by one table, whose index is the item
 * type and gives picture, title and screen. Taps check for a signed-in user first where one is
 * needed, then go to the navigation stack. The header is redrawn from the shared NimbUser when the
 * page appears and when UserInfoChanged arrives.
 */
#include "account/MyInfoViewController.h"

#include "core/route/AccountRoutes.h"
#include "core/route/ChatRoutes.h"
#include "account/MoreViewController.h"
#include "account/ManagePasswordViewController.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQViewOwners.h"
#include "core/route/DoctorRoutes.h"
#include "core/route/InquiryRoutes.h"
#include "core/route/PayRoutes.h"
#include "core/route/PlanRoutes.h"
#include "core/route/ProfileRoutes.h"
#include "platform/ui/views/ImageView.h"
#include "core/session/SessionNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/views/View.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>
#include <QRegion>

namespace {
// Each item's screen; none for the assistant, whose chat opens itself.
struct Item { const char* image; const char* title; platform::ViewController* (*screen)(); };
// The position is the item type. Type 7 is treated apart in buttonAction, and the range 0 to 8 is
// written out in setItemType, screenFor, buttonAction and the grid loop, so a new or moved entry
// touches all of these. The lambdas capture nothing and can thus be plain function pointers; those
// using `new` name the base type as return type, since the derived pointer would not match.
const Item kItems[] = {
    {"myInfo_myDoctor", "我的医生", [] { return route::make(MyDoctorListRoute{}); }},
    {"myInfo_inquiryRecord", "咨询记录", [] { return route::make(ConsultRecordListRoute{}); }},
    {"myInfo_myProperty", "我的资产", [] { return route::make(MyPropertyRoute{}); }},
    {"myInfo_orderManage", "订单管理", [] { return route::make(OrderListRoute{}); }},
    {"myInfo_healthDoc", "健康档案", [] { return route::make(HealthFileRoute{}); }},
    {"myInfo_todayTask", "今日任务", [] { return route::make(TodayTaskRoute{}); }},
    {"myInfo_password", "密码管理", []() -> platform::ViewController* { return new ManagePasswordViewController; }},
    {"myInfo_secretary", "zezu", nullptr},
    {"myInfo_more", "更多", []() -> platform::ViewController* { return new MoreViewController; }},
};

} // namespace

// ---- item ----

MyInfoItemView::MyInfoItemView(const QRectF& frame, QWidget* parent) : QWidget(parent) {
    platform::View::setFrame(this, frame);
    const double w = frame.width(), h = frame.height();
    m_image = new kqtheme::PictureView(this);
    // Picture and title are centred as one block from h / 2 - 27.5 to h / 2 + 27.5. In a tile 125
    // high the picture spans 35 to 60 and the title 75 to 90.
    platform::View::setFrame(m_image, QRectF(w / 2 - 12.5, h / 2 - 15 - 12.5, 25, 25));
    m_label = new platform::Label(this);
    m_label->setFont(ThemeFont::ThemeFont15());
    m_label->setTextColor(kqtheme::rgb(107, 107, 107));
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setFrame(QRectF(0, h / 2 - 15 + 12.5 + 15, w, 15));
    // Made last, so it lies over picture and title and the whole tile takes the tap. It is a child
    // of this item, which is why its handler can hold a plain `this`.
    auto* button = new platform::Button(this);
    button->setFrame(QRectF(0, 0, w, h));
    button->addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button*) { buttonAction(); });
}

// A type outside the table is remembered but changes neither picture nor title, and buttonAction
// ignores it, so such a tile does nothing.
void MyInfoItemView::setItemType(qint64 type) {
    m_type = type;
    if (type < 0 || type > 8) return;
    m_image->setPicture(kqtheme::imageNamed(QLatin1String(kItems[type].image)), true);
    m_label->setText(QString::fromUtf8(kItems[type].title));
    setObjectName(QStringLiteral("myInfoItem%1").arg(type));
}

// Makes a new screen on each call and passes it to the caller. Null comes back for a type outside
// the table and for type 7, which has no screen function.
platform::ViewController* MyInfoItemView::screenFor(qint64 type) {
    return type >= 0 && type <= 8 && kItems[type].screen ? kItems[type].screen() : nullptr;
}

void MyInfoItemView::buttonAction() {
    if (m_type < 0 || m_type > 8) return;
    // The login check comes before any screen is made. The tap is not resumed after login; the
    // user has to tap the item again.
    if (needsLogin(m_type) && KQUtils::currentUserId().isEmpty()) {
        KQUtils::showLoginViewController();
        return;
    }
    platform::NavigationController* nav = KQUtils::navigationControllerForView(this);
    if (m_type == 7) {
        // The rehabilitation assistant's chat opens itself on the stack.
        if (nav) route::open(nav, SecretaryChatRoute{});
        return;
    }
    route::push(nav, screenFor(m_type));   // a screen that is not built in opens nothing
}

// ---- screen ----

MyInfoViewController::MyInfoViewController(QObject* parent) : platform::ViewController(parent) {}

MyInfoViewController::~MyInfoViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Only builds the widgets; the user's data is filled in by refreshUserInfo from viewDidAppear on.
// Name, experience and login prompt share the same left edge at 140, and refreshUserInfo decides
// which of them are visible.
void MyInfoViewController::viewDidLoad() {
    setPrefersNavigationBarHidden(true);
    QWidget* v = view();
    platform::View::setBackgroundColor(v, kqtheme::rgb(232, 236, 236));
    const double w = kqtheme::screenWidth();
    m_userInfo = new QWidget(v);
    platform::View::setFrame(m_userInfo, QRectF(0, 0, w, 165));
    platform::View::setBackgroundColor(m_userInfo, kqtheme::appGreen());
    m_photo = new kqtheme::PictureView(m_userInfo);
    m_photo->setPicture(kqtheme::imageNamed(QStringLiteral("nimbPlaceholder")));
    platform::View::setFrame(m_photo, QRectF(40, 53, 70, 70));
    m_photo->setObjectName(QStringLiteral("headImageView"));
    m_photo->setMask(QRegion(0, 0, 70, 70, QRegion::Ellipse));   // round, whichever picture it shows
    // A child of the photo, so the name's characters are drawn on top of the picture and cut by
    // the same round mask.
    m_head = new platform::Label(m_photo);
    m_head->setObjectName(QStringLiteral("headLabel"));
    m_head->setFont(ThemeFont::ThemeFont27());
    m_head->setTextColor(kqtheme::appGreen());
    m_head->setTextAlignment(Qt::AlignHCenter);
    m_head->setFrame(QRectF(0, 20, 70, 30));
    m_name = new platform::Label(m_userInfo);
    m_name->setObjectName(QStringLiteral("nameLabel"));
    m_name->setFont(ThemeFont::ThemeFont17());
    m_name->setTextColor(platform::Color::whiteColor());
    m_name->setFrame(QRectF(140, 65, 100, 20));
    m_edit = new kqtheme::PictureView(m_userInfo);
    m_edit->setPicture(kqtheme::imageNamed(QStringLiteral("userEdit")), true);
    platform::View::setFrame(m_edit, QRectF(250, 68, 15, 15));
    m_experience = new platform::Label(m_userInfo);
    m_experience->setObjectName(QStringLiteral("experienceLabel"));
    m_experience->setFont(ThemeFont::ThemeFont14());
    m_experience->setTextColor(platform::Color::whiteColor());
    m_experience->setFrame(QRectF(140, 95, 100, 15));
    m_login = new platform::Label(QStringLiteral("点击登录"), m_userInfo);
    m_login->setObjectName(QStringLiteral("loginLabel"));
    m_login->setFont(ThemeFont::ThemeFont17());
    m_login->setTextColor(platform::Color::whiteColor());
    m_login->setFrame(QRectF(140, 78, 75, 20));
    // Covers the whole green area and is made last, so a tap on the photo, the name or the login
    // prompt arrives at detailButton.
    auto* header = new platform::Button(m_userInfo);
    header->setObjectName(QStringLiteral("userInfoButton"));
    header->setFrame(QRectF(0, 0, w, 165));
    QPointer<MyInfoViewController> self(this);
    header->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->detailButton(); });

    auto* list = new QWidget(v);
    platform::View::setBackgroundColor(list, platform::Color::whiteColor());
    platform::View::setFrame(list, QRectF(0, 165 + 10, w, w));
    for (int i = 0; i < 9; ++i) {
        // i % 3 is the column and i / 3, an integer division, the row. With a width of 375, item 7
        // falls in column 1 and row 2, at x 125 and y 250.
        auto* item = new MyInfoItemView(QRectF((i % 3) * w / 3, (i / 3) * w / 3, w / 3, w / 3), list);
        item->setItemType(i);
        m_items.append(item);
    }
    notify::observe<UserInfoChanged>(this, [self] { if (self) self->refreshUserInfo(); });

}

void MyInfoViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (auto* tabs = tabBarController()) tabs->updateTabBarVisibility(false);
}

// Draws what NimbUser holds right away and then asks for the current user. No completion is
// passed; a later UserInfoChanged redraws the header.
void MyInfoViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    refreshUserInfo();
    NimbUser::sharedInstance().queryUserWithCompletionBlock();
}

void MyInfoViewController::refreshUserInfo() {
    // The labels exist only after viewDidLoad, so an earlier call has nothing to fill.
    if (!m_name) return;
    const NimbUser& user = NimbUser::sharedInstance();
    const bool loggedIn = !KQUtils::currentUserId().isEmpty();
    m_login->setVisible(!loggedIn);
    for (QWidget* w : std::initializer_list<QWidget*>{m_name, m_experience, m_edit}) w->setVisible(loggedIn);
    // With nobody signed in the placeholder goes back in and the rest is skipped, so no name or
    // experience is written into the hidden labels.
    if (!loggedIn) {
        m_photo->setPicture(kqtheme::imageNamed(QStringLiteral("nimbPlaceholder")));
        m_head->hide();
        return;
    }
    const QString name = user.realName();
    if (!user.photoUrl().isEmpty()) {
        m_head->hide();
        // The thumbnail, once it has arrived, unless the photo changed meanwhile.
        if (platform::ImageLoading* loader = platform::ImageLoading::shared()) {
            QPointer<MyInfoViewController> self(this);
            // Copied on purpose: `user` refers to the shared object, whose address may be
            // different by the time the picture arrives. Until then, and also when loading fails,
            // the picture shown before stays.
            const QString url = user.photoUrl();
            loader->load(QUrl(KQOssHelper::getThumbnilUrl(url)), [self, url](QPixmap pm) {
                if (self && !pm.isNull() && NimbUser::sharedInstance().photoUrl() == url) self->m_photo->setPicture(pm);
            });
        }
    } else {
        m_photo->setPicture(kqtheme::imageNamed(QStringLiteral("myInfoHeadBg")));
        // Without a photo the circle shows the last two characters of the name: "甲乙丙" gives "乙丙",
        // while a name of one or two characters is shown whole.
        m_head->setText(name.size() > 2 ? name.right(2) : name);
        m_head->show();
    }
    m_name->setText(name);
    // The edit icon follows the name at a distance of 10: a name 60 wide puts it at x 210. The cap
    // of 200 keeps it from going beyond 350.
    const double width = std::min(200.0, kqtheme::sizeForText(name, 200, m_name->font()).width());
    m_name->setFrame(QRectF(140, 65, width, 20));
    platform::View::setFrame(m_edit, QRectF(140 + width + 10, 68, 15, 15));
    m_experience->setText(QStringLiteral("经验值 ") + QString::number(user.ksExp()));
}

// The header serves both states: it opens the login screen when nobody is signed in, and otherwise
// the details, asking for their logout row.
void MyInfoViewController::detailButton() {
    if (KQUtils::currentUserId().isEmpty()) {
        KQUtils::showLoginViewController();
        return;
    }
    if (!navigationController()) return;
    route::open(this, MyInfoDetailRoute{.showLogout = true});
}

// Works on the stack handed in by the caller, not on this screen's own. The login check comes
// first, so a signed-out user gets the login screen even when `nav` is null.
void MyInfoViewController::openTaskListView(platform::NavigationController* nav) {
    if (KQUtils::currentUserId().isEmpty()) {
        KQUtils::showLoginViewController();
        return;
    }
    if (!nav) return;
    route::push(nav, route::make(TodayTaskRoute{}));
}
