/*
 * Builds and presents a plan's weekly or final control summary as a table of ready-made cells over
 * two buttons. The static show function checks the stored mark, writes it, fills the texts through
 * configure and presents the screen inside its own navigation controller. The texts must be set
 * before the view loads, because setupInterface reads them once to choose cells, heights and
 * button titles. The control state text also steers both buttons: full control leads to plan
 * pages, while other states lead to the doctor or simply close the screen.
 */
#include "healthdata/report/HealthDataWeekSummaryViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/session/KQUtilsUser.h"
#include "core/storage/KQImageLoader.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewOwners.h"
#include "healthdata/report/HealthDataSummaries.h"
#include "inquiry/KQInquiryHelper.h"
#include "core/route/PlanRoutes.h"
#include "core/model/RecoveryModel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/app/KQAppFrame.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/controls/ProgressViews.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

using healthsummary::kKeySeparator;
using healthsummary::kSummaryGreen;
using healthsummary::styleButton;

HealthDataWeekSummaryViewController::HealthDataWeekSummaryViewController(QObject* parent) : platform::ViewController(parent) {}

// The stored key joins the fixed prefix, user id, record id and week number. User 7, record 12 and
// week 3 give weekSummaryKeyword7, the separator, 12, the separator and 3. Changing the order or
// the separator makes earlier marks unreadable, and the summaries they cover would be shown again.
QString HealthDataWeekSummaryViewController::getWeekSummaryKeywordWithRecordId(const QString& recordId, qint64 weekNo) {
    return QStringLiteral("weekSummaryKeyword") + KQUtils::currentUserId() + kKeySeparator + recordId + kKeySeparator
           + QString::number(weekNo);
}

// Only the presence of the key counts, not the value stored under it. Without a signed-in user the
// answer is no, since the key would then belong to nobody.
bool HealthDataWeekSummaryViewController::canPresentWeekSummaryWithRecordId(const QString& recordId, qint64 weekNo) {
    if (KQUtils::currentUserId().isEmpty()) return false;
    return !platform::UserDefaults::standard().contains(getWeekSummaryKeywordWithRecordId(recordId, weekNo));
}

// Weeks 1 to 3 give a weekly summary of type 1 with no prompt; week 4 and later give the final one
// of type 0, with a prompt that the service has ended. The level arrives as text: "0" is full, "1"
// partial and "2" no control. With another level the state and question are cleared, so
// setupInterface leaves out the question cell and the buttons take their doctor wording.
void HealthDataWeekSummaryViewController::configure(qint64 weekNo, const QString& level) {
    const bool final = weekNo > 3;
    // The type is reused after configure: setupInterface picks the share content by it, and
    // cancelAction picks the page to go to.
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
    // Week 0 never produces a summary, whatever the stored marks say; the stored mark is looked up
    // only for other weeks.
    if (weekNo == 0 || !canPresentWeekSummaryWithRecordId(recordId, weekNo)) return nullptr;
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    // The mark is written before the screen exists, so a second call for the same user, record and
    // week returns nullptr even while the first summary is still open.
    defaults.setValue(getWeekSummaryKeywordWithRecordId(recordId, weekNo), QStringLiteral("WeekSummaryKeyword"));
    defaults.synchronize();
    auto* screen = new HealthDataWeekSummaryViewController();
    screen->recoveryPlanStreamFormId = recordId;
    // This has to come before presenting: setupInterface copies the texts into cells while the
    // view loads, and later changes to the fields would not reach them.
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

// The table is created first and setupInterface runs last, because that method fills the cells and
// then reloads the table.
void HealthDataWeekSummaryViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    setTitle(QStringLiteral("完成计划"));
    navigationItem()->setTitle(QStringLiteral("完成计划"));
    setBackGestureEnabled(false);
    // The bar button callbacks hold a guarded pointer, so a tap delivered after the screen has
    // been destroyed does nothing.
    QPointer<HealthDataWeekSummaryViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQTitleBarButtonItem([self] {
        if (self) self->dismissViewControllerAnimated(true);
    }, QStringLiteral("关闭"), Qt::white, this));
    // The plan type is copied here, at load time, so the share link keeps this value even if
    // planDefineType is changed afterwards.
    const qint64 planType = planDefineType;
    // This share item stays for weekly summaries only; for a final one setupInterface replaces it
    // with an item that shares other texts.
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

// The buttons are 45 high and end 30 above the bottom, so they start at H - 75, and the table ends
// 15 above them at H - 90. The width left after three gaps of 15 is halved: with W = 375 each
// button is 165 wide, cancel from 15 to 180 and confirm from 195 to 360. The table height is kept
// from going negative in a very low view.
void HealthDataWeekSummaryViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    m_table->setFrame(QRectF(0, 0, W, std::max(0.0, H - 90)));
    const double bw = (W - 45) / 2;
    platform::View::setFrame(m_cancel, QRectF(15, H - 30 - 45, bw, 45));
    platform::View::setFrame(m_confirm, QRectF(W - 15 - bw, H - 30 - 45, bw, 45));
}

