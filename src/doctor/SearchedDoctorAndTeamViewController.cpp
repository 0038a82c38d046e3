/*
 * Shows a doctor list and a doctor team list as two side-by-side pages under a bar with two
 * segments, and searches whichever page is in front. The view and both pages are built in
 * viewDidLoad; setters called earlier store their value and, where a page needs it, force that
 * build through ensurePages. A filter menu lies over the doctor page and sends its choices to that
 * list. The keyword strip slides over the bar when searching starts. A tapped row opens a detail
 * page, which is given the block that reports a choice to the selection receiver.
 */
#include "doctor/SearchedDoctorAndTeamViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/DoctorTeamListViewController.h"
#include "doctor/DoctorListViewController.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/PullDownMenu.h"
#include "platform/foundation/ScreenRegistry.h"
#include "ui/app/DoctorChoiceReceiver.h"

#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/navigation/KQNavigationBar.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <utility>

namespace {
constexpr double kMenuHeight = 38;
// The strip starts at 20 and is 44 high, so it ends at 64, exactly on the bar's lower edge; these
// three values have to change together.
constexpr double kStripHeight = 44;
constexpr double kNavigationBarBottom = 64;
constexpr double kStripOnBarTop = 20;
constexpr double kStripSlideSeconds = 0.35;
}

SearchedDoctorAndTeamViewController::SearchedDoctorAndTeamViewController(QObject* parent)
    : platform::ViewController(parent) {
    setPrefersNavigationBarHidden(true);   // the screen draws its own bar
}

// Both views hold this object as their delegate, so it is taken out before they could call back
// into a destroyed screen.
SearchedDoctorAndTeamViewController::~SearchedDoctorAndTeamViewController() {
    if (m_pages) m_pages->setDelegate(nullptr);
    if (m_searchField) m_searchField->setDelegate(nullptr);
}

SearchedDoctorAndTeamViewController* SearchedDoctorAndTeamViewController::searchDoctorAndTeamVcForRehabilitation() {
    auto* vc = new SearchedDoctorAndTeamViewController();
    vc->setForRehabilitation(true);
    return vc;
}

// Here the service classes are recorded for the detail pages to use. setFromHealthPlan comes last
// because it builds the view: by then the title and the search flag are set, so viewDidLoad keeps
// this title and adds the search button itself.
SearchedDoctorAndTeamViewController* SearchedDoctorAndTeamViewController::searchDoctorAndTeamVcForRehabilitationWithServiceClass(
    qint64 serviceClass, qint64 teamServiceClass) {
    auto* vc = new SearchedDoctorAndTeamViewController();
    vc->setHidesBottomBarWhenPushed(true);
    vc->setTitle(QStringLiteral("哮喘管理相关的医生"));
    vc->setCanSearch(true);
    vc->setRehabilitationServiceClass(serviceClass);
    vc->setRehabilitationTeamServiceClass(teamServiceClass);
    vc->setFromHealthPlan(true);
    return vc;
}

// Switching it off only clears the flag; title, filters and the rest stay as they were. Switching
// it on builds the pages, since setFromHealthPlan and setSearchParmas both need them, and derives
// the doctor type from the current user's age.
void SearchedDoctorAndTeamViewController::setForRehabilitation(bool on) {
    m_forRehabilitation = on;
    if (!on) return;
    setHidesBottomBarWhenPushed(true);
    setTitle(QStringLiteral("哮喘管理相关的医生"));
    setCanSearch(true);
    setFromHealthPlan(false);
    setSearchParmas(QJsonObject{
        {QStringLiteral("openServiceType"), 2},
        {QStringLiteral("drType"), doctorsearch::healthPlanDoctorType(NimbUser::sharedInstance().age())}});
}

DoctorListViewController* SearchedDoctorAndTeamViewController::doctorListViewController() {
    ensurePages();
    return m_doctorList;
}

DoctorTeamListViewController* SearchedDoctorAndTeamViewController::doctorTeamListViewController() {
    ensurePages();
    return m_teamList;
}

