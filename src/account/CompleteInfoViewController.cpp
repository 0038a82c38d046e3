/*
 * Runs the form that completes a user's record: sex, name, birthday, height and weight, and a
 * mobile number with its code when those rows are wanted. The rows are built once and double as
 * storage, since height, weight and the typed texts are read back from their fields on saving;
 * only the sex and the birthday are also held as members. A sex or birth date already in the
 * NimbUser session wins over the form. The done button leads through checks, a possible
 * confirmation and a possible code check to the update request, then stores the result in the
 * session and leaves.
 */
#include "account/CompleteInfoViewController.h"

#include "account/AccountPickerSheets.h"
#include "account/AccountRules.h"
#include "account/AccountScreenKit.h"
#include "account/AccountService.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/NimbUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/SaveGuard.h"
#include "ui/alerts/KQCustomAlertView.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

struct RowInfo { const char* placeholder; const char* icon; };
// The position is the row index: setupCells takes entry i for row i, so the order must agree with
// the Row constants. The mobile and code entries come last because a shorter form just stops
// before them. The icon names are also the ones changeInfoImageView accepts.
const RowInfo kRows[] = {
    {"请输入昵称", "completeinfo_name"},
    {"点击设置生日 (必填)", "completeinfo_birthday"},
    {"请选择身高 (必填)", "completeinfo_height"},
    {"请选择体重 (必填)", "completeinfo_weight"},
    {"请输入手机号", "completeinfo_mobile"},
    {"请输入验证码", "completeinfo_code"},
};
// A selected row's icon has the plain icon's name with this added, so images are needed under both
// names.
const QString kSelectedSuffix = QStringLiteral("_selected");
// Used both to write the birthday field and, in ageButton, to read it back. The date sent to the
// server has its own format, account::kStoredDateFormat.
const QString kShownDate = QStringLiteral("yyyy年MM月dd日");

QColor underlineGrey() { return kqtheme::rgb(216, 216, 216); }

// The leading whole number of a text such as "170cm" (0 when it has none).
int leadingNumber(const QString& text) {
    // Anchored at the start, so digits after other text do not count. A number too large for an
    // int also gives 0.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Dismisses the presented stack and then runs `then`; runs it at once when the stack is not presented.
void dismissThen(platform::NavigationController* nav, std::function<void()> then) {
    if (nav && nav->presentingViewController()) nav->dismissViewControllerAnimated(true, std::move(then));
    else if (then) then();
}

using account::systemAlert;

} // namespace

// ---- cell ----

CompleteNimbInfoCell::CompleteNimbInfoCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double w = kqtheme::screenWidth();
    resize(qRound(w), 56);
    QWidget* c = contentView();
    const double left = kqtheme::scale375Min(30), right = w - kqtheme::scale375Min(30);
    m_line = new QWidget(c);
    m_line->setObjectName(QStringLiteral("lineView"));
    platform::View::setBackgroundColor(m_line, underlineGrey());
    platform::View::setFrame(m_line, QRectF(left, 56 - 0.5, right - left, 0.5));
    m_image = new platform::ImageView(c);
    m_image->setContentMode(platform::ContentMode::Center);
    // The icon spans 22 to 42 in the 56 high row. The field below is 30 high and placed around the
    // same centre, 32.
    m_image->setFrame(QRectF(left + kqtheme::scale375Min(13), 56 - 14 - 20, 20, 20));
    m_field = new platform::TextField(c);
    m_field->setFont(ThemeFont::ThemeFont16());
    m_field->setTextColor(account::fieldText());
    m_field->setReturnKeyType(platform::ReturnKeyType::Done);
    m_field->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
    const double fieldLeft = m_image->x() + 20 + kqtheme::scale375Min(21);
    m_field->setFrame(QRectF(fieldLeft, iconCentreY() - 15, right - fieldLeft, 30));
}

double CompleteNimbInfoCell::lineRight() const { return m_line->x() + m_line->width(); }
// Works out to 32. It is computed apart from the icon's frame, so a change to the 14 or the 20 in
// the constructor has to be repeated here.
double CompleteNimbInfoCell::iconCentreY() const { return 56 - 14 - 10; }

QString CompleteNimbInfoCell::iconName() const { return m_image->accessibleName(); }

