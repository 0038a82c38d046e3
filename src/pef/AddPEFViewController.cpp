/*
 * Runs the entry screen for one PEF reading, from building its two table rows to sending the save
 * or delete and showing what follows. The mode, worked out from whether a reading is set and
 * whether the screen was opened from history, decides the title, the right bar button, the time
 * format and the picker. The ruler reports into m_pefString through getPEF and the picker into
 * m_pefTimeString through applyPickedTime; doneAction sends both, and a successful save leads to
 * resultStep. Title, button and rows are built once in viewDidLoad, so the properties must be set
 * before the view loads.
 */
#include "pef/AddPEFViewController.h"
#include "core/request/HealthActionRequests.h"

#include "core/model/SaveResultRecords.h"
#include "core/request/KQNetWorkApi.h"
#include "core/model/HealthActionModel.h"
#include "core/model/Model.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/PEFRules.h"
#include "inquiry/KQInquiryHelper.h"
#include "pef/PEFCache.h"
#include "core/route/DiscoverRoutes.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/alerts/HealthAlertViewController.h"
#include "pef/PefService.h"
#include "pef/TodayPEFViewController.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/Clock.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/SaveGuard.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQNavigationHelpers.h"

#include <QPointer>

namespace {
const QString kHm = QStringLiteral("HH:mm");
// The shape of m_pefTimeString when adding an earlier day; doneAction takes such a string apart
// into day and clock time before sending it.
const QString kDayHm = QStringLiteral("yyyy-MM-dd HH:mm");
QDateTime now() { return platform::Clock::now(); }

void openGuideOn(platform::NavigationController* nav) {
    if (!nav) return;
    route::open(nav, WebPageRoute{pef::guideUrl()});
}

// The clock time of `text` (parsed with `format`) on today's date; invalid when it does not parse.
QDateTime clockToday(const QString& text, const QString& format) {
    const QDateTime parsed = KQDateHelper::dateWithString(text, format);
    if (!parsed.isValid()) return {};
    // Converted to the clock's zone before hour and minute are read, so the result can be compared
    // with nowClock(). Seconds are dropped: "08:35" becomes today at 08:35:00.
    const QDateTime local = parsed.toTimeZone(platform::Clock::timeZone());
    const QDateTime today = now().toTimeZone(platform::Clock::timeZone());
    return QDateTime(today.date(), QTime(local.time().hour(), local.time().minute()), platform::Clock::timeZone());
}
// The present time cut to the whole minute, as clockToday cuts its result: 14:07:42 becomes
// 14:07:00. It serves both as the picker's fallback selection and as its bound.
QDateTime nowClock() {
    const QDateTime n = now().toTimeZone(platform::Clock::timeZone());
    return QDateTime(n.date(), QTime(n.time().hour(), n.time().minute()), platform::Clock::timeZone());
}
} // namespace

AddPEFViewController::AddPEFViewController(QObject* parent) : platform::ViewController(parent) {}
AddPEFViewController::~AddPEFViewController() = default;

// A variant of another type clears the reading, which also turns mode() from changing back to
// adding.
void AddPEFViewController::setPefModelVariant(const QVariant& v) {
    if (v.canConvert<HealthPEFModel>()) m_pefModel = v.value<HealthPEFModel>();
    else m_pefModel.reset();
}

void AddPEFViewController::setActionModelVariant(const QVariant& v) {
    // Stores a fresh copy, so this screen does not share the model held in the variant;
    // setActionModel, in contrast, shares the caller's object.
    if (v.canConvert<HealthActionModel>()) m_actionModel = std::make_shared<HealthActionModel>(v.value<HealthActionModel>());
    else m_actionModel.reset();
}

// Worked out anew at each call from m_fromHistory and m_pefModel. Changing either after the view
// has loaded would switch the picker and its time format while the title and rows stay as they
// were built.
AddPEFViewController::Mode AddPEFViewController::mode() const {
    if (m_fromHistory) return m_pefModel ? Mode::ChangeFromHistory : Mode::AddEarlierDay;
    return m_pefModel ? Mode::Change : Mode::AddToday;
}

QString AddPEFViewController::titleForMode(Mode mode) {
    // There is no default case, so a compiler that checks switches over enums can point out a
    // newly added mode without a title here.
    switch (mode) {
    case Mode::AddToday: return QStringLiteral("添加PEF值");
    case Mode::Change: return QStringLiteral("编辑PEF值");
    case Mode::AddEarlierDay: return QStringLiteral("添加历史PEF值");
    case Mode::ChangeFromHistory: return QStringLiteral("编辑历史PEF值");
    }
    return {};
}

