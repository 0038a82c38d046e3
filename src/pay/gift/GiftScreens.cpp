/*
 * Takes a gift from the receiver's mobile number to its payment. PresentedViewController validates
 * a number, typed or picked from the contacts, asks the server about it and builds the package
 * rows from the answer; its button copies the checked number and the chosen package into a
 * PresentedOrderModel for the pay page. That page pays from the account balance after a password,
 * or presents the recharge page when the balance is too low. The pages share the balance held by
 * KQUtils, so a refresh in one changes what the others compute. Callbacks reach their page through
 * a QPointer, as they can outlive it.
 */
#include "pay/gift/GiftScreens.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewHelpers.h"
#include "pay/PayService.h"
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "pay/orders/OrderScreens.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "ui/categories/KQLabels.h"

#include <QJsonArray>
#include <algorithm>

// ---- package row ----

SelectServiceTableViewCell::SelectServiceTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    // The table's own highlight is switched off, so the tick image set by setIsSelected is the
    // mark of the choice.
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    m_tick = new platform::ImageView(contentView());
    platform::View::setFrame(m_tick, QRectF(20, 16, 22, 22));
    m_name = paywidgets::label(contentView(), QString(), 15, kqtheme::rgb(102, 102, 102), QStringLiteral("serviceName"));
    m_name->setFrame(QRectF(63, 20, 100, 15));
    m_price = paywidgets::label(contentView(), QString(), 17, kqtheme::rgb(250, 128, 47), QStringLiteral("servicePrice"));
    m_price->setTextAlignment(Qt::AlignRight);
    m_price->setFrame(QRectF(W - 170, 18.5, 150, 17));
    // Gives the tick its unchecked picture, as no image has been set on it yet.
    setIsSelected(false);
}

void SelectServiceTableViewCell::setServiceModel(const DoctorServiceModel& m) {
    m_model = m;
    m_name->setText(m.serviceName);
    // A discountPrice of 99 with a servicePeriod of 3 and unit M reads 99.0元/3月. A unit other than
    // F or M leaves nothing after the number.
    const QString unit = m.servicePeriodUnit == QLatin1String("F") ? QStringLiteral("天")
                         : m.servicePeriodUnit == QLatin1String("M") ? QStringLiteral("月") : QString();
    m_price->setText(platform::cformat("%.1f元/%ld%@", m.discountPrice, m.servicePeriod, unit));
    KQUtils::addTopLineForCell(this);
    KQUtils::addBottomLineForCell(this);
}

void SelectServiceTableViewCell::setIsSelected(bool on) {
    m_ticked = on;
    m_tick->setImage(kqtheme::imageNamed(on ? QStringLiteral("inquiry_check_yes") : QStringLiteral("inquiry_check_no")));
}

// ---- contact picker ----

ContactPickerViewController::ContactPickerViewController(QObject* parent) : platform::ViewController(parent) {}

void ContactPickerViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("通讯录"));
    platform::View::setBackgroundColor(view(), Qt::white);
    QPointer<ContactPickerViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(QStringLiteral("取消"), [self] { if (self) self->cancel(); }, this));
    m_table = new platform::TableView(view());
    m_table->setObjectName(QStringLiteral("contactTable"));
    platform::View::setFrame(m_table, QRectF(0, 64, kqtheme::screenWidth(), kqtheme::screenHeight() - 64));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    platform::AddressBook::shared().requestAccess([self](bool granted) {
        if (!self) return;
        // Contacts are read only once access is granted. The reload is needed because the table
        // was already shown while m_contacts was empty.
        if (granted) self->m_contacts = platform::AddressBook::shared().allContacts();
        self->m_table->reloadData();
    });
}

