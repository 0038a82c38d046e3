/*
 * Lets the user look through and change personal details in a table of fixed rows that are built
 * once and kept. For name, sex, age, height and weight, a tap opens an editor or picker, writes
 * the choice into the row at once and sends it through submitModifyWithUserInfo. On success the
 * value goes into the shared NimbUser; on failure the row is put back from NimbUser, which stays
 * the reference for what is saved. The table must exist before the rows, and the rows before
 * refreshUserInfo can fill them. Late callbacks hold the screen by QPointer and leave it alone
 * once it is gone.
 */
#include "account/MyInfoDetailViewController.h"

#include "account/AccountScreenKit.h"
#include "account/AccountPickerSheets.h"
#include "account/AccountRules.h"
#include "account/ManagePasswordViewController.h"
#include "account/SendValidCodeViewController.h"
#include "account/AccountService.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/NimbUser.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/Clock.h"
#include "account/AccountNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/View.h"
#include "ui/alerts/KQCustomAlertView.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/lists/CommonEditViewController.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>

namespace {
// Index i here, actions[i] in setupTableViewCell and m_rows[i] behind nameCell() to
// modifyMobileCell() mean the same row, so an inserted or moved title has to be matched in all
// three. The loop that builds the rows runs to a fixed 6.
const char* const kTitles[] = {"姓名", "性别", "年龄", "身高", "体重", "手机号"};

using account::systemAlert;

// The one-time confirmation before sex or age is first submitted; `go` runs on "确定".
void confirmFinal(const QString& message, std::function<void()> go) {
    // The user answers after this function has returned, so `go` is moved into the alert's block.
    // Button indexes follow the list: 1 is "确定", and another index or an empty `go` does nothing.
    auto* alert = new KQCustomAlertView(QStringLiteral("提醒"), message, {QStringLiteral("取消"), QStringLiteral("确定")});
    alert->setDismissType(1);
    alert->showWithButtonActionBlock([go = std::move(go)](qint64 index) { if (index == 1 && go) go(); });
}

// Zero or less means that no height is stored and gives a blank text: 172 becomes "172cm", 0
// becomes "". A failed save relies on this to turn an unset row blank again instead of showing
// "0cm".
QString heightText(qint64 h) { return h > 0 ? QStringLiteral("%1cm").arg(h) : QString(); }
QString weightText(qint64 w) { return w > 0 ? QStringLiteral("%1kg").arg(w) : QString(); }
} // namespace

// ---- row ----

MyInfoDetailCell::MyInfoDetailCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    const double w = kqtheme::screenWidth();
    resize(qRound(w), qRound(cellHeight()));
    QWidget* c = contentView();
    m_name = new platform::Label(c);
    m_name->setObjectName(QStringLiteral("nameLabel"));
    m_name->setFont(ThemeFont::ThemeFont16());
    m_name->setTextColor(kqtheme::rgb(153, 153, 153));
    m_name->setFrame(QRectF(15, 17, 80, 20));
    m_value = new platform::Label(c);
    m_value->setObjectName(QStringLiteral("valueLabel"));
    m_value->setFont(ThemeFont::ThemeFont16());
    m_value->setTextColor(kqtheme::rgb(51, 51, 51));
    // Ends 45 before the row's right edge: on a width of 375 the value runs from 100 to 330.
    m_value->setFrame(QRectF(100, 17, w - 145, 20));
    // Filled by the logout row, which leaves name and value blank; the detail rows do the reverse.
    m_center = new platform::Label(c);
    m_center->setObjectName(QStringLiteral("centerNameLabel"));
    m_center->setFont(ThemeFont::ThemeFont17());
    m_center->setTextColor(kqtheme::rgb(235, 97, 0));
    m_center->setTextAlignment(Qt::AlignHCenter);
    m_center->setFrame(QRectF(0, 17, w, 20));
    // Made after the labels, so it lies over them and takes a tap anywhere in the row. Detail and
    // logout taps therefore arrive through m_block and not through the table's didSelectRow.
    m_button = new BlockButton(c);
    m_button->setObjectName(QStringLiteral("cellButton"));
    m_button->setFrame(QRectF(0, 0, w, cellHeight()));
    kqbutton::addHighlightViewToButton(m_button);
    QPointer<MyInfoDetailCell> self(this);
    // m_block is looked up at the tap, not here, so setSelectActionBlock can follow construction;
    // a row without a block ignores the tap.
    m_button->setActionBlock([self](platform::Button*) {
        if (self && self->m_block) self->m_block(self);
    });
    m_arrow = new platform::ImageView(c);
    m_arrow->hide();
    setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
}