QString AddPEFViewController::timeRowText() const {
    return m_timeCell ? m_timeCell->detailTextLabel()->text() : QString();
}

// The first source that has a value wins: the reading being changed, then the last value cached
// for the current user, then m_estimatePEF if it is at least 1, then 500. With no reading, no
// cached value and m_estimatePEF still 0, the ruler starts at 500.
double AddPEFViewController::rulerStartValue() const {
    if (m_pefModel) return double(m_pefModel->estimatePEF);
    if (auto last = pefcache::lastPef(KQUtils::currentUserId())) return double(*last);
    if (m_estimatePEF >= 1) return double(m_estimatePEF);
    return 500;
}

void AddPEFViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    const Mode m = mode();
    navigationItem()->setTitle(titleForMode(m));
    // The button callbacks hold a QPointer, which turns null when the controller is destroyed, so
    // a late press does nothing.
    QPointer<AddPEFViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    // Deleting needs an existing reading, so only the two change modes get the delete button; the
    // two add modes show the guide in its place.
    if (m == Mode::Change || m == Mode::ChangeFromHistory) {
        auto* del = new KQTitleBarButtonItem([self] { if (self) self->deleteAction(); }, QStringLiteral("删除"), Qt::white, this);
        del->setObjectName(QStringLiteral("deleteBarButton"));
        navigationItem()->setRightBarButtonItem(del);
    } else {
        auto* guide = new KQImageBarButtonItem([self](KQImageBarButtonItem*) {
            if (self) openGuideOn(self->navigationController());
        }, QStringLiteral("PEFGuide"), this);
        guide->setObjectName(QStringLiteral("guideBarButton"));
        navigationItem()->setRightBarButtonItem(guide);
    }
    if (m_actionModel) {
        // Only for the central handling of a "-5011" answer (PEF not set up yet); the reply is not used.
        TodayPEFViewController::queryDataWithRecordId(m_formId, QString(), nullptr, nullptr);
    }
    // Must come before the table gets its data source: cellForRow hands out the two cells built
    // here and would return null pointers otherwise.
    setupInterface();
    m_tableView = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("addPEFTable"));
    m_tableView->setBackgroundColor(platform::Color::clear());
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    auto* header = new QWidget;
    platform::View::setFrame(header, QRectF(0, 0, kqtheme::screenWidth(), 10));
    m_tableView->setTableHeaderView(header);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    m_bottom = new HealthBottomButtonView(QStringLiteral("确认"), [self] { if (self) self->doneAction(); }, view());
    m_bottom->setObjectName(QStringLiteral("confirmBar"));
    m_bottom->show();
}

// Gives the confirm bar its fixed height at the bottom and the table the rest: with a height of
// 800 and a bar of 60, the table covers 0 to 740. The null checks cover a layout pass that comes
// before viewDidLoad has built the views.
void AddPEFViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    const double bh = HealthBottomButtonView::viewHeight();
    if (m_tableView) m_tableView->setFrame(QRectF(0, 0, W, H - bh));
    if (m_bottom) platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

