/*
 * Loads one doctor team and shows it as a scrolling table under a green top area that shrinks with
 * the scroll. viewDidLoad builds the views and then asks for the data; a reply goes through
 * replyArrived into m_team, and refreshDoctorData paints labels, rows and buttons from there. The
 * table callbacks read the same m_team, so there are no rows until the first reply. Team id,
 * origin and service class must be set before the view loads, because the request and the bottom
 * bar are made there. Scrolling only moves the top area, through collapseForOffset.
 */
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/DoctorService.h"
#include "core/util/KQQueueHelpers.h"

#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/upload/KQOssHelper.h"
#include "ui/share/KQShareModel.h"
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/DoctorIntrudutionViewController.h"
#include "doctor/SearchResultDoctorTableViewCell.h"
#include "inquiry/KQInquiryHelper.h"
#include "core/route/PayRoutes.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QLinearGradient>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {
const QString kMemberCellId = QStringLiteral("DoctorCellID");
const QColor kTeamPageGrey = kqtheme::rgb(232, 236, 236);
const QColor kTeamLineGrey = kqtheme::rgb(218, 218, 218);
// Equal to kTopClosedHeight, so the table begins exactly where the collapsed bar ends.
constexpr double kTeamTableTop = 64;
// The open height less the closed one, 195 - 64 = 131: at offset 0 the table's content starts
// right under the open top area, and after 131 points of scrolling it meets the collapsed bar.
constexpr double kTeamHeaderSpacer = 131;
constexpr double kServiceHeaderHeight = 54;

// Rows: 0 "团队简介", 1 the introduction, 2 "团队成员(n)", then the members.
constexpr int kTeamFixedRows = 3;

// Takes a count sent as a number or as a string; a missing, null or empty one reads "0". Format
// 'f' with no decimals keeps large counts out of exponent form: 1234567 stays "1234567".
QString teamCountText(const QJsonValue& v) {
    if (v.isDouble()) return QString::number(v.toDouble(), 'f', 0);
    if (v.isString() && !v.toString().isEmpty()) return v.toString();
    return QStringLiteral("0");
}

// Writes a price or name for a button title. Whole numbers go through qint64 so that they show no
// exponent (199.0 gives "199"), while 199.5 stays "199.5". A missing value gives an empty string,
// not "0" as in teamCountText.
QString teamValueText(const QJsonValue& v) {
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == std::floor(d) ? QString::number(qint64(d)) : QString::number(d);
    }
    return v.toString();
}

// The top area's vertical gradient: the app green, fully opaque at the top, at 0.8 at the bottom.
class TeamTopGradientView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        QColor bottom = kqtheme::appGreen();
        bottom.setAlphaF(0.8f);
        g.setColorAt(0, kqtheme::appGreen());
        g.setColorAt(1, bottom);
        p.fillRect(rect(), g);
    }
};

// Shows the label itself, since a Qt child added to a parent that is already visible stays hidden
// until show() is called.
platform::Label* teamWhiteLabel(QWidget* parent, const QString& name, const QFont& font, Qt::Alignment align) {
    auto* l = new platform::Label(parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setTextColor(Qt::white);
    l->setTextAlignment(align);
    l->show();
    return l;
}
} // namespace

// ---- title row -------------------------------------------------------------------------------------

DoctorTeamHeaderViewTableViewCell::DoctorTeamHeaderViewTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, 44));
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    // The grey band takes the top 10 points as a gap between sections and the title the other 34.
    // Together they make the 44 that heightForRow answers for these rows, so change both places
    // together.
    auto* band = new QWidget(contentView());
    platform::View::setFrame(band, QRectF(0, 0, W, 10));
    platform::View::setBackgroundColor(band, kTeamPageGrey);
    KQUtils::addBottomLineForView(band, kTeamLineGrey);
    band->show();
    m_title = new platform::Label(contentView());
    m_title->setObjectName(QStringLiteral("teamSectionTitle"));
    m_title->setFont(ThemeFont::ThemeFont14());
    m_title->setTextColor(kqtheme::darkText());
    m_title->setText(QStringLiteral("医生简介"));
    m_title->setFrame(QRectF(15, 10, W - 30, 34));
    m_title->show();
    KQUtils::addBottomLineForView(contentView(), kTeamLineGrey);
}