void CompleteNimbInfoCell::setIconName(const QString& name) {
    // The accessible name doubles as the record of which icon is shown; iconName reads it back, so
    // setting it elsewhere would mislead changeInfoImageView.
    m_image->setAccessibleName(name);
    m_image->setImage(platform::ImageView::namedImage(name));
}

void CompleteNimbInfoCell::setIsSelected(bool selected) {
    // Stored before the icon changes, because changeInfoImageView chooses by this member.
    m_isSelected = selected;
    platform::View::setBackgroundColor(m_line, selected ? kqtheme::appGreen() : underlineGrey());
    changeInfoImageView();
}

void CompleteNimbInfoCell::changeInfoImageView() {
    QString name = iconName();
    const bool isSelectedName = name.endsWith(kSelectedSuffix);
    // Back to the plain name first, so selecting a row twice does not add the suffix twice:
    // "completeinfo_name_selected" becomes "completeinfo_name" and then gets the suffix again only
    // if the row is selected.
    if (isSelectedName) name.chop(kSelectedSuffix.size());
    bool known = false;
    for (const RowInfo& r : kRows) known = known || name == QLatin1String(r.icon);
    // An icon that is not in kRows has no known selected twin and stays as it is.
    if (!known) return;
    setIconName(m_isSelected ? name + kSelectedSuffix : name);
}

// ---- screen ----

CompleteInfoViewController::CompleteInfoViewController(QObject* parent) : platform::ViewController(parent) {
    m_countdown.changed = [this] { showCountdown(); };
}

CompleteInfoViewController::~CompleteInfoViewController() {
    // The callback holds a bare pointer to this object, so it is removed before the members are
    // torn down.
    m_countdown.changed = nullptr;
    if (!viewIfLoaded()) return;   // the view, and the rows with it, went first
    // The table and the fields can still be alive at this point and hold this object as data
    // source and delegate. They are unhooked so that they do not call into it afterwards.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    for (CompleteNimbInfoCell* c : m_cells) c->infoTextField()->setDelegate(nullptr);
}

void CompleteInfoViewController::viewDidLoad() {
    setTitle(QStringLiteral("完善资料"));
    platform::View::setBackgroundColor(view(), platform::Color::whiteColor());
    // Later callbacks hold this guarded pointer, which turns null when the controller is
    // destroyed, and test it before touching the screen.
    QPointer<CompleteInfoViewController> self(this);
    auto* nav = navigationController();
    // More than one controller in the stack means there is a screen to go back to.
    if (nav && nav->viewControllers().size() > 1) {
        navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
            if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
        }, this, navigationItem()));
    } else {
        // Presented on its own: a way out that does not depend on the server accepting the form.
        auto* close = new KQTitleBarButtonItem([self] { if (self) self->closeAction(); }, QStringLiteral("关闭"),
                                               navigationItem());
        navigationItem()->setLeftBarButtonItem(close);
    }
    // The order matters: setupCells parents its rows to the table made here, and the reply to
    // queryData writes into the fields that setupCells makes.
    setupInterface();
    setupCells();
    // The same flag decides the ending: when it is false, finishSave goes on to the first login
    // check.
    if (m_isRegiestered) queryData();
}

void CompleteInfoViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // The code button starts afresh at every appearance, matching the countdown that
    // viewDidDisappear stops.
    if (m_showMobileCell) resetGetCodeButton();
}

void CompleteInfoViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    NimbUser::sharedInstance().queryUserWithCompletionBlock();
    if (m_countdown.isRunning()) m_countdown.reset();
}

