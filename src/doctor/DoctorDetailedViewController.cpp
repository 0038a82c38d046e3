/*
 * Shows one doctor's page: a top area laid over a table with notice, introduction and evaluation
 * rows, plus service buttons in the section header or, when m_fromType is 1, a purchase bar at the
 * bottom. viewDidLoad sets up the views and then asks for the data; a usable reply fills m_doctor
 * and m_params, and refreshDoctorData turns them into the top area, the rows and the bar's state.
 * Rows are built ahead into m_cells and the table callbacks just read them, so m_cells must be
 * rebuilt before reloadData. Scrolling moves the top area and the service header by one shared
 * value.
 */
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/DoctorService.h"

#include "core/route/FollowupRoutes.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQSearchableDoctors.h"
#include "ui/share/KQShareModel.h"
#include "doctor/AnnouncementViewController.h"
#include "doctor/DoctorCells.h"
#include "doctor/DoctorHeaderView.h"
#include "doctor/DoctorInquiryServiceView.h"
#include "core/route/PayRoutes.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

namespace {
// Marks the notice row through its "tag" property; didSelectRow finds the row by this mark because
// its index says nothing about its kind.
constexpr int kNoticeTag = 1020;
// Used for the header's height and for the frame of the view put in it, so the two agree.
constexpr double kServiceHeaderHeight = 95;
const QColor kGreen(38, 177, 125);

// Gives a JSON value as text for comparing or showing. The result is empty when the conversion
// writes nothing.
QString textOfValue(const QJsonValue& v) {
    QString s;
    model::stringFromJson(v, s);
    return s;
}
} // namespace

// Set at construction so that it already holds when the page is pushed.
DoctorDetailedViewController::DoctorDetailedViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// The table is detached first, so that it can't call back into a controller that is being
// destroyed. Then the rows without a parent are deleted from both lists; rows with a parent are
// left to it, and a row already deleted reads as null in its QPointer.
DoctorDetailedViewController::~DoctorDetailedViewController() {
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    // Rows the table never took have no parent.
    for (const auto& list : {m_cells, m_retired})
        for (const QPointer<platform::TableViewCell>& c : list)
            if (c && !c->parent()) delete c.data();
}

// Leaves out rows that have been deleted. Row count, row lookup, height and selection all go
// through this list, so an index means the same row in each of them.
QList<platform::TableViewCell*> DoctorDetailedViewController::cellList() const {
    QList<platform::TableViewCell*> out;
    for (const auto& c : m_cells)
        if (c) out.append(c.data());
    return out;
}

void DoctorDetailedViewController::viewDidLoad() {
    setPrefersNavigationBarHidden(true);
    // The page draws its own top area over the table's header: the stack must add no room for a
    // bar above the rows (it did when the page was placed while the bar still showed, leaving an
    // empty band under the top area and the last rows out of reach).
    setAutomaticallyAdjustsScrollViewInsets(false);
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    const double W = kqtheme::screenWidth();
    m_tableView = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("doctorTable"));
    m_tableView->setBackgroundColor(platform::Color::clear());
    KQUtils::processTableView(m_tableView);
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    // An empty header that keeps the first rows clear of the top area, which is drawn over the
    // table and not inside it.
    auto* spacer = new QWidget;
    platform::View::setFrame(spacer, QRectF(0, 0, W, m_fromType == 1 ? 170 : 163));
    m_tableView->setTableHeaderView(spacer);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    setupTopView();
    setupBottomButtonView();
    // Comes last because the reply fills the top area, the table and the bottom bar, which must
    // exist by then.
    queryData();
}

// The table ends where the purchase bar begins, so the last row can scroll clear of it; without
// the bar its height counts as 0 and the table fills the view. The top area is raised again since
// it overlaps the table.
void DoctorDetailedViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    const double bar = m_fromType == 1 ? BottomButtonView::barHeight() : 0;
    if (m_tableView) platform::View::setFrame(m_tableView, QRectF(0, 0, W, H - bar));
    if (m_bottomButton) platform::View::setFrame(m_bottomButton, QRectF(0, H - bar, W, bar));
    if (m_topView) m_topView->raise();
}

void DoctorDetailedViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    restAtTop();
}