void DoctorTeamHeaderViewTableViewCell::setTitle(const QString& title) { m_title->setText(title); }

// Works one way: the button is made on the first call with true, further calls add no second one,
// and false does not take an existing one away.
void DoctorTeamHeaderViewTableViewCell::setShowDetailButton(bool show) {
    if (!show || m_detail) return;
    const double W = kqtheme::screenWidth();
    m_detail = new BlockButton(contentView());
    m_detail->setObjectName(QStringLiteral("teamDetailButton"));
    m_detail->setTitle(QStringLiteral("查看详情"));
    m_detail->setTitleColor(kqtheme::appGreen());
    m_detail->setTitleFont(ThemeFont::ThemeFont13());
    // The measured text width, rounded up, plus 4 spare points; the frame then ends 15 points from
    // the right edge, like the title's margin.
    const double w = std::ceil(kqtheme::sizeForText(QStringLiteral("查看详情"), 1000, ThemeFont::ThemeFont13()).width()) + 4;
    m_detail->setFrame(QRectF(W - w - 15, 10, w, 44 - 10));
    QPointer<DoctorTeamHeaderViewTableViewCell> self(this);
    // m_block is looked up at the press, not copied here, so setBlock may come after the button is
    // made, as it does in viewDidLoad.
    m_detail->setActionBlock([self](platform::Button*) { if (self && self->m_block) self->m_block(); });
    m_detail->show();
}

// ---- the page --------------------------------------------------------------------------------------

DoctorTeamDetailViewController::DoctorTeamDetailViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// The table holds plain pointers to this page as data source and delegate, so they are cleared
// before anything else goes. The kept rows are QPointers: a row already deleted with the table
// reads null and is skipped, and one that still has a parent is left to that parent.
DoctorTeamDetailViewController::~DoctorTeamDetailViewController() {
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    // Kept rows the table never took have no parent.
    for (QWidget* w : std::initializer_list<QWidget*>{m_introTitleCell, m_introduceCell, m_membersTitleCell})
        if (w && !w->parent()) delete w;
}

void DoctorTeamDetailViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    setPrefersNavigationBarHidden(true);   // the page draws its own top area; swiping back stays on
    // Offset 0 has to mean "fully open" for collapseForOffset, so no automatic inset may shift the
    // table.
    setAutomaticallyAdjustsScrollViewInsets(false);
    QWidget* root = view();
    const double W = kqtheme::screenWidth();
    platform::View::setBackgroundColor(root, kTeamPageGrey);

    m_table = new platform::TableView(platform::TableViewStyle::Plain, root);
    m_table->setObjectName(QStringLiteral("teamTable"));
    m_table->setBackgroundColor(platform::Color::clear());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    KQUtils::processTableView(m_table);
    // An empty header view that only reserves room for the open top area, which is drawn over the
    // table and not inside it.
    auto* spacer = new QWidget;
    platform::View::setFrame(spacer, QRectF(0, 0, W, kTeamHeaderSpacer));
    m_table->setTableHeaderView(spacer);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();

    // The rows made once.
    m_introTitleCell = new DoctorTeamHeaderViewTableViewCell(QStringLiteral("teamIntroTitleRow"));
    m_introTitleCell->setTitle(QStringLiteral("团队简介"));
    m_introTitleCell->setShowDetailButton(true);
    QPointer<DoctorTeamDetailViewController> self(this);
    m_introTitleCell->setBlock([self] { if (self) self->openIntroduction(); });
    m_introduceCell = new DoctorTeamIntroduceCell(QStringLiteral("teamIntroduceRow"));
    m_membersTitleCell = new DoctorTeamHeaderViewTableViewCell(QStringLiteral("teamMembersTitleRow"));

    // The request comes last because refreshDoctorData uses the labels and the kept rows without
    // checking them for null; they must exist before a reply can arrive.
    setupTopView();
    setupBottomButtonView();
    queryData();
}

