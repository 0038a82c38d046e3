/*
 * Shows sex, birthday and height as three one-row sections under the predicted value, and lets the
 * user change the height. Tapping the height row opens a picker, whose choice goes through
 * applyChosenHeight to submitModifyWithUserInfo. The label changes first, the session only when
 * the server accepts, and a refusal puts the session's height back on the label. The confirm
 * button therefore has nothing left to send.
 */
#include "pef/PEFPersonalInfoViewController.h"

#include "core/model/Model.h"
#include "core/model/SaveResultRecords.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQDateHelper.h"
#include "ui/lists/FormScaffold.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "pef/PefService.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

namespace {
const QColor kText(74, 74, 74);
constexpr int kFirstHeight = 10, kEndHeight = 250;   // rows 10cm ... 249cm
} // namespace

PEFPersonalInfoViewController::PEFPersonalInfoViewController(QObject* parent) : platform::ViewController(parent) {}

QStringList PEFPersonalInfoViewController::heightRows() {
    QStringList rows;
    // The end value is exclusive, so there are 240 rows and the last is 249cm.
    for (int h = kFirstHeight; h < kEndHeight; ++h) rows << platform::cformat("%dcm", qint64(h));
    return rows;
}

int PEFPersonalInfoViewController::initialHeightRow(qint64 height) {
    // A height outside the rows (also none recorded) opens on 170cm.
    if (height >= kFirstHeight && height < kEndHeight) return int(height - kFirstHeight);
    // Row 160 stands for 10 + 160 = 170cm.
    return 160;
}

QString PEFPersonalInfoViewController::rewardMessage(qint64 coin, qint64 exp) {
    QString text = QStringLiteral("恭喜获得");
    if (coin > 0) text = platform::cformat("%@%ld金币", text, coin);
    // With 5 coins and 10 points the text is "恭喜获得5金币和10经验值"; with points alone the "和" is left
    // out. When neither is positive, only the opening words remain.
    if (exp > 0) text = platform::cformat(coin > 0 ? "%@和%ld经验值" : "%@%ld经验值", text, exp);
    return text;
}

void PEFPersonalInfoViewController::viewDidLoad() {
    const double W = kqtheme::screenWidth();
    formscaffold::setUpPage(this, QStringLiteral("个人资料"));
    QPointer<PEFPersonalInfoViewController> self(this);

    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("personalInfoTable"));
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    KQUtils::processTableView(m_table);

    auto* header = new QWidget;
    platform::View::setFrame(header, QRectF(0, 0, W, 96));
    m_headerLabel = new platform::Label(header);
    m_headerLabel->setObjectName(QStringLiteral("predictionLabel"));
    m_headerLabel->setNumberOfLines(0);
    m_headerLabel->setFont(ThemeFont::fontWithSize(14));
    m_headerLabel->setTextColor(kText);
    // The predicted value is read once, here, so setPredictionPef has to be called before the view
    // loads.
    m_headerLabel->setText(platform::cformat(
        "根据你填写的个人资料，系统得出您的PEF预测值为%ldL/min，若您修改个人资料中的身高值，PEF预测值也会相应的变化。",
        m_predictionPef));
    m_headerLabel->setFrame(QRectF(24, 15, W - 48, 96 - 30));
    m_table->setTableHeaderView(header);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();

    // The guarded pointer turns a tap into a no-op if the screen is already gone.
    m_bottom = new HealthBottomButtonView(QStringLiteral("确认"), [self] { if (self) self->doneAction(); }, view());
    m_bottom->setObjectName(QStringLiteral("confirmBar"));
    m_bottom->show();
}

void PEFPersonalInfoViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    const double bh = HealthBottomButtonView::viewHeight();
    m_table->setFrame(QRectF(0, 0, W, H - bh));
    platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

