/*
 * Three screens collect a user's asthma file step by step: history, then smoking, then allergies
 * and triggers. Each builds its controls in viewDidLoad, asks the profile service for data, places
 * everything by hand in viewDidLayoutSubviews and, on a tap of the bottom button, checks its state
 * and hands a JSON body to a save. m_fromBasic picks the titles and button text in viewDidLoad, so
 * it has to be set before the view loads. In the wizard a successful save pushes the next screen,
 * the last one leading to the asthma-type questionnaire. Replies can outlive a screen, so
 * callbacks that touch it hold a QPointer.
 */
#include "profile/AsthmaFileSteps.h"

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
#include "profile/AsthmaTypeScreens.h"
#include "profile/ProfileSupport.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/lists/CommonEditViewController.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/ThemeFont.h"
#include "ui/route/Routes.h"

#include <QDate>

namespace {
const QColor kStepBackground(232, 236, 236);
constexpr double kStepRowHeight = 40;

// One row of the history form: its title, the placeholder shown while it is empty, the error shown
// when it is still empty on save, and whether it takes a typed number instead of opening a picker
// or sheet.
struct HistoryRow { const char* title; const char* empty; const char* message; bool numeric; };
// The order is a contract, as setupInitInfo, chooseDate and nextAction use the row index as a bare
// number. Rows 0, 1 and 3 are dates, 2 and 4 counts, 5 the season. Inserting or moving a row means
// changing those places and the loops that run to 6.
const HistoryRow kHistoryRows[] = {
    {"初次发作", "请输入时间", "请输入初次发作时间！", false},
    {"首次诊断时间", "请输入时间", "请输入初次诊断时间！", false},
    {"近一年发作次数", "请输入次数/年", "请输入近一年发作次数！", true},
    {"最后一次发作时间", "请输入时间", "请输入最后一次发作时间！", false},
    {"住院治疗次数", "请输入住院次数", "请输入住院治疗次数！", true},
    {"症状较多的季节", "请选择季节", "请输症状较多的季节！", false},
};

// Builds the bottom bar as a child of the screen's view, which therefore owns it, and wires its
// done button to action. The bar gets its frame later, from layoutBar.
HealthBottomButtonView* makeStepBar(platform::ViewController* screen, bool fromBasic, std::function<void(platform::Button*)> action) {
    HealthBottomButtonView* bar = nullptr;
    bar = new HealthBottomButtonView(fromBasic ? QStringLiteral("保存") : QStringLiteral("下一步"), {}, screen->view());
    bar->setObjectName(QStringLiteral("stepBar"));
    QPointer<HealthBottomButtonView> guard(bar);
    bar->doneButton()->addTarget(platform::ControlEvent::TouchUpInside, [action](platform::Button* b) { action(b); });
    // Qt keeps a child widget hidden when it is added to a parent that is already visible, so the
    // bar is shown explicitly.
    bar->show();
    return bar;
}

// Pins the bar to the bottom edge at full width: in a view 600 high, a bar of 60 would start at y
// 540. The null check covers a layout pass that runs before viewDidLoad has made the bar.
void layoutBar(platform::ViewController* screen, HealthBottomButtonView* bar) {
    if (!bar) return;
    const double W = screen->view()->width(), H = screen->view()->height(), bh = HealthBottomButtonView::viewHeight();
    platform::View::setFrame(bar, QRectF(0, H - bh, W, bh));
}
} // namespace

// ---- asthma history ----

AthsmaHistoryViewController::AthsmaHistoryViewController(QObject* parent) : platform::ViewController(parent) {
    // Laid out below the navigation bar.
    setEdgesForExtendedLayout(RectEdgeNone);
}

// Null until viewDidLoad has built the bar.
platform::Button* AthsmaHistoryViewController::nextButton() const { return m_bottom ? m_bottom->doneButton() : nullptr; }

void AthsmaHistoryViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kStepBackground);
    navigationItem()->setTitle(m_fromBasic ? QStringLiteral("哮喘史") : QStringLiteral("哮喘史(1/4)"));
    if (m_fromBasic) {
        profile::addBackButton(this);
    } else {
        // The wizard's first step is the root of a stack presented over the tabs: its back button
        // leaves the set-up (whatever was saved so far stays saved).
        navigationItem()->setHidesBackButton(true);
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
        // Row 5 has to be tested first: it is not numeric either, so the next branch would give it
        // the date picker.
        if (i == 5) row->setOnTap([self] { if (self) self->showSeasonSheet(); });
        else if (!r.numeric) row->setOnTap([self, i] { if (self) self->showDatePicker(i); });
        m_rows << row;
    }
    m_bottom = makeStepBar(this, m_fromBasic, [self](platform::Button* b) { if (self) self->nextAction(b); });
    // Comes last because setupInitInfo writes into m_rows by index and needs all six rows in
    // place.
    queryInitInfo();
}