// Builds both cells once and keeps them as members; later changes of time or value are written
// straight into them without reloading the table.
void AddPEFViewController::setupInterface() {
    const double W = kqtheme::screenWidth();
    const Mode m = mode();
    // Time row.
    m_timeCell = new platform::TableViewCell(platform::TableViewCellStyle::Value1, QStringLiteral("pefTimeCell"));
    m_timeCell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_timeCell->imageView()->setImage(kqtheme::imageNamed(QStringLiteral("health_medicine_time")));
    m_timeCell->textLabel()->setText(QStringLiteral("测量时间"));
    m_timeCell->textLabel()->setFont(ThemeFont::ThemeFont14());
    m_timeCell->textLabel()->setTextColor(kqtheme::darkText());
    m_timeCell->detailTextLabel()->setFont(ThemeFont::ThemeFont14());
    m_timeCell->detailTextLabel()->setTextColor(kqtheme::darkText());
    m_timeCell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    QString rowText;
    // Sets the visible text and the string to be saved together. They differ only in
    // ChangeFromHistory, where the row shows the date field but m_pefTimeString keeps dateAndTime,
    // because the day is needed again on saving. The change modes may dereference m_pefModel since
    // mode() returns them only when it is set.
    switch (m) {
    case Mode::AddToday: rowText = KQDateHelper::stringWithDate(now(), kHm); m_pefTimeString = rowText; break;
    case Mode::Change: rowText = m_pefModel->date; m_pefTimeString = rowText; break;
    case Mode::AddEarlierDay:
        // 86400 seconds are 24 hours, so the row starts at the same clock time yesterday, unless a
        // daylight-saving change lies between.
        rowText = KQDateHelper::stringWithDate(now().addSecs(-86400), kDayHm);
        m_pefTimeString = rowText;
        break;
    case Mode::ChangeFromHistory: rowText = m_pefModel->date; m_pefTimeString = m_pefModel->dateAndTime; break;
    }
    m_timeCell->detailTextLabel()->setText(rowText);
    platform::View::setFrame(m_timeCell, QRectF(0, 0, W, 48));

    // Value row with the ruler.
    m_valueCell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("pefValueCell"));
    m_valueCell->setBackgroundColor(platform::Color::clear());
    m_valueCell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    QWidget* c = m_valueCell->contentView();
    auto* label1 = new platform::Label(c);
    label1->setText(QStringLiteral("设置你的PEF值"));
    label1->setFont(ThemeFont::ThemeFont18());
    label1->setTextColor(QColor(153, 153, 153));
    label1->setTextAlignment(Qt::AlignHCenter);
    label1->setFrame(QRectF(0, 75, W, 20));
    m_addPEFView = new AddPEFView(QRectF(0, 120, W, 160), c);
    // The delegate has to be set before addPEFViewWithCount, which reports the starting value at
    // once. That first report fills m_pefString; without it, confirming an untouched ruler would
    // have no value to send.
    m_addPEFView->setAddPEFDelegate(this);
    // 1000 units in steps of 1, matching the 0...1000 range to which typed values are clamped. At
    // 15 points a unit the scale is 15000 points wide.
    m_addPEFView->addPEFViewWithCount(1000, 1, rulerStartValue());
    auto* label2 = new platform::Label(c);
    label2->setText(QStringLiteral("每次测量，请测量三次取最高值"));
    label2->setFont(ThemeFont::ThemeFont18());
    label2->setTextColor(QColor(153, 153, 153));
    label2->setTextAlignment(Qt::AlignHCenter);
    // The top is 75 + 20 + 250 = 345 and the label ends at 365, below the ruler, which spans 120
    // to 280, and within the row height of 400.
    label2->setFrame(QRectF(0, 75 + 20 + 250, W, 20));
    platform::View::setFrame(m_valueCell, QRectF(0, 0, W, 400));
}

// Returns the same two cell objects each time. Row 0 is the time and anything else the ruler, so a
// third row would need changes here, in heightForRow and in numberOfRowsInSection.
platform::TableViewCell* AddPEFViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    return ip.row == 0 ? m_timeCell : m_valueCell;
}

// These heights repeat the cell frames set in setupInterface (48 and 400) and have to change
// together with them.
double AddPEFViewController::heightForRow(platform::TableView&, platform::IndexPath ip) { return ip.row == 0 ? 48 : 400; }

void AddPEFViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.row == 0) showTimePicker();
    table.deselectRow(ip, true);
}

// Dragging the table ends typing in the number field, and the end of editing makes the ruler apply
// the typed value.
void AddPEFViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    if (QWidget* f = view()->focusWidget()) f->clearFocus();
}

// Called for every value the ruler passes, including the first one during setup. It keeps the
// whole number as text in m_pefString, which is what doneAction sends, whatever the field shows.
void AddPEFViewController::getPEF(AddPEFScrollView& scrollView) {
    m_pefString = platform::cformat("%d", qint64(AddPEFView::notRounding(scrollView.value(), 0)));
    // The field is left alone while it has focus; otherwise each ruler report would overwrite the
    // digits being typed.
    if (m_addPEFView && m_addPEFView->pefTextField() && !m_addPEFView->pefTextField()->hasFocus())
        m_addPEFView->pefTextField()->setText(m_pefString);
}