platform::TableViewCell* ContactPickerViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    platform::TableViewCell* cell = table.dequeueReusableCell(QStringLiteral("contactCell"));
    if (!cell) cell = new platform::TableViewCell(platform::TableViewCellStyle::Subtitle, QStringLiteral("contactCell"));
    const platform::AddressBook::Contact c = m_contacts.value(path.row);
    cell->textLabel()->setText(c.familyName + c.givenName);
    cell->detailTextLabel()->setText(c.phones.isEmpty() ? QString() : c.phones.first().number);
    return cell;
}

void ContactPickerViewController::didSelectRow(platform::TableView& table, platform::IndexPath path) {
    table.deselectRow(path, true);
    if (path.row < 0 || path.row >= m_contacts.size()) return;
    // A copy, so the contact stays valid while finish runs, whatever happens to m_contacts in the
    // meantime.
    const platform::AddressBook::Contact contact = m_contacts[path.row];
    finish(&contact);
}

void ContactPickerViewController::cancel() { finish(nullptr); }

void ContactPickerViewController::finish(const platform::AddressBook::Contact* contact) {
    // The member is cleared before anything else happens, so neither a repeated tap nor a block
    // that calls back into this screen can report twice.
    auto pick = m_pick;
    m_pick = nullptr;
    // Inside a navigation controller, as contactAction sets it up, the wrapper is what was
    // presented and therefore what has to be dismissed.
    platform::ViewController* shown = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    shown->dismissViewControllerAnimated(true);
    if (pick) pick(contact);
}

// ---- receiver and package ----

PresentedViewController::PresentedViewController(QObject* parent) : platform::ViewController(parent) { setHidesBottomBarWhenPushed(true); }

// Builds the page. The doctor's name must be set before this runs, because it is written into the
// service title only here; the doctor's id is read later, when a query starts.
void PresentedViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("转赠服务"));
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    QPointer<PresentedViewController> self(this);
    // Bottom bar.
    auto* bottom = new QWidget(view());
    platform::View::setBackgroundColor(bottom, Qt::white);
    // A strip 60 high at the bottom. The table is given the space from 64 down to H - 60, so its
    // last row does not end up under the button.
    platform::View::setFrame(bottom, QRectF(0, H - 60, W, 60));
    m_present = paywidgets::greenButton(bottom, QStringLiteral("确定赠送"), QStringLiteral("presentedButton"));
    m_present->setCornerRadius(22);
    m_present->setFrame(QRectF(27, 7.5, W - 55, 45));
    m_present->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->presentedAction(); });
    bottom->show();
    // Package table with the number entry as its header.
    m_table = new platform::TableView(view());
    m_table->setObjectName(QStringLiteral("serviceTableView"));
    platform::View::setBackgroundColor(m_table, paywidgets::pageBackground());
    KQUtils::processTableView(m_table);
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    platform::View::setFrame(m_table, QRectF(0, 64, W, H - 60 - 64));
    m_header = new QWidget();
    platform::View::setFrame(m_header, QRectF(0, 0, W, 187));
    paywidgets::label(m_header, QStringLiteral("转赠手机号"), 15, kqtheme::rgb(153, 153, 153))->setFrame(QRectF(20, 31, 100, 15));
    auto* row = paywidgets::whiteSection(m_header, QRectF(0, 54, W, 44));
    m_mobile = KQUIFactory::mobileTextField();
    m_mobile->setParent(row);
    m_mobile->setObjectName(QStringLiteral("mobileTextField"));
    m_mobile->setFrame(QRectF(20, 12, W - 101, 20));
    m_mobile->show();
    // The keyboard's Done key.
    QObject::connect(m_mobile, &QLineEdit::returnPressed, this, [self] { if (self) self->doneAction(); });
    auto* contact = new KQThemeLabel(row);
    contact->setObjectName(QStringLiteral("contactLabel"));
    contact->setAttributedText(QStringLiteral("<u>通讯录</u>"));
    contact->setFont(ThemeFont::fontWithSize(15));
    contact->setTextColor(Qt::black);
    contact->setTextAlignment(Qt::AlignHCenter);
    // The field ends at W - 81 and this label starts 16 further right, at W - 65. Being 45 wide it
    // stops at W - 20, which matches the field's margin of 20 on the left.
    contact->setFrame(QRectF(20 + W - 101 + 16, 11, 45, 20));
    contact->setTouchBlock([self] { if (self) self->contactAction(); });
    contact->show();
    m_prompt = paywidgets::label(m_header, QString(), 15, kqtheme::appGreen(), QStringLiteral("promptLabel"));
    m_prompt->setNumberOfLines(0);
    m_prompt->setFrame(QRectF(20, 54 + 44 + 12, W - 40, 15));
    m_prompt->hide();
    m_serviceTitle = paywidgets::label(m_header, QString(), 15, kqtheme::rgb(153, 153, 153), QStringLiteral("serviceLabel"));
    // The label takes rich text, so the name is escaped; a name holding < or & would otherwise be
    // read as markup.
    m_serviceTitle->setAttributedText(QStringLiteral("可购买 <span style=\"color:#fa802f\">%1</span> 的服务有").arg(m_doctorName.toHtmlEscaped()));
    // Starts at 162 and ends at 180 within the header's 187. The prompt above starts at 110, so it
    // has 52 to grow in before it reaches this label.
    m_serviceTitle->setFrame(QRectF(20, 54 + 44 + 12 + 52, W - 40, 18));
    m_serviceTitle->hide();
    m_table->setTableHeaderView(m_header);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    // Needs m_present to exist already. No package is selected yet, so the button starts inactive.
    checkCanPresent();
}