// Can only put the indicator on: for an identified user the accessory stays as it was.
void MyInfoDetailCell::reloadViews() {
    if (!KQUtils::currentUserIdentifie()) setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
}

// ---- screen ----

MyInfoDetailViewController::MyInfoDetailViewController(QObject* parent) : platform::ViewController(parent) {}

MyInfoDetailViewController::~MyInfoDetailViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The table points back to this controller as data source and delegate, and its view can still
    // exist while this body runs, so both links are cut first. m_table is a child of the view,
    // hence the test that the view is there before touching it.
    if (viewIfLoaded() && m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

// Order matters: the rows are created as children of m_table, and refreshUserInfo returns early
// until the rows exist. The stored user is shown first, then queryData asks for a newer one.
void MyInfoDetailViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    QPointer<MyInfoDetailViewController> self(this);
    // Completion mode gets no back button here. Its way out is the last row, "确定", which is built
    // only if showLogout is set as well.
    if (m_isCompletionInfo) {
        setTitle(QStringLiteral("完善信息"));
    } else {
        setTitle(QStringLiteral("个人详情"));
        navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
            if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
        }, this, navigationItem()));
    }
    notify::observe<UserMobileBound>(this, [self] { if (self) self->refreshUserInfo(); });

    setupTableView();
    setupTableViewCell();
    refreshUserInfo();
    queryData();
}

void MyInfoDetailViewController::setupTableView() {
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("detailTable"));
    platform::View::setBackgroundColor(m_table, Qt::transparent);
    // The view runs under the navigation bar.
    platform::View::setFrame(m_table, QRectF(0, 64, kqtheme::screenWidth(), kqtheme::screenHeight() - 64));
    m_table->setSeparatorColor(kqtheme::rgb(228, 228, 228));
    m_table->setSeparatorInset(platform::EdgeInsets::make(0, 0, 0, 0));
    m_table->setTableFooterView(new QWidget);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
}

