#include "healthdata/report/HealthDataSummaries.h"

#include "core/endpoints/KQWebHost.h"
#include "core/session/KQUtilsUser.h"
#include "core/storage/KQImageLoader.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewHelpers.h"
#include "inquiry/KQInquiryHelper.h"
#include "plan/PlanRoutes.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "plan/RecoveryModel.h"
#include "platform/ui/screens/TabBarController.h"
#include "ui/app/KQAppFrame.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/controls/ProgressViews.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

namespace {
const QColor kSummaryGreen(38, 177, 125);
// Parts of a marker key are kept apart so that ("1", "23") and ("12", "3") never meet.
const QChar kKeySeparator = QLatin1Char('|');

// The day page's delegate after "查看详情": owned by the day page, it hands the day's score to the
// pop-up for as long as the pop-up lives (the dismissed pop-up is released with its stack).
class SummaryDayForwarder : public QObject, public DayHealthDataViewControllerDelegate {
public:
    SummaryDayForwarder(HealthDataSummaryViewController* target, QObject* owner) : QObject(owner), m_target(target) {}
    void healthPlanDayIndex(qint64 index) override {
        if (m_target) m_target->healthPlanDayIndex(index);
    }
private:
    QPointer<HealthDataSummaryViewController> m_target;
};

void styleButton(platform::Button* b, bool filled, const QString& title) {
    b->setTitle(title);
    b->setTitleFont(ThemeFont::ThemeFont16());
    b->setBackgroundColor(filled ? kSummaryGreen : QColor(Qt::white));
    b->setTitleColor(filled ? QColor(Qt::white) : kSummaryGreen);
    KQUtils::applyCornerAndBorderToView(b, filled ? QColor(Qt::transparent) : kSummaryGreen, 4);
    b->show();
}
} // namespace

namespace healthsummary {

QString planShareLink(qint64 planDefineType) {
    const bool free = planDefineType == 1 || planDefineType == 3;
    return KQWebHost::getMainUrl()
           + (free ? QStringLiteral("/page/share/healthplan/asthma/freeplan.html") : QStringLiteral("/page/share/healthplan/asthma/vipplan.html"));
}

QString planShareImage() { return KQCustomUrlProtocol::promotionPrefix() + QStringLiteral("/images/share_icon.png"); }

void share(const QString& title, const QString& description, const QString& imageUrl, const QString& link,
           platform::ViewController*) {
    const QVariantMap content{{QStringLiteral("title"), title}, {QStringLiteral("description"), description},
                              {QStringLiteral("imageUrl"), imageUrl}, {QStringLiteral("url"), link}};
    platform::AlertController::showActionSheet(QString(), QStringLiteral("取消"), QString(),
        {QStringLiteral("微信好友"), QStringLiteral("微信朋友圈"), QStringLiteral("QQ"), QStringLiteral("微博")}, [content](int index) {
            static const platform::ShareClient::Platform platforms[] = {platform::ShareClient::WechatSession, platform::ShareClient::WechatTimeline,
                                                              platform::ShareClient::QQ, platform::ShareClient::Sina};
            if (index < 0 || index > 3) return;
            platform::ShareClient::shared().share(platforms[index], content, [](const platform::ShareClient::Result&) {});
        });
}

} // namespace healthsummary

// ---- yesterday's score ----------------------------------------------------------------------

HealthDataSummaryViewController::HealthDataSummaryViewController(QObject* parent) : platform::ViewController(parent) {}

