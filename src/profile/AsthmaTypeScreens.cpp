/*
 * Runs the adult and the children's asthma type questions and their result pages. Both forms share
 * one base that builds the yes/no rows, wires the bottom button and turns the answers into a code.
 * The adult form saves the code and moves on only after a successful reply: back to the previous
 * screen when editing, otherwise to a result page filled from that reply. The children's form
 * works out the type name locally, submits the code only if it was given an action, and pushes its
 * result page without waiting.
 */
#include "profile/AsthmaTypeScreens.h"

#include "core/model/HealthActionModel.h"
#include "core/session/KQUtilsUser.h"
#include "core/model/HealthActionNotifications.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "profile/ProfileNotifications.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/SaveGuard.h"
#include "profile/ProfileService.h"
#include "profile/ProfileSupport.h"
#include "ui/buttons/BlockButton.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/lists/HealthDestinationCell.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/ThemeFont.h"
#include "ui/route/Routes.h"
#include "ui/util/KQNavigationHelpers.h"
#include "ui/util/KQViewHelpers.h"

#include <QUrl>

namespace {
const QColor kTypeBackground(232, 236, 236);
const QStringList& adultQuestions() {
    // Built on first use and kept for the run. The order matters: currentCode passes the answers
    // to asthmaTypeCode by row index, so moving a question changes the resulting type.
    static const QStringList q{
        QStringLiteral("你在哮喘没有急性发作时是否完全没有任何咳嗽，气喘，鼻塞，鼻涕，鼻痒喷嚏的症状？"),
        QStringLiteral("感冒是否是你哮喘急性发作的最常见的原因？"),
        QStringLiteral("运动是否是你哮喘急性发作的最常见的原因？"),
        QStringLiteral("你是否对一些过敏原有反应？有鼻炎，结膜炎或过敏性皮炎？")};
    return q;
}
const QStringList& childQuestions() {
    // Must keep the same order of topics as the adult list, because both forms share currentCode.
    static const QStringList q{
        QStringLiteral("孩子在哮喘没有急性发作时是否完全没有任何咳嗽、气喘、鼻塞、鼻涕、鼻痒、喷嚏的症状？"),
        QStringLiteral("感冒是否是孩子哮喘急性发作的最常见的原因？"),
        QStringLiteral("运动是否是孩子哮喘急性发作的最常见的原因？"),
        QStringLiteral("孩子是否对一些过敏原有过敏反应？有鼻炎、结膜炎、或过敏性皮炎？")};
    return q;
}
// The label becomes a child of parent, so frames given to it later are in that parent's
// coordinates.
platform::Label* typeLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& color, Qt::Alignment a) {
    auto* l = new platform::Label(parent);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    l->setTextAlignment(a);
    l->show();
    return l;
}
} // namespace

// ---- shared form ----

AsthmaTypeFormBase::AsthmaTypeFormBase(QObject* parent) : platform::ViewController(parent) {}

platform::Button* AsthmaTypeFormBase::doneButton() const { return m_bottom ? m_bottom->doneButton() : nullptr; }

// Meant to run once, from a subclass's viewDidLoad: rows are appended to m_cells, so a second call
// would double them. extraBottom is the height to keep free above the bottom bar.
void AsthmaTypeFormBase::setupInterface(const QStringList& questions, const QString& title, const QString& buttonTitle,
                                        double extraBottom) {
    navigationItem()->setTitle(title);
    platform::View::setBackgroundColor(view(), kTypeBackground);
    profile::addBackButton(this);
    m_extraBottom = extraBottom;
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("questionTable"));
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    auto* header = new QWidget;
    platform::View::setFrame(header, QRectF(0, 0, 375, 10));
    m_table->setTableHeaderView(header);
    KQUtils::processTableView(m_table);
    const QList<QColor> palette = HealthFactorView::healthFactorColorList();
    for (int k = 0; k < questions.size(); ++k) {
        auto* yes = new HealthFactorView;
        yes->setTitle(QStringLiteral("是"));
        // The row starts on "是" and neither choice can be deselected, so an untouched form still
        // yields a full set of answers.
        yes->setIsSelected(true);
        yes->setCanDisSelect(false);
        // Two colours per row from a cycle of seven: rows 0 to 2 use 0 to 5, row 3 uses 6 and then
        // (2 * 3 + 1) % 7 = 0, the first colour again.
        yes->setRoundViewColor(palette.value((2 * k) % 7));
        auto* no = new HealthFactorView;
        no->setTitle(QStringLiteral("否"));
        no->setIsSelected(false);
        no->setCanDisSelect(false);
        no->setRoundViewColor(palette.value((2 * k + 1) % 7));
        // "是" goes first; isSelectWithCellIndex and chooseAnswer rely on that position.
        auto* cell = new HealthDestinationCell(questions.at(k), QString(), {yes, no}, 2);
        cell->setCanMutableSelect(false);
        cell->setObjectName(QStringLiteral("question%1").arg(k));
        m_cells << cell;
    }
    // Set after the rows exist, so the table finds the full list when it asks for them.
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    QPointer<AsthmaTypeFormBase> self(this);
    m_bottom = new HealthBottomButtonView(buttonTitle, {}, view());
    m_bottom->setObjectName(QStringLiteral("typeBar"));
    // Added to the button itself because the adult doneAction needs the sender to guard its save.
    m_bottom->doneButton()->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button* b) { if (self) self->doneAction(b); });
    m_bottom->show();
}