// Asking for view() runs viewDidLoad, which creates the lists. While that is still running
// m_doctorList may be null, and m_building then stops a setter called from inside it from starting
// the build again.
void SearchedDoctorAndTeamViewController::ensurePages() {
    if (!m_doctorList && !m_building) view();   // viewDidLoad builds both pages
}

void SearchedDoctorAndTeamViewController::setSearchContent(const QString& content) {
    // The value is stored before ensurePages, as a build started there reads it from the field.
    // The call after it serves the case where the pages already existed. The other setters that
    // fill a page follow the same order.
    m_searchContent = content;
    ensurePages();
    if (m_doctorList) m_doctorList->setContent(content);
}

void SearchedDoctorAndTeamViewController::setSickId(const QString& sickId) {
    m_sickId = sickId;
    ensurePages();
    if (m_doctorList) m_doctorList->setSickId(sickId);
}

void SearchedDoctorAndTeamViewController::setSearchParmas(const QJsonObject& params) {
    m_searchParmas = params;
    ensurePages();
    if (m_doctorList) m_doctorList->setSearchParmas(params);
    // The menu is updated too, so that it agrees with the filters set from outside. Going through
    // a variant accepts the type as a number or as numeric text; a missing one becomes 0.
    if (m_menu)
        m_menu->setDoctorType(params.value(QStringLiteral("drType")).toVariant().toLongLong(),
                              params.value(QStringLiteral("doctorLabel")).toString());
}

void SearchedDoctorAndTeamViewController::setFromHealthPlan(bool on) {
    m_fromHealthPlan = on;
    ensurePages();
    if (m_doctorList) m_doctorList->setFromHealthPlan(on);
}

// Prepares the two blocks that the detail pages receive, so it has to be called before a detail
// page is opened. A null receiver clears both, and choices are then reported to nobody.
void SearchedDoctorAndTeamViewController::setSelectionReceiver(QObject* receiver) {
    m_selectionReceiver = receiver;
    if (!receiver) {
        m_selectDoctorBlock = nullptr;
        m_selectDoctorTeamBlock = nullptr;
        return;
    }
    // Only a guarded pointer is kept: the receiver is not owned, and if it is destroyed first the
    // blocks do nothing.
    QPointer<QObject> target(receiver);
    auto back = [target] {
        // Going back works only if the receiver is itself a screen inside a navigation controller.
        // Popping to it removes the detail page and this screen in one step.
        auto* screen = qobject_cast<platform::ViewController*>(target.data());
        if (screen && screen->navigationController()) screen->navigationController()->popToViewController(screen, true);
    };
    m_selectDoctorBlock = [target, back](const Doctor& d) {
        if (!target) return;
        // The receiver interface is looked up at run time, since the pointer is a plain QObject; a
        // receiver without it gets no choice, yet the screen still goes back.
        if (auto* r = dynamic_cast<DoctorChoiceReceiver*>(target.data())) r->setSelectedDoctor(d.doctorId, d.doctorName);
        back();
    };
    m_selectDoctorTeamBlock = [target, back](const DoctorTeamModel& t) {
        if (!target) return;
        if (auto* r = dynamic_cast<DoctorChoiceReceiver*>(target.data())) r->setSelectedDoctorTeam(t.teamId, t.name);
        back();
    };

}

void SearchedDoctorAndTeamViewController::setSearchArray(const QList<Doctor>& doctors) {
    m_searchArray = doctors;
    ensurePages();
    // An empty list is stored but not passed on, so it does not wipe what the page shows.
    if (m_doctorList && !doctors.isEmpty()) m_doctorList->setTableArray(doctors);
}

void SearchedDoctorAndTeamViewController::setCanSearch(bool on) {
    m_canSearch = on;
    // Before the view exists only the flag is kept, and viewDidLoad adds the button from it.
    if (on && isViewLoaded()) addSearchButton();
}

