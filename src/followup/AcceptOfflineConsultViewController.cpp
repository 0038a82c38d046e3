/*
 * Collects a day and two whole-number prices on one form, checks them and sends them to the
 * follow-up service as the acceptance of a consultation. The widgets are the only store: the
 * chosen day is text in the date label, the prices are text in their fields, and both the check
 * and the request body read them from there. Confirming runs the check, then asks the user, then
 * sends; a successful reply leads back to the root screen. Callbacks hold the screen through a
 * QPointer, since it can go while a picker, alert or request is open.
 */
#include "followup/AcceptOfflineConsultViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "followup/FollowupService.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QDate>
#include <QPointer>

namespace {
constexpr double kAcceptRowHeight = 44;
} // namespace

AcceptOfflineConsultViewController::AcceptOfflineConsultViewController(QObject* parent) : platform::ViewController(parent) {
    setTitle(QStringLiteral("会诊价格"));
    setHidesBottomBarWhenPushed(true);
}

// The fields are children of the view, not of this object, so they can still exist while the base
// class is torn down; clearing the delegate keeps them from calling into a half-destroyed screen.
// Both pointers are null if the view was never loaded.
AcceptOfflineConsultViewController::~AcceptOfflineConsultViewController() {
    if (m_lowestPriceLabel) m_lowestPriceLabel->setDelegate(nullptr);
    if (m_expectPriceLabel) m_expectPriceLabel->setDelegate(nullptr);
    platform::ProgressHUD::dismiss();
}

void AcceptOfflineConsultViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("会诊价格"));
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    QPointer<AcceptOfflineConsultViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    navigationItem()->setRightBarButtonItem(new KQTitleBarButtonItem([self] { if (self) self->confirmAction(); },
                                                                     QStringLiteral("确定"), this));
    auto caption = [this](const QString& text) {
        auto* l = new platform::Label(text, view());
        l->setFont(ThemeFont::ThemeFont15());
        l->setTextColor(kqtheme::rgb(110, 112, 114));
        l->show();
        m_captions.append(l);
    };
    caption(QStringLiteral("会诊日期"));
    caption(QStringLiteral("最低价格"));
    caption(QStringLiteral("期望价格"));
    m_dateLabel = new platform::Label(view());
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_dateLabel->setFont(ThemeFont::ThemeFont15());
    m_dateLabel->setTextAlignment(Qt::AlignRight);
    m_dateLabel->show();
    // The button is created after the caption and the date label, which puts it above them in the
    // stacking order; being transparent, it leaves their text visible while it takes the taps.
    m_dateButton = new platform::Button(view());
    m_dateButton->setObjectName(QStringLiteral("dateButton"));
    m_dateButton->setBackgroundColor(Qt::transparent);
    m_dateButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->dateButton(); });
    m_dateButton->show();
    auto field = [this](const QString& name) {
        auto* f = new platform::TextField(view());
        f->setObjectName(name);
        f->setFont(ThemeFont::ThemeFont15());
        f->setTextAlignment(Qt::AlignRight);
        f->setPlaceholder(QStringLiteral("元"));
        f->setBackgroundColor(Qt::white);
        f->setDelegate(this);
        f->show();
        return f;
    };
    m_lowestPriceLabel = field(QStringLiteral("lowestPriceLabel"));
    m_expectPriceLabel = field(QStringLiteral("expectPriceLabel"));
}

// Places three rows of 44 with a gap of 1, so they start at 15, 60 and 105. The widgets are used
// unchecked, which requires viewDidLoad to have run first.
void AcceptOfflineConsultViewController::viewDidLayoutSubviews() {
    const double W = view()->width();
    const double top = 15;
    for (int i = 0; i < m_captions.size(); ++i)
        platform::View::setFrame(m_captions.at(i), QRectF(15, top + i * (kAcceptRowHeight + 1), 100, kAcceptRowHeight));
    m_dateLabel->setFrame(QRectF(120, top, W - 135, kAcceptRowHeight));
    m_dateButton->setFrame(QRectF(0, top, W, kAcceptRowHeight));
    m_lowestPriceLabel->setFrame(QRectF(120, top + kAcceptRowHeight + 1, W - 135, kAcceptRowHeight));
    m_expectPriceLabel->setFrame(QRectF(120, top + 2 * (kAcceptRowHeight + 1), W - 135, kAcceptRowHeight));
}

void AcceptOfflineConsultViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    platform::ProgressHUD::dismiss();
}

void AcceptOfflineConsultViewController::dateButton() {
    if (QWidget* focused = view()->focusWidget()) focused->clearFocus();
    const QDateTime now = platform::Clock::now();
    QPointer<AcceptOfflineConsultViewController> self(this);
    ActionSheetDatePicker::showPickerWithTitle(
        QStringLiteral("请选择日期"), platform::DatePicker::Mode::Date, now, now, QDateTime(),
        [self](ActionSheetDatePicker*, const QDateTime& date) { if (self) self->dateChosen(date); }, {}, m_dateButton);
}