// Opens a picker suited to the mode: clock time only, or day and time when adding an earlier day.
// The choice comes back through applyPickedTime.
void AddPEFViewController::showTimePicker() {
    if (QWidget* f = view()->focusWidget()) f->clearFocus();
    QPointer<AddPEFViewController> self(this);
    auto done = [self](ActionSheetDatePicker*, const QDateTime& d) { if (self) self->applyPickedTime(d); };
    using PM = platform::DatePicker::Mode;
    switch (mode()) {
    case Mode::AddToday:
    case Mode::Change: {
        // The stored time is only text, so a string that does not parse falls back to the present
        // minute instead of passing an invalid date to the picker.
        QDateTime selected = clockToday(m_pefTimeString, kHm);
        if (!selected.isValid()) selected = nowClock();
        // The present minute is passed as the bound only when no m_dailyId is set; an entry for a
        // plan day passes an empty date there.
        ActionSheetDatePicker::showPickerWithTitle(QStringLiteral("测量时间"), PM::Time, selected, {},
                                                   m_dailyId.isEmpty() ? nowClock() : QDateTime(), done, nullptr, view());
        break;
    }
    case Mode::AddEarlierDay:
        ActionSheetDatePicker::showPickerWithTitle(QStringLiteral("测量时间"), PM::DateAndTime,
                                                   KQDateHelper::dateWithString(m_pefTimeString, kDayHm), {},
                                                   KQDateHelper::getYesterDayDate(), done, nullptr, view());
        break;
    // Only the clock time can be changed here. The picker works on today's date even for an older
    // reading, and applyPickedTime puts the reading's own day back.
    case Mode::ChangeFromHistory: {
        QString day, time;
        QDateTime selected;
        if (pef::splitDayAndTime(m_pefTimeString, &day, &time)) selected = clockToday(time, kHm);
        if (!selected.isValid()) selected = nowClock();
        // For a reading of today the present minute is the bound. On an earlier day every clock
        // time has already passed, so no bound is given.
        const bool today = day == pefcache::today();
        ActionSheetDatePicker::showPickerWithTitle(QStringLiteral("测量时间"), PM::Time, selected, {},
                                                   today ? nowClock() : QDateTime(), done, nullptr, view());
        break;
    }
    }
}

// Writes the picked time to the row and to m_pefTimeString in the format of the mode, the same
// formats setupInterface starts with. An invalid date leaves the former time in place.
void AddPEFViewController::applyPickedTime(const QDateTime& picked) {
    if (!picked.isValid()) return;
    switch (mode()) {
    case Mode::AddToday:
    case Mode::Change:
        m_pefTimeString = KQDateHelper::stringWithDate(picked, kHm);
        m_timeCell->detailTextLabel()->setText(m_pefTimeString);
        break;
    case Mode::AddEarlierDay:
        m_pefTimeString = KQDateHelper::stringWithDate(picked, kDayHm);
        m_timeCell->detailTextLabel()->setText(m_pefTimeString);
        break;
    // Moving a reading from 08:10 to 09:30 shows "09:30" in the row and stores its day, a space
    // and "09:30".
    case Mode::ChangeFromHistory: {
        const QString time = KQDateHelper::stringWithDate(picked, kHm);
        m_timeCell->detailTextLabel()->setText(time);
        // The reading keeps its day; only its clock time changes.
        const QString day = pef::dayPart(m_pefModel ? m_pefModel->dateAndTime : QString());
        m_pefTimeString = day.isEmpty() ? time : day + QStringLiteral(" ") + time;
        break;
    }
    }
}