void AthsmaHistoryViewController::viewDidLayoutSubviews() {
    const double W = view()->width();
    m_header->setFrame(QRectF(20, 0, W - 40, 52));
    double y = 52;
    // Rows follow the header at a pitch of 50, 40 for the row and 10 for the gap: the first starts
    // at y 52, the second at 102 and the sixth at 302.
    for (auto* row : m_rows) {
        platform::View::setFrame(row, QRectF(0, y, W, kStepRowHeight));
        y += kStepRowHeight + 10;
    }
    layoutBar(this, m_bottom);
}

// A failed read, or a reply that is not an object, silently leaves the form as it is. nextAction
// still insists on all six answers, so a missing file can't lead to blank values being saved.
void AthsmaHistoryViewController::queryInitInfo() {
    QPointer<AthsmaHistoryViewController> self(this);
    profile::service::queryAsthmaInitInfo([self](const QJsonValue& data) {
        if (!self || !data.isObject()) return;
        self->m_info = model::fromJson<AsthmaInitInfoModel>(data.toObject());
        self->setupInitInfo();
    }, {});
}

// Copies m_info into the form. Dates and the season are kept in member strings that the rows
// merely display, while the two counts live in their text fields alone, so the two kinds are
// filled differently.
void AthsmaHistoryViewController::setupInitInfo() {
    // Pairs each date row with the model field that feeds it. Row 2 is left out because it holds a
    // count.
    const std::pair<int, QString AsthmaInitInfoModel::*> dates[] = {
        {0, &AsthmaInitInfoModel::firstInsultusTime}, {1, &AsthmaInitInfoModel::firstDiagnoseTime}, {3, &AsthmaInitInfoModel::lastInsultusTime}};
    // The stored file fills only what the user has not already set while it was on its way.
    for (const auto& [row, member] : dates) {
        const QString v = m_info.*member;
        // A reference, so that the assignment at the end of the loop body stores into the member
        // behind this row.
        QString& chosen = row == 0 ? m_firstAttack : row == 1 ? m_firstDiagnostics : m_lastAttack;
        if (v.isEmpty() || !chosen.isEmpty()) continue;
        m_rows[row]->setDetail(v, true);
        chosen = v;
    }
    // A stored count of 0 is treated as not given: the field stays empty and nextAction then asks
    // for a number, which may be a typed 0.
    if (m_info.lastYearInsultusCount > 0 && m_rows[2]->field()->text().isEmpty())
        m_rows[2]->field()->setText(QString::number(m_info.lastYearInsultusCount));
    if (m_info.hospitalizationCount > 0 && m_rows[4]->field()->text().isEmpty())
        m_rows[4]->field()->setText(QString::number(m_info.hospitalizationCount));
    // The stored season is taken over only if it is among the names offered by the same reply.
    // Otherwise the row stays empty and the user has to choose.
    if (!m_info.moreSymptomSeasons.isEmpty() && m_attackSeasons.isEmpty()) {
        for (const KQCodeEntryModel& e : m_info.moreSymptomSeasonList)
            if (e.name == m_info.moreSymptomSeasons) {
                m_rows[5]->setDetail(e.name, true);
                m_attackSeasons = e.name;
                break;
            }
    }
}

// A stack presented by another screen is dismissed as a whole; otherwise just this screen is
// popped. Without a navigation controller nothing happens.
void AthsmaHistoryViewController::leaveWizard() {
    platform::NavigationController* nav = navigationController();
    if (!nav) return;
    if (platform::ViewController* presenter = nav->presentingViewController()) presenter->dismissViewControllerAnimated(true);
    else nav->popViewControllerAnimated(true);
}

// An empty or malformed birth date gives an invalid QDate. Both callers test isValid first, so an
// unknown birth date means no lower limit.
QDate AthsmaHistoryViewController::earliestDate() {
    // Nothing of a person's asthma happened before the person was born.
    return QDate::fromString(NimbUser::sharedInstance().birthDate(), QStringLiteral("yyyy-MM-dd"));
}