void CompleteInfoViewController::setupInterface() {
    QWidget* v = view();
    const double w = kqtheme::screenWidth();
    const double top = 64;   // the view runs under the navigation bar
    const double h = kqtheme::screenHeight();
    const double barH = HealthBottomButtonView::viewHeight();
    m_table = new platform::TableView(platform::TableViewStyle::Plain, v);
    m_table->setObjectName(QStringLiteral("completeInfoTable"));
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    platform::View::setBackgroundColor(m_table, Qt::transparent);
    platform::View::setFrame(m_table, QRectF(0, top, w, h - top - barH));
    m_table->setTableFooterView(new QWidget);
    m_bottom = new HealthBottomButtonView(QStringLiteral("完成"), [this] { comButtonAction(); }, v);
    m_bottom->setObjectName(QStringLiteral("completeButtonView"));
    platform::View::setFrame(m_bottom, QRectF(0, h - barH, w, barH));

    auto* header = new QWidget;
    header->resize(qRound(w), 160);
    auto* hint = account::makeLabel(header, QStringLiteral("请根据患者填写资料"), ThemeFont::ThemeFont16(),
                                    kqtheme::rgb(255, 76, 76), QRectF(0, 20, w, 16), Qt::AlignHCenter);
    hint->setObjectName(QStringLiteral("hintLabel"));
    QPointer<CompleteInfoViewController> self(this);
    auto makeSexButton = [&](const QString& name, double x, bool male) {
        auto* b = new platform::Button(header);
        b->setObjectName(name);
        b->setFrame(QRectF(x, 60, 67, 67));
        b->addTarget(platform::ControlEvent::TouchUpInside, [self, male](platform::Button*) {
            if (self) self->genderButtonAction(male);
        });
        return b;
    };
    // Each 67 wide button is centred on a third of the width: at 375 they start at 91.5 and 216.5.
    // The 20 wide captions are centred on the same thirds, 10 below the buttons.
    m_male = makeSexButton(QStringLiteral("maleButton"), w / 3 - 33.5, true);
    m_female = makeSexButton(QStringLiteral("femaleButton"), 2 * w / 3 - 33.5, false);
    account::makeLabel(header, QStringLiteral("男"), ThemeFont::ThemeFont16(), kqtheme::rgb(3, 169, 245),
                       QRectF(w / 3 - 10, 60 + 67 + 10, 20, 16), Qt::AlignHCenter);
    account::makeLabel(header, QStringLiteral("女"), ThemeFont::ThemeFont16(), kqtheme::rgb(255, 65, 129),
                       QRectF(2 * w / 3 - 10, 60 + 67 + 10, 20, 16), Qt::AlignHCenter);
    m_table->setTableHeaderView(header);
    // A sex already on record is final: the form shows it from the start, whatever the details query does.
    const QString storedSex = NimbUser::sharedInstance().gender();
    // With no sex on record the form starts on male, and that is what saving sends unless the
    // other button is tapped. This comes after both buttons are made, because showSex sets their
    // images.
    showSex(storedSex.isEmpty() ? true : storedSex == QStringLiteral("男"));
}

void CompleteInfoViewController::showSex(bool male) {
    // comButtonAction reads this member, not the images, so the two are changed together here.
    m_isMale = male;
    m_male->setImage(platform::ImageView::namedImage(male ? QStringLiteral("completeinfo_male_selected")
                                                          : QStringLiteral("completeinfo_male")));
    m_female->setImage(platform::ImageView::namedImage(male ? QStringLiteral("completeinfo_female")
                                                            : QStringLiteral("completeinfo_female_selected")));
}

void CompleteInfoViewController::setupCells() {
    // Without the mobile rows the list ends after the weight. Code that touches the mobile or code
    // row has to check m_showMobileCell or the cell first.
    const int count = m_showMobileCell ? 6 : 4;
    QPointer<CompleteInfoViewController> self(this);
    for (int i = 0; i < count; ++i) {
        // Parented to the table so that rows never shown go with it too.
        auto* cell = new CompleteNimbInfoCell(QStringLiteral("CompleteNimbInfoCell%1").arg(i), m_table);
        // Without this, Qt would show the row along with its parent table, before the table has
        // asked for it.
        cell->hide();
        cell->setObjectName(QStringLiteral("completeInfoRow%1").arg(i));
        cell->setIconName(QLatin1String(kRows[i].icon));
        platform::TextField* f = cell->infoTextField();
        f->setObjectName(QStringLiteral("completeInfoField%1").arg(i));
        f->setPlaceholder(QString::fromUtf8(kRows[i].placeholder));
        f->setPlaceholderColor(account::idleGrey());
        f->setDelegate(this);
        // These rows are filled from picker sheets, so their fields only display. Letting the
        // mouse through gives the tap to the row, and didSelectRow opens the sheet. The range test
        // relies on the birthday, height and weight constants being consecutive.
        if (i >= BirthdayRow && i <= WeightRow) {
            f->setClearButtonMode(platform::TextFieldViewMode::Never);
            f->setReadOnly(true);
            f->setFocusPolicy(Qt::NoFocus);
            f->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        if (i == MobileRow || i == CodeRow) {
            f->setKeyboardType(platform::KeyboardType::NumberPad);
            f->setTextChangedHandler([self](platform::TextField* field) {
                if (self && self->mobileCell() && field == self->mobileCell()->infoTextField()) self->checkIsValidateMobile();
            });
        }
        if (i == MobileRow) {
            // Made only together with the mobile row and owned by its content view, so m_getCode
            // is null in the short form and the methods using it test for that.
            m_getCode = new platform::Button(cell->contentView());
            m_getCode->setObjectName(QStringLiteral("getCodeButton"));
            m_getCode->setTitleFont(ThemeFont::ThemeFont13());
            const double right = cell->lineRight() - kqtheme::scale375Min(3);
            m_getCode->setFrame(QRectF(right - 80, cell->iconCentreY() - 13, 80, 26));
            account::setGetCodeButtonEnabled(m_getCode, true, account::idleGrey(), QStringLiteral("获取验证码"));
            m_getCode->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
                if (self) self->getCodeAction();
            });
            // The field now ends 85 short of the line's right end, leaving room for the 80 wide
            // button.
            f->setFrame(QRectF(f->x(), f->y(), cell->lineRight() - 85 - f->x(), f->height()));
        }
        m_cells.append(cell);
    }
    // A birth date already on record is final too.
    const QString storedBirth = NimbUser::sharedInstance().birthDate();
    const QDate d = QDate::fromString(storedBirth, account::kStoredDateFormat);
    // Text that does not parse leaves the row blank. Otherwise the member keeps the stored form
    // and the field shows the readable one.
    if (d.isValid()) {
        m_birthdate = storedBirth;
        fieldForRow(BirthdayRow)->setText(d.toString(kShownDate));
    }
    // Attached only once m_cells is complete, since cellForRow answers from that list.
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->reloadData();
}