// Pulls the table back when it rests above its top, and leaves a table under the user's finger
// alone. With a top inset of 20 the limit is -20: an offset of -50 becomes -20, while an offset of
// 100 stays.
void DoctorDetailedViewController::restAtTop() {
    if (!m_tableView || m_tableView->isDragging() || m_tableView->isTracking()) return;
    const double top = -m_tableView->contentInset().top;
    if (m_tableView->contentOffset().y() < top) m_tableView->setContentOffset(QPointF(m_tableView->contentOffset().x(), top));
}

void DoctorDetailedViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    // The spinner is shared by the whole app, so one left over from a running request would stay
    // up over the next screen.
    platform::ProgressHUD::dismiss();
}

void DoctorDetailedViewController::setupTopView() {
    QColor translucentGreen = kqtheme::appGreen();
    // 204 of 255 is 80% opacity.
    translucentGreen.setAlpha(204);
    m_topView = new DoctorHeaderView(kqtheme::appGreen(), translucentGreen, view());
    // The button handlers hold a guarded pointer, so a tap that arrives after the controller is
    // gone does nothing.
    QPointer<DoctorDetailedViewController> self(this);
    m_topView->backButton()->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->backAction(); });
    m_topView->shareButton()->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->shareAction(); });
    m_topView->collectionButton()->addTarget(platform::ControlEvent::TouchUpInside,
                                             [self](platform::Button* b) { if (self) self->collectButton(b); });
    m_topView->show();
    m_topView->raise();
}

// Builds the bar just for m_fromType 1; code that uses m_bottomButton tests it for null. The
// button starts disabled because nothing can be bought until refreshBottomButtonState has the
// service data.
void DoctorDetailedViewController::setupBottomButtonView() {
    if (m_fromType != 1) return;
    m_bottomButton = new BottomButtonView(QStringLiteral("选择该医生"), view());
    m_bottomButton->setObjectName(QStringLiteral("purchaseBar"));
    m_bottomButton->disEnabledButton();
    m_bottomButton->show();
}

void DoctorDetailedViewController::queryData() {
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QPointer<DoctorDetailedViewController> self(this);
    doctor::service::doctorPage(
        m_doctorId, m_serviceClass,
        [self](const std::optional<DoctorPage>& page, bool) {
            // The reply can arrive after the page was closed, so both handlers test the pointer
            // before touching a member.
            if (!self) return;
            platform::ProgressHUD::dismiss();
            if (!page) return;   // nothing usable: the page stays as it is
            Doctor doctor = page->doctor;
            KQUtils::createSearchableDoctorItems(QList<Doctor>{doctor});
            // Keeps the id the page was opened with, whatever id the reply carries, so later
            // follow and evaluation requests are for the same doctor.
            doctor.doctorId = self->m_doctorId;
            self->m_doctor = doctor;
            self->m_params = page->selectService;
            self->refreshDoctorData();
        },
        [self](const QJsonValue& reply) {
            if (!self) return;
            if (reply.isObject()) {
                if (textOfValue(reply.toObject().value(QStringLiteral("result"))) == QStringLiteral("-2")) {
                    // Leaves the page one second later. The pointer is tested again inside, as the
                    // user may have gone back during the wait.
                    KQUtils::executeMainQueue([self] { if (self) self->backAction(); }, 1.0);
                }
                return;   // the central handler shows the server's message
            }
            // No reply at all: end the spinner with a message instead of leaving it up.
            KQUtils::showHudError(QStringLiteral("网络连接失败，请稍后重试"));
        });
}

// Without a doctor just the top area is reset. Otherwise the rows are built before reloadData,
// which asks for their count and heights, and restAtTop runs last because the reload can change
// the scroll position.
void DoctorDetailedViewController::refreshDoctorData() {
    if (!m_topView) return;
    if (!m_doctor) {
        m_topView->setDoctor(nullptr);
        return;
    }
    m_topView->setDoctor(&*m_doctor);
    setupTableCells();
    refreshBottomButtonState();
    if (m_tableView) m_tableView->reloadData();
    restAtTop();
}

// The row is returned without a parent: the caller must append it to m_cells, or the destructor
// can't find it. The serial grows with each row, so after "doctorRow4" comes "doctorRow5", also
// across rebuilds.
platform::TableViewCell* DoctorDetailedViewController::heldCell() {
    // A reuse identifier of its own keeps the row out of the table's disposal and its pool.
    return new platform::TableViewCell(platform::TableViewCellStyle::Default,
                                       QStringLiteral("doctorRow%1").arg(++m_cellSerial));
}