// Collects the parameters for adding or changing a reading and sends them. The presence of
// m_pefModel alone decides between the two: it adds pefId and changes the wording of the messages.
void AddPEFViewController::doneAction() {
    // Dropping the focus ends the editing, so the ruler applies a number still being typed. The
    // value sent is read from m_pefString, which follows the ruler's reports.
    if (m_addPEFView && m_addPEFView->pefTextField() && m_addPEFView->pefTextField()->hasFocus())
        m_addPEFView->pefTextField()->clearFocus();
    const bool changing = m_pefModel.has_value();
    const QString word = changing ? QStringLiteral("修改PEF") : QStringLiteral("添加PEF");
    QJsonObject params;
    if (!m_formId.isEmpty()) params.insert(QStringLiteral("recoveryPlanStreamFormId"), m_formId);
    if (changing) params.insert(QStringLiteral("pefId"), m_pefModel->pefId);
    const qint64 value = m_pefString.toLongLong();
    params.insert(QStringLiteral("estimatePEF"), value);
    // The time is sent in one of three forms. A plan day, tested first, sends m_pefTimeString plus
    // the chosen date if that is valid; a history entry sends day and clock time apart; an entry
    // of today sends m_pefTimeString alone.
    if (!m_dailyId.isEmpty()) {
        params.insert(QStringLiteral("date"), m_pefTimeString);
        if (m_selectDate.isValid())
            params.insert(QStringLiteral("estimateTime"), KQDateHelper::stringWithDate(m_selectDate, QStringLiteral("yyyy-MM-dd")));
        params.insert(QStringLiteral("asthmaPlanDailyDataId"), m_dailyId);
    } else if (m_fromHistory) {
        QString day, time;
        // This check leaves before the progress message and the SaveGuard start, so there is
        // nothing to undo on return.
        if (!pef::splitDayAndTime(m_pefTimeString, &day, &time)) {
            // A day and time that cannot be taken apart is never sent as something else.
            KQUtils::showHudError(QStringLiteral("测量时间有误，请重新选择"));
            return;
        }
        // Mind the keys: "date" carries the clock time and "estimateTime" the day. A string of a
        // day and "07:45" sends "07:45" as "date".
        params.insert(QStringLiteral("date"), time);
        params.insert(QStringLiteral("estimateTime"), day);
    } else {
        params.insert(QStringLiteral("date"), m_pefTimeString);
    }

    platform::ProgressHUD::show(QStringLiteral("正在") + word);
    // Each begin is matched in the reply handlers by done on success or failed on error, as long
    // as the screen still exists.
    platform::SaveGuard::begin(m_bottom->doneButton());
    QPointer<AddPEFViewController> self(this);
    // Read before sending, so the value is cached for the user who saved it even if the session
    // changes before the reply arrives.
    const QString userId = KQUtils::currentUserId();
    // The plan action is submitted only for an entry that is neither from history nor for a plan
    // day, and only if an action was given.
    const bool submitTask = !m_fromHistory && m_dailyId.isEmpty() && m_actionModel;
    const bool planDay = !m_dailyId.isEmpty();
    // The lambda holds its own shared pointer, which keeps the action alive if the screen closes
    // before the reply.
    auto action = m_actionModel;
    pef::service::savePef(params,
        [self, word, userId, value, submitTask, planDay, action](const PefSaveResult& reply) {
            // Does not depend on the screen, so the next ruler can start at this value even if the
            // user has already left.
            pefcache::saveLastPef(userId, value);
            if (self) platform::SaveGuard::done(self->m_bottom->doneButton());
            KQUtils::showHudSuccess(word + QStringLiteral("成功"));
            if (submitTask) healthaction::submitAction(action, [] {}, nullptr);
            if (planDay) notify::post(DayReportSaved{});
            if (!self) {
                return;
            }
            // The result step always runs; the screen part only while the screen exists.
            auto completion = self->m_completion;
            // Runs one second later, when the screen may have closed in the meantime. The
            // completion was copied beforehand for that case: it still runs, along with the home
            // refresh, but no advice is shown.
            KQUtils::executeMainQueue([self, reply, completion] {
                if (self) self->resultStep(reply);
                else {
                    notify::post(HomeNeedsRefresh{});
                    if (completion) completion();
                }
            }, 1.0);
        },
        [self, word](const QJsonValue& reply) {
            // A failed save leaves the screen with its time and value, so the user can confirm
            // again without entering them anew.
            if (self) platform::SaveGuard::failed(self->m_bottom->doneButton());
            KQUtils::showHudError(KQNetWorkApi::failureText(reply, word + QStringLiteral("失败")));
        }, m_entry);
}