platform::TableViewCell* PEFPersonalInfoViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    // Fonts and colours are set only when a cell is created. A reused cell keeps them, but it may
    // come from another section, so the switch below sets both texts every time.
    auto* cell = table.dequeueReusableCell(kCellId);
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCellStyle::Value1, kCellId);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        for (platform::Label* l : {cell->textLabel(), cell->detailTextLabel()}) {
            l->setFont(ThemeFont::fontWithSize(16));
            l->setTextColor(kText);
        }
    }
    const NimbUser& u = NimbUser::sharedInstance();
    switch (ip.section) {
    case 0:
        cell->textLabel()->setText(QStringLiteral("性别（不可修改）"));
        cell->detailTextLabel()->setText(u.gender());
        break;
    case 1: {
        cell->textLabel()->setText(QStringLiteral("生日（不可修改）"));
        // A birth date that is not a "yyyy-MM-dd" day shows nothing.
        const QDateTime d = KQDateHelper::dateWithString(u.birthDate(), QStringLiteral("yyyy-MM-dd"));
        cell->detailTextLabel()->setText(d.isValid() ? KQDateHelper::stringWithDate(d, QStringLiteral("yyyy年MM月dd日")) : QString());
        break;
    }
    default:
        cell->textLabel()->setText(QStringLiteral("身高"));
        // The height comes from the session, so a redrawn row shows the last accepted value and
        // not one still on its way to the server.
        cell->detailTextLabel()->setText(platform::cformat("%ldcm", u.height()));
        break;
    }
    cell->setObjectName(QStringLiteral("infoCell%1").arg(ip.section));
    return cell;
}

// An empty widget fills the gap of 6 that heightForFooter sets below each section.
QWidget* PEFPersonalInfoViewController::viewForFooter(platform::TableView&, int) { return new QWidget; }

void PEFPersonalInfoViewController::didSelectRow(platform::TableView&, platform::IndexPath ip) {
    // Section 2 is the height; sex and birthday do not react to a tap.
    if (ip.section == 2) heightButton();
}

platform::Label* PEFPersonalInfoViewController::valueLabelOfSection(int section) const {
    // The table does not exist until viewDidLoad has run.
    if (!m_table) return nullptr;
    platform::TableViewCell* cell = m_table->cellForRowAtIndexPath({section, 0});
    return cell ? cell->detailTextLabel() : nullptr;
}

void PEFPersonalInfoViewController::heightButton() {
    QPointer<PEFPersonalInfoViewController> self(this);
    ActionSheetStringPicker::showPickerWithTitle(
        QStringLiteral("选择您的身高"), heightRows(), initialHeightRow(NimbUser::sharedInstance().height()),
        [self](ActionSheetStringPicker*, int, const QString& text) { if (self) self->applyChosenHeight(text); },
        nullptr, view());
}

void PEFPersonalInfoViewController::applyChosenHeight(const QString& text) {
    // The whole number at the start of the row's text.
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits).isDigit()) ++digits;
    bool ok = false;
    // "172cm" has three leading digits and gives 172. Text without leading digits, or a number too
    // large for 64 bits, fails to convert, and then nothing is shown or sent.
    const qint64 height = text.left(digits).toLongLong(&ok);
    if (!ok) return;
    // Shows the choice at once, before the server has answered.
    if (platform::Label* l = valueLabelOfSection(2)) l->setText(text);
    QPointer<PEFPersonalInfoViewController> self(this);
    submitModifyWithUserInfo(QJsonObject{{QStringLiteral("height"), height}}, [self, height](bool success) {
        if (success) {
            // Runs even if the screen has been closed, because the server has accepted the height
            // and the session must follow.
            NimbUser::sharedInstance().setHeight(height);
            return;
        }
        // Putting the old height back needs the screen and a visible row; the error message below
        // is shown in either case.
        if (self)
            if (platform::Label* l = self->valueLabelOfSection(2))
                l->setText(platform::cformat("%ldcm", NimbUser::sharedInstance().height()));
        KQUtils::showHudError(QStringLiteral("身高修改失败！"));
    });
}

void PEFPersonalInfoViewController::submitModifyWithUserInfo(QJsonObject userInfo, std::function<void(bool)> completeBlock) {
    const QString formId = NimbUser::sharedInstance().recoveryPlanStreamFormId();
    // Replaces a form id that the caller may already have put in; without a plan the field is not
    // added.
    if (!formId.isEmpty()) userInfo.insert(QStringLiteral("recoveryPlanStreamFormId"), formId);
    pef::service::modifyUserInfo(userInfo,
        [completeBlock](const UserPointsResult& points) {
            // The reward is announced before the block runs, and also when the caller passed no
            // block.
            if (points.rewarded)
                KQUtils::showTSMessageWithTitle(QStringLiteral("完善信息奖励"), rewardMessage(points.coin, points.exp), 0);
            if (completeBlock) completeBlock(true);
        },
        [completeBlock](const QJsonValue&) { if (completeBlock) completeBlock(false); });
}

// Only goes back, since a chosen height was already sent by applyChosenHeight.
void PEFPersonalInfoViewController::doneAction() {
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
}
