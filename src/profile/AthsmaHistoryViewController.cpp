/*
 * Collects six answers about a person's asthma history, checks that none is empty and hands them
 * over to be saved in one request. viewDidLoad builds the rows from kHistoryRows and then asks for
 * the stored file, which reaches the screen through queryInitInfo and setupInitInfo. The dates and
 * the season are kept in strings that are set together with the row's text, while the two counts
 * are read straight from their fields. The row index ties the parts together, so the order of the
 * rows must agree in the table, the setters and nextAction.
 */
#include "profile/AthsmaHistoryViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "profile/ProfileService.h"
#include "profile/ProfileSupport.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/lists/CommonEditViewController.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/ThemeFont.h"
#include "core/route/Routes.h"
#include "profile/AsthmaSmokeHistoryViewController.h"
#include "profile/AsthmaStepLayout.h"

#include <QDate>

namespace {

using asthmasteps::kStepBackground;
using asthmasteps::kStepRowHeight;
using asthmasteps::layoutBar;
using asthmasteps::makeStepBar;

// message is the error shown when the row is still empty on saving; numeric rows get a field to
// type in, the others open a picker or a sheet.
struct HistoryRow { const char* title; const char* empty; const char* message; bool numeric; };

// The position in this table is the row number used throughout: 0, 1 and 3 are dates, 2 and 4 are
// counts, 5 is the season. Moving an entry means changing viewDidLoad, setupInitInfo, chooseDate
// and the values in nextAction as well.
const HistoryRow kHistoryRows[] = {
    {"初次发作", "请输入时间", "请输入初次发作时间！", false},
    {"首次诊断时间", "请输入时间", "请输入初次诊断时间！", false},
    {"近一年发作次数", "请输入次数/年", "请输入近一年发作次数！", true},
    {"最后一次发作时间", "请输入时间", "请输入最后一次发作时间！", false},
    {"住院治疗次数", "请输入住院次数", "请输入住院治疗次数！", true},
    {"症状较多的季节", "请选择季节", "请输症状较多的季节！", false},
};

} // namespace

AthsmaHistoryViewController::AthsmaHistoryViewController(QObject* parent) : platform::ViewController(parent) {
    // Laid out below the navigation bar.
    setEdgesForExtendedLayout(RectEdgeNone);
}

// Null until viewDidLoad has made the bottom bar.
platform::Button* AthsmaHistoryViewController::nextButton() const { return m_bottom ? m_bottom->doneButton() : nullptr; }

void AthsmaHistoryViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kStepBackground);
    navigationItem()->setTitle(m_fromBasic ? QStringLiteral("哮喘史") : QStringLiteral("哮喘史(1/4)"));
    if (m_fromBasic) {
        KQBackBarButton::addBackButton(this);
    } else {
        // The wizard's first step is the root of a stack presented over the tabs: its back button
        // leaves the set-up (whatever was saved so far stays saved).
        navigationItem()->setHidesBackButton(true);
        // The callbacks hold a QPointer, which turns null when the controller is destroyed, so a
        // late tap or answer does nothing.
        QPointer<AthsmaHistoryViewController> self(this);
        navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] { if (self) self->leaveWizard(); }, this, this));
    }

    m_header = new platform::Label(view());
    m_header->setNumberOfLines(0);
    m_header->setFont(ThemeFont::fontWithSize(14));
    m_header->setTextColor(QColor(255, 76, 76));
    m_header->setText(QStringLiteral("为了让医生更好的了解您的哮喘症状，帮您更好控制哮喘，请先初始化哮喘档案。"));
    QPointer<AthsmaHistoryViewController> self(this);
    for (int i = 0; i < 6; ++i) {
        const HistoryRow& r = kHistoryRows[i];
        auto* row = new profile::ProfileRow(QString::fromUtf8(r.title), view());
        if (r.numeric) row->addNumberField(QString::fromUtf8(r.empty));
        else row->setDetail(QString::fromUtf8(r.empty), false);
        // Row 5 is tested first because it is not numeric either and would otherwise open the date
        // picker.
        if (i == 5) row->setOnTap([self] { if (self) self->showSeasonSheet(); });
        else if (!r.numeric) row->setOnTap([self, i] { if (self) self->showDatePicker(i); });
        m_rows << row;
    }
    m_bottom = makeStepBar(this, m_fromBasic, [self](platform::Button* b) { if (self) self->nextAction(b); });
    // Comes last because the answer is written into m_rows, which must already hold all six rows.
    queryInitInfo();
}