// Checks the typed number locally before the server is asked. A malformed number also clears the
// packages of an earlier one through resetList, so they cannot stand under a number they were not
// fetched for.
void PresentedViewController::doneAction() {
    m_mobile->resignFirstResponder();
    const QString mobile = KQUtils::trimString(m_mobile->text());
    if (!KQUtils::isValidateMobile(mobile)) {
        platform::ProgressHUD::showError(QStringLiteral("请输入格式正确的手机号"));
        resetList();
        return;
    }
    // A gift to the user's own number is refused here, without a query.
    if (mobile == KQUtils::currentUserMobile()) {
        platform::ProgressHUD::showError(QStringLiteral("双方账户相同，请核对后重试"));
        return;
    }
    startQuery(mobile);
}

void PresentedViewController::contactAction() {
    auto* picker = new ContactPickerViewController();
    QPointer<PresentedViewController> self(this);
    // A null person means the picker was cancelled; the field and the current list then stay as
    // they are.
    picker->setPickBlock([self](const platform::AddressBook::Contact* person) {
        if (self && person) self->didSelectPerson(*person);
    });
    presentViewController(new platform::NavigationController(picker), true);
}

// Takes the first phone entry that is not empty, strips the dashes and +86 and puts the rest into
// the field: +86138-0000-0000 becomes 13800000000. Setting the text does not emit returnPressed,
// so the query has to be started here.
void PresentedViewController::didSelectPerson(const platform::AddressBook::Contact& person) {
    QString number;
    for (const platform::AddressBook::Phone& p : person.phones)
        if (!p.number.isEmpty()) { number = p.number; break; }
    number.remove(QLatin1Char('-'));
    number.remove(QStringLiteral("+86"));
    m_mobile->setText(number);
    // Blanks around the number may stay in the field. They do not count as an edit later, because
    // presentedAction trims the field's text before comparing it.
    const QString mobile = KQUtils::trimString(number);
    if (KQUtils::isValidateMobile(mobile)) {
        startQuery(mobile);
        return;
    }
    platform::ProgressHUD::showError(QStringLiteral("请输入格式正确的手机号"));
    resetList();
}

