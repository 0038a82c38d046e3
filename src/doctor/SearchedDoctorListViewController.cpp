/*
 * Runs a doctor search screen: a bar it draws itself, a filter menu beneath, and a child list
 * controller holding the results. Setters store their value first, and those that need the list
 * load the view when there is none yet, so viewDidLoad can pick the stored values up. From then on
 * menu choices and submitted keywords go to that same list, and a tapped doctor comes back through
 * openDoctor, which pushes the detail page. The keyword strip slides between two places under
 * searchAction and cancelAction, with m_searchShown telling which one it is at or heading for.
 */
#include "doctor/SearchedDoctorListViewController.h"

#include "core/session/NimbUser.h"
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/DoctorListViewController.h"
#include "doctor/PullDownMenu.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/View.h"
#include "ui/navigation/KQNavigationBar.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

namespace {
// The keyword strip fills the bar below its top margin: 20 + 44 = 64. The list starts under the
// bar and the menu, at 64 + 38 = 102, so changing either height moves the list too.
constexpr double kListBarHeight = 64;
constexpr double kListMenuHeight = 38;
constexpr double kListSearchTop = 20;
constexpr double kListSearchHeight = 44;
constexpr double kListSlideSeconds = 0.35;
} // namespace

SearchedDoctorListViewController::SearchedDoctorListViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
    setPrefersNavigationBarHidden(true);   // the screen draws its own bar
}

SearchedDoctorListViewController::~SearchedDoctorListViewController() {
    // The field keeps this object as its delegate and belongs to the view tree, which may still be
    // alive here, so the link is cut first.
    if (m_searchTextField) m_searchTextField->setDelegate(nullptr);
}

DoctorListViewController* SearchedDoctorListViewController::doctorListViewController() {
    ensureList();
    return m_list;
}

// Asking for view() loads it, and loading runs viewDidLoad. m_building stops a call that arrives
// during that assembly from asking again; m_list may still be null then, which is why callers test
// it afterwards.
void SearchedDoctorListViewController::ensureList() {
    if (!m_list && !m_building) view();   // viewDidLoad builds the list
}

// Does not load the view by itself: before loading, the flag is only kept, and viewDidLoad adds
// the button from it.
void SearchedDoctorListViewController::setCanSearch(bool on) {
    m_canSearch = on;
    if (on && isViewLoaded()) addSearchButton();
}

// Stored before ensureList because a first call builds the list from the stored fields; the direct
// call afterwards serves a list that already existed. The setters below keep the same order.
void SearchedDoctorListViewController::setSearchContent(const QString& content) {
    m_searchContent = content;
    ensureList();
    if (m_list) m_list->setContent(content);
}

void SearchedDoctorListViewController::setSickId(const QString& sickId) {
    m_sickId = sickId;
    ensureList();
    if (m_list) m_list->setSickId(sickId);
}

// The menu reads its doctor type and label from m_searchParmas once, when viewDidLoad creates it.
// A preset that should show in the menu must therefore be given before another setter loads the
// view; a later one reaches the list alone.
void SearchedDoctorListViewController::setSearchParmas(const QJsonObject& params) {
    m_searchParmas = params;
    ensureList();
    if (m_list) m_list->setSearchParmas(params);
}

// An empty array is remembered but neither loads the view nor clears the rows on display. If the
// view loads afterwards, viewDidLoad falls back to the keyword.
void SearchedDoctorListViewController::setSearchArray(const QList<Doctor>& doctors) {
    m_searchArray = doctors;
    if (doctors.isEmpty()) return;
    ensureList();
    if (m_list) m_list->setTableArray(doctors);
}

// The menu's drType is worked out from this flag once, in viewDidLoad. Call this before setters
// that load the view, such as setSickId, or the menu is built as for an ordinary search.
void SearchedDoctorListViewController::setFromHealthPlan(bool on) {
    m_fromHealthPlan = on;
    ensureList();
    if (m_list) m_list->setFromHealthPlan(on);
}

void SearchedDoctorListViewController::setShowPrice(bool on) {
    m_showPrice = on;
    ensureList();
    if (m_list) m_list->setShowPrice(on);
}

QString SearchedDoctorListViewController::barTitle() const {
    return title().isEmpty() ? QStringLiteral("选择医生") : title();
}

// The bar is a child of the view, so nothing happens until that is loaded. An existing bar is
// kept, which lets viewDidLoad and addSearchButton both call this.
void SearchedDoctorListViewController::ensureNavigationView() {
    if (m_navigationView || !isViewLoaded()) return;
    const double W = kqtheme::screenWidth();
    m_navigationView = new KQNavigationBar(QRectF(0, 0, W, kListBarHeight), view());
    m_navigationView->setObjectName(QStringLiteral("doctorListBar"));
    QPointer<SearchedDoctorListViewController> self(this);
    m_navigationView->addBackButtonWithCompletionBlock([self](platform::Button*) {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    });
    m_navigationView->setTitle(barTitle());
    m_navigationView->show();
    // A title given after the screen was pushed (the app link names the disease) shows as well.
    connect(this, &platform::ViewController::titleChanged, m_navigationView, [self](const QString&) {
        // Reads barTitle again rather than the signal's text, so a title set back to empty shows
        // the default.
        if (self && self->m_navigationView) self->m_navigationView->setTitle(self->barTitle());
    });
}