// Opens the picker at the current time, bounded by the start of the birth date and by now.
// chooseDate checks these bounds again, as it is public and can be called without the picker.
void AthsmaHistoryViewController::showDatePicker(int row) {
    // Takes the focus away from a number field that is being edited before the picker comes up.
    view()->setFocus();
    QPointer<AthsmaHistoryViewController> self(this);
    const QDateTime now = platform::Clock::now();
    const QDate born = earliestDate();
    const QDateTime earliest = born.isValid() ? QDateTime(born, QTime(0, 0), platform::Clock::timeZone()) : QDateTime();
    ActionSheetDatePicker::showPickerWithTitle(QStringLiteral("选择时间"), platform::DatePicker::Mode::Date, now, earliest, now,
        [self, row](ActionSheetDatePicker*, const QDateTime& d) {
            // The day is read in the clock's own time zone, since the same instant can fall on two
            // dates: 16:30 UTC on 4 March is already 5 March at UTC+8.
            if (self) self->chooseDate(row, d.toTimeZone(platform::Clock::timeZone()).date());
        }, {}, view());
}

// Ignores a row that holds no date, an invalid date, a future one and one before birth, keeping
// the earlier answer in each case. Today and the birth date itself are accepted.
void AthsmaHistoryViewController::chooseDate(int row, const QDate& date) {
    if (row != 0 && row != 1 && row != 3) return;
    if (!date.isValid() || date > platform::Clock::now().date()) return;
    if (const QDate born = earliestDate(); born.isValid() && date < born) return;
    // The row gets a form for reading and the member the form sent to the service: 5 March 2024 is
    // displayed as 2024年03月05日 and kept as 2024-03-05.
    m_rows[row]->setDetail(date.toString(QStringLiteral("yyyy年MM月dd日")), true);
    (row == 0 ? m_firstAttack : row == 1 ? m_firstDiagnostics : m_lastAttack) = date.toString(QStringLiteral("yyyy-MM-dd"));
}

void AthsmaHistoryViewController::showSeasonSheet() {
    QStringList names;
    for (const KQCodeEntryModel& e : m_info.moreSymptomSeasonList) names << e.name;
    // The choices arrive with the reply to queryInitInfo; until then a tap on the row does
    // nothing.
    if (names.isEmpty()) return;
    QPointer<AthsmaHistoryViewController> self(this);
    platform::AlertController::showActionSheet(QStringLiteral("症状较多季节"), QStringLiteral("取消"), QString(), names,
        [self, names](int index) {
            // The cancel button comes last.
            if (self && index >= 0 && index < names.size()) self->chooseSeason(names.at(index));
        });
}

// Accepts only a name in the current season list and otherwise keeps the earlier choice. Working
// by name rather than index means a list replaced while the sheet was open can't shift the
// selection.
void AthsmaHistoryViewController::chooseSeason(const QString& name) {
    for (const KQCodeEntryModel& e : m_info.moreSymptomSeasonList)
        if (e.name == name) {
            m_rows[5]->setDetail(name, true);
            m_attackSeasons = name;
            return;
        }
}

void AthsmaHistoryViewController::nextAction(platform::Button* sender) {
    // Same order as kHistoryRows, so one index finds both the value and its error text. Dates are
    // taken from the members because their rows hold display text.
    const QString values[] = {m_firstAttack, m_firstDiagnostics, m_rows[2]->field()->text(), m_lastAttack,
                              m_rows[4]->field()->text(), m_attackSeasons};
    // Stops at the first gap, so the user sees one message at a time, from the top row down.
    for (int i = 0; i < 6; ++i)
        if (values[i].isEmpty()) {
            KQUtils::showHudError(QString::fromUtf8(kHistoryRows[i].message));
            return;
        }
    // The counts go out as the strings the user typed. saveType is 1 for this step; the smoking
    // step sends 2.
    const QJsonObject body{{QStringLiteral("firstInsultusTime"), values[0]}, {QStringLiteral("firstDiagnoseTime"), values[1]},
                           {QStringLiteral("lastYearInsultusCount"), values[2]}, {QStringLiteral("lastInsultusTime"), values[3]},
                           {QStringLiteral("hospitalizationCount"), values[4]}, {QStringLiteral("moreSymptomSeasons"), values[5]},
                           {QStringLiteral("saveType"), 1}};
    QPointer<AthsmaHistoryViewController> self(this);
    // The body is captured by copy, so the save does not depend on this function's locals. The
    // last lambda moves on to the smoking step.
    profile::runStepSave(this, sender, QStringLiteral("提交中..."),
        [body](auto ok, auto fail) { profile::service::saveAsthmaInitInfo(body, QStringLiteral("设置哮喘史"), ok, fail); },
        m_fromBasic, QStringLiteral("提交失败，请重新提交！"),
        [self](const QJsonValue&) { if (self) route::push(self, new AsthmaSmokeHistoryViewController); });
}