// Lays the top area out in its open state. The avatar and name frames here must match what
// collapseForOffset gives for t = 1, for example avatar top 30 + 14 = 44 and side 23 + 49 = 72;
// otherwise they jump at the first scroll.
void DoctorTeamDetailViewController::setupTopView() {
    const double W = kqtheme::screenWidth();
    m_top = new TeamTopGradientView(view());
    m_top->setObjectName(QStringLiteral("teamTopView"));
    platform::View::setFrame(m_top, QRectF(0, 0, W, kTopOpenHeight));

    m_head = new platform::ImageView(m_top);
    m_head->setObjectName(QStringLiteral("teamHead"));
    m_head->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_head->setClipsToBounds(true);
    m_head->setCornerRadius(36);
    m_head->setFrame(QRectF(W / 2 - 36, 44, 72, 72));
    m_head->show();
    m_name = teamWhiteLabel(m_top, QStringLiteral("teamName"), ThemeFont::ThemeFont17(), Qt::AlignHCenter);
    m_name->setFrame(QRectF(m_bigNamePointX, m_bigNamePointY, W - 30, 17));
    const double belowName = m_bigNamePointY + 17;
    m_fans = teamWhiteLabel(m_top, QStringLiteral("teamFans"), ThemeFont::ThemeFont14(), Qt::AlignRight);
    m_fans->setFrame(QRectF(15, belowName + 15, W / 2 - 30, 14));
    m_divider = new QWidget(m_top);
    platform::View::setBackgroundColor(m_divider, QColor(255, 255, 255, 77));
    // The x works out to W / 2 - 0.5, which centres the one-point line. With W = 375 the followers
    // end at 172.5, the line sits at 187 and the served count starts at 202.5.
    platform::View::setFrame(m_divider, QRectF(15 + W / 2 - 30 + 14.5, belowName + 17, 1, 10));
    m_divider->show();
    m_served = teamWhiteLabel(m_top, QStringLiteral("teamServed"), ThemeFont::ThemeFont14(), Qt::AlignLeft);
    m_served->setFrame(QRectF(W / 2 + 15, belowName + 15, W / 2 - 30, 14));

    QPointer<DoctorTeamDetailViewController> self(this);
    m_back = new platform::Button(m_top);
    m_back->setObjectName(QStringLiteral("teamBack"));
    m_back->setImage(kqtheme::imageNamed(QStringLiteral("navigationBack")));
    m_back->setContentHorizontalAlignment(Qt::AlignLeft);
    m_back->setImageEdgeInsets(platform::EdgeInsets::make(0, 2, 0, 0));
    m_back->setFrame(QRectF(15, 20, 44, 44));
    m_back->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->backAction(); });
    m_back->show();
    m_share = new platform::Button(m_top);
    m_share->setObjectName(QStringLiteral("teamShare"));
    m_share->setImage(kqtheme::imageNamed(QStringLiteral("doctorDetailShareWhite")));
    m_share->setFrame(QRectF(W - 5 - 45, 20, 45, 45));
    m_share->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->shareAction(); });
    m_share->show();
    m_collect = new platform::Button(m_top);
    m_collect->setObjectName(QStringLiteral("teamCollect"));
    m_collect->setFrame(QRectF(W - 42 - 45, 20, 45, 45));
    m_collect->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->collectButton(); });
    m_collect->show();
    // Gives the button its first picture; the real follow state comes with the reply.
    setFollowedImage(false);
    m_top->show();
    m_top->raise();
}

// Only origin 1 gets the bar. It starts disabled and stays so until refreshBottomButtonState finds
// the team's service open in a reply.
void DoctorTeamDetailViewController::setupBottomButtonView() {
    if (m_fromType != 1) return;
    m_bottomButton = new BottomButtonView(QStringLiteral("选择该团队"), view());
    m_bottomButton->setObjectName(QStringLiteral("teamPurchaseBar"));
    m_bottomButton->disEnabledButton();
    m_bottomButton->show();
}

void DoctorTeamDetailViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    const double W = view()->width(), H = view()->height();
    const double bar = m_bottomButton ? BottomButtonView::barHeight() : 0;
    // The table fills what lies between the collapsed bar and the bottom bar, if there is one. The
    // lower bound of 0 avoids a negative height while the view is still very small.
    if (m_table) platform::View::setFrame(m_table, QRectF(0, kTeamTableTop, W, std::max(0.0, H - kTeamTableTop - bar)));
    if (m_bottomButton) platform::View::setFrame(m_bottomButton, QRectF(0, H - bar, W, bar));
    // The open top area overlaps the table, so it has to stay in front of it after each layout.
    if (m_top) m_top->raise();
}

void DoctorTeamDetailViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    // The spinner belongs to no single page; without this it would stay over the next screen when
    // the user leaves during loading.
    platform::ProgressHUD::dismiss();
}

// Without an id nothing is asked for and m_loading stays as it was. The success callback tells a
// cached page from a fresh one, so it may run more than once; each page it brings replaces the one
// before. The callbacks hold the page through a QPointer because the user may have left before the
// answer.
void DoctorTeamDetailViewController::queryData() {
    if (m_teamId.isEmpty()) return;
    m_loading = true;
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QPointer<DoctorTeamDetailViewController> self(this);
    doctor::service::teamDetail(
        m_teamId, m_serviceClass,
        [self](const std::optional<DoctorTeamPageDetail>& page, bool isCache) {
            if (!self) return;
            // A cached page is shown at once but does not end the loading state; the fresh answer
            // or a failure does.
            if (!isCache) self->m_loading = false;
            platform::ProgressHUD::dismiss();
            if (page) self->replyArrived(*page);   // else keep what the page shows
        },
        [self](const QJsonValue& reply) {
            if (!self) return;
            self->m_loading = false;
            // "-2": the team is not to be shown; the page leaves a second later, as the doctor page does.
            const QJsonValue result = reply.toObject().value(QStringLiteral("result"));
            // The code may come as the string "-2" or the number -2; both are turned into text
            // before the comparison. A reply with no result gives "0" and stays on the page. The
            // delayed call checks the page again, as it may be gone within that second.
            if (reply.isObject() && (result.isString() ? result.toString() : QString::number(result.toInteger())) == QStringLiteral("-2"))
                KQUtils::executeMainQueue([self] { if (self) self->backAction(); }, 1.0);
            // The spinner ends with a message, also when no reply came back at all.
            const QString message = reply.toObject().value(QStringLiteral("message")).toString();
            platform::ProgressHUD::showError(message.isEmpty() ? QStringLiteral("加载失败，请检查网络") : message);
        });
}

// Team and service parameters are replaced together, so the bottom bar never pairs one reply's
// price with another's team. Setting the id here keeps sharing and following, which read it from
// m_team, on the same team as the orders, which read m_teamId.
void DoctorTeamDetailViewController::replyArrived(const DoctorTeamPageDetail& page) {
    DoctorTeamModel team = page.team;
    team.teamId = m_teamId;   // the requested id wins over the reply's
    m_team = team;
    m_rehabilitationParams = page.selectService;
    refreshDoctorData();
}

// Keeps the flag in step with the picture. It records only what the button shows; the follow state
// itself is m_team->attention, so callers set both.
void DoctorTeamDetailViewController::setFollowedImage(bool followed) {
    m_followedImage = followed;
    if (m_collect)
        m_collect->setImage(kqtheme::imageNamed(followed ? QStringLiteral("doctorDetailCollected") : QStringLiteral("doctorDetailCollect")));
}