QString HealthDataSummaryViewController::getSummaryKeywordWithRecordId(const QString& recordId) {
    const QString today = KQDateHelper::stringWithDate(platform::Clock::now(), QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral("SummaryKeyword") + KQUtils::currentUserId() + kKeySeparator + today + kKeySeparator + recordId;
}

QString HealthDataSummaryViewController::getWeekSummaryKeywordWithRecordId(const QString& recordId, qint64 weekNo) {
    return HealthDataWeekSummaryViewController::getWeekSummaryKeywordWithRecordId(recordId, weekNo);
}

bool HealthDataSummaryViewController::canPresentSummaryWithRecordId(const QString& recordId) {
    if (KQUtils::currentUserId().isEmpty()) return false;
    return !platform::UserDefaults::standard().contains(getSummaryKeywordWithRecordId(recordId));
}

void HealthDataSummaryViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    setTitle(QStringLiteral("昨日总结"));
    navigationItem()->setTitle(QStringLiteral("昨日总结"));
    QPointer<HealthDataSummaryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQTitleBarButtonItem([self] {
        if (self) self->dismissViewControllerAnimated(true);
    }, QStringLiteral("关闭"), Qt::white, this));
    navigationItem()->setRightBarButtonItem(new KQImageBarButtonItem([self](KQImageBarButtonItem*) {
        if (self) self->shareAction();
    }, QStringLiteral("doctorDetailShareWhite"), this));

    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setValue(getSummaryKeywordWithRecordId(recoveryPlanStreamFormId), QStringLiteral("HealthDataSummaryDateKey"));
    defaults.synchronize();

    m_ring = new CircularProgressView(view());
    m_ring->setObjectName(QStringLiteral("circularProgressView"));
    m_ring->setProgress(double(asthmaIndex) / 100.0);
    m_ring->setShowText(0);
    m_ring->setShowShadow(1);
    const QColor track(233, 248, 246);
    m_ring->setShadowTopStartGradientColor(track);
    m_ring->setShadowTopEndGradientColor(track);
    m_ring->setShadowBottomStartGradientColor(track);
    m_ring->setShadowBottomEndGradientColor(track);
    m_ring->setRoundedHead(1);
    m_ring->setThicknessRatio(0.14444444444444443);
    m_ring->setProgressTopGradientColor(kSummaryGreen);
    m_ring->setProgressBottomGradientColor(QColor(117, 220, 204));
    m_ring->show();
    m_heading = new platform::Label(view());
    m_heading->setFont(ThemeFont::ThemeFont16());
    m_heading->setTextColor(QColor(151, 151, 151));
    m_heading->setTextAlignment(Qt::AlignHCenter);
    m_heading->setText(QStringLiteral("你昨天的哮喘管理得分已经出来啦！"));
    m_heading->show();
    m_dataLabel = new platform::Label(m_ring);
    m_dataLabel->setObjectName(QStringLiteral("dataLabel"));
    QFont big(QStringLiteral("Lantinghei SC"));
    big.setPixelSize(30);
    m_dataLabel->setFont(big);
    m_dataLabel->setTextColor(kSummaryGreen);
    m_dataLabel->setTextAlignment(Qt::AlignHCenter);
    m_dataLabel->setText(QString::number(asthmaIndex) + QStringLiteral("分"));
    m_dataLabel->show();
    m_confirm = new platform::Button(view());
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    styleButton(m_confirm, true, QStringLiteral("查看详情"));
    connect(m_confirm, &QAbstractButton::clicked, this, [self] { if (self) self->confirmAction(); });
    m_cancel = new platform::Button(view());
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    styleButton(m_cancel, false, QStringLiteral("确  定"));
    connect(m_cancel, &QAbstractButton::clicked, this, [self] { if (self) self->cancelAction(); });
}

void HealthDataSummaryViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    const double top = (H - 160) / 3;
    platform::View::setFrame(m_ring, QRectF((W - 160) / 2, top, 160, 160));
    m_dataLabel->setFrame(QRectF(0, 0, 160, 160));
    m_heading->setFrame(QRectF(0, top - 40, W, 15));
    const double bw = (W - 45) / 2;
    platform::View::setFrame(m_cancel, QRectF(15, H - 40 - 45, bw, 45));
    platform::View::setFrame(m_confirm, QRectF(W - 15 - bw, H - 40 - 45, bw, 45));
}

void HealthDataSummaryViewController::healthPlanDayIndex(qint64 index) {
    asthmaIndex = index;
    if (m_dataLabel) m_dataLabel->setText(QString::number(index) + QStringLiteral("分"));
}

