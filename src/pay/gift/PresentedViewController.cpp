/*
 * Lets the user give a doctor's service package to another phone number. A number typed in or
 * picked from the contacts goes to startQuery(), whose answer decides the prompt and the packages
 * listed. Ticking a row enables the button, and presentedAction() turns the ticked package and the
 * checked number into an order for the payment screen. Number, list and selection belong together:
 * a new list drops the selection, and a changed number has to be queried again before it can be
 * paid for. Doctor id and name are needed before the view loads and the query runs.
 */
#include "pay/gift/PresentedViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "pay/PayService.h"
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "ui/categories/KQLabels.h"
#include "pay/gift/ContactPickerViewController.h"
#include "pay/gift/PresentedPayViewController.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>
#include <algorithm>

SelectServiceTableViewCell::SelectServiceTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    m_tick = new platform::ImageView(contentView());
    platform::View::setFrame(m_tick, QRectF(20, 16, 22, 22));
    m_name = paywidgets::label(contentView(), QString(), 15, kqtheme::rgb(102, 102, 102), QStringLiteral("serviceName"));
    m_name->setFrame(QRectF(63, 20, 100, 15));
    m_price = paywidgets::label(contentView(), QString(), 17, kqtheme::rgb(250, 128, 47), QStringLiteral("servicePrice"));
    m_price->setTextAlignment(Qt::AlignRight);
    // Starts at W - 170 and is 150 wide, so the right-aligned price ends 20 from the screen's
    // edge.
    m_price->setFrame(QRectF(W - 170, 18.5, 150, 17));
    // Loads the unticked picture, which the image view does not have until now.
    setIsSelected(false);
}

// Fills the row from a copy of the package. A price of 99.5 for 3 periods with unit "M" reads
// "99.5元/3月"; a code other than "F" or "M" adds no unit, leaving "99.5元/3".
void SelectServiceTableViewCell::setServiceModel(const DoctorServiceModel& m) {
    m_model = m;
    m_name->setText(m.serviceName);
    const QString unit = m.servicePeriodUnit == QLatin1String("F") ? QStringLiteral("天")
                         : m.servicePeriodUnit == QLatin1String("M") ? QStringLiteral("月") : QString();
    m_price->setText(platform::cformat("%.1f元/%ld%@", m.discountPrice, m.servicePeriod, unit));
    KQUtils::addTopLineForCell(this);
    KQUtils::addBottomLineForCell(this);
}

// The flag and the picture change only here, so isSelected() agrees with what the row shows.
void SelectServiceTableViewCell::setIsSelected(bool on) {
    m_ticked = on;
    m_tick->setImage(kqtheme::imageNamed(on ? QStringLiteral("inquiry_check_yes") : QStringLiteral("inquiry_check_no")));
}

PresentedViewController::PresentedViewController(QObject* parent) : platform::ViewController(parent) { setHidesBottomBarWhenPushed(true); }

void PresentedViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("转赠服务"));
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    // The callbacks below may fire after the screen is gone; the guarded pointer is then null and
    // they do nothing.
    QPointer<PresentedViewController> self(this);
    // Bottom bar.
    auto* bottom = new QWidget(view());
    platform::View::setBackgroundColor(bottom, Qt::white);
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
    // Fills the space between the 64 at the top and the 60 high bottom bar. On a screen 667 high
    // the table is 543 high and ends at 607, where the bar begins.
    platform::View::setFrame(m_table, QRectF(0, 64, W, H - 60 - 64));
    // Created without a parent; setTableHeaderView() below hands it to the table once its contents
    // are in place.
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
    // The x position comes to W - 65, so with a width of 45 the label ends 20 from the right edge,
    // matching the field's left margin.
    contact->setFrame(QRectF(20 + W - 101 + 16, 11, 45, 20));
    contact->setTouchBlock([self] { if (self) self->contactAction(); });
    contact->show();
    m_prompt = paywidgets::label(m_header, QString(), 15, kqtheme::appGreen(), QStringLiteral("promptLabel"));
    m_prompt->setNumberOfLines(0);
    m_prompt->setFrame(QRectF(20, 54 + 44 + 12, W - 40, 15));
    m_prompt->hide();
    m_serviceTitle = paywidgets::label(m_header, QString(), 15, kqtheme::rgb(153, 153, 153), QStringLiteral("serviceLabel"));
    // The name is inserted into markup, so it is escaped first; a "<" in it would otherwise be
    // read as a tag. It is read once here, so a name set later does not reach the label.
    m_serviceTitle->setAttributedText(QStringLiteral("可购买 <span style=\"color:#fa802f\">%1</span> 的服务有").arg(m_doctorName.toHtmlEscaped()));
    // Placed at 162, which is 52 below the top of the prompt, to leave room for a prompt of more
    // than one line. It ends at 180, inside the 187 high header.
    m_serviceTitle->setFrame(QRectF(20, 54 + 44 + 12 + 52, W - 40, 18));
    m_serviceTitle->hide();
    m_table->setTableHeaderView(m_header);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    // Nothing is ticked yet, so the button starts inactive.
    checkCanPresent();
}