// The bar is a child of the screen's view, so it cannot be made before that is loaded. Repeated
// calls keep the first bar.
void SearchedDoctorAndTeamViewController::ensureNavigationView() {
    if (m_navigationView || !isViewLoaded()) return;
    m_navigationView = new KQNavigationBar(QRectF(0, 0, kqtheme::screenWidth(), kNavigationBarBottom), view());
    m_navigationView->setObjectName(QStringLiteral("doctorSearchBar"));
    m_navigationView->show();
}

void SearchedDoctorAndTeamViewController::addSearchButton() {
    ensureNavigationView();
    // Both setCanSearch and viewDidLoad come through here, so a second call must not add a second
    // button.
    if (m_searchButton || !m_navigationView) return;
    const double W = kqtheme::screenWidth();
    auto* button = new platform::Button(m_navigationView);
    button->setObjectName(QStringLiteral("doctorSearchButton"));
    button->setImage(kqtheme::imageNamed(QStringLiteral("searched_seachicon")));
    button->setFrame(QRectF(W - 50, kStripOnBarTop, 50, kStripHeight));
    QPointer<SearchedDoctorAndTeamViewController> self(this);
    button->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->searchAction(); });
    // A button added while the strip is open starts hidden, like the bar's other items. The strip
    // is raised afterwards because a newly added widget would lie on top of it.
    button->setVisible(!m_searchShow);
    m_searchButton = button;
    if (m_searchView) m_searchView->raise();
}

void SearchedDoctorAndTeamViewController::setBarItemsHidden(bool hidden) {
    if (!m_navigationView) return;
    if (m_navigationView->leftButtonItem()) m_navigationView->leftButtonItem()->setVisible(!hidden);
    m_navigationView->titleLabel()->setVisible(!hidden);
    if (m_segmentsView) m_segmentsView->setVisible(!hidden);
    if (m_searchButton) m_searchButton->setVisible(!hidden);
}

void SearchedDoctorAndTeamViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    // Stays set until the lists exist and have their filters, see ensurePages.
    m_building = true;
    QWidget* root = view();
    platform::View::setBackgroundColor(root, kqtheme::rgb(232, 236, 236));
    m_params = QJsonObject();
    if (title().isEmpty()) setTitle(QStringLiteral("选择医生"));
    // The blocks below can outlive the screen, so each captures a guarded pointer and checks it
    // before use.
    QPointer<SearchedDoctorAndTeamViewController> self(this);
    ensureNavigationView();
    m_navigationView->addBackButtonWithCompletionBlock([self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });

    // Segments "医生" / "医生团队", centred on the bar 42 points from its top.
    auto* segments = new QWidget(m_navigationView);
    segments->setObjectName(QStringLiteral("doctorSegments"));
    platform::View::setFrame(segments, QRectF(kqtheme::screenWidth() / 2 - 80, 42 - 14.5, 160, 29));
    const QStringList names{QStringLiteral("医生"), QStringLiteral("医生团队")};
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new BlockButton(segments);
        b->setObjectName(QStringLiteral("segment%1").arg(i));
        b->setTitle(names.at(i));
        b->setTitleFont(ThemeFont::ThemeFont14());
        b->setBorderWidth(1);
        b->setBorderColor(Qt::white);
        b->setFrame(QRectF(i * 80, 0, 80, 29));
        b->setActionBlock([self, i](platform::Button*) { if (self) self->segmentChanged(i); });
        b->show();
        m_segments.append(b);
    }
    segments->show();
    m_segmentsView = segments;
    updateSegments();

    const double W = kqtheme::screenWidth();
    // A first size only, taken from the whole view; viewDidLayoutSubviews later subtracts the bar.
    // At least 1 keeps the height positive if the view has none yet.
    const double H = std::max(root->height(), 1);
    setAutomaticallyAdjustsScrollViewInsets(false);   // laid out below the bar instead
    auto* pages = new platform::ScrollView(root);
    pages->setObjectName(QStringLiteral("searchPages"));
    pages->setFrame(QRectF(0, kNavigationBarBottom, W, H));
    pages->setPagingEnabled(true);
    pages->setBounces(false);
    pages->setShowsHorizontalScrollIndicator(false);
    // Two screen widths, one for each page: doctors at offset 0, teams at offset W.
    pages->setContentSize(QSizeF(2 * W, H));
    pages->setDelegate(this);
    pages->show();
    m_pages = pages;

    // Filter menu over the doctor page (moves with it).
    QString drType;
    // The menu gets a preset doctor type only when coming from a health plan; otherwise the text
    // stays empty.
    if (m_fromHealthPlan) drType = QString::number(doctorsearch::healthPlanDoctorType(NimbUser::sharedInstance().age()));
    auto* menu = new PullDownMenu(QRectF(0, 0, W, kMenuHeight), drType, m_fromHealthPlan, pages->contentView());
    menu->setDoctorType(m_searchParmas.value(QStringLiteral("drType")).toVariant().toLongLong(),
                        m_searchParmas.value(QStringLiteral("doctorLabel")).toString());
    menu->setChoiceBlock([self](const doctorsearch::MenuChoice& c) { if (self) self->pullDownMenuDidSelect(c); });
    menu->show();
    m_menu = menu;

    auto* doctors = new DoctorListViewController(true, true);
    doctors->setShowMyDoctor(true);
    doctors->setSearchType(1);
    doctors->setSelectBlock([self](const Doctor& d) { if (self) self->openDoctor(d); });
    doctors->setDraggingBlock([self] { if (self) self->dismissKeyboard(); });
    addChildViewController(doctors);
    pages->addSubview(doctors->view());
    // The list starts below the menu and gives up those 38 points of height. The team page has no
    // menu and uses the full height.
    platform::View::setFrame(doctors->view(), QRectF(0, kMenuHeight, W, H - kMenuHeight));
    doctors->view()->show();
    m_doctorList = doctors;

    auto* teams = new DoctorTeamListViewController(true, true);
    teams->setSelectBlock([self](const DoctorTeamModel& t) { if (self) self->openDoctorTeam(t); });
    teams->setDraggingBlock([self] { if (self) self->dismissKeyboard(); });
    addChildViewController(teams);
    pages->addSubview(teams->view());
    platform::View::setFrame(teams->view(), QRectF(W, 0, W, H));
    teams->view()->show();
    m_teamList = teams;
    // The list views were added after the menu and would cover it where they overlap.
    menu->raise();

    // The keyword strip waits outside the screen, on the bar, until the search button brings it over
    // the bar's items.
    auto* strip = new QWidget(m_navigationView);
    strip->setObjectName(QStringLiteral("searchStrip"));
    platform::View::setFrame(strip, QRectF(W, kStripOnBarTop, W, kStripHeight));
    auto* field = new platform::TextField(strip);
    field->setObjectName(QStringLiteral("searchTextField"));
    field->setPlaceholder(QStringLiteral("输入搜索内容"));
    field->setFont(ThemeFont::ThemeFont14());
    field->setTextColor(Qt::white);
    field->setBackgroundColor(kqtheme::rgb(0, 0, 0, 0.1));
    field->setCornerRadius(5);
    KQUtils::applyCornerAndBorderToView(field, Qt::transparent, 5);
    field->setReturnKeyType(platform::ReturnKeyType::Search);
    field->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
    auto* icon = new platform::Button();
    icon->setObjectName(QStringLiteral("searchIcon"));
    icon->setImage(kqtheme::imageNamed(QStringLiteral("search_icon")));
    icon->setFrame(QRectF(0, 0, 30, 30));
    // The icon is a picture only, so it must not react to taps.
    icon->setEnabled(false);
    field->setLeftView(icon, platform::TextFieldViewMode::Always);
    field->setDelegate(this);
    // The field ends at W - 55, which leaves 5 points before the cancel button at W - 50.
    platform::View::setFrame(field, QRectF(15, 7, W - 70, 30));
    field->show();
    m_searchField = field;
    auto* cancel = new BlockButton(strip);
    cancel->setObjectName(QStringLiteral("searchCancelButton"));
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleFont(ThemeFont::ThemeFont15());
    cancel->setTitleColor(Qt::white);
    cancel->setFrame(QRectF(W - 50, 0, 40, kStripHeight));
    cancel->setActionBlock([self](platform::Button*) { if (self) self->cancelAction(); });
    cancel->show();
    strip->hide();
    m_searchView = strip;
    if (m_canSearch) addSearchButton();
    m_navigationView->raise();

    // The settings go in first, so that the content or the ready-made doctors handed over below
    // meet a list that already has its filters.
    m_doctorList->setFromHealthPlan(m_fromHealthPlan);
    if (!m_sickId.isEmpty()) m_doctorList->setSickId(m_sickId);
    if (!m_searchParmas.isEmpty()) m_doctorList->setSearchParmas(m_searchParmas);
    m_building = false;
    // Doctors given by the caller take the place of a keyword search; without them the stored
    // content is used, even if it is empty.
    if (m_searchArray.isEmpty()) m_doctorList->setContent(m_searchContent);
    else m_doctorList->setTableArray(m_searchArray);
    m_teamList->setDoctorTeamListType(2);
}

void SearchedDoctorAndTeamViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // The bar shows the back button, the segments and the search button, no title.
    if (m_navigationView) m_navigationView->setTitle(QString());
    viewDidLayoutSubviews();
}

void SearchedDoctorAndTeamViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    viewDidLayoutSubviews();
}

// Can run at any time and as often as needed, since it derives the frames afresh. For a view 667
// high the pages get 603, the doctor list 565 of that below the menu, and the team list all 603.
// The appearance methods call it as well, to pick up a height that changed after loading.
void SearchedDoctorAndTeamViewController::viewDidLayoutSubviews() {
    if (!m_pages || !isViewLoaded()) return;
    const double W = kqtheme::screenWidth();
    // The bar is the screen's own and the keyword strip lies on it: the pages start below the bar.
    const double top = kNavigationBarBottom;
    const double H = std::max(view()->height() - top, 1.0);
    if (m_navigationView) {
        platform::View::setFrame(m_navigationView, QRectF(0, 0, W, kNavigationBarBottom));
        m_navigationView->raise();
    }
    m_pages->setFrame(QRectF(0, top, W, H));
    m_pages->setContentSize(QSizeF(2 * W, H));
    if (m_doctorList) platform::View::setFrame(m_doctorList->view(), QRectF(0, kMenuHeight, W, H - kMenuHeight));
    if (m_teamList) platform::View::setFrame(m_teamList->view(), QRectF(W, 0, W, H));
}

void SearchedDoctorAndTeamViewController::pullDownMenuDidSelect(const doctorsearch::MenuChoice& choice) {
    // m_params lives on between choices and is passed to the list as a whole. Column 0 is the
    // area, whose returned text is remembered.
    const QString area = doctorsearch::applyMenuChoice(m_params, choice);
    if (choice.column == 0) m_cityString = area;
    if (m_doctorList) m_doctorList->setSearchParmas(m_params);
}

void SearchedDoctorAndTeamViewController::segmentChanged(int index) {
    // An index other than 1 falls back to the doctor page. The segment colours change at once,
    // while the page slides over afterwards.
    m_segment = index == 1 ? 1 : 0;
    updateSegments();
    if (m_pages) m_pages->setContentOffset(QPointF(m_segment * kqtheme::screenWidth(), 0), true);
}

void SearchedDoctorAndTeamViewController::updateSegments() {
    for (int i = 0; i < m_segments.size(); ++i) {
        const bool on = i == m_segment;
        m_segments[i]->setBackgroundColor(on ? QColor(Qt::white) : kqtheme::appGreen());
        m_segments[i]->setTitleColor(on ? kqtheme::appGreen() : QColor(Qt::white));
        m_segments[i]->setSelected(on);
    }
}

void SearchedDoctorAndTeamViewController::scrollViewWillBeginDragging(platform::ScrollView&) { dismissKeyboard(); }