// The header takes the top 52 points and the rows follow with a gap of 10, so row i starts at 52 +
// i * (kStepRowHeight + 10).
void AthsmaHistoryViewController::viewDidLayoutSubviews() {
    const double W = view()->width();
    m_header->setFrame(QRectF(20, 0, W - 40, 52));
    double y = 52;
    for (auto* row : m_rows) {
        platform::View::setFrame(row, QRectF(0, y, W, kStepRowHeight));
        y += kStepRowHeight + 10;
    }
    layoutBar(this, m_bottom);
}

void AthsmaHistoryViewController::queryInitInfo() {
    QPointer<AthsmaHistoryViewController> self(this);
    profile::service::queryAsthmaInitInfo([self](const AsthmaInitInfoModel& info) {
        if (!self) return;
        self->m_info = info;
        self->setupInitInfo();
    }, {});
}

// Needs the rows built by viewDidLoad, since it indexes them directly.
void AthsmaHistoryViewController::setupInitInfo() {
    // Pairs each date row with the member of the model that feeds it, so that one loop can serve
    // all three.
    const std::pair<int, QString AsthmaInitInfoModel::*> dates[] = {
        {0, &AsthmaInitInfoModel::firstInsultusTime}, {1, &AsthmaInitInfoModel::firstDiagnoseTime}, {3, &AsthmaInitInfoModel::lastInsultusTime}};
    // The stored file fills only what the user has not already set while it was on its way.
    for (const auto& [row, member] : dates) {
        const QString v = m_info.*member;
        // A reference, so the assignment at the end of the loop body sets the member itself. The
        // row number picks the same member here as in chooseDate.
        QString& chosen = row == 0 ? m_firstAttack : row == 1 ? m_firstDiagnostics : m_lastAttack;
        if (v.isEmpty() || !chosen.isEmpty()) continue;
        m_rows[row]->setDetail(v, true);
        chosen = v;
    }
    // A count is filled in only when it is above 0 and the field is still empty, so a number typed
    // before the answer arrived is kept.
    if (m_info.lastYearInsultusCount > 0 && m_rows[2]->field()->text().isEmpty())
        m_rows[2]->field()->setText(QString::number(m_info.lastYearInsultusCount));
    if (m_info.hospitalizationCount > 0 && m_rows[4]->field()->text().isEmpty())
        m_rows[4]->field()->setText(QString::number(m_info.hospitalizationCount));
    if (!m_info.moreSymptomSeasons.isEmpty() && m_attackSeasons.isEmpty()) {
        // A stored season is taken over only if the list that came with it contains that name, the
        // same rule chooseSeason applies to a tap.
        for (const KQCodeEntryModel& e : m_info.moreSymptomSeasonList)
            if (e.name == m_info.moreSymptomSeasons) {
                m_rows[5]->setDetail(e.name, true);
                m_attackSeasons = e.name;
                break;
            }
    }
}

void AthsmaHistoryViewController::leaveWizard() {
    platform::NavigationController* nav = navigationController();
    if (!nav) return;
    // A presented stack is closed through its presenter, since its root has nothing below it to
    // pop to. The pop serves a stack that was not presented.
    if (platform::ViewController* presenter = nav->presentingViewController()) presenter->dismissViewControllerAnimated(true);
    else nav->popViewControllerAnimated(true);
}

QDate AthsmaHistoryViewController::earliestDate() {
    // Nothing of a person's asthma happened before the person was born.
    return QDate::fromString(NimbUser::sharedInstance().birthDate(), QStringLiteral("yyyy-MM-dd"));
}