// Checks the typed number before the server is asked. A malformed one also clears the list, so
// packages found for an earlier number do not stay under it; the user's own number is refused as
// well.
void PresentedViewController::doneAction() {
    m_mobile->resignFirstResponder();
    const QString mobile = KQUtils::trimString(m_mobile->text());
    if (!KQUtils::isValidateMobile(mobile)) {
        platform::ProgressHUD::showError(QStringLiteral("请输入格式正确的手机号"));
        resetList();
        return;
    }
    if (mobile == KQUtils::currentUserMobile()) {
        platform::ProgressHUD::showError(QStringLiteral("双方账户相同，请核对后重试"));
        return;
    }
    startQuery(mobile);
}

void PresentedViewController::contactAction() {
    auto* picker = new ContactPickerViewController();
    QPointer<PresentedViewController> self(this);
    picker->setPickBlock([self](const platform::AddressBook::Contact* person) {
        // The picker may report no person, in which case the screen stays as it was.
        if (self && person) self->didSelectPerson(*person);
    });
    presentViewController(new platform::NavigationController(picker), true);
}

// Takes the contact's first phone entry that is not empty and ignores the others, even if that one
// proves invalid. Dashes and "+86" are removed, so "+86-139-0000-0000" becomes "13900000000". The
// result is put into the field before it is checked, so the user sees what was refused and can
// correct it.
void PresentedViewController::didSelectPerson(const platform::AddressBook::Contact& person) {
    QString number;
    for (const platform::AddressBook::Phone& p : person.phones)
        if (!p.number.isEmpty()) { number = p.number; break; }
    number.remove(QLatin1Char('-'));
    number.remove(QStringLiteral("+86"));
    m_mobile->setText(number);
    const QString mobile = KQUtils::trimString(number);
    if (KQUtils::isValidateMobile(mobile)) {
        startQuery(mobile);
        return;
    }
    platform::ProgressHUD::showError(QStringLiteral("请输入格式正确的手机号"));
    resetList();
}

