/*
 * Shows and saves the smoking and quitting history, as the second wizard step or as an editor.
 * viewDidLoad builds the rows and starts a read of the stored file, whose reply fills whichever
 * sections the user has not touched. m_read and the two chosen flags together decide whether
 * nextAction may save. The switches drive both the layout, which hides number rows that don't
 * apply, and the body that is sent. In the wizard a successful save pushes the allergies screen.
 */
#include "profile/AsthmaSmokeHistoryViewController.h"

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
#include "profile/AsthmaAllergiesViewController.h"
#include "profile/AsthmaStepLayout.h"

#include <QDate>

namespace {

using asthmasteps::kStepBackground;
using asthmasteps::kStepRowHeight;
using asthmasteps::layoutBar;
using asthmasteps::makeStepBar;

} // namespace

AsthmaSmokeHistoryViewController::AsthmaSmokeHistoryViewController(QObject* parent) : platform::ViewController(parent) {
    // Laid out below the navigation bar.
    setEdgesForExtendedLayout(RectEdgeNone);
}

// Null before viewDidLoad has run.
platform::Button* AsthmaSmokeHistoryViewController::nextButton() const { return m_bottom ? m_bottom->doneButton() : nullptr; }

void AsthmaSmokeHistoryViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kStepBackground);
    navigationItem()->setTitle(m_fromBasic ? QStringLiteral("吸烟史") : QStringLiteral("吸烟史(2/4)"));
    KQBackBarButton::addBackButton(this);
    QPointer<AsthmaSmokeHistoryViewController> self(this);
    // Returns the row and passes its switch out through sw. The reference captures are valid as it
    // is called only in viewDidLoad, whereas the installed handler takes copies of self and tag.
    // The handler tells the sections apart by tag, 10 meaning smoking.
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
    // Relies on textEdited staying quiet when setText is called: filling in stored numbers must
    // not mark a section as the user's. The init capture is there because C++17 lambdas can't
    // capture a structured binding directly.
    for (auto [row, smoking] : {std::pair{m_smokeYear, true}, std::pair{m_smokePerDay, true}, std::pair{m_quitYear, false}})
        connect(row->field(), &QLineEdit::textEdited, this, [this, smoking = smoking] { markChosen(smoking); });
    m_bottom = makeStepBar(this, m_fromBasic, [self](platform::Button* b) { if (self) self->nextAction(b); });
    // Both modes start from the stored history, so a save never replaces it with empty switches.
    queryInitInfo();
}

void AsthmaSmokeHistoryViewController::viewDidLayoutSubviews() {
    const double W = view()->width();
    double y = 6;
    // Gives a visible row its frame and advances y by 41, while a hidden row leaves y alone. With
    // both switches on the rows sit at y 6, 47, 88, 135 and 176; with both off the headers sit at
    // 6 and 53.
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
    for (auto* sw : {m_smokeSwitch, m_quitSwitch}) sw->setFrame(QRectF(W - 15 - 51, (kStepRowHeight - 31) / 2, 51, 31));
    layoutBar(this, m_bottom);
}

// The rows' visibility is settled in viewDidLayoutSubviews, so a changed switch needs a layout
// pass right away.
void AsthmaSmokeHistoryViewController::switchAction(platform::Switch*) {
    setNeedsLayout();
    layoutIfNeeded();
}

// One-way: the flags are never cleared, so a later reply can't overwrite a section the user has
// touched.
void AsthmaSmokeHistoryViewController::markChosen(bool smoking) {
    (smoking ? m_smokeChosen : m_quitChosen) = true;
}

// Moves m_read to Reading, then to Loaded or Failed. A retry starts from Failed again, while
// Loaded is final.
void AsthmaSmokeHistoryViewController::queryInitInfo() {
    if (m_read == Read::Loaded) return;
    m_read = Read::Reading;
    QPointer<AsthmaSmokeHistoryViewController> self(this);
    // Records the failure before offering the retry, so that nextAction no longer reports the read
    // as still running.
    auto failed = [self] {
        if (!self) return;
        self->m_read = Read::Failed;
        profile::showReadFailure(QStringLiteral("吸烟史"), [self] { if (self) self->queryInitInfo(); });
    };
    // A reply without the file is no better than none (it fails): the switches would say "no smoking".
    profile::service::queryAsthmaInitInfo([self](const AsthmaInitInfoModel& info) {
        if (!self) return;
        self->m_read = Read::Loaded;
        self->setupInitInfo(info);
    }, [failed](const QJsonValue&) { failed(); });
}

// Treats each section on its own, so an answer given to one during the read does not block the
// stored value of the other. Sections that are off have their fields blanked.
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
    // Brings the visible rows into line with the switches just set.
    switchAction(nullptr);
}

// Saving without a finished read is allowed only when the user has set both sections. Otherwise a
// running read gives a message and a failed one offers a retry, and nothing is sent.
void AsthmaSmokeHistoryViewController::nextAction(platform::Button* sender) {
    // Both flags go out with every save: each must be the stored one or the user's own.
    if (m_read != Read::Loaded && !(m_smokeChosen && m_quitChosen)) {
        if (m_read == Read::Reading) return KQUtils::showHudError(profile::kStillReading);
        QPointer<AsthmaSmokeHistoryViewController> self(this);
        profile::showReadFailure(QStringLiteral("吸烟史"), [self] { if (self) self->queryInitInfo(); });
        return;
    }
    QJsonObject body{{QStringLiteral("saveType"), 2}};
    // Both numbers are checked before they enter the body, and a missing one ends the save. When
    // the switch is off only the false flag goes out, whatever text the hidden fields still hold.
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
        [body](auto ok, auto fail) {
            // This save reports success without a value, but ok expects a QJsonValue, so an empty
            // one is passed. The next step ignores it.
            profile::service::saveAsthmaInitInfo(body, QStringLiteral("设置吸烟史"), [ok] { ok(QJsonValue()); }, fail);
        },
        m_fromBasic, QStringLiteral("提交失败，请重新提交！"),
        [self](const QJsonValue&) { if (self) route::push(self, new AsthmaAllergiesViewController); });
}