// Builds the rows once; cellForRow hands out these same objects and nothing is recycled.
// showLogout and isCompletionInfo decide here which last row is made, so both have to be set
// before the view loads.
void MyInfoDetailViewController::setupTableViewCell() {
    QPointer<MyInfoDetailViewController> self(this);
    // The rows belong to the table from the start, so that rows never shown go with it too.
    m_photo = new MyInfoDetailSelectPhotoCell(QStringLiteral("MyInfoDetailSelectPhotoCell"), m_table);
    m_photo->setSelectPhotoSuccessBlock([self](const QString& address) { if (self) self->photoSelected(address); });
    m_photo->setCanEdit(true);
    m_photo->setIsHeadViewRound(true);

    m_notice = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("MyInfoDetailNotice"), m_table);
    m_notice->setBackgroundColor(QColor::fromRgbF(0.89f, 0.976f, 0.961f));
    m_notice->textLabel()->setText(QStringLiteral("请根据实际就诊人填写个人资料"));
    m_notice->textLabel()->setFont(ThemeFont::ThemeFont13());
    m_notice->textLabel()->setTextColor(kqtheme::appGreen());
    m_notice->setSelectionStyle(platform::TableViewCellSelectionStyle::None);

    using Action = void (MyInfoDetailViewController::*)();
    // Same order as kTitles. Each row's block keeps its own copy of the member pointer, because
    // this local array is gone by the time of a tap.
    const Action actions[] = {&MyInfoDetailViewController::nameButton, &MyInfoDetailViewController::genderButton,
                              &MyInfoDetailViewController::ageButton, &MyInfoDetailViewController::heightButton,
                              &MyInfoDetailViewController::weightButton, &MyInfoDetailViewController::bindTelNumber};
    for (int i = 0; i < 6; ++i) {
        auto* cell = new MyInfoDetailCell(QStringLiteral("MyInfoDetailCell%1").arg(i), m_table);
        cell->setObjectName(QStringLiteral("detailRow%1").arg(i));
        cell->nameLabel()->setText(QString::fromUtf8(kTitles[i]));
        const Action a = actions[i];
        cell->setSelectActionBlock([self, a](MyInfoDetailCell*) { if (self) (self.data()->*a)(); });
        m_rows.append(cell);
    }
    // numberOfSections and numberOfRowsInSection read the same flag, so the table asks for section
    // 2 only when this row is meant to exist.
    if (m_showLogout) {
        m_logout = new MyInfoDetailCell(QStringLiteral("MyInfoDetailLogout"), m_table);
        m_logout->setObjectName(QStringLiteral("logoutRow"));
        m_logout->setAccessoryType(platform::TableViewCellAccessoryType::None);
        if (m_isCompletionInfo) {
            m_logout->centerNameLabel()->setText(QStringLiteral("确定"));
            m_logout->centerNameLabel()->setTextColor(kqtheme::appGreen());
        } else {
            m_logout->centerNameLabel()->setText(QStringLiteral("退出登录"));
        }
        // One row with two meanings. In completion mode it runs the completion block and then
        // dismisses the navigation controller; otherwise it starts the logout question.
        m_logout->setSelectActionBlock([self](MyInfoDetailCell*) {
            if (!self) return;
            if (!self->m_isCompletionInfo) return self->logoutButton();
            if (self->m_completionBlock) self->m_completionBlock();
            if (self->navigationController()) self->navigationController()->dismissViewControllerAnimated(true);
        });
    }
    // Qt shows child widgets along with their parent unless they were hidden explicitly. Hiding
    // the table's direct children keeps rows from appearing before the table has placed them.
    for (platform::TableViewCell* c : m_table->findChildren<platform::TableViewCell*>(QString(), Qt::FindDirectChildrenOnly))
        c->hide();
    refreshUserInfo();
    m_table->reloadData();
}

// Section 1 is the notice plus the six detail rows, 1 + 6 = 7. Section 0 is the photo and section
// 2 the optional last row.
int MyInfoDetailViewController::numberOfRowsInSection(platform::TableView&, int section) {
    switch (section) {
    case 0: return 1;
    case 1: return 1 + int(m_rows.size());
    case 2: return m_showLogout ? 1 : 0;
    default: return 0;
    }
}

// Takes the notice's offset off again: row 3 of section 1 is m_rows[2], the age row. value()
// returns null for an index outside the list.
platform::TableViewCell* MyInfoDetailViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.section == 0) return m_photo;
    if (ip.section == 1) return ip.row == 0 ? m_notice : m_rows.value(ip.row - 1);
    return m_logout;
}

double MyInfoDetailViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.section == 0) return MyInfoDetailSelectPhotoCell::cellHeight();
    if (ip.section == 1 && ip.row == 0) return 40;
    return MyInfoDetailCell::cellHeight();
}

// Only the photo row acts here, since the others with an action have their own covering button.
// The selection is dropped first so that the row does not stay marked.
void MyInfoDetailViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    if (ip.section == 0 && m_photo) m_photo->imageButton();
}

// Transparent, so the gaps between sections show the screen's background colour.
QWidget* MyInfoDetailViewController::viewForHeader(platform::TableView&, int) {
    auto* v = new QWidget;
    platform::View::setBackgroundColor(v, Qt::transparent);
    return v;
}

// The indicator is taken down before the result is looked at, so it goes away after a failure too.
// A failed query leaves the rows as they are.
void MyInfoDetailViewController::queryData() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    QPointer<MyInfoDetailViewController> self(this);
    NimbUser::sharedInstance().queryNimbUserDetailWithCompletionBlock([self](bool ok) {
        if (!self) return;
        navigationItem::hideIndicatorView(self->navigationItem());
        if (ok) self->refreshUserInfo();
    });
}