platform::TextField* CompleteInfoViewController::fieldForRow(Row row) const {
    CompleteNimbInfoCell* c = cellForRow(row);
    return c ? c->infoTextField() : nullptr;
}

platform::Button* CompleteInfoViewController::doneButton() const { return m_bottom ? m_bottom->doneButton() : nullptr; }

CompleteNimbInfoCell* CompleteInfoViewController::cellOfField(const platform::TextField& f) const {
    for (CompleteNimbInfoCell* c : m_cells)
        if (c->infoTextField() == &f) return c;
    return nullptr;
}

platform::TableViewCell* CompleteInfoViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    // Rows are not recycled: an index has its own cell for the life of the screen, so what was
    // typed survives scrolling.
    return ip.row >= 0 && ip.row < m_cells.size() ? m_cells[ip.row] : nullptr;
}

void CompleteInfoViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    switch (ip.row) {
    case BirthdayRow: ageButton(); break;
    case HeightRow: heightButton(); break;
    case WeightRow: weightButton(); break;
    // The remaining rows are typed into, so a tap beside the field also puts the cursor in it.
    default:
        if (platform::TextField* f = fieldForRow(Row(ip.row))) f->becomeFirstResponder();
        break;
    }
}

// ---- loading ----

void CompleteInfoViewController::queryData() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    QPointer<CompleteInfoViewController> self(this);
    NimbUser::sharedInstance().queryNimbUserDetailWithCompletionBlock([self](bool ok) {
        if (!self) return;
        // Taken down for both outcomes. A failed query leaves the form as it stands and the user
        // can still fill it in.
        navigationItem::hideIndicatorView(self->navigationItem());
        if (ok) self->refreshUserInfo();
    });
}

void CompleteInfoViewController::refreshUserInfo() {
    const NimbUser& u = NimbUser::sharedInstance();
    // The name is overwritten even by an empty one. The rows below change only when the record
    // holds a value, so entries made while the query ran are kept where it has none.
    fieldForRow(NameRow)->setText(u.realName());
    const QDate birth = QDate::fromString(u.birthDate(), account::kStoredDateFormat);
    if (!u.birthDate().isEmpty() && birth.isValid()) {
        fieldForRow(BirthdayRow)->setText(birth.toString(kShownDate));
        m_birthdate = u.birthDate();
    }
    // The unit is part of the text; leadingNumber takes it off again on saving and when the picker
    // opens.
    if (u.height() > 0) fieldForRow(HeightRow)->setText(QStringLiteral("%1cm").arg(u.height()));
    if (u.weight() > 0) fieldForRow(WeightRow)->setText(QStringLiteral("%1kg").arg(u.weight()));
    if (platform::TextField* m = fieldForRow(MobileRow); m && m_showMobileCell && !u.mobilNumber().isEmpty())
        m->setText(u.mobilNumber());
    if (!u.gender().isEmpty()) showSex(u.gender() == QStringLiteral("男"));
}