// Closes a successful save: it refreshes home, then either pushes an advice screen or goes back.
// The completion block runs on both paths, before the navigation.
void AddPEFViewController::resultStep(const PefSaveResult& saved) {
    notify::post(HomeNeedsRefresh{});
    const QString level = saved.level;
    const QString pefId = saved.pefId;
    // The rate is compared in double precision, as everywhere (a rate of exactly the limit is fine).
    const double rate = saved.pefDailyVariationRate;
    // Whether the daily variation is too high depends on the user's age as well as on the rate.
    const bool tooHigh = pef::isVariabilityTooHigh(rate, NimbUser::sharedInstance().age());
    auto completion = m_completion;
    platform::NavigationController* nav = navigationController();
    // Any one of the three findings brings up the advice. The level is looked at first for the
    // text, so a reading that is not controlled and also varies too much shows the text for the
    // level; the variation text appears only when neither level applies.
    if (level == pef::kLevelPartlyControlled || tooHigh || level == pef::kLevelNotControlled) {
        // Called before the check of nav, so the caller is told of the save even when there is no
        // navigation stack to show the advice on.
        if (completion) completion();
        QString title, text;
        if (level == pef::kLevelPartlyControlled) {
            title = pef::kLevelPartlyControlled;
            text = QStringLiteral("该次测量的PEF值显示您的疾病部分控制控制，你需要保持长期的规范治疗，以防哮喘发作。如有更多的疑问，可以咨询专业医生。");
        } else if (level == pef::kLevelNotControlled) {
            title = pef::kLevelNotControlled;
            text = QStringLiteral("该次测量的PEF值显示您的疾病未控制，你需要保持长期的规范治疗，以防哮喘发作。如有更多的疑问，可以咨询专业医生。");
        } else {
            title = QStringLiteral("日变异率过大");
            text = QStringLiteral("您的PEF日变异率过大，需要注意保持长期规范治疗，以防哮喘发作。如有更多的疑问，可以咨询专业医生。");
        }
        if (!nav) return;
        auto* advice = new HealthAlertViewController();
        advice->setTitleString(title);
        advice->setDetailString(text);
        advice->setBackGestureEnabled(false);
        advice->setButtonTitleList({QStringLiteral("取消"), QStringLiteral("问医生")});
        // The button block captures copies of the ids and not this controller, since it runs on
        // the advice screen, which may outlive this one.
        const QString formId = m_formId;
        advice->setButtonActionBlock([formId, pefId](platform::Button* button, qint64 index, HealthAlertViewController* screen) {
            // The index follows the order of the title list: 0 cancels and goes back, 1 asks the
            // doctor. Reordering the titles means changing these branches too.
            if (index == 0) {
                if (screen->navigationController()) screen->navigationController()->popViewControllerAnimated(true);
            } else if (index == 1) {
                // The doctor is read when the button is pressed, so a change made since the save
                // is taken into account.
                NimbUser& u = NimbUser::sharedInstance();
                KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId(
                    formId, u.healthPlanDoctorId(), u.healthPlanDoctorName(), QString(), QString(), pefId, QString(), nullptr,
                    nullptr, false, button, screen->navigationController());
            }
        });
        advice->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(advice, true, [nav] { KQUtils::skeletonPreviousNavigationController(nav); });
    } else {
        if (completion) completion();
        if (nav) nav->popViewControllerAnimated(true);
    }
}

void AddPEFViewController::asthmaInquiryActionWithButton(QWidget* button, platform::ViewController* alert, const QString& pefId) {
    NimbUser& u = NimbUser::sharedInstance();
    KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId(m_formId, u.healthPlanDoctorId(), u.healthPlanDoctorName(),
                                                               QString(), QString(), pefId, QString(), nullptr, nullptr, false,
                                                               qobject_cast<platform::Button*>(button),
                                                               alert ? alert->navigationController() : nullptr);
}

// Asks for confirmation, then deletes the reading on the server. Without a reading there is
// nothing to delete and no question is asked.
void AddPEFViewController::deleteAction() {
    if (!m_pefModel) return;
    QPointer<AddPEFViewController> self(this);
    platform::AlertController::showAlert(QStringLiteral("确定删除？"), QString(), QStringLiteral("取消"), {QStringLiteral("删除")},
        [self](int index) {
            // Only index 1, the delete button, goes on. The screen must still exist too, because
            // the id is read from its m_pefModel.
            if (!self || index != 1) return;
            platform::ProgressHUD::show(QStringLiteral("删除中"));
            // Copied before the request, so the caller's block runs after a successful delete even
            // if the screen has closed by then.
            auto completion = self->m_completion;
            pef::service::deletePef(self->m_pefModel->pefId, QStringLiteral("删除PEF"),
                [self, completion]() {
                    KQUtils::showHudSuccess(QStringLiteral("删除成功"));
                    notify::post(HomeNeedsRefresh{});
                    // The screen goes back a second later, while the completion below runs at
                    // once, so the caller hears of the deletion before this screen leaves the
                    // stack. After a failure neither happens and the reading stays open.
                    KQUtils::executeMainQueue([self] {
                        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
                    }, 1.0);
                    if (completion) completion();
                },
                [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("删除PEF失败！请稍后重试")); });
        });
}