// Asks the server about a number and accepts only the newest answer. Each call takes the next
// serial: if one number goes out with serial 1 and another with 2, the late answer to the first
// finds m_querySerial at 2 and is dropped. Without this, the packages of one number could appear
// under another.
void PresentedViewController::startQuery(const QString& mobile) {
    const int serial = ++m_querySerial;
    QPointer<PresentedViewController> self(this);
    pay::service::queryUserServiceInfo(mobile, m_doctorId,
        [self, serial, mobile](const PresentedInfoModel& info) {
            if (!self || serial != self->m_querySerial) return;
            self->m_info = info;
            // The answer also carries the balance. It is stored because the pay page shows it and
            // compares it with the price.
            KQUtils::setCurrentUserAccountBalance(info.wallet);
            switch (info.userStatus) {
            case 1:
            case 2:
                // Keeps the number that was asked about, not the field's text, which may have been
                // edited while the query ran. Statuses 1 and 2 differ only in the prompt; both
                // offer the packages.
                self->m_checkedMobile = mobile;
                self->showPrompt(info.userStatus == 1 ? QStringLiteral("该手机号尚未注册，转赠成功后将生成新账号")
                                                      : QStringLiteral("该手机号已注册科思呼吸"));
                self->m_serviceTitle->show();
                self->generateServiceCells(info.priceDTOList);
                break;
            case 3:
                // No gift can be made to this number. With the checked number cleared and the rows
                // and selection dropped, presentedAction returns at once even when it is called
                // directly.
                self->m_checkedMobile.clear();
                self->showPrompt(QStringLiteral("该手机号已注册科思呼吸并购买该医生的健康套餐，不可叠加赠送服务"));
                self->m_serviceTitle->hide();
                self->generateServiceCells(QJsonArray());
                break;
            default:
                break;
            }
        },
        [](const QJsonValue&) {});
}

// Sizes the label to the wrapped text at a width of W - 40, with a minimum height of 15. The
// measuring font must keep the size the label was created with, or the computed height no longer
// fits the text.
void PresentedViewController::showPrompt(const QString& text) {
    const double W = kqtheme::screenWidth();
    m_prompt->setText(text);
    const double h = std::max(15.0, KQUtils::heightForText(text, W - 40, ThemeFont::fontWithSize(15)));
    m_prompt->setFrame(QRectF(20, 54 + 44 + 12, W - 40, h));
    m_prompt->show();
}

// Replaces the whole list and drops the selection, which belonged to the old rows. Passing an
// empty array is how the callers clear the table.
void PresentedViewController::generateServiceCells(const QJsonArray& list) {
    // The prepared rows are shown as they are on every reload: each has an identifier of its own,
    // so the table keeps it instead of discarding it, and nothing dequeues it by that name.
    const QList<SelectServiceTableViewCell*> old = m_cells;
    m_cells.clear();
    for (const DoctorServiceModel& m : model::fromJsonArray<DoctorServiceModel>(list)) {
        // m_cellSerial is not reset between lists, so names do not recur: if the first list uses 1
        // to 3, the next one starts at 4.
        auto* cell = new SelectServiceTableViewCell(QStringLiteral("SelectServiceTableViewCell%1").arg(++m_cellSerial));
        cell->setServiceModel(m);
        m_cells.append(cell);
    }
    m_hasSelection = false;
    m_selected = DoctorServiceModel();
    checkCanPresent();
    // Must come after m_cells is refilled, since the row count and cellForRow both read that list.
    m_table->reloadData();
    // The old cells go last, because the table may refer to them until the reload has run.
    // deleteLater also puts the deletion off to the event loop, so a cell whose event is still
    // being handled is not destroyed under it.
    for (SelectServiceTableViewCell* c : old) c->deleteLater();
}

// Takes the page back to where no number has been checked. The field's text is left alone, so the
// user can correct it instead of typing it again.
void PresentedViewController::resetList() {
    m_checkedMobile.clear();
    ++m_querySerial;   // an answer still under way is for an earlier number
    generateServiceCells(QJsonArray());
    m_prompt->hide();
    m_serviceTitle->hide();
}