// Can run again at any time, since all it shows is derived from m_team. Before the first reply it
// only hides the avatar.
void DoctorTeamDetailViewController::refreshDoctorData() {
    if (!m_team) {
        if (m_head) m_head->hide();
        return;
    }
    const double W = kqtheme::screenWidth();
    m_name->setText(m_team->name);
    // Works out two name widths for collapseForOffset to move between: at most W - 30 when open
    // and W - 150 when collapsed, where the buttons share the row. With W = 375, a 400-point name
    // gets 345 and 225; a 100-point name keeps 100 in both and starts at 187.5 - 50 = 137.5.
    double width = std::ceil(kqtheme::sizeForText(m_team->name, 100000, m_name->font()).width());
    width = std::min(width, W - 30);
    m_bigNameSizeWidth = width;
    m_bigNamePointX = W / 2 - width / 2;
    m_littleNameSizeWidth = width > W - 150 ? W - 150 : width;
    m_fans->setText(QStringLiteral("%1  粉丝").arg(teamCountText(m_team->fansCount)));
    m_served->setText(QStringLiteral("%1  服务人数").arg(teamCountText(m_team->servicePatientCount)));
    m_head->setImageWithURL(QUrl(KQOssHelper::getRoundImageUrl(m_team->headUrl)), kqtheme::imageNamed(QStringLiteral("doctorPlaceholder")));
    m_head->show();
    setFollowedImage(m_team->attention);
    // The introduction goes in before reloadData, because heightForRow asks this cell for its
    // height.
    m_introduceCell->setIntroduce(m_team->introduce);
    m_membersTitleCell->setTitle(QStringLiteral("团队成员(%1)").arg(m_team->members.size()));
    // Null when the origin has no service header or the table has not asked for one yet;
    // viewForHeader then fills the new view from m_team itself.
    if (m_serviceView) m_serviceView->setDoctorTeam(*m_team);
    if (m_table) {
        m_table->reloadData();
        // The name's frame depends on the widths just measured, so it is laid out again at the
        // current offset; a refresh in mid-scroll does not open the top area.
        collapseForOffset(m_table->contentOffset().y());
    }
    refreshBottomButtonState();
}

void DoctorTeamDetailViewController::refreshBottomButtonState() {
    if (!m_bottomButton || m_fromType != 1) return;
    const QJsonValue open = m_rehabilitationParams.value(QStringLiteral("selectServiceOpenSituation"));
    // Counts as open: true, a non-zero number or the string "true". Anything else is closed,
    // including a missing value and the string "1".
    const bool isOpen = open.isBool() ? open.toBool() : (open.isDouble() ? open.toDouble() != 0 : open.toString() == QStringLiteral("true"));
    if (!isOpen) {
        m_bottomButton->setTitleString(QStringLiteral("未开启服务"));
        m_bottomButton->disEnabledButton();
        // The bar may have been open after an earlier reply, so the old purchase action is removed
        // along with the enabled state.
        m_bottomButton->setBlock({});
        return;
    }
    m_bottomButton->setTitleString(QStringLiteral("购买%1(%2)").arg(
        teamValueText(m_rehabilitationParams.value(QStringLiteral("selectServiceName"))),
        teamValueText(m_rehabilitationParams.value(QStringLiteral("selectServiceDiscountPrices")))));
    m_bottomButton->enabledButton();
    QPointer<DoctorTeamDetailViewController> self(this);
    m_bottomButton->setBlock([self](platform::Button*) { if (self) self->purchaseRehabilitationAction(); });
}

// Buys directly when no service is running (0); otherwise it asks first, as buying ends the
// running one: 2 is a service of this team, 1 a service of another doctor.
void DoctorTeamDetailViewController::purchaseRehabilitationAction() {
    if (!m_team) return;
    QPointer<DoctorTeamDetailViewController> self(this);
    // Going through QVariant accepts the class as a number or a numeric string; a missing one
    // becomes 0.
    const int serviceClass = int(m_rehabilitationParams.value(QStringLiteral("selectServiceClass")).toVariant().toLongLong());
    // Captures by value, because the alert is answered after this method has returned and perhaps
    // after the page is gone.
    auto buy = [self, serviceClass] {
        if (!self) return;
        route::open(self.data(), RehabilitationOrderRoute{.doctorTeamId = self->m_teamId, .serviceClass = serviceClass});
    };
    const qint64 doing = m_team->doingRehabilitationServiceType;
    if (doing == 0) {
        buy();
        return;
    }
    QString title;
    if (doing == 2) title = QStringLiteral("您正在进行该医生团队的服务，是否重新购买？\n（购买后将会终止当前的服务）");
    else if (doing == 1) title = QStringLiteral("确定要切换到%1的服务吗？\n（切换后将会终止当前医生的服务）").arg(m_team->name);
    // Only index 1, the confirm button, buys; any other answer leaves the running service alone.
    platform::AlertController::showAlert(title, QString(), QStringLiteral("取消"), {QStringLiteral("确定")},
                                         [buy](int index) { if (index == 1) buy(); });
}

void DoctorTeamDetailViewController::backAction() {
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
}