void AsthmaTypeFormBase::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height(), bh = HealthBottomButtonView::viewHeight();
    // The children's form passes 44: in a 600-high view with a 50-high bar its table ends at 506,
    // while the adult form passes 0 and its table ends at the bar's top, 550.
    if (m_table) m_table->setFrame(QRectF(0, 0, W, H - bh - m_extraBottom));
    if (m_bottom) platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

platform::TableViewCell* AsthmaTypeFormBase::cellForRow(platform::TableView&, platform::IndexPath ip) {
    // A row outside the list gives null here and height 0 in heightForRow.
    return m_cells.value(ip.row);
}

double AsthmaTypeFormBase::heightForRow(platform::TableView&, platform::IndexPath ip) {
    HealthDestinationCell* c = m_cells.value(ip.row);
    return c ? c->height() : 0;
}

bool AsthmaTypeFormBase::isSelectWithCellIndex(int index) const {
    HealthDestinationCell* c = m_cells.value(index);
    if (!c || c->desList().isEmpty()) return false;
    return c->desList().first()->isSelected();
}

void AsthmaTypeFormBase::chooseAnswer(int index, bool yes) {
    HealthDestinationCell* c = m_cells.value(index);
    if (!c || c->desList().size() < 2) return;
    c->desList().at(yes ? 0 : 1)->tap();
}

QString AsthmaTypeFormBase::currentCode() const {
    // Rows 0 to 3 feed the rule in order: with only the second answer changed to "否" the call is
    // (true, false, true, true).
    return profile::asthmaTypeCode(isSelectWithCellIndex(0), isSelectWithCellIndex(1), isSelectWithCellIndex(2),
                                   isSelectWithCellIndex(3));
}

// ---- adult form ----

AsthmaSeizureTypeViewController::AsthmaSeizureTypeViewController(QObject* parent) : AsthmaTypeFormBase(parent) {}

// m_fromBasic is read here for the title and button text, so it must be set before the view loads.
void AsthmaSeizureTypeViewController::viewDidLoad() {
    // The form always opens at the default answers ("是" everywhere), also over a stored type.
    setupInterface(adultQuestions(), m_fromBasic ? QStringLiteral("发作类型") : QStringLiteral("发作类型(4/4)"),
                   m_fromBasic ? QStringLiteral("保存") : QStringLiteral("完成"), 0);
}

// Saves the code, then continues from the reply. The guard on the button begins before the request
// and is closed by done or failed in the two callbacks, so a new way out of the save needs one of
// them too.
void AsthmaSeizureTypeViewController::doneAction(platform::Button* sender) {
    const QJsonObject body{{QStringLiteral("asthmaType"), currentCode()}, {QStringLiteral("saveType"), 4}};
    QPointer<AsthmaSeizureTypeViewController> self(this);
    // The reply may come after the screen or the button is gone; these pointers are null then.
    QPointer<platform::Button> button(sender);
    platform::ProgressHUD::show(QStringLiteral("添加中..."));
    if (button) platform::SaveGuard::begin(button);
    // Copied at the tap, so the reply follows the mode in which the save began.
    const bool fromBasic = m_fromBasic;
    profile::service::saveAsthmaInitInfo(body, QStringLiteral("添加用户发作类型"),
        [self, button, fromBasic](const QJsonValue& data) {
            if (button) platform::SaveGuard::done(button);
            platform::ProgressHUD::dismiss();
            // Posted before the check on self, because the data has been saved even if the user
            // has left the screen.
            notify::post(HomeNeedsRefresh{});
            if (!self) return;
            if (fromBasic) {
                notify::post(BasicHealthDataChanged{});
                profile::popScreen(self);
                return;
            }
            auto* result = new AsthmaTypeResultViewController;
            // The page must hold its result before the push, since its labels are filled only in
            // viewDidLoad.
            result->setResultMode(model::fromJson<AsthmaTypeResultModel>(data.toObject()));
            route::push(self, result);
        },
        [button](const QJsonValue&) {
            // The form is neither popped nor replaced on failure, so the chosen answers stay on
            // it.
            if (button) platform::SaveGuard::failed(button);
            KQUtils::showHudError(QStringLiteral("添加发作类型失败"));
        });
}