void DoctorDetailedViewController::setupTableCells() {
    const double W = kqtheme::screenWidth();
    // Old rows are set aside instead of deleted, since the table may still show them until
    // reloadData. The destructor deletes those that have no parent.
    m_retired += m_cells;
    m_cells.clear();
    if (!m_doctor) return;
    Doctor& d = *m_doctor;
    if (!d.notice.isEmpty()) {
        platform::TableViewCell* notice = heldCell();
        notice->setObjectName(QStringLiteral("noticeRow"));
        notice->setProperty("tag", kNoticeTag);
        notice->setBackgroundColor(QColor(252, 242, 192));
        notice->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
        auto* label = new platform::Label(notice->contentView());
        label->setObjectName(QStringLiteral("noticeText"));
        label->setFont(ThemeFont::ThemeFont13());
        label->setTextColor(QColor(51, 51, 51));
        label->setText(QStringLiteral("公告：%1").arg(d.notice));
        // The text starts at 15 and leaves 35 free on the right for the disclosure arrow: at a
        // width of 375 it is 325 wide and ends at 340.
        label->setFrame(QRectF(15, 0, W - 50, 35));
        label->show();
        // heightForRow returns the row's own height, so each row must have its final size before
        // the table reloads.
        platform::View::setFrame(notice, QRectF(0, 0, W, 35));
        KQUtils::addBottomLineForView(notice);
        m_cells.append(notice);
    }
    if (!d.drLabel.isEmpty() || !d.introduce.isEmpty()) {
        auto* intro = new DoctorIntroduceCell(QStringLiteral("doctorRow%1").arg(++m_cellSerial));
        // Takes the doctor by non-const reference, so changes made to it there land in m_doctor
        // itself.
        intro->setDoctor(d);
        m_introduceCell = intro;
        m_cells.append(intro);
    }
    if (!d.evaluations.isEmpty()) {
        platform::TableViewCell* title = heldCell();
        title->setObjectName(QStringLiteral("evaluationTitleRow"));
        title->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        title->setBackgroundColor(platform::Color::clear());
        auto* band = new QWidget(title->contentView());
        platform::View::setBackgroundColor(band, platform::Color::whiteColor());
        // The row is 54 high and clear; the white band starts at 10 and is 44 high, which leaves a
        // 10-point gap showing the page background above it.
        platform::View::setFrame(band, QRectF(0, 10, W, 44));
        KQUtils::addTopLineForView(band);
        auto* sep = new QWidget(band);
        platform::View::setBackgroundColor(sep, QColor(218, 218, 218));
        // 43.5 plus 0.5 is 44, so the line sits on the band's bottom edge.
        platform::View::setFrame(sep, QRectF(15, 43.5, W - 30, 0.5));
        sep->show();
        auto* label = new platform::Label(band);
        label->setObjectName(QStringLiteral("evaluationTitle"));
        // Shows the count reported with the doctor, not the size of the list, so it can be larger
        // than the number of rows below.
        label->setText(QStringLiteral("用户评价（%1）").arg(d.evaluationNum));
        label->setFont(ThemeFont::ThemeFont14());
        label->setTextColor(kGreen);
        label->setFrame(QRectF(15, 20, 200, 14));
        label->show();
        band->show();
        platform::View::setFrame(title, QRectF(0, 0, W, 54));
        KQUtils::addTopLineForView(title);
        m_cells.append(title);
        // Shows at most three evaluations. A list of 3 gives three rows and nothing more; a list
        // of 5 gives three rows and then the button row to the full list.
        for (int i = 0; i < d.evaluations.size() && i < 3; ++i) {
            auto* row = new EvaluateCell(QStringLiteral("doctorRow%1").arg(++m_cellSerial));
            row->setDoctorEvaluate(d.evaluations.at(i));
            KQUtils::addBottomLineForView(row);
            m_cells.append(row);
        }
        if (d.evaluations.size() > 3) {
            platform::TableViewCell* more = heldCell();
            more->setObjectName(QStringLiteral("moreEvaluationRow"));
            more->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
            auto* button = new platform::Button(more->contentView());
            button->setObjectName(QStringLiteral("moreEvaluationButton"));
            button->setTitle(QStringLiteral("查看更多评价"));
            button->setTitleColor(kGreen);
            button->setTitleFont(ThemeFont::ThemeFont15());
            button->setFrame(QRectF(0, 0, W, 55));
            QPointer<DoctorDetailedViewController> self(this);
            button->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->loadMoreEvalution(); });
            button->show();
            platform::View::setFrame(more, QRectF(0, 0, W, 55));
            KQUtils::addBottomLineForView(more);
            m_cells.append(more);
        }
    }
}