// ---- fields ----

void CompleteInfoViewController::textFieldDidBeginEditing(platform::TextField& f) {
    if (CompleteNimbInfoCell* c = cellOfField(f)) c->setIsSelected(true);
    if (mobileCell() && &f == mobileCell()->infoTextField()) checkIsValidateMobile();
}

void CompleteInfoViewController::textFieldDidEndEditing(platform::TextField& f) {
    if (CompleteNimbInfoCell* c = cellOfField(f)) c->setIsSelected(false);
    if (mobileCell() && &f == mobileCell()->infoTextField()) checkIsValidateMobile();
}

bool CompleteInfoViewController::shouldChangeCharactersInRange(platform::TextField& f, int, int, const QString& replacement) {
    if (!mobileCell() || &f != mobileCell()->infoTextField()) return true;
    return account::mobileFieldAcceptsChange(f.text(), replacement);
}

bool CompleteInfoViewController::textFieldShouldReturn(platform::TextField& f) {
    f.resignFirstResponder();
    return true;
}

// ---- pickers and sex ----

void CompleteInfoViewController::genderButtonAction(bool male) {
    // Decided by the session, not by the buttons: while nothing is on record the choice can be
    // changed as often as wanted.
    if (!NimbUser::sharedInstance().gender().isEmpty()) return systemAlert(QStringLiteral("不能修改性别！"));
    showSex(male);
}

void CompleteInfoViewController::ageButton() {
    account::endEditing(view());
    // A date picked on this visit is not on record yet, so it can be picked again until a save has
    // stored it in the session.
    if (!NimbUser::sharedInstance().birthDate().isEmpty()) return systemAlert(QStringLiteral("不能修改年龄！"));
    CompleteNimbInfoCell* cell = cellForRow(BirthdayRow);
    // The sheet opens on the date the row shows; an empty row does not parse and falls back to the
    // first day of 2006.
    QDate start = QDate::fromString(cell->infoTextField()->text(), kShownDate);
    if (!start.isValid()) start = QDate(2006, 1, 1);
    // This field never takes focus, so no editing callback would highlight the row. It is done by
    // hand, and the sheet's last callback takes it off again.
    cell->setIsSelected(true);
    QPointer<CompleteInfoViewController> self(this);
    QPointer<CompleteNimbInfoCell> guard(cell);
    account::DatePickerSheet::show(QStringLiteral("选择患者的生日"), start, account::today(), this,
        [self](const QDate& d) {
            if (!self || !d.isValid() || d > account::today()) return;   // never a day after today
            // Two forms of one date: the member is what gets sent, the field is what gets shown.
            // They must change together.
            self->m_birthdate = d.toString(account::kStoredDateFormat);
            self->fieldForRow(BirthdayRow)->setText(d.toString(kShownDate));
        },
        [guard] { if (guard) guard->setIsSelected(false); });
}

QStringList CompleteInfoViewController::heightRows() {
    QStringList rows;
    // 50 to 249 makes 200 rows, so a row's index is its height less 50. heightStartRow depends on
    // both ends of this range.
    for (int i = 50; i < 250; ++i) rows << QStringLiteral("%1cm").arg(i);
    return rows;
}

QStringList CompleteInfoViewController::weightRows() {
    // 5 to 499 makes 495 rows, with the index being the weight less 5, as weightStartRow expects.
    QStringList rows;
    for (int i = 5; i < 500; ++i) rows << QStringLiteral("%1kg").arg(i);
    return rows;
}

int CompleteInfoViewController::heightStartRow(const QString& text) {
    // An empty field opens on row 85, which is 135cm; "170cm" opens on row 120. Text without a
    // leading number would give -50 and is held at the first row.
    const int row = text.isEmpty() ? 85 : leadingNumber(text) - 50;
    return std::clamp(row, 0, 199);
}

int CompleteInfoViewController::weightStartRow(const QString& text) {
    // An empty field opens on row 25, which is 30kg; "62kg" opens on row 57. The limit 494 is the
    // last row, 499kg.
    const int row = text.isEmpty() ? 25 : leadingNumber(text) - 5;
    return std::clamp(row, 0, 494);
}