// An invalid date leaves the label as it was. The yyyy/MM/dd text written here is parsed back by
// acceptParams, so the two patterns must change together; otherwise parsing fails and the body
// goes out without finalDate.
void AcceptOfflineConsultViewController::dateChosen(const QDateTime& date) {
    if (!date.isValid()) return;
    m_dateLabel->setText(date.toLocalTime().date().toString(QStringLiteral("yyyy/MM/dd")));
}

bool AcceptOfflineConsultViewController::isInteger(const QString& text) {
    if (text.isEmpty()) return false;
    bool ok = false;
    // The conversion also fails on overflow, so 9223372036854775807 passes and 9223372036854775808
    // does not.
    text.toLongLong(&ok);
    return ok;
}

// Judges the text as it would read after the edit, not the typed piece alone: putting 5 over the 2
// in 120 is tested as 150. Signs are refused separately because isInteger accepts -5 and +5.
bool AcceptOfflineConsultViewController::shouldChangeCharactersInRange(platform::TextField& field, int location, int length,
                                                                       const QString& replacement) {
    // Without this the last digit could not be removed, since isInteger refuses empty text.
    if (replacement.isEmpty()) return true;   // deletions always pass
    const QString next = field.text().replace(location, length, replacement);
    return isInteger(next) && !next.startsWith(QLatin1Char('-')) && !next.startsWith(QLatin1Char('+'));
}

QString AcceptOfflineConsultViewController::validationMessage(const QString& dateText, const QString& lowest,
                                                              const QString& expected) {
    if (dateText.trimmed().isEmpty()) return QStringLiteral("请选择日期");
    if (!isInteger(lowest)) return QStringLiteral("请填写最低价格");
    if (!isInteger(expected)) return QStringLiteral("请填写期望价格");
    // Both texts have passed isInteger by now, so neither conversion can fall back to 0. Equal
    // prices pass: 500 and 500 are accepted, 500 and 400 are not.
    if (expected.toLongLong() < lowest.toLongLong()) return QStringLiteral("最低价格必须小于期望价格");
    return QString();
}

// Expects input that validationMessage has passed: a price that is no number would go out as 0,
// and an unreadable day only drops finalDate from the body.
QJsonObject AcceptOfflineConsultViewController::acceptParams(const QString& recordId, const QString& dateText,
                                                             const QString& lowest, const QString& expected) {
    const QDate day = QDate::fromString(dateText.trimmed(), QStringLiteral("yyyy/MM/dd"));
    QJsonObject body{{QStringLiteral("consultationId"), recordId},
                     {QStringLiteral("accept"), true},
                     {QStringLiteral("bottomPrice"), lowest.toLongLong()},
                     {QStringLiteral("expertedPrice"), expected.toLongLong()}};
    if (day.isValid()) body.insert(QStringLiteral("finalDate"), day.toString(QStringLiteral("yyyy-MM-dd")));
    return body;
}

void AcceptOfflineConsultViewController::confirmAction() {
    const QString message = validationMessage(m_dateLabel->text(), m_lowestPriceLabel->text(), m_expectPriceLabel->text());
    if (!message.isEmpty()) {
        KQUtils::showHudError(message);
        return;
    }
    QPointer<AcceptOfflineConsultViewController> self(this);
    platform::AlertController::showAlert(QString(), QStringLiteral("确定提交？"), QStringLiteral("取消"), {QStringLiteral("确定")},
                                         [self](int index) {
                                             // Only index 1 submits; another answer leaves the
                                             // form unchanged, and nothing is sent once the screen
                                             // is gone.
                                             if (index == 1 && self) self->sendAcceptance();
                                         });
}

void AcceptOfflineConsultViewController::sendAcceptance() {
    platform::ProgressHUD::show(QStringLiteral("接受线下会诊"));
    QPointer<AcceptOfflineConsultViewController> self(this);
    followup::service::decide(acceptParams(m_recordId, m_dateLabel->text(), m_lowestPriceLabel->text(), m_expectPriceLabel->text()),
        [self] {
            KQUtils::showHudSuccess(QStringLiteral("发送成功"));
            if (!self) return;
            // The delayed pop holds the navigation controller rather than this screen, so it still
            // runs if this screen goes during the wait and is skipped if the controller itself is
            // gone.
            QPointer<platform::NavigationController> nav(self->navigationController());
            KQUtils::executeMainQueue([nav] { if (nav) nav->popToRootViewControllerAnimated(true); }, 2.0);
        },
        [](bool) { KQUtils::showHudError(QStringLiteral("发送失败")); });
}