void SearchedDoctorAndTeamViewController::scrollViewDidEndDecelerating(platform::ScrollView& scroll) {
    const double W = kqtheme::screenWidth();
    // Brings the segments in line after a swipe. With W 375, resting at offset 375 means teams and
    // at 0 doctors; a width of 0 counts as doctors.
    m_segment = W > 0 && scroll.contentOffset().x() >= W ? 1 : 0;
    updateSegments();
}

void SearchedDoctorAndTeamViewController::searchAction() {
    // m_searchShow turns true only when the slide has ended. Until then the hidden search button
    // is what keeps a second tap from starting another slide.
    if (!m_searchView || m_searchShow) return;
    const double W = kqtheme::screenWidth();
    setBarItemsHidden(true);
    m_searchView->show();
    m_searchView->raise();
    QPointer<SearchedDoctorAndTeamViewController> self(this);
    platform::Animation::property(m_searchView, "geometry", QRectF(0, kStripOnBarTop, W, kStripHeight).toRect(), kStripSlideSeconds, [self] {
        if (!self) return;
        self->m_searchShow = true;
        // The keyboard is called up after the slide, when the field has reached its place.
        if (self->m_searchField) self->m_searchField->becomeFirstResponder();
    });
}

void SearchedDoctorAndTeamViewController::cancelAction() {
    dismissKeyboard();
    if (!m_searchView) return;
    const double W = kqtheme::screenWidth();
    // The typed keyword stays in the field and the pages keep what they list.
    QPointer<SearchedDoctorAndTeamViewController> self(this);
    // The bar's items come back only once the strip has left the screen, so the two are not seen
    // on top of each other. Only then does searchAction accept a new start.
    platform::Animation::property(m_searchView, "geometry", QRectF(W, kStripOnBarTop, W, kStripHeight).toRect(), kStripSlideSeconds, [self] {
        if (!self) return;
        if (self->m_searchView) self->m_searchView->hide();
        self->setBarItemsHidden(false);
        self->m_searchShow = false;
    });
}

bool SearchedDoctorAndTeamViewController::textFieldShouldReturn(platform::TextField& field) {
    searchKeyword(field.text());
    return true;
}

void SearchedDoctorAndTeamViewController::searchKeyword(const QString& keyword) {
    // Only the page in front is searched; the other one keeps its list. A doctor keyword is also
    // stored as the search content, a team keyword goes to its list alone.
    if (m_segment == 0) {
        m_searchContent = keyword;
        if (m_doctorList) m_doctorList->setContent(keyword);
    } else if (m_teamList) {
        m_teamList->setContent(keyword);
    }
    dismissKeyboard();
}

void SearchedDoctorAndTeamViewController::dismissKeyboard() {
    if (m_searchField) m_searchField->resignFirstResponder();
}

void SearchedDoctorAndTeamViewController::openDoctor(const Doctor& doctor) {
    // Checked before the page is created, as without a navigation controller nothing would show it
    // or take it over.
    if (!navigationController()) return;
    auto* page = new DoctorDetailedViewController();
    page->setDoctorId(doctor.doctorId);
    if (m_fromHealthPlan) {
        page->setFromType(1);
        page->setRehabilitationServiceClass(m_serviceClass);
    }
    // May be empty when no receiver was set.
    page->setSelectDoctorBlock(m_selectDoctorBlock);
    page->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(page, true);
}

void SearchedDoctorAndTeamViewController::openDoctorTeam(const DoctorTeamModel& team) {
    if (!navigationController()) return;
    auto* page = new DoctorTeamDetailViewController;
    page->setDoctorTeamId(team.teamId);
    if (m_fromHealthPlan) {
        page->setFromType(1);
        // Teams use a service class of their own, kept apart from the one openDoctor passes on.
        // Like the origin type, it is set only for a screen opened from a health plan.
        page->setRehabilitationServiceClass(m_teamServiceClass);
    }
    page->setSelectDoctorTeamBlock(m_selectDoctorTeamBlock);
    page->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(page, true);
}