void CompleteInfoViewController::heightButton() {
    account::endEditing(view());
    CompleteNimbInfoCell* cell = cellForRow(HeightRow);
    cell->setIsSelected(true);
    QPointer<CompleteInfoViewController> self(this);
    QPointer<CompleteNimbInfoCell> guard(cell);
    account::StringPickerSheet::show(QStringLiteral("选择患者的身高"), heightRows(),
        heightStartRow(cell->infoTextField()->text()), this,
        [guard](int, const QString& text) { if (guard) guard->infoTextField()->setText(text); },
        [guard] { if (guard) guard->setIsSelected(false); });
}

void CompleteInfoViewController::weightButton() {
    account::endEditing(view());
    CompleteNimbInfoCell* cell = cellForRow(WeightRow);
    cell->setIsSelected(true);
    QPointer<CompleteNimbInfoCell> guard(cell);
    account::StringPickerSheet::show(QStringLiteral("选择患者的体重"), weightRows(),
        weightStartRow(cell->infoTextField()->text()), this,
        [guard](int, const QString& text) { if (guard) guard->infoTextField()->setText(text); },
        [guard] { if (guard) guard->setIsSelected(false); });
}

// ---- verification code ----

void CompleteInfoViewController::checkIsValidateMobile() {
    if (!m_getCode || !mobileCell()) return;
    const bool valid = KQUtils::isValidateMobile(KQUtils::trimString(mobileCell()->infoTextField()->text()));
    const bool idle = m_countdown.isIdle();
    // Whether the button can be tapped depends on the countdown alone; the number only decides the
    // colour. A grey button with an invalid number can thus still be tapped, and getCodeAction
    // then says what is wrong.
    account::setGetCodeButtonEnabled(m_getCode, idle, valid && idle ? kqtheme::appGreen() : account::idleGrey(), QString());
}

void CompleteInfoViewController::resetGetCodeButton() {
    // Reset before checkIsValidateMobile runs, as that reads the countdown's idle state to enable
    // and colour the button.
    m_countdown.reset();
    if (m_getCode) {
        m_getCode->setTitle(QStringLiteral("获取验证码"));
        // Set for the disabled state too, so the wording is the same whether or not the button can
        // be tapped.
        m_getCode->setTitle(QStringLiteral("获取验证码"), platform::ControlState::Disabled);
    }
    checkIsValidateMobile();
}

// Runs through m_countdown.changed. It paints the button grey in any case, and once the countdown
// is idle checkIsValidateMobile may turn it green, so that call has to come last.
void CompleteInfoViewController::showCountdown() {
    if (!m_getCode) return;
    const bool idle = m_countdown.isIdle();
    account::setGetCodeButtonEnabled(m_getCode, idle, account::idleGrey(),
                                     m_countdown.count() == 0 ? QString() : m_countdown.title());
    if (idle) checkIsValidateMobile();
}

void CompleteInfoViewController::getCodeAction() {
    account::endEditing(view());
    if (!mobileCell()) return;
    const QString mobile = KQUtils::trimString(mobileCell()->infoTextField()->text());
    // Needed here as well, because the button stays tappable with an invalid number.
    if (!KQUtils::isValidateMobile(mobile)) return KQUtils::showHudError(QStringLiteral("请填写有效的手机号"));
    // Started before the request goes out. Success then moves the countdown on, and a failure
    // takes it back through resetGetCodeButton so the user can try again.
    m_countdown.requestStarted();
    QPointer<CompleteInfoViewController> self(this);
    account::service::sendValidCode(mobile, 5,
        [self] { if (self) self->m_countdown.requestSucceeded(); },
        [self, mobile](const QJsonValue& reply) {
            if (!self) return;
            self->resetGetCodeButton();
            if (!reply.isObject()) return KQUtils::showHudError(QStringLiteral("获取验证码失败！"));
            // Only a number that belongs to another account goes on to the offer to sign in with
            // it.
            if (!account::service::isMobileTaken(reply)) return;
            account::showInPlaceOfServerMessage(self.data(), reply, [self, mobile] {
                platform::AlertController::showAlert(QStringLiteral("该手机号已被注册绑定，您希望用该手机号登录吗？"), QString(),
                                                     QStringLiteral("取消"), {QStringLiteral("去登录")}, [self, mobile](int index) {
                    // Index 1 is the sign-in button; any other answer leaves the form open with
                    // its entries.
                    if (index != 1 || !self) return;
                    auto* nav = self->navigationController();
                    // Holds only the number, not the screen, because it may run after the
                    // dismissal has destroyed this controller. The number is stored before the
                    // login screen is shown.
                    auto goLogin = [mobile] {
                        KQUtils::setLoginUserMobile(mobile);
                        KQUtils::showLoginViewController();
                    };
                    dismissThen(nav, goLogin);
                });
            });
        });
}