// Each query takes the next serial, and an answer counts only while its serial is the latest. If
// number A is sent as 1 and number B as 2, a late answer for A finds 2 and is dropped, so it
// cannot put A's packages under B.
void PresentedViewController::startQuery(const QString& mobile) {
    const int serial = ++m_querySerial;
    QPointer<PresentedViewController> self(this);
    pay::service::queryUserServiceInfo(mobile, m_doctorId,
        [self, serial, mobile](const PresentedInfoModel& info) {
            if (!self || serial != self->m_querySerial) return;
            self->m_info = info;
            // The reply also carries the wallet, so the session's balance is refreshed before the
            // payment screen is reached.
            KQUtils::setCurrentUserAccountBalance(info.wallet);
            switch (info.userStatus) {
            case 1:
            case 2:
                // Statuses 1 and 2 both allow the gift and differ only in the prompt. The number
                // remembered is the one that was sent, not the field's text, which may have been
                // edited since.
                self->m_checkedMobile = mobile;
                self->showPrompt(info.userStatus == 1 ? QStringLiteral("该手机号尚未注册，转赠成功后将生成新账号")
                                                      : QStringLiteral("该手机号已注册科思呼吸"));
                self->m_serviceTitle->show();
                self->generateServiceCells(info.priceDTOList);
                break;
            case 3:
                // Status 3 rules the gift out: with no checked number and an empty list there is
                // nothing to tick, and presentedAction() returns at once.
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

void PresentedViewController::showPrompt(const QString& text) {
    const double W = kqtheme::screenWidth();
    m_prompt->setText(text);
    // At least one line of 15, more if the text wraps. A height of 36 ends the prompt at 146,
    // still above the service title at 162.
    const double h = std::max(15.0, KQUtils::heightForText(text, W - 40, ThemeFont::fontWithSize(15)));
    m_prompt->setFrame(QRectF(20, 54 + 44 + 12, W - 40, h));
    m_prompt->show();
}

void PresentedViewController::generateServiceCells(const QJsonArray& list) {
    // The prepared rows are shown as they are on every reload: each has an identifier of its own,
    // so the table keeps it instead of discarding it, and nothing dequeues it by that name.
    const QList<SelectServiceTableViewCell*> old = m_cells;
    // The old cells are only taken off the list here; they stay alive until the table has been
    // reloaded with the new ones.
    m_cells.clear();
    for (const DoctorServiceModel& m : model::fromJsonArray<DoctorServiceModel>(list)) {
        // The serial runs on across lists: if the first has three rows, numbered 1 to 3, the next
        // starts at 4, so no identifier comes back while old cells are still around.
        auto* cell = new SelectServiceTableViewCell(QStringLiteral("SelectServiceTableViewCell%1").arg(++m_cellSerial));
        cell->setServiceModel(m);
        m_cells.append(cell);
    }
    // The selection belonged to a row of the old list, so it goes too, and the button turns
    // inactive.
    m_hasSelection = false;
    m_selected = DoctorServiceModel();
    checkCanPresent();
    m_table->reloadData();
    // Deleted after the reload, and only once control returns to the event loop, so the table is
    // not left with a destroyed row while it switches over.
    for (SelectServiceTableViewCell* c : old) c->deleteLater();
}

// Returns to the state without a checked number. The empty list also clears the selection and
// disables the button; the text in the field stays for the user to correct.
void PresentedViewController::resetList() {
    m_checkedMobile.clear();
    ++m_querySerial;   // an answer still under way is for an earlier number
    generateServiceCells(QJsonArray());
    m_prompt->hide();
    m_serviceTitle->hide();
}

// Looks at the selection alone, so it has to be called after each change of m_hasSelection.
void PresentedViewController::checkCanPresent() { paywidgets::setButtonActive(m_present, m_hasSelection); }

platform::TableViewCell* PresentedViewController::cellForRow(platform::TableView&, platform::IndexPath path) {
    // value() gives a null pointer for a row outside the list instead of failing.
    return m_cells.value(path.row);
}

void PresentedViewController::didSelectRow(platform::TableView& table, platform::IndexPath path) {
    table.deselectRow(path, true);
    selectServiceAt(path.row);
}

// Ticks the given row and unticks the others, so at most one package is chosen. With three rows,
// row 1 gives no, yes, no. A row outside the list changes nothing.
void PresentedViewController::selectServiceAt(int row) {
    if (row < 0 || row >= m_cells.size()) return;
    for (int i = 0; i < m_cells.size(); ++i) m_cells[i]->setIsSelected(i == row);
    m_selected = m_cells[row]->serviceModel();
    m_hasSelection = true;
    checkCanPresent();
}

void PresentedViewController::presentedAction() {
    // Both are needed: a package says what is given, the checked number who receives it.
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
    // The price paid is the discounted one, the same value the row shows.
    order.payPrice = m_selected.discountPrice;
    order.exitPassword = m_info.payPassword;
    auto* pay = new PresentedPayViewController();
    pay->setServiceModel(order);
    paywidgets::push(this, pay);
}