// ---- smoking history ----

AsthmaSmokeHistoryViewController::AsthmaSmokeHistoryViewController(QObject* parent) : platform::ViewController(parent) {
    // Laid out below the navigation bar.
    setEdgesForExtendedLayout(RectEdgeNone);
}

platform::Button* AsthmaSmokeHistoryViewController::nextButton() const { return m_bottom ? m_bottom->doneButton() : nullptr; }

void AsthmaSmokeHistoryViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kStepBackground);
    navigationItem()->setTitle(m_fromBasic ? QStringLiteral("吸烟史") : QStringLiteral("吸烟史(2/4)"));
    profile::addBackButton(this);
    QPointer<AsthmaSmokeHistoryViewController> self(this);
    // Makes a titled row and hands its switch back through sw. This lambda may capture by
    // reference because it is called only within viewDidLoad; the handler it installs lives on and
    // so takes self and tag by value. Tag 10 is the smoking switch, 13 the quitting one.
    auto makeSwitchRow = [&](const QString& title, int tag, platform::Switch*& sw) {
        auto* row = new profile::ProfileRow(title, view());
        sw = new platform::Switch(row);
        sw->setObjectName(QStringLiteral("switch%1").arg(tag));
        sw->setProperty("tag", tag);
        sw->addTarget(platform::ControlEvent::ValueChanged, [self, tag](platform::Switch* s) {
            if (!self) return;
            self->markChosen(tag == 10);
            self->switchAction(s);
        });
        return row;
    };
    m_smokeHeader = makeSwitchRow(QStringLiteral("吸烟史"), 10, m_smokeSwitch);
    m_smokeYear = new profile::ProfileRow(QStringLiteral("吸烟年数"), view());
    m_smokeYear->addNumberField(QStringLiteral("请输入年数"));
    m_smokePerDay = new profile::ProfileRow(QStringLiteral("每日吸烟支数"), view());
    m_smokePerDay->addNumberField(QStringLiteral("请输入支数"));
    m_quitHeader = makeSwitchRow(QStringLiteral("戒烟史"), 13, m_quitSwitch);
    m_quitYear = new profile::ProfileRow(QStringLiteral("戒烟年数"), view());
    m_quitYear->addNumberField(QStringLiteral("请输入年数"));
    // textEdited fires for typing but not for setText, so filling in the stored numbers does not
    // count as the user's answer. textChanged would mark both sections as chosen by the load
    // itself.
    for (auto [row, smoking] : {std::pair{m_smokeYear, true}, std::pair{m_smokePerDay, true}, std::pair{m_quitYear, false}})
        connect(row->field(), &QLineEdit::textEdited, this, [this, smoking = smoking] { markChosen(smoking); });
    m_bottom = makeStepBar(this, m_fromBasic, [self](platform::Button* b) { if (self) self->nextAction(b); });
    // Both modes start from the stored history, so a save never replaces it with empty switches.
    queryInitInfo();
}

void AsthmaSmokeHistoryViewController::viewDidLayoutSubviews() {
    const double W = view()->width();
    double y = 6;
    // Hides a row, or places it at y and moves y on by 41. Hidden rows take no space, so the ones
    // below close up: the quitting header sits at y 135 with the smoking switch on and at 53 with
    // it off.
    auto place = [&](QWidget* row, bool shown) {
        row->setVisible(shown);
        if (!shown) return;
        platform::View::setFrame(row, QRectF(0, y, W, kStepRowHeight));
        y += kStepRowHeight + 1;
    };
    place(m_smokeHeader, true);
    place(m_smokeYear, m_smokeSwitch->isOn());
    place(m_smokePerDay, m_smokeSwitch->isOn());
    y += 6;
    place(m_quitHeader, true);
    place(m_quitYear, m_quitSwitch->isOn());
    // Right-aligned with a margin of 15 and centred in the row: at a width of 375 the switch
    // starts at x 309 and y 4.5.
    for (auto* sw : {m_smokeSwitch, m_quitSwitch}) sw->setFrame(QRectF(W - 15 - 51, (kStepRowHeight - 31) / 2, 51, 31));
    layoutBar(this, m_bottom);
}