void MyInfoDetailViewController::refreshUserInfo() {
    // The login and logout callbacks can arrive before the view is loaded, when there are no rows
    // to fill. m_photo is the first row made and serves as the sign that setup has run.
    if (!m_photo) return;
    const NimbUser& u = NimbUser::sharedInstance();
    m_photo->setPhotoUrl(u.photoUrl());
    nameCell()->valueLabel()->setText(u.realName());
    genderCell()->valueLabel()->setText(u.gender());
    if (!u.ageString().isEmpty()) ageCell()->valueLabel()->setText(QStringLiteral("%1岁").arg(u.age()));
    // Zero counts as not stored, so the row never reads "0cm"; the weight below follows the same
    // rule.
    if (u.height() != 0) heightCell()->valueLabel()->setText(QStringLiteral("%1cm").arg(u.height()));
    if (u.weight() != 0) weightCell()->valueLabel()->setText(QStringLiteral("%1kg").arg(u.weight()));
    modifyMobileCell()->valueLabel()->setText(u.mobilNumber().isEmpty() ? QStringLiteral("未绑定") : u.mobilNumber());
}

// ---- saving ----

void MyInfoDetailViewController::submitModifyWithUserInfo(QJsonObject userInfo, std::function<void(bool)> completeBlock) {
    account::service::modifyUserBaseInfo(std::move(userInfo),
        [completeBlock](const std::optional<QString>& reward) {
            if (reward) KQUtils::showTSMessageWithTitle(QString::fromUtf8(account::kRewardTitle), *reward, 3);
            if (completeBlock) completeBlock(true);
        },
        [completeBlock](const QJsonValue&) { if (completeBlock) completeBlock(false); });
}

// Takes ownership of `next`. Without a navigation controller nobody else would hold the new
// screen, so it is deleted here; callers must not use the pointer afterwards.
void MyInfoDetailViewController::pushOnOwnStack(platform::ViewController* next) {
    if (!next) return;
    if (auto* nav = navigationController()) nav->pushViewController(next, true);
    else delete next;
}

// The pattern for the editable rows: show the new text, send it, then either store it in NimbUser
// or put the label back from NimbUser. Storing does not depend on `self`, so a save that finishes
// after the screen has closed still updates the shared user.
void MyInfoDetailViewController::nameButton() {
    auto* edit = new CommonEditViewController();
    edit->setTextFieldValue(nameCell()->valueLabel()->text());
    edit->setTitleString(QStringLiteral("修改姓名"));
    QPointer<MyInfoDetailViewController> self(this);
    edit->setCompletionBlock([self](const QString& text) {
        if (!self) return;
        // An empty name stops here, before the label changes or anything is sent.
        if (text.isEmpty()) return KQUtils::showHudError(QStringLiteral("姓名不能为空"));
        self->nameCell()->valueLabel()->setText(text);
        self->submitModifyWithUserInfo(QJsonObject{{QStringLiteral("realName"), text}}, [self, text](bool ok) {
            if (ok) return NimbUser::sharedInstance().setRealName(text);
            if (self) self->nameCell()->valueLabel()->setText(NimbUser::sharedInstance().realName());
            KQUtils::showHudError(QStringLiteral("姓名修改失败！"));
        });
    });
    pushOnOwnStack(edit);
}

// A stored sex blocks the row. Otherwise the path is confirmation, picker, save. A successful save
// fills NimbUser's gender, which closes this gate for the next tap; a failed one leaves it empty,
// so the user can try again.
void MyInfoDetailViewController::genderButton() {
    if (!NimbUser::sharedInstance().gender().isEmpty()) return systemAlert(QStringLiteral("不能修改性别！"));
    QPointer<MyInfoDetailViewController> self(this);
    confirmFinal(QStringLiteral("患者的性别在提交后，将无法修改，同时也会影响到之后的使用，请确认患者资料的准确。"), [self] {
        if (!self) return;
        account::StringPickerSheet::show(QStringLiteral("选择您的性别"), {QStringLiteral("男"), QStringLiteral("女")}, 0,
                                         self, [self](int, const QString& sex) {
            if (!self) return;
            self->genderCell()->valueLabel()->setText(sex);
            self->submitModifyWithUserInfo(QJsonObject{{QStringLiteral("sex"), sex}}, [self, sex](bool ok) {
                if (ok) return NimbUser::sharedInstance().setGender(sex);
                if (self) self->genderCell()->valueLabel()->setText(NimbUser::sharedInstance().gender());
                KQUtils::showHudError(QStringLiteral("性别修改失败！"));
            });
        });
    });
}