// ---- children's form ----

ChildrenAsthmaTypeViewController::ChildrenAsthmaTypeViewController(QObject* parent) : AsthmaTypeFormBase(parent) {}

void ChildrenAsthmaTypeViewController::viewDidLoad() {
    setupInterface(childQuestions(), QStringLiteral("哮喘类型"), QStringLiteral("完成"), 44);
}

QJsonObject ChildrenAsthmaTypeViewController::actionModelJson() const {
    return m_action ? model::toJson(*m_action) : QJsonObject();
}

void ChildrenAsthmaTypeViewController::setActionModelJson(const QJsonObject& json) {
    // Makes a new object each time, so a submit still running keeps the one it was started with.
    m_action = std::make_shared<HealthActionModel>(model::fromJson<HealthActionModel>(json));
}

// Submits the answer if an action was given and shows the result page at once, whatever the
// submit's outcome.
void ChildrenAsthmaTypeViewController::doneAction(platform::Button*) {
    const QString code = currentCode();
    if (m_action) {
        m_action->actionValue = code;
        // The callback holds its own reference, so the action can outlive this screen while the
        // submit runs.
        std::shared_ptr<HealthActionModel> action = m_action;
        HealthActionModel::submitAction(action, [action] {
            notify::post(HealthActionExecuted{*action});

        }, nullptr);
    }
    auto* result = new ChildrenAsthmaResultViewController;
    result->setAsthmaType(profile::asthmaTypeName(code));
    // Fetched before the push and checked after it, as the form may stand outside a navigation
    // stack.
    platform::NavigationController* nav = navigationController();
    route::push(this, result);
    if (nav) KQUtils::skeletonNavigationController(nav);
}

// ---- adult result ----

AsthmaTypeResultViewController::AsthmaTypeResultViewController(QObject* parent) : platform::ViewController(parent) {
    // Laid out below the navigation bar.
    setEdgesForExtendedLayout(RectEdgeNone);
}

void AsthmaTypeResultViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kTypeBackground);
    navigationItem()->setTitle(QStringLiteral("结论"));
    // The back button and the gesture are switched off together, since either alone would still
    // allow a return to the form that was already saved.
    navigationItem()->setHidesBackButton(true);
    setBackGestureEnabled(false);
    m_band = new QWidget(view());
    platform::View::setBackgroundColor(m_band, QColor(42, 195, 138));
    m_band->show();
    auto* age = typeLabel(m_band, QStringLiteral("当前哮龄：%1").arg(m_result.asthmaAge), ThemeFont::fontWithSize(20), Qt::white, Qt::AlignHCenter);
    age->setObjectName(QStringLiteral("asthmaYearLabel"));
    auto* picture = new platform::ImageView(m_band);
    picture->setObjectName(QStringLiteral("headerImageView"));
    if (!m_result.icon.isEmpty()) picture->setImageWithURL(QUrl(m_result.icon));
    picture->show();
    auto* type = typeLabel(m_band, m_result.asthmaType, ThemeFont::fontWithSize(16), Qt::white, Qt::AlignHCenter);
    type->setObjectName(QStringLiteral("asthmaTypeLabel"));
    auto* logo = new platform::ImageView(view());
    logo->setImageNamed(QStringLiteral("alertView_logo"));
    logo->show();
    auto* caption = typeLabel(view(), QStringLiteral("zezu"), ThemeFont::fontWithSize(12), QColor(74, 74, 74), Qt::AlignRight);
    auto* bubble = new platform::ImageView(view());
    bubble->setImageNamed(QStringLiteral("asthmaInit_result_bubble"));
    bubble->show();
    auto* tips = typeLabel(bubble, m_result.tips, ThemeFont::fontWithSize(15), QColor(74, 74, 74), Qt::AlignLeft);
    tips->setObjectName(QStringLiteral("tipLabel"));
    tips->setNumberOfLines(0);
    // viewDidLayoutSubviews finds the widgets by these positions, 0 to 6; inserting one in the
    // middle shifts the frames of those after it.
    m_views = {age, picture, type, logo, caption, bubble, tips};
    QPointer<AsthmaTypeResultViewController> self(this);
    m_bottom = new HealthBottomButtonView(QStringLiteral("确认"), [self] { if (self) self->doneAction(); }, view());
    m_bottom->setObjectName(QStringLiteral("resultBar"));
    m_bottom->show();
}

void AsthmaTypeResultViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height(), bh = HealthBottomButtonView::viewHeight();
    // Measures over 375 scale with the view. At W = 750 the band is 474 high and the picture 282
    // square, while the label heights stay fixed.
    const double bandH = W * 237 / 375;
    platform::View::setFrame(m_band, QRectF(0, 0, W, bandH));
    platform::View::setFrame(m_views[0], QRectF(0, W * 18 / 375, W, 28));
    const double side = W * 141 / 375;
    platform::View::setFrame(m_views[1], QRectF((W - side) / 2, W * 60 / 375, side, side));
    // Counted up from the band's lower edge: at W = 375 the top is 237 - 7 - 22 = 208, below the
    // picture's end at 201.
    platform::View::setFrame(m_views[2], QRectF(0, bandH - W * 7 / 375 - 22, W, 22));
    const double logo = W * 51 / 375;
    platform::View::setFrame(m_views[3], QRectF(W - 11 - logo, bandH + 18, logo, logo));
    platform::View::setFrame(m_views[4], QRectF(W - 18 - 36, bandH + 18 + logo + 6, 36, 17));
    // Fixed size with a scaled right margin: at W = 375 it starts at 375 - 68 - 265 = 42 and ends
    // at 307, 6 short of the logo at 313.
    platform::View::setFrame(m_views[5], QRectF(W - W * 68 / 375 - 265, bandH + 23, 265, 94));
    platform::View::setFrame(m_views[6], QRectF(15, 13, 265 - 40, 94 - 26));
    platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

void AsthmaTypeResultViewController::doneAction() {
    // The set-up runs in a navigation stack presented on its own: dismissing it closes every step.
    platform::NavigationController* nav = navigationController();
    // The presenter is asked to dismiss; a stack that was not presented goes back to its root
    // instead, and without a stack nothing happens.
    if (nav && nav->presentingViewController()) nav->presentingViewController()->dismissViewControllerAnimated(true);
    else if (nav) nav->popToRootViewControllerAnimated(true);
}

// ---- children's result ----

ChildrenAsthmaResultViewController::ChildrenAsthmaResultViewController(QObject* parent) : platform::ViewController(parent) {
    // Laid out below the navigation bar.
    setEdgesForExtendedLayout(RectEdgeNone);
}

void ChildrenAsthmaResultViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kTypeBackground);
    navigationItem()->setTitle(QStringLiteral("哮喘类型"));
    profile::addBackButton(this);
    const QColor green(38, 177, 125);
    auto* line = typeLabel(view(), QStringLiteral("你孩子的哮喘类型是"), ThemeFont::fontWithSize(14), green, Qt::AlignHCenter);
    auto* circle = new platform::ImageView(view());
    circle->setImageNamed(QStringLiteral("asthmaResult_circle"));
    circle->show();
    // Created after the circle, so it is drawn on top of it. m_type is read once here and must be
    // set before the view loads.
    auto* type = typeLabel(view(), m_type, ThemeFont::fontWithSize(18), green, Qt::AlignHCenter);
    type->setObjectName(QStringLiteral("typeLabel"));
    m_views = {line, circle, type};
    QPointer<ChildrenAsthmaResultViewController> self(this);
    m_bottom = new HealthBottomButtonView(QStringLiteral("完成"), [self] { if (self) self->doneAction(); }, view());
    m_bottom->show();
}

void ChildrenAsthmaResultViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height(), bh = HealthBottomButtonView::viewHeight();
    platform::View::setFrame(m_views[0], QRectF(15, 100, W - 30, 15));
    platform::View::setFrame(m_views[1], QRectF((W - 150) / 2, (H - 150) / 2, 150, 150));
    // Same top and height as the circle but the full width, so a long name is not limited to the
    // circle's 150. With H = 650 both start at y 250.
    platform::View::setFrame(m_views[2], QRectF(0, (H - 150) / 2, W, 150));
    platform::View::setFrame(m_bottom, QRectF(0, H - bh, W, bh));
}

// Unlike the adult result page, this one does not look for a presenter to dismiss.
void ChildrenAsthmaResultViewController::doneAction() { profile::popScreen(this); }