void HealthDataSummaryViewController::shareAction() {
    healthsummary::share(QStringLiteral("科思呼吸，智能的专病管理专家"), QStringLiteral("科思呼吸正在推出哮喘院外管理计划哦！"),
                         healthsummary::planShareImage(), healthsummary::planShareLink(planDefineType), this);
}

void HealthDataSummaryViewController::confirmAction() {
    QPointer<HealthDataSummaryViewController> self(this);
    const QString formId = recoveryPlanStreamFormId;
    const QString name = planName;
    dismissViewControllerAnimated(true, [self, formId, name] {
        auto* day = new DayHealthDataViewController();
        day->setHidesBottomBarWhenPushed(true);
        day->setDelegate(new SummaryDayForwarder(self.data(), day));
        day->setHideSegment(true);
        RecoveryModel plan;
        plan.planName = name;
        day->setHealthPlanModel(plan);
        day->setRecoveryPlanStreamFormId(formId);
        if (auto* nav = KQUtils::displayedNavigationController()) nav->pushViewController(day, true);
        else day->deleteLater();
    });
}

// ---- the week summary -----------------------------------------------------------------------

HealthDataWeekSummaryViewController::HealthDataWeekSummaryViewController(QObject* parent) : platform::ViewController(parent) {}

QString HealthDataWeekSummaryViewController::getWeekSummaryKeywordWithRecordId(const QString& recordId, qint64 weekNo) {
    return QStringLiteral("weekSummaryKeyword") + KQUtils::currentUserId() + kKeySeparator + recordId + kKeySeparator
           + QString::number(weekNo);
}

bool HealthDataWeekSummaryViewController::canPresentWeekSummaryWithRecordId(const QString& recordId, qint64 weekNo) {
    if (KQUtils::currentUserId().isEmpty()) return false;
    return !platform::UserDefaults::standard().contains(getWeekSummaryKeywordWithRecordId(recordId, weekNo));
}

void HealthDataWeekSummaryViewController::configure(qint64 weekNo, const QString& level) {
    const bool final = weekNo > 3;
    summaryType = final ? 0 : 1;
    controlStateTitle = final ? QStringLiteral("你的哮喘控制情况是：") : QStringLiteral("一周哮喘控制情况是：");
    promptString = final ? QStringLiteral("你制定的哮喘管理服务已经完结了！") : QString();
    if (level == QLatin1String("0")) {
        controlState = QStringLiteral("完全控制");
        questionString = QStringLiteral("哮喘管理服务帮助你控制哮喘了吗？正式版哮喘管理服务会让你得到专属医生的每周疾病评估，并且在你疾病异常时免费为你解答疑惑，你希望？");
    } else if (level == QLatin1String("1")) {
        controlState = QStringLiteral("部分控制");
        questionString = QStringLiteral("你的哮喘并未得到很好的控制，定制正式版哮喘管理服务，专业的医生会参与管理你的哮喘，医生每周会评估你的病情，并且在你疾病异常时免费为你解答疑惑，你希望？");
    } else if (level == QLatin1String("2")) {
        controlState = QStringLiteral("未控制");
        questionString = QStringLiteral("你的哮喘完全没有得到控制，需要医生参与管理你的哮喘！定制正式版哮喘管理服务，医生每周会评估你的病情，并且在你疾病异常时免费为你解答疑惑，你希望？");
    } else {
        controlState.clear();
        questionString.clear();
    }
}

HealthDataWeekSummaryViewController* HealthDataWeekSummaryViewController::showWeekSummaryWithRecordId(
    const QString& recordId, qint64 weekNo, const QString& controlLevel) {
    if (weekNo == 0 || !canPresentWeekSummaryWithRecordId(recordId, weekNo)) return nullptr;
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setValue(getWeekSummaryKeywordWithRecordId(recordId, weekNo), QStringLiteral("WeekSummaryKeyword"));
    defaults.synchronize();
    auto* screen = new HealthDataWeekSummaryViewController();
    screen->recoveryPlanStreamFormId = recordId;
    screen->configure(weekNo, controlLevel);
    auto* nav = new platform::NavigationController(screen);
    platform::TabBarController* tabs = KQAppFrame::tabBar();
    if (!tabs) {
        nav->deleteLater();
        return nullptr;
    }
    tabs->presentViewController(nav, true);
    return screen;
}

void HealthDataWeekSummaryViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    setTitle(QStringLiteral("完成计划"));
    navigationItem()->setTitle(QStringLiteral("完成计划"));
    setBackGestureEnabled(false);
    QPointer<HealthDataWeekSummaryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQTitleBarButtonItem([self] {
        if (self) self->dismissViewControllerAnimated(true);
    }, QStringLiteral("关闭"), Qt::white, this));
    const qint64 planType = planDefineType;
    navigationItem()->setRightBarButtonItem(new KQImageBarButtonItem([self, planType](KQImageBarButtonItem*) {
        if (self) healthsummary::share(QStringLiteral("科思呼吸，智能的专病管理专家"), QStringLiteral("科思呼吸正在推出哮喘院外管理计划哦！"),
                                       healthsummary::planShareImage(), healthsummary::planShareLink(planType), self);
    }, QStringLiteral("doctorDetailShareWhite"), this));
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("weekSummaryTable"));
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    KQUtils::processTableView(m_table);
    m_table->show();
    setupInterface();
}

void HealthDataWeekSummaryViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    m_table->setFrame(QRectF(0, 0, W, std::max(0.0, H - 90)));
    const double bw = (W - 45) / 2;
    platform::View::setFrame(m_cancel, QRectF(15, H - 30 - 45, bw, 45));
    platform::View::setFrame(m_confirm, QRectF(W - 15 - bw, H - 30 - 45, bw, 45));
}