// The gate is the stored birth date, not the age. Only the birth date is sent; the age is worked
// out here for display and for NimbUser. If the calendar years differ by 24 but this year's
// birthday is still ahead, the row shows "23岁".
void MyInfoDetailViewController::ageButton() {
    if (!NimbUser::sharedInstance().birthDate().isEmpty()) return systemAlert(QStringLiteral("不能修改年龄！"));
    QPointer<MyInfoDetailViewController> self(this);
    confirmFinal(QStringLiteral("患者的年龄数据在提交后，将无法修改，同时也会影响到之后的使用，请确认患者资料的准确。"), [self] {
        if (!self) return;
        const QDate today = account::today();
        // 788400000 seconds are 9125 days, or 25 times 365. The moment is moved into the clock's
        // time zone before the date is taken, since near midnight the day depends on the zone.
        const QDate start = platform::Clock::now().addSecs(-788400000).toTimeZone(platform::Clock::timeZone()).date();
        account::DatePickerSheet::show(QStringLiteral("选择您的生日"), start, today, self, [self](const QDate& date) {
            if (!self || !date.isValid()) return;
            // Full years reached today, not the difference of the calendar years.
            const int age = account::ageOnDate(date, account::today());
            const QString birth = date.toString(account::kStoredDateFormat);
            self->ageCell()->valueLabel()->setText(QStringLiteral("%1岁").arg(age));
            // The string that is sent is also the one stored on success, so birthDate() is no
            // longer empty and a second change is refused.
            self->submitModifyWithUserInfo(QJsonObject{{QStringLiteral("birthDate"), birth}}, [self, birth, age](bool ok) {
                if (ok) {
                    NimbUser::sharedInstance().setBirthDate(birth);
                    NimbUser::sharedInstance().setAge(age);
                    return;
                }
                if (self) self->ageCell()->valueLabel()->setText(QStringLiteral("%1岁").arg(NimbUser::sharedInstance().age()));
                KQUtils::showHudError(QStringLiteral("年龄修改失败！"));
            });
        });
    });
}

// Row i reads i + 10, so the 240 rows end at index 239 with "249cm". The bounds in heightStartRow
// depend on this range, and heightButton on the two-letter unit.
QStringList MyInfoDetailViewController::heightRows() {
    QStringList rows;
    for (int i = 10; i < 250; ++i) rows << QStringLiteral("%1cm").arg(i);
    return rows;
}

// Row i reads i + 1, so index 498 is the last, "499kg". A change of range also means changing
// weightStartRow.
QStringList MyInfoDetailViewController::weightRows() {
    QStringList rows;
    for (int i = 1; i < 500; ++i) rows << QStringLiteral("%1kg").arg(i);
    return rows;
}

// A stored value outside the rows starts on the nearest end row.
int MyInfoDetailViewController::heightStartRow(qint64 h) { return h > 0 ? int(std::clamp<qint64>(h - 10, 0, 239)) : 160; }
// A weight of 60 gives row 59, "60kg"; 700 is held at row 498, "499kg"; with nothing stored the
// picker starts on row 55, "56kg". Height works the same way with an offset of 10: 175 gives row
// 165, and an unset height starts on row 160, "170cm".
int MyInfoDetailViewController::weightStartRow(qint64 w) { return w > 0 ? int(std::clamp<qint64>(w - 1, 0, 498)) : 55; }