// Lays out at once, because viewDidLayoutSubviews is where the switches decide which number rows
// are visible. The argument is ignored, which lets setupInitInfo pass null.
void AsthmaSmokeHistoryViewController::switchAction(platform::Switch*) {
    setNeedsLayout();
    layoutIfNeeded();
}

// Nothing resets these flags: a section once touched stays the user's, even if the switch is
// flipped back.
void AsthmaSmokeHistoryViewController::markChosen(bool smoking) {
    (smoking ? m_smokeChosen : m_quitChosen) = true;
}

// Serves both the first read and each retry. Once the history is loaded it returns at once, so a
// leftover retry can't start another read.
void AsthmaSmokeHistoryViewController::queryInitInfo() {
    if (m_read == Read::Loaded) return;
    m_read = Read::Reading;
    QPointer<AsthmaSmokeHistoryViewController> self(this);
    // Shared by the error callback and by a reply that holds no object. The handler given to
    // showReadFailure starts the read again.
    auto failed = [self] {
        if (!self) return;
        self->m_read = Read::Failed;
        profile::showReadFailure(QStringLiteral("吸烟史"), [self] { if (self) self->queryInitInfo(); });
    };
    profile::service::queryAsthmaInitInfo([self, failed](const QJsonValue& data) {
        if (!self) return;
        // A reply without the file is no better than none: the switches would say "no smoking".
        if (!data.isObject()) return failed();
        self->m_read = Read::Loaded;
        self->setupInitInfo(model::fromJson<AsthmaInitInfoModel>(data.toObject()));
    }, [failed](const QJsonValue&) { failed(); });
}

// The two sections are filled independently: a user who flipped the smoking switch during the read
// still gets the stored quitting answer. A section that is off gets blank fields rather than
// zeros.
void AsthmaSmokeHistoryViewController::setupInitInfo(const AsthmaInitInfoModel& info) {
    // A section the user has already set keeps the user's answer.
    if (!m_smokeChosen) {
        m_smokeSwitch->setOn(info.hasSmokingHistory);
        m_smokeYear->field()->setText(info.hasSmokingHistory ? QString::number(info.smokingYears) : QString());
        m_smokePerDay->field()->setText(info.hasSmokingHistory ? QString::number(info.cigarettesCountPerDay) : QString());
    }
    if (!m_quitChosen) {
        m_quitSwitch->setOn(info.hasQuitSmokingHistory);
        m_quitYear->field()->setText(info.hasQuitSmokingHistory ? QString::number(info.quitSmokingYears) : QString());
    }
    // The switches may have changed above, so the number rows have to be shown or hidden to match.
    switchAction(nullptr);
}

// Needs a finished read or both sections set by the user. If only smoking was set and the read
// failed, nothing is sent and another read is offered; while the read is running, a message asks
// for patience instead.
void AsthmaSmokeHistoryViewController::nextAction(platform::Button* sender) {
    // Both flags go out with every save: each must be the stored one or the user's own.
    if (m_read != Read::Loaded && !(m_smokeChosen && m_quitChosen)) {
        if (m_read == Read::Reading) return KQUtils::showHudError(profile::kStillReading);
        QPointer<AsthmaSmokeHistoryViewController> self(this);
        profile::showReadFailure(QStringLiteral("吸烟史"), [self] { if (self) self->queryInitInfo(); });
        return;
    }
    QJsonObject body{{QStringLiteral("saveType"), 2}};
    // Numbers are required and sent only when the switch is on. Turning it off just hides the
    // fields, so text left in them must be kept out of the body here.
    if (m_smokeSwitch->isOn()) {
        if (m_smokeYear->field()->text().isEmpty()) return KQUtils::showHudError(QStringLiteral("请填写吸烟天数！"));
        if (m_smokePerDay->field()->text().isEmpty()) return KQUtils::showHudError(QStringLiteral("请填写每日吸烟数！"));
        body.insert(QStringLiteral("hasSmokingHistory"), true);
        body.insert(QStringLiteral("smokingYears"), m_smokeYear->field()->text());
        body.insert(QStringLiteral("cigarettesCountPerDay"), m_smokePerDay->field()->text());
    } else {
        body.insert(QStringLiteral("hasSmokingHistory"), false);
    }
    if (m_quitSwitch->isOn()) {
        if (m_quitYear->field()->text().isEmpty()) return KQUtils::showHudError(QStringLiteral("请填写戒烟年数！"));
        body.insert(QStringLiteral("hasQuitSmokingHistory"), true);
        body.insert(QStringLiteral("quitSmokingYears"), m_quitYear->field()->text());
    } else {
        body.insert(QStringLiteral("hasQuitSmokingHistory"), false);
    }
    QPointer<AsthmaSmokeHistoryViewController> self(this);
    profile::runStepSave(this, sender, QStringLiteral("提交中..."),
        [body](auto ok, auto fail) { profile::service::saveAsthmaInitInfo(body, QStringLiteral("设置吸烟史"), ok, fail); },
        m_fromBasic, QStringLiteral("提交失败，请重新提交！"),
        [self](const QJsonValue&) { if (self) route::push(self, new AsthmaAllergiesViewController); });
}

