/*
 * Runs the ask-doctor screen: one request supplies expert teams, shown as a carousel inside a
 * single table row, and recommended doctors, shown as ordinary rows. refreshHeader() sends the
 * request, replyArrived() copies the result into m_teams and m_doctors, rebuilds the carousel and
 * reloads the table. The controller is data source and delegate of both the table and the
 * carousel, and both read those two lists. The carousel row is created once and kept, while the
 * carousel in it is replaced with every usable reply. Taps on teams and doctors push their detail
 * pages onto the navigation controller.
 */
#include "doctor/ConsultDoctorViewController.h"
#include "doctor/DoctorService.h"

#include "core/request/KQNetWorkApi.h"
#include "core/session/NimbUser.h"
#include "doctor/DoctorCells.h"
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/SearchResultDoctorTableViewCell.h"
#include "doctor/SearchedDoctorAndTeamViewController.h"
#include "core/session/SessionNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QUrl>

namespace {
const QString kConsultDoctorCellId = QStringLiteral("SearchDoctorTableViewCellId");
constexpr double kTeamRowHeight = 140;
constexpr double kPageHeight = 120;
// A page takes 85% of the screen, so its neighbours can show at the sides; 375 points give a page
// of 318.75.
double pageWidth() { return 0.85 * kqtheme::screenWidth(); }

QFont lantinghei(double points) {
    QFont f(QStringLiteral("Lantinghei SC"));
    // Qt rejects point sizes of zero or less, so a tiny scale is held at 1.
    f.setPointSizeF(std::max(1.0, points));
    return f;
}
} // namespace

// ---- team card -----------------------------------------------------------------------------------

BXIndexBannerSubiew::BXIndexBannerSubiew(const QRectF& frame, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("doctorTeamPage"));
    platform::View::setFrame(this, frame);
    // Created first, so it lies beneath its later siblings. None of the children has a frame yet;
    // refreshMainView() places them when the card is filled or scaled.
    m_mainView = new platform::ImageView(this);
    m_mainView->setBackgroundColor(Qt::white);
    m_mainView->setCornerRadius(5);
    // The card face stands out of the white carousel by a grey edge (a shadow drawn outside the
    // card would be cut off by the card's own bounds).
    KQUtils::applyCornerAndBorderToView(m_mainView, kqtheme::rgb(204, 204, 204), 5, 1);
    m_mainView->show();
    m_icon = new platform::ImageView(this);
    m_icon->setCornerRadius(25);
    m_icon->setClipsToBounds(true);
    m_icon->show();
    m_name = new platform::Label(this);
    m_name->setObjectName(QStringLiteral("teamPageName"));
    m_name->setTextColor(kqtheme::rgb(74, 74, 74));
    m_name->show();
    m_introduce = new platform::Label(this);
    m_introduce->setObjectName(QStringLiteral("teamPageIntroduce"));
    m_introduce->setTextColor(kqtheme::rgb(155, 155, 155));
    m_introduce->setNumberOfLines(3);
    m_introduce->show();
    m_service = new platform::Label(this);
    m_service->setObjectName(QStringLiteral("teamPageService"));
    m_service->setTextColor(kqtheme::rgb(104, 104, 104));
    m_service->show();
}

// Takes the team by reference on purpose: the joined service string is written back to the
// caller's entry, so filling a card from the same entry again skips the join.
void BXIndexBannerSubiew::loadDoctorTeam(DoctorTeamModel& team) {
    if (!team.provideServices.isEmpty() && team.provideServiceString.isEmpty())
        team.provideServiceString = team.provideServices.join(QString());
    // Copied after the join, so doctorTeam() also returns the completed string.
    m_team = team;
    m_icon->setImageWithURL(QUrl(team.headUrl), kqtheme::imageNamed(QStringLiteral("placeholederImage")));
    m_name->setText(team.name);
    m_introduce->setText(QStringLiteral("简介：%1").arg(team.introduce));
    m_service->setText(QStringLiteral("团队服务：%1").arg(team.provideServiceString));
    // Starts at full size, since a recycled card may still have the layout of a smaller scale.
    refreshMainView(1, 0);
}