void DoctorTeamDetailViewController::shareAction() {
    // Before the first reply both pointers are null and the press does nothing.
    KQShareModel::shareDoctorOrDoctorTeam(nullptr, m_team ? &*m_team : nullptr, this);
}

// Asks the server to switch the follow state and changes the page only on success, so a failure
// needs no undoing. The button is off while the request runs, which keeps a second press from
// sending the opposite wish; each way out turns it on again.
void DoctorTeamDetailViewController::collectButton() {
    QPointer<platform::Button> button(m_collect);
    button->setEnabled(false);
    if (!m_team || m_team->teamId.isEmpty()) {   // nothing to follow before the first reply
        button->setEnabled(true);
        return;
    }
    const bool wanted = !m_team->attention;
    QPointer<DoctorTeamDetailViewController> self(this);
    KQInquiryHelper::attentionDoctorWithId(QString(), m_team->teamId, wanted, QString(),
        [self, button, wanted] {
            if (button) button->setEnabled(true);
            if (!self || !self->m_team) return;
            // Sets the state that was asked for and does not flip the current one, since a reload
            // may have replaced m_team in the meantime.
            self->m_team->attention = wanted;
            self->setFollowedImage(wanted);
            // The follower count counts this user too: it moves with the follow.
            bool counted = false;
            // Moves the count only if it reads as a whole number; a text such as "1.2k" stays
            // untouched. Following turns "99" into 100 and a missing count into 1, and unfollowing
            // at 0 stays at 0.
            const qint64 fans = teamCountText(self->m_team->fansCount).toLongLong(&counted);
            if (counted) {
                self->m_team->fansCount = QJsonValue(std::max<qint64>(0, fans + (wanted ? 1 : -1)));
                self->m_fans->setText(QStringLiteral("%1  粉丝").arg(teamCountText(self->m_team->fansCount)));
            }
        },
        [button] { if (button) button->setEnabled(true); });
}

void DoctorTeamDetailViewController::openIntroduction() {
    // Checked before the new page is made, as without a navigation controller nothing would take
    // it over.
    if (!m_team || !navigationController()) return;
    auto* intro = new DoctorIntrudutionViewController();
    intro->setDoctorTeamModel(*m_team);
    intro->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(intro, true);
}

// Turns the scroll offset into the open fraction t and places everything in the top area by it.
// Offset 0 gives height 195 and t = 1; 65.5 gives 129.5 and 0.5; 131 or more gives 64 and 0.
// Pulling down gives negative offsets, which the clamp holds at fully open.
double DoctorTeamDetailViewController::collapseForOffset(double y) {
    if (!m_top) return 1;
    const double W = kqtheme::screenWidth();
    const double h = std::clamp(kTopOpenHeight - y, kTopClosedHeight, kTopOpenHeight);
    platform::View::setFrame(m_top, QRectF(0, 0, W, h));
    const double t = (h - kTopClosedHeight) / (kTopOpenHeight - kTopClosedHeight);
    const double side = 23 + 49 * t;
    // Runs from a 23-point avatar at x = 50 to the centred 72-point one; at t = 0.5 the side is
    // 47.5 and the top 37. The radius follows as half the side, which keeps it round.
    m_head->setFrame(QRectF(50 - t * (50 - (W / 2 - 36)), 30 + 14 * t, side, side));
    m_head->setCornerRadius(side / 2);
    // Until a team arrives the widths are 0, so the name keeps its first frame. Collapsed, it
    // starts at 73, right where the small avatar ends (50 + 23). A name with its open x at 137.5
    // stands at 105.25 when t = 0.5.
    if (m_team) {
        const double nameWidth = m_littleNameSizeWidth + t * (m_bigNameSizeWidth - m_littleNameSizeWidth);
        m_name->setFrame(QRectF(73 - t * (73 - m_bigNamePointX), 34 + t * (m_bigNamePointY - 34), nameWidth, 17));
    }
    // The counts fade out during the first third of the collapse: t = 1 gives 1, t = 5/6 gives
    // 0.5, and from t = 2/3 down they are invisible.
    const double alpha = std::max(0.0, 3 * t - 2);
    for (QWidget* w : std::initializer_list<QWidget*>{m_fans, m_served, m_divider}) platform::View::setAlpha(w, alpha);
    return t;
}

void DoctorTeamDetailViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    collapseForOffset(scrollView.contentOffset().y());
}

// Four members make seven rows; without a team the table is empty.
int DoctorTeamDetailViewController::numberOfRowsInSection(platform::TableView&, int) {
    return m_team ? kTeamFixedRows + int(m_team->members.size()) : 0;
}

// The first three rows are single kept cells, filled in refreshDoctorData and not here. Member
// cells are reused, so each must be given its doctor every time.
platform::TableViewCell* DoctorTeamDetailViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (!m_team) return nullptr;
    if (ip.row == 0) return m_introTitleCell;
    if (ip.row == 1) return m_introduceCell;
    if (ip.row == 2) return m_membersTitleCell;
    auto* cell = qobject_cast<SearchResultDoctorTableViewCell*>(table.dequeueReusableCell(kMemberCellId));
    if (!cell) cell = new SearchResultDoctorTableViewCell(kMemberCellId);
    // Takes off the fixed rows: row 3 is member 0.
    const int i = ip.row - kTeamFixedRows;
    if (i < m_team->members.size()) cell->setDoctor(m_team->members.at(i));
    return cell;
}

// Has to follow the same row order as cellForRow. Member heights come from the doctor's data, so
// no cell is needed to measure them.
double DoctorTeamDetailViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (!m_team) return 0;
    if (ip.row == 0 || ip.row == 2) return 44;
    if (ip.row == 1) return m_introduceCell ? m_introduceCell->height() : 0;
    const int i = ip.row - kTeamFixedRows;
    return i < m_team->members.size() ? SearchResultDoctorTableViewCell::cellHeightForDoctor(m_team->members.at(i)) : 0;
}

// Origins 1 and 4 have no service header; viewForHeader tests the same condition, and the two must
// change together.
double DoctorTeamDetailViewController::heightForHeader(platform::TableView&, int) {
    return m_fromType == 1 || m_fromType == 4 ? 0 : kServiceHeaderHeight;
}

// Builds a new band on each call, and m_serviceView then points to the latest, the one
// refreshDoctorData updates. The table may ask before a reply, hence the check on m_team. The
// service view starts at 9 so that grey shows above it.
QWidget* DoctorTeamDetailViewController::viewForHeader(platform::TableView&, int) {
    if (m_fromType == 1 || m_fromType == 4) return nullptr;
    const double W = kqtheme::screenWidth();
    auto* band = new QWidget();
    platform::View::setFrame(band, QRectF(0, 0, W, kServiceHeaderHeight));
    platform::View::setBackgroundColor(band, kTeamPageGrey);
    auto* service = new DoctorTeamInquiryServiceView(band);
    service->setObjectName(QStringLiteral("teamServiceView"));
    service->move(0, 9);
    KQUtils::addBottomAndTopLineForView(service, kqtheme::appGreen());
    if (m_team) service->setDoctorTeam(*m_team);
    QPointer<DoctorTeamDetailViewController> self(this);
    service->setSelectBlock([self](platform::Button*, int) {
        // The header can be on screen before the team is loaded, and a press then does nothing.
        if (!self || !self->m_team || !self->navigationController()) return;
        // The plan page opens only for a signed-in user; others get the login page and have to
        // press again afterwards.
        if (NimbUser::sharedInstance().userId().isEmpty()) {
            KQUtils::showLoginViewController();
            return;
        }
        route::open(self->navigationController(),
                    PurchaseRehabilitationRoute{.doctorTeamId = self->m_teamId, .name = self->m_team->name,
                                                .serviceType = self->m_team->doingRehabilitationServiceType});
    });
    service->show();
    m_serviceView = service;
    return band;
}

void DoctorTeamDetailViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    // Comes before the checks so that the highlight also goes from rows that open nothing, such as
    // the titles and the introduction.
    table.deselectRow(ip, true);
    if (!m_team || ip.row < kTeamFixedRows || !navigationController()) return;
    const int i = ip.row - kTeamFixedRows;
    if (i >= m_team->members.size()) return;
    auto* page = new DoctorDetailedViewController();
    page->setDoctorId(m_team->members.at(i).doctorId);
    page->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(page, true);
}