// ---- allergies and triggers ----

AsthmaAllergiesViewController::AsthmaAllergiesViewController(QObject* parent) : platform::ViewController(parent) {}

platform::Button* AsthmaAllergiesViewController::nextButton() const { return m_bottom ? m_bottom->doneButton() : nullptr; }

// The chips are held as QPointer, which turns null when a chip is deleted; such entries are
// skipped.
QList<HealthFactorView*> AsthmaAllergiesViewController::factorViewList() const {
    QList<HealthFactorView*> out;
    for (const auto& c : m_chips) if (c) out << c.data();
    return out;
}

// Grid of four columns with chips 70 wide and margins of 15; 310 is both margins plus four chips,
// and the rest is split into three gaps. At W 375 a gap is about 21.7, so index 3 starts at x 290
// and ends at 360, and index 5 lands in column 1 of the second row at y 129.
QPointF AsthmaAllergiesViewController::chipOrigin(int i, double W) {
    return QPointF(15 + (i % 4) * ((W - 310) / 3 + 70), 35 + (i / 4) * 94);
}

void AsthmaAllergiesViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kStepBackground);
    navigationItem()->setTitle(m_fromBasic ? QStringLiteral("过敏史") : QStringLiteral("过敏史(3/4)"));
    profile::addBackButton(this);
    m_scroll = new platform::ScrollView(view());
    m_scroll->setObjectName(QStringLiteral("factorScroll"));
    QPointer<AsthmaAllergiesViewController> self(this);
    m_bottom = makeStepBar(this, m_fromBasic, [self](platform::Button* b) { if (self) self->nextAction(b); });
    queryAllergiesList();
}

void AsthmaAllergiesViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    platform::View::setFrame(m_scroll, QRectF(0, 0, W, H - HealthBottomButtonView::viewHeight()));
    // Runs after the scroll view has its frame, since the content size is taken from its width.
    refreshFactorView();
    layoutBar(this, m_bottom);
}

void AsthmaAllergiesViewController::queryAllergiesList() {
    QPointer<AsthmaAllergiesViewController> self(this);
    profile::service::queryAsthmaTriggerOptions(
        [self](const QJsonValue& data) {
            // Comes before the check on self, so the HUD is dismissed even when the screen is
            // gone.
            platform::ProgressHUD::dismiss();
            if (!self) return;
            self->m_list = model::fromJsonArray<AsthmaTriggerModel>(data);
            // nextAction refuses to save until this is set.
            self->m_loaded = true;
            self->setupScrollView();
        },
        [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("查询哮喘诱发因素失败")); });
}