void HealthDataWeekSummaryViewController::setupInterface() {
    QPointer<HealthDataWeekSummaryViewController> self(this);
    const bool full = controlState == QStringLiteral("完全控制");
    m_confirm = new platform::Button(view());
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    styleButton(m_confirm, true, full ? QStringLiteral("定制哮喘管理服务") : QStringLiteral("联系医生"));
    connect(m_confirm, &QAbstractButton::clicked, this, [self] { if (self) self->confirmAction(); });
    m_cancel = new platform::Button(view());
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    styleButton(m_cancel, false, full ? QStringLiteral("继续使用体验版") : QStringLiteral("不联系医生"));
    connect(m_cancel, &QAbstractButton::clicked, this, [self] { if (self) self->cancelAction(); });
    if (summaryType == 0) {
        navigationItem()->setRightBarButtonItem(new KQImageBarButtonItem([self](KQImageBarButtonItem*) {
            if (self) healthsummary::share(QStringLiteral("科思呼吸正在推出哮喘院外管理计划哦！"), QStringLiteral("科思呼吸智能中心帮助你轻松控制哮喘！"),
                                           QString(), QString(), self);
        }, QStringLiteral("doctorDetailShareWhite"), this));
    }

    const double W = kqtheme::screenWidth();
    auto makeCell = [](const QString& name) {
        auto* c = new platform::TableViewCell(platform::TableViewCellStyle::Default, name);
        c->setObjectName(name);
        c->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        c->setBackgroundColor(platform::Color::clear());
        return c;
    };
    // The state cell: the level over a picture.
    auto* state = makeCell(QStringLiteral("stateCell"));
    platform::View::setFrame(state, QRectF(0, 0, W, W * 0.4));
    auto* picture = new platform::ImageView(state->contentView());
    picture->setImage(kqtheme::imageNamed(QStringLiteral("weather_background")));
    picture->setContentMode(platform::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    platform::View::setFrame(picture, QRectF(0, 0, W, W * 0.4));
    auto* title = new platform::Label(state->contentView());
    title->setObjectName(QStringLiteral("controlStateTitle"));
    title->setFont(ThemeFont::ThemeFont15());
    title->setTextColor(QColor(218, 218, 218));
    title->setText(controlStateTitle);
    title->setFrame(QRectF(15, 15, W - 30, 15));
    auto* level = new platform::Label(state->contentView());
    level->setObjectName(QStringLiteral("controlState"));
    QFont big(QStringLiteral("Lantinghei SC"));
    big.setPixelSize(30);
    level->setFont(big);
    level->setTextColor(Qt::white);
    level->setTextAlignment(Qt::AlignHCenter);
    level->setText(controlState);
    level->setFrame(QRectF(15, W * 0.2 - 25, W - 30, 50));
    for (QWidget* w : {static_cast<QWidget*>(picture), static_cast<QWidget*>(title), static_cast<QWidget*>(level)}) w->show();
    m_cells << state;
    const QFont f15 = ThemeFont::ThemeFont15();
    if (!promptString.isEmpty()) {
        auto* prompt = makeCell(QStringLiteral("promptCell"));
        prompt->textLabel()->setText(promptString);
        prompt->textLabel()->setNumberOfLines(0);
        prompt->textLabel()->setFont(f15);
        prompt->textLabel()->setTextColor(QColor(151, 151, 151));
        prompt->textLabel()->setTextAlignment(Qt::AlignHCenter);
        platform::View::setFrame(prompt, QRectF(0, 0, W, std::max(50.0, KQUtils::sizeForText(promptString, W - 30, f15).height())));
        m_cells << prompt;
    }
    if (!questionString.isEmpty()) {
        auto* blank = makeCell(QStringLiteral("blankCell"));
        platform::View::setFrame(blank, QRectF(0, 0, W, 10));
        m_cells << blank;
        auto* question = makeCell(QStringLiteral("questionCell"));
        question->setBackgroundColor(Qt::white);
        question->textLabel()->setText(questionString);
        question->textLabel()->setNumberOfLines(0);
        question->textLabel()->setFont(f15);
        question->textLabel()->setTextColor(kSummaryGreen);
        platform::View::setFrame(question,
            QRectF(0, 0, W, std::max(50.0, KQUtils::sizeForText(questionString, W - 30, f15).height() + 30)));
        m_cells << question;
    }
    m_table->reloadData();
}

platform::TableViewCell* HealthDataWeekSummaryViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    return ip.row >= 0 && ip.row < m_cells.size() ? m_cells.at(ip.row) : nullptr;
}

double HealthDataWeekSummaryViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    return ip.row >= 0 && ip.row < m_cells.size() ? platform::View::frame(m_cells.at(ip.row)).height() : 0;
}

void HealthDataWeekSummaryViewController::dismissThen(std::function<void()> next) {
    dismissViewControllerAnimated(true, std::move(next));
}

void HealthDataWeekSummaryViewController::confirmAction() {
    if (controlState == QStringLiteral("完全控制")) {
        dismissThen([] {
            route::push(KQUtils::displayedNavigationController(), route::make(HealthPlanDetailRoute{.planType = 2}));
        });
        return;
    }
    QPointer<HealthDataWeekSummaryViewController> self(this);
    const QString formId = recoveryPlanStreamFormId;
    dismissThen([self, formId] {
        QPointer<platform::Button> button = self ? self->m_confirm : nullptr;
        if (button) button->setEnabled(false);
        auto enable = [button] { if (button) button->setEnabled(true); };
        KQInquiryHelper::healthPlanContactDoctor(formId, QString(), QString(), enable,
                                                 [enable](const QJsonValue&) { enable(); }, button.data(),
                                                 KQUtils::displayedNavigationController());
    });
}

void HealthDataWeekSummaryViewController::cancelAction() {
    if (controlState != QStringLiteral("完全控制")) {
        dismissViewControllerAnimated(true);
        return;
    }
    if (summaryType == 0) {
        dismissThen([] {
            route::push(KQUtils::displayedNavigationController(), route::make(HealthPlanDetailRoute{.planType = 1}));
        });
        return;
    }
    dismissThen([] {
        if (auto* nav = KQUtils::displayedNavigationController()) nav->popToRootViewControllerAnimated(true);
    });
}