// Runs after each load. A missing "selectServiceOpenSituation" reads as false, so the service
// counts as not open.
void DoctorDetailedViewController::refreshBottomButtonState() {
    if (m_fromType != 1 || !m_bottomButton) return;
    if (!m_params.value(QStringLiteral("selectServiceOpenSituation")).toBool()) {
        m_bottomButton->setTitleString(QStringLiteral("未开启服务"));
        m_bottomButton->disEnabledButton();
        // Drops an action set by an earlier refresh, so that a purchase of a service now closed
        // can't start.
        m_bottomButton->setBlock({});
        return;
    }
    const QString price = textOfValue(QJsonValue::fromVariant(m_params.value(QStringLiteral("selectServiceDiscountPrices"))));
    // Both values go in with one arg call, so a "%2" inside the service name is not taken for the
    // price's place. A price of "99" ends the title with "(99)".
    m_bottomButton->setTitleString(QStringLiteral("购买%1(%2)").arg(m_params.value(QStringLiteral("selectServiceName")).toString(), price));
    m_bottomButton->enabledButton();
    const int serviceClass = int(QJsonValue::fromVariant(m_params.value(QStringLiteral("selectServiceClass"))).toInteger());
    QPointer<DoctorDetailedViewController> self(this);
    // The class is captured by value: the button buys the service its title was set for, even if
    // m_params changes later.
    m_bottomButton->setBlock([self, serviceClass](platform::Button*) {
        if (self) self->purchaseRehabilitationActionWithServiceClass(serviceClass, false);
    });
}

// Buys at once when no service is running, and also when no doctor is loaded. Otherwise the user
// must confirm first, because buying ends the current service.
void DoctorDetailedViewController::purchaseRehabilitationActionWithServiceClass(int serviceClass, bool) {
    QPointer<DoctorDetailedViewController> self(this);
    auto buy = [self, serviceClass] {
        if (!self) return;
        route::open(self.data(), RehabilitationOrderRoute{.doctorId = self->m_doctorId, .serviceClass = serviceClass});
    };
    const qint64 doing = m_doctor ? m_doctor->doingRehabilitationServiceType : 0;
    if (doing == 0) {
        buy();
        return;
    }
    QString title;
    // By the messages, 2 is a running service with this same doctor and 1 is one with another
    // doctor. A nonzero value implies that m_doctor is set, so its name can be read here.
    if (doing == 2) title = QStringLiteral("您正在进行该医生的服务，是否重新购买？\n（购买后将会终止当前的服务）");
    else if (doing == 1) title = QStringLiteral("确定要切换到%1医生的服务吗？\n（切换后将会终止当前医生的服务）").arg(m_doctor->doctorName);
    // Index 1 is the confirm button; any other index leaves the current service as it is.
    platform::AlertController::showAlert(title, QString(), QStringLiteral("取消"), {QStringLiteral("确定")},
                                         [buy](int index) { if (index == 1) buy(); });
}

void DoctorDetailedViewController::loadMoreEvalution() {
    if (!m_doctor || !m_tableView) return;
    doctorpage::openEvaluationList(m_tableView, m_doctor->doctorId);
}

void DoctorDetailedViewController::backAction() {
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
}

void DoctorDetailedViewController::shareAction() {
    if (!m_doctor) return;
    KQShareModel::shareDoctorOrDoctorTeam(&*m_doctor, nullptr, this);
}

// Asks for the opposite of the stored state, but stores what the callback reports and not what was
// asked. With attention false the request is true; once true comes back, the next tap asks for
// false.
void DoctorDetailedViewController::collectButton(platform::Button*) {
    if (!m_topView) return;
    QPointer<DoctorDetailedViewController> self(this);
    m_topView->toggleFollow(m_doctor ? m_doctor->doctorId : QString(), !(m_doctor && m_doctor->attention), [self](bool followed) {
        if (self && self->m_doctor) self->m_doctor->attention = followed;
    });
}