// ---- leaving ----

void CompleteInfoViewController::closeAction() {
    account::endEditing(view());
    if (auto* nav = navigationController()) nav->dismissViewControllerAnimated(true);
}

// ---- saving ----

void CompleteInfoViewController::comButtonAction() {
    // Values are gathered in row order and the first missing or invalid one stops with an alert,
    // so nothing is sent from an incomplete form.
    account::endEditing(view());
    const NimbUser& user = NimbUser::sharedInstance();
    QJsonObject nimb, code;
    // A sex or birth date on record is final: it is what the form sends, whatever the buttons show.
    const QString storedSex = user.gender();
    nimb.insert(QStringLiteral("sex"), !storedSex.isEmpty() ? storedSex
                                                            : (m_isMale ? QStringLiteral("男") : QStringLiteral("女")));
    const QString name = KQUtils::trimString(fieldForRow(NameRow)->text());
    // The name is the one optional entry: left empty, its key is not sent at all.
    if (!name.isEmpty()) nimb.insert(QStringLiteral("realName"), name);
    // A picked date counts only when the record has none. The member is used because the field
    // holds the display format.
    const QString birth = !user.birthDate().isEmpty() ? user.birthDate() : m_birthdate;
    if (birth.isEmpty()) return systemAlert(QStringLiteral("请设置生日！"));
    nimb.insert(QStringLiteral("birthDate"), birth);
    const QString height = fieldForRow(HeightRow)->text();
    if (height.isEmpty()) return systemAlert(QStringLiteral("请选择身高！"));
    // Sent as a number: "170cm" becomes 170. storeSavedInfo relies on this, as it takes over
    // height and weight only when they are numbers.
    nimb.insert(QStringLiteral("height"), leadingNumber(height));
    const QString weight = fieldForRow(WeightRow)->text();
    if (weight.isEmpty()) return systemAlert(QStringLiteral("请选择体重！"));
    nimb.insert(QStringLiteral("weight"), leadingNumber(weight));
    if (m_showMobileCell) {
        const QString mobile = KQUtils::trimString(fieldForRow(MobileRow)->text());
        if (mobile.isEmpty() || !KQUtils::isValidateMobile(mobile)) return systemAlert(QStringLiteral("请填写有效的手机号码！"));
        nimb.insert(QStringLiteral("mobile"), mobile);
        // The number and code are kept in a second object for the code check, which runs before
        // the update and needs nothing else from the form.
        code.insert(QStringLiteral("mobile"), mobile);
        const QString valid = KQUtils::trimString(fieldForRow(CodeRow)->text());
        if (valid.isEmpty() || !KQUtils::isValidateVerificationCode(valid))
            return systemAlert(QStringLiteral("请填写有效的验证码！"));
        nimb.insert(QStringLiteral("validCode"), valid);
        code.insert(QStringLiteral("validCode"), valid);
    }
    // Asked with the values on record, not those in the form. An empty message means there is
    // nothing to confirm and the save starts at once.
    const QString message = account::completionConfirmation(user.gender(), user.birthDate());
    if (message.isEmpty()) return startChain(code, nimb);
    auto* alert = new KQCustomAlertView(QStringLiteral("提醒"), message, {QStringLiteral("取消"), QStringLiteral("确定")});
    alert->setDismissType(1);
    QPointer<CompleteInfoViewController> self(this);
    // Both objects are copied into the block, so what gets sent is what was checked above, even if
    // a field changes while the question is open. Index 1 is the confirming button.
    alert->showWithButtonActionBlock([self, code, nimb](qint64 index) {
        if (index == 1 && self) self->startChain(code, nimb);
    });
}

void CompleteInfoViewController::startChain(const QJsonObject& codeInfo, const QJsonObject& nimbInfo) {
    completeNimbInfoWithButton(doneButton(), codeInfo, nimbInfo);
}