void MyInfoDetailViewController::heightButton() {
    QPointer<MyInfoDetailViewController> self(this);
    account::StringPickerSheet::show(QStringLiteral("选择您的身高"), heightRows(),
                                     heightStartRow(NimbUser::sharedInstance().height()), this,
                                     [self](int, const QString& text) {
        if (!self) return;
        // Cuts the two-letter unit, so "175cm" becomes 175. The number is what is sent and stored,
        // while the label keeps the full text.
        const int value = text.left(text.size() - 2).toInt();
        self->heightCell()->valueLabel()->setText(text);
        self->submitModifyWithUserInfo(QJsonObject{{QStringLiteral("height"), value}}, [self, value](bool ok) {
            if (ok) return NimbUser::sharedInstance().setHeight(value);
            if (self) self->heightCell()->valueLabel()->setText(heightText(NimbUser::sharedInstance().height()));
            KQUtils::showHudError(QStringLiteral("身高修改失败！"));
        });
    });
}

// Same course as heightButton: the picker opens on the stored weight, and a failed save goes back
// through weightText, which leaves an unset weight blank.
void MyInfoDetailViewController::weightButton() {
    QPointer<MyInfoDetailViewController> self(this);
    account::StringPickerSheet::show(QStringLiteral("选择您的体重"), weightRows(),
                                     weightStartRow(NimbUser::sharedInstance().weight()), this,
                                     [self](int, const QString& text) {
        if (!self) return;
        const int value = text.left(text.size() - 2).toInt();
        self->weightCell()->valueLabel()->setText(text);
        self->submitModifyWithUserInfo(QJsonObject{{QStringLiteral("weight"), value}}, [self, value](bool ok) {
            if (ok) return NimbUser::sharedInstance().setWeight(value);
            if (self) self->weightCell()->valueLabel()->setText(weightText(NimbUser::sharedInstance().weight()));
            KQUtils::showHudError(QStringLiteral("体重修改失败！"));
        });
    });
}

// A number already stored and none stored yet use different code types. Only the first sets a
// completion block, which queries the user again; for a first binding this screen listens for
// UserMobileBound instead.
void MyInfoDetailViewController::bindTelNumber() {
    auto* code = new SendValidCodeViewController;
    QPointer<MyInfoDetailViewController> self(this);
    if (!NimbUser::sharedInstance().mobilNumber().isEmpty()) {
        code->setVerificationCodeType(2);
        code->setCompletionBlock([self] { if (self) self->queryData(); });
    } else {
        code->setVerificationCodeType(5);
    }
    pushOnOwnStack(code);
}

// Second half of a photo change: the row hands over the address of the uploaded picture, and this
// saves it as headUrl. The row's indicator is stopped for both outcomes, and a failed save puts
// the earlier picture back.
void MyInfoDetailViewController::photoSelected(const QString& address) {
    if (address.isEmpty()) return;   // a failed upload: the row has said so
    QPointer<MyInfoDetailViewController> self(this);
    submitModifyWithUserInfo(QJsonObject{{QStringLiteral("headUrl"), address}}, [self, address](bool ok) {
        if (self && self->m_photo->indicatorView()) {
            self->m_photo->indicatorView()->stopAnimating();
            self->m_photo->indicatorView()->hide();
        }
        if (ok) return NimbUser::sharedInstance().setPhotoUrl(address);
        if (self) self->m_photo->setPhotoUrl(NimbUser::sharedInstance().photoUrl());
        KQUtils::showHudError(QStringLiteral("头像修改失败！"));
    });
}

// Nothing happens until "确定", index 1, is chosen. The screen is then popped whatever result the
// logout reports. The delayed login step captures nothing, so it does not need this screen to be
// still there.
void MyInfoDetailViewController::logoutButton() {
    QPointer<MyInfoDetailViewController> self(this);
    platform::AlertController::showAlert(QStringLiteral("是否确定退出该账号"), QString(), QStringLiteral("取消"),
                                         {QStringLiteral("确定")}, [self](int index) {
        if (index != 1) return;
        NimbUser::sharedInstance().userLogoutWithBlock([self](bool) {
            if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
            // Offered only while nobody has signed in meanwhile: the login screen ends the session
            // it finds, which would be the new user's.
            KQUtils::executeMainQueue([] {
                if (KQUtils::currentUserId().isEmpty()) KQUtils::showLoginViewController();
            }, 0.5);
        });
    });
}

void MyInfoDetailViewController::passwordManageButton() {
    pushOnOwnStack(new ManagePasswordViewController);
}