// Follows the selection alone. The number is tested separately in presentedAction, so an active
// button does not yet mean that the page will move on.
void PresentedViewController::checkCanPresent() { paywidgets::setButtonActive(m_present, m_hasSelection); }

platform::TableViewCell* PresentedViewController::cellForRow(platform::TableView&, platform::IndexPath path) {
    // Gives null for a row outside the list. The prepared cell comes back with its tick as it was,
    // so scrolling or reloading does not lose the choice.
    return m_cells.value(path.row);
}

void PresentedViewController::didSelectRow(platform::TableView& table, platform::IndexPath path) {
    table.deselectRow(path, true);
    selectServiceAt(path.row);
}

void PresentedViewController::selectServiceAt(int row) {
    if (row < 0 || row >= m_cells.size()) return;
    // Goes through every row, which also unticks the former choice. With three rows and row 1
    // tapped, the ticks become off, on, off.
    for (int i = 0; i < m_cells.size(); ++i) m_cells[i]->setIsSelected(i == row);
    m_selected = m_cells[row]->serviceModel();
    m_hasSelection = true;
    checkCanPresent();
}

// Moves on only with a selected package and a checked number that still matches the field. If
// 13800000000 was checked and the field now reads 13900000000, the page is reset and the new
// number has to be confirmed first.
void PresentedViewController::presentedAction() {
    if (!m_hasSelection || m_checkedMobile.isEmpty()) return;
    // The gift goes to the number the server checked, not to whatever the field holds now.
    if (KQUtils::trimString(m_mobile->text()) != m_checkedMobile) {
        platform::ProgressHUD::showError(QStringLiteral("手机号已修改，请重新确认"));
        resetList();
        return;
    }
    PresentedOrderModel order;
    order.mobile = m_checkedMobile;
    order.doctorId = m_doctorId;
    order.doctorName = m_doctorName;
    order.serviceName = m_selected.serviceName;
    order.doctorServicePriceId = m_selected.doctorServicePriceId;
    order.payPrice = m_selected.discountPrice;
    // Decides whether the pay page opens the password popup at once or first asks the server if a
    // payment password exists.
    order.exitPassword = m_info.payPassword;
    auto* pay = new PresentedPayViewController();
    // Must precede the push, because the pay page writes the order's values into its labels when
    // its view loads.
    pay->setServiceModel(order);
    paywidgets::push(this, pay);
}

// ---- gift payment ----

PresentedPayViewController::PresentedPayViewController(QObject* parent) : platform::ViewController(parent) { setHidesBottomBarWhenPushed(true); }

void PresentedPayViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("转赠支付"));
    const double W = kqtheme::screenWidth();
    auto* box = paywidgets::whiteSection(view(), QRectF(0, 79, W, 164));
    const QStringList titles = {QStringLiteral("受赠手机号"), QStringLiteral("服务医生"), QStringLiteral("服务套餐"), QStringLiteral("支付金额")};
    // Paired with titles by index, so a new entry belongs at the same place in both lists. The
    // rows start at 12, 50, 88 and 126, and the last ends at 144 in a box 164 high; a fifth would
    // start at 164 and need a taller box.
    const QStringList values = {m_model.mobile, m_model.doctorName, m_model.serviceName, platform::cformat("%.2f元", m_model.payPrice)};
    for (int i = 0; i < titles.size(); ++i) {
        paywidgets::label(box, titles[i], 15, kqtheme::rgb(153, 153, 153))->setFrame(QRectF(15, 12 + i * 38, 90, 18));
        paywidgets::label(box, values[i], 15, kqtheme::darkText(), QStringLiteral("giftValue%1").arg(i))->setFrame(QRectF(110, 12 + i * 38, W - 125, 18));
    }
    m_balance = paywidgets::label(view(), QString(), 13, kqtheme::rgb(153, 153, 153), QStringLiteral("giftBalance"));
    m_balance->setFrame(QRectF(15, 253, W - 30, 16));
    auto* pay = paywidgets::greenButton(view(), QStringLiteral("确认支付"), QStringLiteral("giftPayButton"));
    pay->setFrame(QRectF(15, 290, W - 30, 45));
    QPointer<PresentedPayViewController> self(this);
    pay->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->payAction(); });
    // Shows the stored balance straight away; the query started in viewWillAppear updates the text
    // when it is answered.
    showBalance();
}

void PresentedPayViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    QPointer<PresentedPayViewController> self(this);
    KQUtils::queryAccountBalanceWithCompleteBlock([self] { if (self) self->showBalance(); });
}

void PresentedPayViewController::showBalance() {
    // The label is null until viewDidLoad has run.
    if (m_balance) m_balance->setText(platform::cformat("可用余额：%.2f元", KQUtils::currentUserAccountBalance()));
}

// Chooses between paying and recharging. Both amounts go through payrules::cents so that raw
// doubles are not compared, and an equal balance is enough: 50.00 pays for a price of 50.00.
void PresentedPayViewController::payAction() {
    if (payrules::cents(KQUtils::currentUserAccountBalance()) >= payrules::cents(m_model.payPrice)) {
        QPointer<PresentedPayViewController> self(this);
        // Used on two paths, directly and from the password query's callback. It tests self on its
        // own because the second path runs later, when the page may be gone.
        auto askPassword = [self] {
            if (!self) return;
            auto* pop = new PayPasswordView();
            PayPasswordModel pm;
            pm.payPrice = self->m_model.payPrice;
            pop->setPayPasswordModel(pm);
            pop->setCompleteBlock([self](const QString& password) { if (self) self->payWithPassword(password); });
            pop->showPopup();
        };
        if (m_model.exitPassword) {
            askPassword();
            return;
        }
        platform::ProgressHUD::show(QStringLiteral("加载中..."));
        KQPayHelper::queryUserExistPaymentPasswordWithCompletionBlock(
            [self, askPassword](bool exists) {
                if (!exists || !self) return;
                platform::ProgressHUD::dismiss();
                // Remembered in the order, so the next tap on this page skips the query.
                self->m_model.exitPassword = true;
                askPassword();
            },
            {});
        return;
    }
    auto* recharge = new PresentedRechargeViewController();
    // The recharge page gets the order, not an amount; it works out the missing part itself from
    // the price and the balance.
    recharge->setServiceModel(m_model);
    presentViewController(new platform::NavigationController(recharge), true);
}

// Sends the order with the entered password. A failure shows an error and changes nothing in the
// page, so the user can try again with the same order.
void PresentedPayViewController::payWithPassword(const QString& password) {
    platform::ProgressHUD::show(QStringLiteral("支付中..."));
    QPointer<PresentedPayViewController> self(this);
    pay::service::payWithBalance(m_model, password,
        [self] {
            platform::ProgressHUD::dismiss();
            // The payment has changed the balance, so the stored one is fetched again. No block is
            // needed, as the user is about to leave this page.
            KQUtils::queryAccountBalanceWithCompleteBlock({});
            // The return to the root page waits for the alert's button. By then the page or its
            // navigation controller may be gone, so both are tested.
            platform::AlertController::showAlert(QStringLiteral("转赠成功"), QString(), QStringLiteral("确定"), {}, [self](int) {
                if (self && self->navigationController()) self->navigationController()->popToRootViewControllerAnimated(true);
            });
        },
        [](const QJsonValue& reply) { platform::ProgressHUD::showError(KQNetWorkApi::failureText(reply, QStringLiteral("支付失败"))); });
}

// ---- shortfall recharge ----

PresentedRechargeViewController::PresentedRechargeViewController(QObject* parent) : platform::ViewController(parent) {}

// The progress display is reached through static calls and does not belong to this page, so one
// still showing would stay on screen after the page is gone.
PresentedRechargeViewController::~PresentedRechargeViewController() { platform::ProgressHUD::dismiss(); }