// Lays out the card for scale s; the second argument is not used. The scale affects the name and
// service fonts and the vertical offsets of the introduction and service lines, not the left edges
// or the icon. At 0.95 the name is 14.25 points high in font size and the service line moves from
// 95 to 90.25.
void BXIndexBannerSubiew::refreshMainView(double s, double) {
    // Keeps the text clear of the icon: on a 375-point screen w is 223.75, so text ends at 238.75
    // and the icon starts at 253.75 on a full-width page.
    const double w = pageWidth() - 95;
    m_mainView->setFrame(QRectF(0, 0, width(), height()));
    m_icon->setFrame(QRectF(width() - 65, 12, 50, 50));
    // A one-line label as high as its font's line (a 15-point line in a 15-point box loses the tops
    // of its strokes), centred where the box would be.
    const auto oneLine = [](platform::Label* l, double x, double y, double width, double h) {
        const double line = std::max(h, double(QFontMetricsF(l->font()).height()));
        // A taller line spreads evenly above and below the box: with y 10, h 15 and a line of 21,
        // the label starts at 10 + (15 - 21) / 2 = 7.
        l->setFrame(QRectF(x, y + (h - line) / 2, width, line));
    };
    m_name->setFont(lantinghei(15 * s));
    oneLine(m_name, 15, 10, w, 15);
    m_introduce->setFont(lantinghei(12));
    // Measured after the font is set, because the height depends on it. The cap of 50 ends the
    // introduction at 85 at full scale, before the service line at 95.
    const double h = std::min(50.0, std::ceil(KQUtils::sizeForText(m_introduce->text(), w, m_introduce->font()).height()));
    m_introduce->setFrame(QRectF(15, 35 * s, w, h));
    m_service->setFont(lantinghei(14 * s));
    oneLine(m_service, 15, 95 * s, w, 15);
}

void BXIndexBannerSubiew::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    // Only a release inside the card counts, so dragging off it cancels the tap. The callback is
    // optional.
    if (rect().contains(e->position().toPoint()) && m_tap) m_tap();
}

// ---- screen --------------------------------------------------------------------------------------

ConsultDoctorViewController::ConsultDoctorViewController(QObject* parent) : platform::ViewController(parent) {
    QPointer<ConsultDoctorViewController> self(this);
    // A login before the view exists needs no action, as viewDidLoad() starts a load of its own.
    notify::observe<LoggedIn>(this, [self] {
        if (self && self->isViewLoaded()) self->loginSuccess();
    });

}

ConsultDoctorViewController::~ConsultDoctorViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The table keeps plain pointers to this controller and must not call it once it is gone.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    // A row that has a parent is deleted by that parent; only a parentless one is left for the
    // controller to free.
    if (m_teamCell && !m_teamCell->parent()) delete m_teamCell.data();   // never taken by the table
}

// Returns a new controller without a parent. The flag is set before the view loads, which is when
// it takes effect on the title and back button.
ConsultDoctorViewController* ConsultDoctorViewController::consultDoctorViewControllerForRecommendDoctor() {
    auto* vc = new ConsultDoctorViewController();
    vc->setFromRecommendDoctor(true);
    return vc;
}

// Set this before the view is loaded: viewDidLoad() reads the flag once, and a later change leaves
// title and buttons as they are.
void ConsultDoctorViewController::setFromRecommendDoctor(bool on) {
    m_fromRecommendDoctor = on;
    if (on) setHidesBottomBarWhenPushed(true);
}

void ConsultDoctorViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    QWidget* root = view();
    QPointer<ConsultDoctorViewController> self(this);
    if (m_fromRecommendDoctor) {
        navigationItem()->setTitle(QStringLiteral("科思哮喘专家"));
        navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
            if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
        }, this, this));
    } else {
        navigationItem()->setTitle(QStringLiteral("问医"));
    }
    auto* find = new KQTitleBarButtonItem([self] { if (self) self->moreButtonAction(); }, QStringLiteral("找医生"), this);
    navigationItem()->setRightBarButtonItem(find);
    platform::View::setBackgroundColor(root, kqtheme::rgb(232, 236, 236));

    const double W = kqtheme::screenWidth();
    // A reuse identifier of its own keeps the carousel row out of the table's disposal: the screen
    // hands the same row back on every reload.
    m_teamCell = new platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("consultDoctorTeamRow"));
    m_teamCell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    platform::View::setFrame(m_teamCell, QRectF(0, 0, W, kTeamRowHeight));
    // m_teams is still empty here, so this puts an empty carousel in the row; the first usable
    // reply replaces it.
    refreshDoctorTeam();

    m_table = new platform::TableView(platform::TableViewStyle::Plain);
    m_table->setObjectName(QStringLiteral("consultDoctorTable"));
    m_table->setBackgroundColor(platform::Color::clear());
    // The table may ask for its sections from now on; numberOfSections() answers 0 until a reply
    // has been stored.
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    KQUtils::processTableView(m_table);
    platform::View::addSubview(root, m_table);
    m_table->setGeometry(0, 0, root->width(), root->height());
    m_header = new platform::RefreshHeader(m_table, [self] { if (self) self->refreshHeader(); });

    auto* strip = new QWidget(root);
    strip->setObjectName(QStringLiteral("consultNavigationView"));
    platform::View::setBackgroundColor(strip, kqtheme::appGreen());
    platform::View::setFrame(strip, QRectF(0, 0, W, 0));   // under the navigation bar of this build
    strip->show();

    // Comes last, when the table and its header are in place; the first load goes through the
    // header, so the user sees it spinning.
    m_header->beginRefreshing();
}

void ConsultDoctorViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // The table is sized by hand, so it is fitted to the view again here and after each layout
    // pass.
    if (m_table && view()) m_table->setGeometry(0, 0, view()->width(), view()->height());
}

void ConsultDoctorViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    if (m_table && view()) m_table->setGeometry(0, 0, view()->width(), view()->height());
}

// Starts a load and marks it as running. The callbacks hold a QPointer, since the screen may be
// closed before the answer arrives.
void ConsultDoctorViewController::refreshHeader() {
    m_loading = true;
    QPointer<ConsultDoctorViewController> self(this);
    doctor::service::consultHome(
        [self](const std::optional<ConsultDoctorModel>& home, bool isCache) { if (self) self->replyArrived(home, isCache); },
        [self](const QJsonValue&) {
            if (!self) return;
            self->m_loading = false;
            if (self->m_header) self->m_header->endRefreshing();   // the list stays as it was
        });
}

// Handles both cached and network results. A cached one stops the spinner but leaves m_loading
// set, because the request has not finished; only a network result or a failure clears it. The
// flags are settled before the check for an empty result, so an unusable reply still ends the
// refresh.
void ConsultDoctorViewController::replyArrived(const std::optional<ConsultDoctorModel>& home, bool isCache) {
    if (!isCache) m_loading = false;
    if (m_header) m_header->endRefreshing();
    if (!home) return;   // not a reply this screen can show: keep what it shows
    // The views hold the model itself (the countdown runs in it): the reply replaces its values.
    *m_consultModel = *home;
    // These are lists apart from the model: loadDoctorTeam() writes joined service strings into
    // m_teams, and the shared model stays as the reply delivered it.
    m_teams = m_consultModel->doctorTeamProfileList;
    m_doctors = m_consultModel->doctorProfileList;
    // Must be set before reloadData(), because numberOfSections() turns it into 2 sections instead
    // of 0.
    m_hasReply = true;
    refreshDoctorTeam();
    if (m_table) m_table->reloadData();
}

// Replaces the carousel with a new one that reads the current m_teams. Before viewDidLoad() has
// made the row there is nowhere to put it, so the call does nothing.
void ConsultDoctorViewController::refreshDoctorTeam() {
    if (!m_teamCell) return;
    if (m_carousel) {
        // deleteLater() leaves the old carousel alive until control returns to the event loop.
        // Until then it must neither ask this screen for pages nor cover the new one.
        m_carousel->setDataSource(nullptr);
        m_carousel->setDelegate(nullptr);
        m_carousel->hide();
        m_carousel->deleteLater();
    }
    const double W = kqtheme::screenWidth();
    auto* carousel = new PagedFlowView(m_teamCell->contentView());
    carousel->setObjectName(QStringLiteral("doctorTeamCarousel"));
    platform::View::setFrame(carousel, QRectF(0, 0, W, kTeamRowHeight));
    platform::View::setBackgroundColor(carousel, Qt::white);
    carousel->setDataSource(this);
    carousel->setDelegate(this);
    carousel->setMinimumPageScale(0.95);   // the neighbouring pages shrink to 95%
    // Stored before reloadData(), so code reached from the reload already finds the new carousel.
    m_carousel = carousel;
    // Needs the data source, delegate and minimum scale set above, as the reload asks for the page
    // count, sizes and cards.
    carousel->reloadData();
    carousel->show();
}

QSizeF ConsultDoctorViewController::sizeForPageInFlowView(PagedFlowView&) {
    return QSizeF(pageWidth(), kPageHeight);
}

QWidget* ConsultDoctorViewController::cellForPageAtIndex(PagedFlowView& flow, int index) {
    // A recycled card is refilled in full by loadDoctorTeam(), so its former team does not matter.
    auto* page = qobject_cast<BXIndexBannerSubiew*>(flow.dequeueReusableCell());
    if (!page) page = new BXIndexBannerSubiew(QRectF(0, 0, pageWidth(), kPageHeight));
    // Indexes the list without at(), because loadDoctorTeam() needs a modifiable entry to store
    // the joined string.
    if (index >= 0 && index < m_teams.size()) page->loadDoctorTeam(m_teams[index]);
    return page;
}