// Creates the two buttons, then builds the cells in display order: state, prompt if there is one,
// then a blank strip and the question if there is one. The position in m_cells is the table row,
// so appending in another order moves the rows.
void HealthDataWeekSummaryViewController::setupInterface() {
    QPointer<HealthDataWeekSummaryViewController> self(this);
    // The state is recognised by its displayed text. The same literal is set in configure and
    // compared again in confirmAction and cancelAction, so a change of wording has to be made in
    // all four places, or the button titles and actions stop matching.
    const bool full = controlState == QStringLiteral("完全控制");
    m_confirm = new platform::Button(view());
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    styleButton(m_confirm, true, full ? QStringLiteral("定制哮喘管理服务") : QStringLiteral("联系医生"));
    connect(m_confirm, &QAbstractButton::clicked, this, [self] { if (self) self->confirmAction(); });
    m_cancel = new platform::Button(view());
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    styleButton(m_cancel, false, full ? QStringLiteral("继续使用体验版") : QStringLiteral("不联系医生"));
    connect(m_cancel, &QAbstractButton::clicked, this, [self] { if (self) self->cancelAction(); });
    // For a final summary this takes the place of the share item set in viewDidLoad, which is why
    // setupInterface must run after that item is set. Picture and link are passed empty here.
    if (summaryType == 0) {
        navigationItem()->setRightBarButtonItem(new KQImageBarButtonItem([self](KQImageBarButtonItem*) {
            if (self) healthsummary::share(QStringLiteral("科思呼吸正在推出哮喘院外管理计划哦！"), QStringLiteral("科思呼吸智能中心帮助你轻松控制哮喘！"),
                                           QString(), QString(), self);
        }, QStringLiteral("doctorDetailShareWhite"), this));
    }

    // Cell frames are computed once from the screen width, and viewDidLayoutSubviews does not
    // recompute them; it resizes only the table and the buttons.
    const double W = kqtheme::screenWidth();
    // Each cell is built once and kept in m_cells for the table to be given again, so its look and
    // its frame are set here and not when a row is asked for.
    auto makeCell = [](const QString& name) {
        auto* c = new platform::TableViewCell(platform::TableViewCellStyle::Default, name);
        c->setObjectName(name);
        c->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        c->setBackgroundColor(platform::Color::clear());
        return c;
    };
    // The state cell: the level over a picture.
    auto* state = makeCell(QStringLiteral("stateCell"));
    // The picture fills a cell of 0.4 of the width, and the state text, 50 high, is centred on its
    // middle. For W = 375 the cell is 150 high and the text runs from 50 to 100.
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
    // A Qt child added to a parent that is already visible stays hidden until it is shown, so each
    // one is shown explicitly. The picture was created first and therefore lies beneath both
    // labels.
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
        // The prompt is measured at the text width W - 30, and the row is never lower than 50, so
        // a one-line prompt still gets a full row.
        platform::View::setFrame(prompt, QRectF(0, 0, W, std::max(50.0, KQUtils::sizeForText(promptString, W - 30, f15).height())));
        m_cells << prompt;
    }
    // The blank strip of 10 belongs to the question, separating its white background from the row
    // above; both are left out together.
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
        // The question gets 30 more than its measured text height, with a minimum of 50. Text
        // measured at 72 gives a row of 102, and text at 18 gives 50.
        platform::View::setFrame(question,
            QRectF(0, 0, W, std::max(50.0, KQUtils::sizeForText(questionString, W - 30, f15).height() + 30)));
        m_cells << question;
    }
    m_table->reloadData();
}

// Returns the stored cell itself. A row outside the list yields nullptr instead of reading past
// its end.
platform::TableViewCell* HealthDataWeekSummaryViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    return ip.row >= 0 && ip.row < m_cells.size() ? m_cells.at(ip.row) : nullptr;
}

// The height is the one setupInterface gave the cell's frame, so a new cell must have its frame
// set before it is appended.
double HealthDataWeekSummaryViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    return ip.row >= 0 && ip.row < m_cells.size() ? platform::View::frame(m_cells.at(ip.row)).height() : 0;
}

// Hands the next step to the dismissal as its completion. The callers look up the displayed
// navigation controller inside that step, so the lookup is made then and not while this screen is
// still being closed.
void HealthDataWeekSummaryViewController::dismissThen(std::function<void()> next) {
    dismissViewControllerAnimated(true, std::move(next));
}

// With full control the plan detail page opens with plan type 2. In all other cases, an empty
// state included, the doctor is contacted for this plan record.
void HealthDataWeekSummaryViewController::confirmAction() {
    if (controlState == QStringLiteral("完全控制")) {
        dismissThen([] {
            route::push(KQUtils::displayedNavigationController(), route::make(HealthPlanDetailRoute{.planType = 2}));
        });
        return;
    }
    QPointer<HealthDataWeekSummaryViewController> self(this);
    // The record id is copied because the completion may run after this screen is gone, and the
    // request still needs it.
    const QString formId = recoveryPlanStreamFormId;
    dismissThen([self, formId] {
        // The button may already have been destroyed with the screen, so it is tested before each
        // use. The request itself goes ahead without it.
        QPointer<platform::Button> button = self ? self->m_confirm : nullptr;
        if (button) button->setEnabled(false);
        // Handed over for both callbacks of the request, so the button disabled above can be used
        // again whichever of them is called.
        auto enable = [button] { if (button) button->setEnabled(true); };
        KQInquiryHelper::healthPlanContactDoctor(formId, QString(), QString(), enable,
                                                 [enable](const QJsonValue&) { enable(); }, button.data(),
                                                 KQUtils::displayedNavigationController());
    });
}

// Has three outcomes. Without full control it only closes the screen; with full control a final
// summary goes on to the plan detail page with plan type 1, and a weekly one returns the displayed
// navigation to its root.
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