// The list index ties the chip to its entry, while the colour index is passed separately because a
// typed trigger takes its colour from m_addColorCounter.
HealthFactorView* AsthmaAllergiesViewController::createFactorView(int modelIndex, int colorIndex) {
    const AsthmaTriggerModel& m = m_list.at(modelIndex);
    auto* chip = new HealthFactorView(m_scroll->contentView());
    chip->setObjectName(QStringLiteral("chip:") + m.name);
    chip->setTitle(m.name);
    // Colours repeat after seven: colour index 9 uses entry 2.
    chip->setRoundViewColor(HealthFactorView::healthFactorColorList().value(colorIndex % 7));
    chip->setCanDisSelect(true);
    chip->setIsSelected(m.select);
    chip->setViewType(m.createType == 2 ? 1 : 0);
    QPointer<AsthmaAllergiesViewController> self(this);
    // Captures an index, not a reference, because appending to m_list can move its elements. The
    // index stays right as entries are only appended, or the whole list is replaced and the chips
    // rebuilt.
    chip->setSelectBlock([self, modelIndex](HealthFactorView* v) {
        if (!self || modelIndex >= self->m_list.size()) return;
        self->m_list[modelIndex].select = v->isSelected();
        if (self->m_list.at(modelIndex).createType != 2) return;
        // Each tap on the adding chip moves to the next colour, which addUserTrigger then uses.
        ++self->m_addColorCounter;
        auto* editor = new CommonEditViewController;
        editor->setTitleString(QStringLiteral("添加诱发因素"));
        editor->setCompletionBlock([self](const QString& text) { if (self) self->addUserTrigger(text); });
        route::push(self, editor);
    });
    chip->show();
    return chip;
}

// Rebuilds the chips for a freshly loaded m_list. From here on createType tells entries apart: 0
// is an option from the service, 1 one the user typed, 2 the entry that opens the editor.
void AsthmaAllergiesViewController::setupScrollView() {
    // deleteLater waits for the event loop, so clearing m_chips keeps the old chips out of the
    // layout until they are gone.
    for (const auto& c : m_chips) if (c) c->deleteLater();
    m_chips.clear();
    for (AsthmaTriggerModel& m : m_list) m.createType = 0;
    for (int i = 0; i < m_list.size(); ++i) m_chips << createFactorView(i, i);
    AsthmaTriggerModel add;
    add.name = QStringLiteral("其他");
    add.createType = 2;
    // The adding entry joins m_list too, so that its chip has a valid index: with five options it
    // is entry 5.
    m_list << add;
    m_addColorCounter = int(m_list.size() - 1);
    m_chips << createFactorView(int(m_list.size() - 1), m_addColorCounter);
    refreshFactorView();
}

void AsthmaAllergiesViewController::addUserTrigger(const QString& name) {
    AsthmaTriggerModel m;
    m.name = name;
    m.select = true;
    m.createType = 1;
    m_list << m;
    HealthFactorView* chip = createFactorView(int(m_list.size() - 1), m_addColorCounter);
    chip->setIsSelected(true);
    // List order and chip order part here. The new entry goes to the end of m_list, but its chip
    // goes just before the adding chip, which stays last on screen. With five options, the first
    // typed trigger is entry 6 and chip 5.
    m_chips.insert(qMax<qsizetype>(0, m_chips.size() - 1), chip);
    refreshFactorView();
}

void AsthmaAllergiesViewController::refreshFactorView() {
    if (!m_scroll) return;
    // Before the view has a width, 375 stands in so the columns don't collapse.
    const double W = view()->width() > 0 ? view()->width() : 375;
    double bottom = 0;
    int i = 0;
    for (const auto& c : m_chips) {
        if (!c) continue;
        // The position advances only for live chips, so a deleted one leaves no gap in the grid.
        const QPointF o = chipOrigin(i++, W);
        platform::View::setFrame(c, QRectF(o, QSizeF(70, 94)));
        bottom = o.y() + 94;
    }
    // Leaves 100 of space under the last row: nine chips end at y 317, giving a content height of
    // 417.
    m_scroll->setContentSize(QSizeF(m_scroll->width(), bottom + 100));
}

void AsthmaAllergiesViewController::nextAction(platform::Button* sender) {
    // Without the options the list would go out empty and clear the user's triggers on the server.
    if (!m_loaded) {
        KQUtils::showHudError(QStringLiteral("查询哮喘诱发因素失败"));
        // Tries the load again, so that a later tap can save.
        queryAllergiesList();
        return;
    }
    const QJsonObject body = profile::allergySaveBody(m_list);
    QPointer<AsthmaAllergiesViewController> self(this);
    profile::runStepSave(this, sender, QStringLiteral("添加中..."),
        [body](auto ok, auto fail) { profile::service::saveAsthmaTriggers(body, ok, fail); },
        m_fromBasic, QStringLiteral("添加过敏史失败"),
        [self](const QJsonValue&) { if (self) route::push(self, new AsthmaSeizureTypeViewController); });
}