void ConsultDoctorViewController::didSelectCell(PagedFlowView&, QWidget*, int index) {
    openTeamAt(index);
}

void ConsultDoctorViewController::didScalePage(PagedFlowView&, QWidget* cell, double scale) {
    // Lets the contents follow the page size while the carousel scrolls; the cast skips any widget
    // that is not a team card.
    if (auto* page = qobject_cast<BXIndexBannerSubiew*>(cell)) page->refreshMainView(scale, 0);
}

// Asks the carousel for each team's page in turn and leaves out those without a card, so positions
// in the result may differ from team indices.
QList<BXIndexBannerSubiew*> ConsultDoctorViewController::teamPages() const {
    QList<BXIndexBannerSubiew*> out;
    if (!m_carousel) return out;
    for (int i = 0; i < m_teams.size(); ++i)
        if (auto* page = qobject_cast<BXIndexBannerSubiew*>(m_carousel->cellForPage(i))) out.append(page);
    return out;
}

int ConsultDoctorViewController::numberOfRowsInSection(platform::TableView&, int section) {
    // All teams share one row: five teams still give 1, and no teams give 0.
    if (section == kTeamSection) return m_teams.isEmpty() ? 0 : 1;
    return int(m_doctors.size());
}

platform::TableViewCell* ConsultDoctorViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    // Returns the kept row instead of dequeuing one, so the carousel survives table reloads.
    if (ip.section == kTeamSection) return m_teamCell;
    auto* cell = qobject_cast<SearchResultDoctorTableViewCell*>(table.dequeueReusableCell(kConsultDoctorCellId));
    if (!cell) cell = new SearchResultDoctorTableViewCell(kConsultDoctorCellId);
    if (ip.row >= 0 && ip.row < m_doctors.size()) cell->setDoctorProfile(m_doctors.at(ip.row));
    return cell;
}

double ConsultDoctorViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.section == kTeamSection) return kTeamRowHeight;
    if (ip.row < 0 || ip.row >= m_doctors.size()) return 0;
    // A doctor with key words gets 16 extra points of height for them.
    return m_doctors.at(ip.row).keyword.isEmpty() ? 100 : 116;
}

QWidget* ConsultDoctorViewController::viewForHeader(platform::TableView&, int section) {
    const double W = kqtheme::screenWidth();
    auto* header = new QWidget();
    platform::View::setFrame(header, QRectF(0, 0, W, 35));
    platform::View::setBackgroundColor(header, Qt::white);
    KQUtils::addTopLineForView(header);
    KQUtils::addBottomLineForView(header);
    auto* bar = new QWidget(header);
    platform::View::setBackgroundColor(bar, kqtheme::appGreen());
    // Centred in the 35-point header: (35 - 20) / 2 = 7.5, the same offset as the title.
    platform::View::setFrame(bar, QRectF(0, 7.5, 5, 20));
    auto* label = new platform::Label(header);
    label->setObjectName(QStringLiteral("consultSectionTitle"));
    label->setFont(ThemeFont::ThemeFont14());
    label->setTextColor(kqtheme::darkText());
    label->setText(section == kTeamSection ? QStringLiteral("专家团队") : QStringLiteral("名医推荐"));
    label->setFrame(QRectF(15, 7.5, 100, 20));
    return header;
}

void ConsultDoctorViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    // Only doctor rows open a page here; taps on teams arrive through didSelectCell(). The range
    // check covers a tap on a row the latest reply has removed.
    if (ip.section != kDoctorSection || ip.row < 0 || ip.row >= m_doctors.size() || !navigationController()) return;
    auto* page = new DoctorDetailedViewController();
    page->setDoctorId(m_doctors.at(ip.row).doctorId);
    page->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(page, true);
}

// Public, so the index is checked here and not left to the caller; without a navigation controller
// there is nothing to push onto.
void ConsultDoctorViewController::openTeamAt(int index) {
    if (index < 0 || index >= m_teams.size() || !navigationController()) return;
    auto* page = new DoctorTeamDetailViewController;
    page->setDoctorTeamId(m_teams.at(index).teamId);
    page->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(page, true);
}

void ConsultDoctorViewController::moreButtonAction() {
    if (!navigationController()) return;
    auto* search = new SearchedDoctorAndTeamViewController();
    search->setTitle(QStringLiteral("找医生"));
    // Search options are set before the push, so they are in place when the page appears.
    search->setCanSearch(true);
    search->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(search, true);
}