void SearchedDoctorListViewController::addSearchButton() {
    ensureNavigationView();
    if (m_searchButton || !m_navigationView) return;
    const double W = kqtheme::screenWidth();
    auto* button = new platform::Button(m_navigationView);
    button->setObjectName(QStringLiteral("doctorListSearchButton"));
    button->setImage(kqtheme::imageNamed(QStringLiteral("searched_seachicon")));
    button->setFrame(QRectF(W - 50, kListSearchTop, 50, kListSearchHeight));
    QPointer<SearchedDoctorListViewController> self(this);
    button->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->searchAction(); });
    button->show();
    m_searchButton = button;
    // The new button would sit above the older strip, so the strip is lifted to cover it again.
    if (m_searchView) m_searchView->raise();
}

void SearchedDoctorListViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    m_building = true;
    QWidget* root = view();
    const double W = kqtheme::screenWidth();
    platform::View::setBackgroundColor(root, kqtheme::rgb(232, 236, 236));
    setAutomaticallyAdjustsScrollViewInsets(false);
    m_params = QJsonObject();
    ensureNavigationView();

    // The keyword field waits outside the screen, on the bar, until the search button brings it in.
    auto* search = new QWidget(m_navigationView);
    search->setObjectName(QStringLiteral("doctorListSearchView"));
    // x = W parks the whole strip just past the right edge; moveSearchView later brings x to 0.
    platform::View::setFrame(search, QRectF(W, kListSearchTop, W, kListSearchHeight));
    auto* field = new platform::TextField(search);
    field->setObjectName(QStringLiteral("doctorListSearchField"));
    field->setBackgroundColor(kqtheme::rgb(0, 0, 0, 0.1));
    KQUtils::applyCornerAndBorderToView(field, Qt::transparent, 5);
    field->setTextColor(Qt::white);
    field->setFont(ThemeFont::ThemeFont14());
    field->setPlaceholder(QStringLiteral("输入搜索内容"));
    field->setReturnKeyType(platform::ReturnKeyType::Search);
    field->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
    auto* icon = new platform::Button();
    icon->setImage(kqtheme::imageNamed(QStringLiteral("search_icon")));
    icon->setFrame(QRectF(0, 0, 30, 30));
    // The button serves as a picture only; disabled, it takes no taps.
    icon->setEnabled(false);
    field->setLeftView(icon, platform::TextFieldViewMode::Always);
    field->setDelegate(this);
    // With W = 375 the field spans 15 to 320 and the cancel button 325 to 365. Vertically, 7 + 30
    // + 7 makes up the strip's 44.
    platform::View::setFrame(field, QRectF(15, 7, W - 70, 30));
    field->show();
    m_searchTextField = field;
    auto* cancel = new platform::Button(search);
    cancel->setObjectName(QStringLiteral("doctorListSearchCancel"));
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleColor(Qt::white);
    cancel->setTitleFont(ThemeFont::ThemeFont15());
    cancel->setFrame(QRectF(W - 50, 0, 40, kListSearchHeight));
    QPointer<SearchedDoctorListViewController> self(this);
    cancel->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->cancelAction(); });
    cancel->show();
    m_cancelButton = cancel;
    search->show();
    m_searchView = search;
    if (m_canSearch) addSearchButton();

    // Stays empty outside the health plan; within it, the type follows from the signed-in user's
    // age.
    QString drType;
    if (m_fromHealthPlan) drType = QString::number(doctorsearch::healthPlanDoctorType(NimbUser::sharedInstance().age()));
    auto* menu = new PullDownMenu(QRectF(0, kListBarHeight, W, kListMenuHeight), drType, m_fromHealthPlan, root);
    // Going through QVariant takes drType as a JSON number or as numeric text: 3 and "3" both give
    // 3, and a missing key gives 0.
    menu->setDoctorType(m_searchParmas.value(QStringLiteral("drType")).toVariant().toLongLong(),
                        m_searchParmas.value(QStringLiteral("doctorLabel")).toString());
    menu->setChoiceBlock([self](const doctorsearch::MenuChoice& c) { if (self) self->pullDownMenuDidSelect(c); });
    menu->show();
    m_menu = menu;

    auto* list = new DoctorListViewController(true, true);
    list->setSearchType(1);
    list->setSelectBlock([self](const Doctor& d) { if (self) self->openDoctor(d); });
    list->setDraggingBlock([self] { if (self && self->m_searchTextField) self->m_searchTextField->resignFirstResponder(); });
    addChildViewController(list);
    platform::View::addSubview(root, list->view());
    list->view()->show();
    m_list = list;
    // The list's view was added last and would lie on top, so the menu is lifted over it and then
    // the bar over both.
    menu->raise();
    m_navigationView->raise();

    // Flags, sick id and preset go in ahead of the content, so the list already has them when the
    // keyword or the doctors arrive.
    if (m_fromHealthPlan) m_list->setFromHealthPlan(true);
    if (m_showPrice) m_list->setShowPrice(true);
    if (!m_sickId.isEmpty()) m_list->setSickId(m_sickId);
    if (!m_searchParmas.isEmpty()) m_list->setSearchParmas(m_searchParmas);
    m_building = false;
    // Doctors supplied by the opener win over the keyword, which is then not passed on here.
    if (m_searchArray.isEmpty()) m_list->setContent(m_searchContent);
    else m_list->setTableArray(m_searchArray);
    viewDidLayoutSubviews();
}

void SearchedDoctorListViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (m_navigationView) m_navigationView->setTitle(barTitle());
}

// The list gets what is left under the bar and menu: a view 667 high gives 667 - 102 = 565. The
// floor of 1 keeps the height positive while the view is still shorter than 102, and the screen
// width stands in until the view has a width.
void SearchedDoctorListViewController::viewDidLayoutSubviews() {
    if (!isViewLoaded()) return;
    const double W = view()->width() > 0 ? view()->width() : kqtheme::screenWidth();
    const double top = kListBarHeight + kListMenuHeight;
    if (m_navigationView) platform::View::setFrame(m_navigationView, QRectF(0, 0, W, kListBarHeight));
    if (m_menu) m_menu->raise();
    if (m_list) platform::View::setFrame(m_list->view(), QRectF(0, top, W, std::max(view()->height() - top, 1.0)));
    if (m_navigationView) m_navigationView->raise();
}

// applyMenuChoice edits m_params in place and the list receives the whole object, so keys from
// earlier choices that it leaves alone are sent along with the new one.
void SearchedDoctorListViewController::pullDownMenuDidSelect(const doctorsearch::MenuChoice& choice) {
    doctorsearch::applyMenuChoice(m_params, choice);
    if (m_list) m_list->setSearchParmas(m_params);
}

// Slides the strip to x = 0 or back to x = W. The target is rounded to a QRect because a widget's
// geometry property is in whole pixels. Focus and the bar's items are dealt with in the
// completion, after the movement has ended.
void SearchedDoctorListViewController::moveSearchView(bool shown) {
    if (!m_searchView || !m_navigationView) return;
    const double W = kqtheme::screenWidth();
    const QRect to = QRectF(shown ? 0 : W, kListSearchTop, W, kListSearchHeight).toRect();
    m_searchView->raise();
    QPointer<SearchedDoctorListViewController> self(this);
    platform::Animation::property(m_searchView, "geometry", to, kListSlideSeconds, [self, shown] {
        if (!self) return;
        if (shown) {
            if (self->m_searchTextField) self->m_searchTextField->becomeFirstResponder();
            return;
        }
        // The back button, title and search button return only now, since showing them earlier
        // would put them under a strip still sliding away.
        if (self->m_navigationView) {
            if (self->m_navigationView->leftButtonItem()) self->m_navigationView->leftButtonItem()->show();
            self->m_navigationView->titleLabel()->show();
        }
        if (self->m_searchButton) self->m_searchButton->show();
    });
}

// m_searchShown makes a second tap a no-op. The bar's items are hidden because the strip is given
// no background here and they would show through it.
void SearchedDoctorListViewController::searchAction() {
    if (!m_navigationView || m_searchShown) return;
    m_searchShown = true;
    if (m_navigationView->leftButtonItem()) m_navigationView->leftButtonItem()->hide();
    m_navigationView->titleLabel()->hide();
    if (m_searchButton) m_searchButton->hide();
    moveSearchView(true);
}

// The keyboard is put away even if the strip is not open; the slide back runs only when it is.
void SearchedDoctorListViewController::cancelAction() {
    if (m_searchTextField) m_searchTextField->resignFirstResponder();
    if (!m_searchShown) return;
    m_searchShown = false;
    moveSearchView(false);   // the list keeps the keyword searched last
}

// Submitting keeps the strip open with its text, so the user can refine the keyword; cancelAction
// is what closes it.
bool SearchedDoctorListViewController::textFieldShouldReturn(platform::TextField& field) {
    m_searchContent = field.text();
    if (m_list) m_list->setContent(m_searchContent);
    field.resignFirstResponder();
    return true;
}

// This screen does not call m_selectDoctorBlock itself but hands it to the detail page, empty or
// not. Without a navigation controller there is nowhere to push, so no page is created.
void SearchedDoctorListViewController::openDoctor(const Doctor& doctor) {
    if (!navigationController()) return;
    auto* page = new DoctorDetailedViewController();
    page->setDoctorId(doctor.doctorId);
    if (m_fromHealthPlan) page->setFromType(1);
    page->setSelectDoctorBlock(m_selectDoctorBlock);
    page->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(page, true);
}