// Acts on the service button's tag: 0 opens the rehabilitation purchase, 1 and 2 open service
// details, and other tags do nothing. Only tag 0 requires a logged-in user here; after the login
// screen opens, the tap is not repeated.
void DoctorDetailedViewController::serviceSelected(int tag) {
    if (!m_doctor) return;
    platform::NavigationController* nav = navigationController();
    if (!nav) return;
    if (tag == 0) {
        if (NimbUser::sharedInstance().userId().isEmpty()) {
            KQUtils::showLoginViewController();
            return;
        }
        route::open(nav, PurchaseRehabilitationRoute{.doctorId = m_doctorId, .name = m_doctor->doctorName,
                                                     .serviceType = m_doctor->doingRehabilitationServiceType});
    } else if (tag == 1) {
        const auto entry = doctorservice::serviceWithClass(DoctorServiceClass::kInquiry, m_doctor->doctorMainServicePrices);
        // Price 0 and an empty address stand when the doctor has no inquiry entry, and the detail
        // page still opens.
        double price = 0;
        QString descUrl;
        if (entry) {
            model::doubleFromJson(entry->value(QStringLiteral("discountPrice")), price);
            model::stringFromJson(entry->value(QStringLiteral("descUrl")), descUrl);
        }
        platform::ViewController* page = route::make(ServiceDetailRoute{2, m_doctorId, descUrl, price});
        // The route can yield no screen; the test must come before the page is used.
        if (!page) return;
        page->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(page, true);
    } else if (tag == 2) {
        platform::ViewController* page = route::make(ServiceDetailRoute{0, m_doctorId, {}, 0});
        if (!page) return;
        page->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(page, true);
    }
}

int DoctorDetailedViewController::numberOfRowsInSection(platform::TableView&, int) { return int(cellList().size()); }

platform::TableViewCell* DoctorDetailedViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    const auto cells = cellList();
    return ip.row >= 0 && ip.row < cells.size() ? cells.at(ip.row) : nullptr;
}

double DoctorDetailedViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    const auto cells = cellList();
    return ip.row >= 0 && ip.row < cells.size() ? cells.at(ip.row)->height() : 0;
}

// Must use the same condition as viewForHeader, or the table would keep an empty band or give a
// header no room.
double DoctorDetailedViewController::heightForHeader(platform::TableView&, int) {
    return m_fromType == 1 || !m_doctor ? 0 : kServiceHeaderHeight;
}

QWidget* DoctorDetailedViewController::viewForHeader(platform::TableView&, int) {
    if (m_fromType == 1 || !m_doctor) return nullptr;
    auto* band = new DoctorInquiryServiceView(QRectF(0, 0, kqtheme::screenWidth(), kServiceHeaderHeight));
    band->setObjectName(QStringLiteral("serviceView"));
    band->setDoctor(*m_doctor);
    QPointer<DoctorDetailedViewController> self(this);
    band->setSelectBlock([self](platform::Button*, int tag) { if (self) self->serviceSelected(tag); });
    KQUtils::addBottomLineForView(band);
    // Remembers the newest header for scrollViewDidScroll, since a new one is built on each call.
    m_serviceView = band;
    return band;
}

void DoctorDetailedViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    const auto cells = cellList();
    // Rows without the property read as 0 and so don't match the notice mark.
    if (ip.row >= 0 && ip.row < cells.size() && cells.at(ip.row)->property("tag").toInt() == kNoticeTag && m_doctor) {
        auto* notice = new AnnouncementViewController();
        notice->setAnnouncementText(m_doctor->notice);
        notice->setCanEdit(false);
        notice->setHidesBottomBarWhenPushed(true);
        if (navigationController()) navigationController()->pushViewController(notice, true);
        else notice->deleteLater();
    }
    // Runs for every row, so none stays highlighted, including after returning from the notice.
    table.deselectRow(ip, true);
}

// The top area works out how far it is collapsed, and the service header follows with the same
// value. No service header exists before the doctor is loaded or when m_fromType is 1.
void DoctorDetailedViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    if (!m_topView) return;
    const double t = m_topView->collapseForOffset(scrollView.contentOffset().y());
    if (m_serviceView) m_serviceView->setViewPercent(t);
}