void AthsmaHistoryViewController::showDatePicker(int row) {
    view()->setFocus();
    QPointer<AthsmaHistoryViewController> self(this);
    const QDateTime now = platform::Clock::now();
    const QDate born = earliestDate();
    // With no valid birth date this is an invalid QDateTime, which stands for no lower limit.
    const QDateTime earliest = born.isValid() ? QDateTime(born, QTime(0, 0), platform::Clock::timeZone()) : QDateTime();
    ActionSheetDatePicker::showPickerWithTitle(QStringLiteral("选择时间"), platform::DatePicker::Mode::Date, now, earliest, now,
        [self, row](ActionSheetDatePicker*, const QDateTime& d) {
            // The picked moment is turned into the clock's time zone before its date is taken. For
            // example, 23:00 UTC on 4 March is already 5 March at UTC+8.
            if (self) self->chooseDate(row, d.toTimeZone(platform::Clock::timeZone()).date());
        }, {}, view());
}

// Checks the row and the range itself, so it does not depend on the picker's limits. Both ends are
// allowed: for a birth date of 1990-05-10, 1990-05-09 is ignored and 1990-05-10 is accepted, as is
// today. The row shows the Chinese date format, while the member keeps yyyy-MM-dd, the form that
// is sent.
void AthsmaHistoryViewController::chooseDate(int row, const QDate& date) {
    if (row != 0 && row != 1 && row != 3) return;
    if (!date.isValid() || date > platform::Clock::now().date()) return;
    if (const QDate born = earliestDate(); born.isValid() && date < born) return;
    m_rows[row]->setDetail(date.toString(QStringLiteral("yyyy年MM月dd日")), true);
    (row == 0 ? m_firstAttack : row == 1 ? m_firstDiagnostics : m_lastAttack) = date.toString(QStringLiteral("yyyy-MM-dd"));
}

void AthsmaHistoryViewController::showSeasonSheet() {
    QStringList names;
    for (const KQCodeEntryModel& e : m_info.moreSymptomSeasonList) names << e.name;
    // The names come from the loaded file, so until it has arrived with a season list a tap opens
    // nothing.
    if (names.isEmpty()) return;
    QPointer<AthsmaHistoryViewController> self(this);
    platform::AlertController::showActionSheet(QStringLiteral("症状较多季节"), QStringLiteral("取消"), QString(), names,
        [self, names](int index) {
            // The cancel button comes last.
            if (self && index >= 0 && index < names.size()) self->chooseSeason(names.at(index));
        });
}

// A name that is not in the loaded list changes nothing, neither the row nor the stored choice.
void AthsmaHistoryViewController::chooseSeason(const QString& name) {
    for (const KQCodeEntryModel& e : m_info.moreSymptomSeasonList)
        if (e.name == name) {
            m_rows[5]->setDetail(name, true);
            m_attackSeasons = name;
            return;
        }
}

void AthsmaHistoryViewController::nextAction(platform::Button* sender) {
    // Listed in the order of kHistoryRows, because the loop below uses one index for both the
    // value and its message.
    const QString values[] = {m_firstAttack, m_firstDiagnostics, m_rows[2]->field()->text(), m_lastAttack,
                              m_rows[4]->field()->text(), m_attackSeasons};
    // Stops at the first empty answer from the top, so one message is shown at a time and nothing
    // is sent.
    for (int i = 0; i < 6; ++i)
        if (values[i].isEmpty()) {
            KQUtils::showHudError(QString::fromUtf8(kHistoryRows[i].message));
            return;
        }
    const QJsonObject body{{QStringLiteral("firstInsultusTime"), values[0]}, {QStringLiteral("firstDiagnoseTime"), values[1]},
                           {QStringLiteral("lastYearInsultusCount"), values[2]}, {QStringLiteral("lastInsultusTime"), values[3]},
                           {QStringLiteral("hospitalizationCount"), values[4]}, {QStringLiteral("moreSymptomSeasons"), values[5]},
                           {QStringLiteral("saveType"), 1}};
    QPointer<AthsmaHistoryViewController> self(this);
    // The save callback holds its own copy of body, so the request does not depend on this
    // function's locals. The service's plain success is passed on as an empty QJsonValue, as the
    // last callback takes a value it does not use.
    profile::runStepSave(this, sender, QStringLiteral("提交中..."),
        [body](auto ok, auto fail) {
            profile::service::saveAsthmaInitInfo(body, QStringLiteral("设置哮喘史"), [ok] { ok(QJsonValue()); }, fail);
        },
        m_fromBasic, QStringLiteral("提交失败，请重新提交！"),
        [self](const QJsonValue&) { if (self) route::push(self, new AsthmaSmokeHistoryViewController); });
}
