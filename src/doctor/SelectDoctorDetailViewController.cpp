/*
 * Shows one doctor and hands that doctor to the opener when the bottom button is pressed.
 * viewDidLoad builds the widgets, shows a cached copy if there is one, and then queries the
 * service; both sources fill m_doctor and go through refreshDoctorData, which rebuilds the header
 * and the cells. The button is enabled only by a successful reply, so a cached doctor can be read
 * but not chosen. The table callbacks work from cellList, which leaves out cells that no longer
 * exist.
 */
#include "doctor/SelectDoctorDetailViewController.h"

#include "core/util/KQSearchableDoctors.h"
#include "doctor/DoctorService.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "ui/share/KQShareModel.h"
#include "doctor/DoctorCells.h"
#include "doctor/DoctorHeaderView.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/util/KQViewHelpers.h"

SelectDoctorDetailViewController::SelectDoctorDetailViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// The table must not call back into a half-destroyed object, so both links are cut first. A cell
// that has no parent would be deleted by nobody else; one with a parent is left to it.
SelectDoctorDetailViewController::~SelectDoctorDetailViewController() {
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    for (QWidget* c : {static_cast<QWidget*>(m_introduceCell.data()), static_cast<QWidget*>(m_packageCell.data())})
        if (c && !c->parent()) delete c;
}

// Cells are held by QPointer and can turn null, so nulls are dropped here. Row count, cell and
// height share this list and so agree on the row numbers.
QList<platform::TableViewCell*> SelectDoctorDetailViewController::cellList() const {
    QList<platform::TableViewCell*> out;
    for (const auto& c : m_cells)
        if (c) out.append(c.data());
    return out;
}

void SelectDoctorDetailViewController::viewDidLoad() {
    setPrefersNavigationBarHidden(true);
    platform::View::setBackgroundColor(view(), QColor(0xE8, 0xEC, 0xEC));
    const double W = kqtheme::screenWidth();
    QPointer<SelectDoctorDetailViewController> self(this);
    m_bottom = new BottomButtonView(QStringLiteral("选择该医生"), view());
    m_bottom->setObjectName(QStringLiteral("selectDoctorBar"));
    m_bottom->setBlock([self](platform::Button*) {
        if (self && self->m_selectBlock && self->m_doctor) self->m_selectBlock(*self->m_doctor);
    });
    // Stays disabled until queryData succeeds, even if a cached doctor is shown.
    m_bottom->disEnabledButton();
    m_bottom->show();
    m_tableView = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("selectDoctorTable"));
    m_tableView->setBackgroundColor(platform::Color::clear());
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    KQUtils::processTableView(m_tableView);
    // The table begins at the very top, behind the header view; this empty 170-high block keeps
    // the first cell from starting underneath it.
    auto* spacer = new QWidget;
    platform::View::setFrame(spacer, QRectF(0, 0, W, 170));
    m_tableView->setTableHeaderView(spacer);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
    m_topView = new DoctorHeaderView(QColor(0x25, 0xB6, 0xA3), QColor(0x43, 0xCD, 0xB6), view());
    m_topView->backButton()->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->backAction(); });
    m_topView->shareButton()->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->shareAction(); });
    m_topView->collectionButton()->addTarget(platform::ControlEvent::TouchUpInside,
                                             [self](platform::Button* b) { if (self) self->collectButton(b); });
    m_topView->show();
    // Must come after m_topView is created, since refreshDoctorData returns early without it. The
    // cached copy goes first so that the reply replaces it, not the other way round.
    loadCachedData();
    queryData();
}

// Table and button bar split the height at H - bar, so the last row is not hidden behind the
// button. The header overlaps the table and has to be raised above it.
void SelectDoctorDetailViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height();
    const double bar = BottomButtonView::barHeight();
    if (m_tableView) platform::View::setFrame(m_tableView, QRectF(0, 0, W, H - bar));
    if (m_bottom) platform::View::setFrame(m_bottom, QRectF(0, H - bar, W, bar));
    if (m_topView) m_topView->raise();
}

// The progress display is shared and not part of this view, so leaving during a query would
// otherwise keep it on screen over the next page.
void SelectDoctorDetailViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    platform::ProgressHUD::dismiss();
}

void SelectDoctorDetailViewController::loadCachedData() {
    if (auto cached = Doctor::cachedDoctorWithId(m_doctorId, DoctorStoreType::kChoicePage)) {
        m_doctor = *cached;
        refreshDoctorData();
    }
}