// Computed at every call and not stored, so a refreshed balance changes the amount of the next
// order.
double PresentedRechargeViewController::shortfall() const {
    return payrules::shortfall(m_model.payPrice, KQUtils::currentUserAccountBalance());
}

void PresentedRechargeViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("账号充值"));
    platform::View::setBackgroundColor(view(), paywidgets::pageBackground());
    QPointer<PresentedRechargeViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (!self) return;
        platform::ViewController* shown = self->navigationController() ? static_cast<platform::ViewController*>(self->navigationController()) : self.data();
        shown->dismissViewControllerAnimated(true);
    }, this, this));
    const double W = kqtheme::screenWidth();
    auto* row = paywidgets::whiteSection(view(), QRectF(0, 79, W, 48));
    paywidgets::label(row, QStringLiteral("金额"), 15, kqtheme::rgb(153, 153, 153))->setFrame(QRectF(18, 16.5, 30, 15));
    m_price = paywidgets::label(row, platform::cformat("%.1f元", shortfall()), 15, kqtheme::rgb(250, 128, 47), QStringLiteral("shortfallLabel"));
    m_price->setFrame(QRectF(77, 16.5, 150, 15));
    row->show();
    m_channels = new PaymentChannelView({PaymentChannel::kAlipay, PaymentChannel::kBankCard}, view());
    // Places the channels at 152, which is 25 below the amount row that ends at 127.
    m_channels->move(0, 79 + 48 + 25);
    m_channels->setPaymentAmount(shortfall());
    m_channels->show();
    m_channels->setPayActionBlock([self](int channel) {
        if (!self) return;
        if (channel == PaymentChannel::kAlipay) self->aliPayAction();
        else if (channel == PaymentChannel::kBankCard) self->unionPayAction();
    });
}

// Builds a fresh order for each attempt, with the shortfall of that moment. The two channels
// differ only in paymentChannel.
ConfirmOrderModel PresentedRechargeViewController::rechargeOrder(int channel) const {
    ConfirmOrderModel m;
    m.rechargeType = 1;
    m.paymentChannel = channel;
    m.paymentAmount = shortfall();
    m.bankCardPaymentFromType = BankCardPaymentFrom::kGiftShortfall;
    return m;
}

void PresentedRechargeViewController::aliPayAction() {
    auto order = std::make_shared<ConfirmOrderModel>(rechargeOrder(PaymentChannel::kAlipay));
    // The balance may have been refreshed since the page opened and may now cover the price; then
    // there is nothing to charge.
    if (order->paymentAmount <= 0) return;
    // Both values are fixed before the payment starts. verifyRecharge is given the old balance,
    // and by the time it runs the stored one may already have changed.
    const double before = KQUtils::currentUserAccountBalance(), amount = order->paymentAmount;
    QPointer<PresentedRechargeViewController> self(this);
    m_channels->aliPayWithOrderModel(order, [self, before, amount](bool success) {
        if (!success) {
            platform::ProgressHUD::showError(QStringLiteral("支付失败"));
            return;
        }
        // The channel's own success is not taken as final. The success alert appears only after
        // verifyRecharge reports that the amount has arrived.
        KQPayHelper::verifyRecharge(before, amount, [self](bool arrived) {
            if (!arrived) {
                platform::ProgressHUD::showError(QStringLiteral("支付未完成"));
                return;
            }
            platform::AlertController::showAlert(QStringLiteral("支付成功"), QString(), QStringLiteral("确定"), {}, {});
            if (self && self->navigationController()) self->navigationController()->popToRootViewControllerAnimated(true);
        });
    });
}

// Pays nothing itself: the pushed card page receives the recharge order and continues from there,
// so this path has no verifyRecharge step here.
void PresentedRechargeViewController::unionPayAction() {
    auto* card = new PaymentOrderViewController();
    card->setConfirmOrderModel(rechargeOrder(PaymentChannel::kBankCard));
    paywidgets::push(this, card);
}