void CompleteInfoViewController::completeNimbInfoWithButton(platform::Button* button, const QJsonObject& codeInfo,
                                                            const QJsonObject& nimbInfo) {
    QPointer<platform::Button> b(button);
    // From here on, every way out has to release the button: fail does it through SaveGuard, a
    // wrong code and finishSave by enabling it again.
    if (b) platform::SaveGuard::begin(b);
    QPointer<CompleteInfoViewController> self(this);
    auto fail = [b] {
        if (b) platform::SaveGuard::failed(b);
        KQUtils::showHudError(QStringLiteral("完善资料失败"));
    };
    // completeNimbInfoWithParams is called without an object, so a save under way goes on when the
    // screen has closed meanwhile. The screen is needed only for finishSave, which is skipped once
    // it is gone.
    auto send = [self, b, fail](const QJsonObject& info) {
        completeNimbInfoWithParams(info, [self, b] { if (self) self->finishSave(b); },
                                   [fail](const QJsonValue&) { fail(); });
    };
    // The short form has no code to check, so its update goes out directly.
    if (!m_showMobileCell) return send(nimbInfo);
    account::service::checkValidCode(codeInfo.value(QStringLiteral("mobile")).toString(),
                                     codeInfo.value(QStringLiteral("validCode")).toString(),
        [send, nimbInfo](const QString& ticket) {
            QJsonObject info = nimbInfo;
            // Replaces the code the user typed with the ticket from the check; the update carries
            // it under the same key.
            info.insert(QStringLiteral("validCode"), ticket);
            send(info);
        },
        [b](const QJsonValue&) {
            // Nothing has been saved yet. The button comes back so the user can correct the code
            // and try again.
            if (b) b->setEnabled(true);
            KQUtils::showHudError(QStringLiteral("验证码错误"));
        });
}

// What the server took is the session's at once: the user query that follows does not carry the
// age, and the questionnaires and plans choose by it (a child's parent gets the children's forms).
void CompleteInfoViewController::storeSavedInfo(const QJsonObject& params) {
    NimbUser& user = NimbUser::sharedInstance();
    const QString birth = params.value(QStringLiteral("birthDate")).toString();
    const QDate born = QDate::fromString(birth, account::kStoredDateFormat);
    // Without a readable date the session keeps its birth date and both age values; otherwise the
    // three change together so that they agree.
    if (born.isValid()) {
        const int age = account::ageOnDate(born, account::today());
        user.setBirthDate(birth);
        user.setAge(age);
        user.setAgeString(QString::number(age));
    }
    const QString sex = params.value(QStringLiteral("sex")).toString();
    if (!sex.isEmpty()) user.setGender(sex);
    // A missing key is not a number, so it leaves the session's value alone instead of setting it
    // to 0.
    if (params.value(QStringLiteral("height")).isDouble()) user.setHeight(params.value(QStringLiteral("height")).toInteger());
    if (params.value(QStringLiteral("weight")).isDouble()) user.setWeight(params.value(QStringLiteral("weight")).toInteger());
}

void CompleteInfoViewController::completeNimbInfoWithParams(QJsonObject params, std::function<void()> success,
                                                            std::function<void(const QJsonValue&)> failure) {
    platform::ProgressHUD::show(QStringLiteral("完善资料中..."));
    // The success block has its own copy of params, so the session gets what the form sent,
    // without the form id that modifyUserBaseInfo may add to the request.
    account::service::modifyUserBaseInfo(params,
        [success, params](const std::optional<QString>&) {
            // Stored before the query starts and before the callback, so whoever the callback
            // reaches already finds the new values in the session.
            storeSavedInfo(params);
            NimbUser::sharedInstance().queryUserWithCompletionBlock();
            if (success) success();
        },
        [failure](const QJsonValue& reply) { if (failure) failure(reply); });
}

void CompleteInfoViewController::finishSave(platform::Button* button) {
    // The owner's block runs first, while the screen is still in place, and may be empty.
    if (m_block) m_block();
    if (button) button->setEnabled(true);
    KQUtils::showHudSuccess(QStringLiteral("完善资料成功"));
    // Read into locals before the dismissal, since the step after it may run when this controller
    // no longer exists.
    const bool afterRegistration = !m_isRegiestered;
    const QJsonObject login = QJsonObject::fromVariantMap(m_loginParams);
    auto* nav = navigationController();
    auto then = [afterRegistration, login] {
        if (afterRegistration) NimbUser::sharedInstance().checkFirstLoginWithParams(login);
    };
    // The first login check waits until the presented stack is gone; if the stack is not
    // presented, it runs at once and the form stays where it is.
    dismissThen(nav, then);
}