// Both callbacks hold a QPointer, because the reply may arrive after the page has been closed.
void SelectDoctorDetailViewController::queryData() {
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QPointer<SelectDoctorDetailViewController> self(this);
    doctor::service::queryDoctorDetail(
        m_doctorId,
        [self](const std::optional<Doctor>& reply) {
            if (!self) return;
            if (!reply) {
                KQUtils::showHudError(QStringLiteral("加载失败"));
                return;
            }
            platform::ProgressHUD::dismiss();
            Doctor doctor = *reply;
            KQUtils::createSearchableDoctorItems(QList<Doctor>{doctor});
            // The old copy is deleted before the new one is saved further down. A reply without an
            // id takes the requested one before saving, so that loadCachedData, which looks up by
            // m_doctorId, can find it next time.
            Doctor::deleteCachedDataWithDoctorId(self->m_doctorId, DoctorStoreType::kChoicePage);
            if (doctor.doctorId.isEmpty()) doctor.doctorId = self->m_doctorId;
            self->m_doctor = doctor;
            self->refreshDoctorData();
            Doctor::saveDoctorList({doctor}, DoctorStoreType::kChoicePage);
            self->refreshSelectButton();
        },
        [self](const QJsonValue& reply) {
            if (!self) return;
            QString result;
            if (reply.isObject()) model::stringFromJson(reply.toObject().value(QStringLiteral("result")), result);
            // For this result the page closes itself after a delay and shows no error; the
            // progress display goes away in viewWillDisappear.
            if (result == QStringLiteral("-2")) {
                KQUtils::executeMainQueue([self] { if (self) self->backAction(); }, 1.0);
                return;
            }
            // With a cached doctor on screen the failure passes silently and the page stays
            // readable, though its button remains disabled. The error appears only when there is
            // nothing to show.
            if (self->m_doctor) platform::ProgressHUD::dismiss();
            else KQUtils::showHudError(QStringLiteral("加载失败"));
        });
}

void SelectDoctorDetailViewController::refreshSelectButton() {
    if (m_bottom) m_bottom->enabledButton();
}

void SelectDoctorDetailViewController::refreshDoctorData() {
    if (!m_topView || !m_doctor) return;
    m_topView->setDoctor(&*m_doctor);
    setupTableCells();
    if (m_tableView) m_tableView->reloadData();
}

// Cells are created once and refilled, since this runs for the cached copy and again for the
// reply. The introduction is listed only if there is a label or a text, the packages in either
// case. For example, a cached doctor with an introduction gives 2 rows; a reply with both fields
// empty then gives 1, and the unused cell is kept for later.
void SelectDoctorDetailViewController::setupTableCells() {
    m_cells.clear();
    if (!m_doctor) return;
    if (!m_doctor->drLabel.isEmpty() || !m_doctor->introduce.isEmpty()) {
        if (!m_introduceCell) m_introduceCell = new DoctorIntroduceCell(QStringLiteral("selectDoctorIntroduce"));
        m_introduceCell->setDoctor(*m_doctor);
        m_cells.append(m_introduceCell.data());
    }
    if (!m_packageCell) m_packageCell = new DoctorDiscountPackageTableViewCell(QStringLiteral("selectDoctorPackages"));
    m_packageCell->setDoctor(*m_doctor);
    m_cells.append(m_packageCell.data());
}

// Asks for the opposite of the current state: attention true requests false. m_doctor changes only
// in the callback, to the value reported there, so until then the old state stands.
void SelectDoctorDetailViewController::collectButton(platform::Button*) {
    if (!m_topView) return;
    QPointer<SelectDoctorDetailViewController> self(this);
    m_topView->toggleFollow(m_doctor ? m_doctor->doctorId : QString(), !(m_doctor && m_doctor->attention), [self](bool followed) {
        if (self && self->m_doctor) self->m_doctor->attention = followed;
    });
}

void SelectDoctorDetailViewController::shareAction() {
    if (m_doctor) KQShareModel::shareDoctorOrDoctorTeam(&*m_doctor, nullptr, this);
}

void SelectDoctorDetailViewController::backAction() {
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
}

int SelectDoctorDetailViewController::numberOfRowsInSection(platform::TableView&, int) { return int(cellList().size()); }

// A row outside the list yields null here and height 0 in heightForRow, which covers a request
// made with a row number from before the cells were rebuilt.
platform::TableViewCell* SelectDoctorDetailViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    const auto cells = cellList();
    return ip.row >= 0 && ip.row < cells.size() ? cells.at(ip.row) : nullptr;
}

double SelectDoctorDetailViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    const auto cells = cellList();
    return ip.row >= 0 && ip.row < cells.size() ? cells.at(ip.row)->height() : 0;
}

// Rows lead nowhere, so the highlight is just cleared; choosing the doctor goes through the bottom
// button.
void SelectDoctorDetailViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
}

// The header is a sibling of the table and does not scroll with it, so each new offset is passed
// on for it to adjust.
void SelectDoctorDetailViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    if (m_topView) m_topView->collapseForOffset(scrollView.contentOffset().y());
}
