#include "doctor/SearchedDoctorAndTeamViewController.h"

#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/DoctorSearchLists.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/PullDownMenu.h"
#include "doctor/SearchContentViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <utility>

namespace {
constexpr double kMenuHeight = 38;
constexpr double kStripHeight = 44;
constexpr double kNavigationBarBottom = 64;
}

SearchedDoctorAndTeamViewController::SearchedDoctorAndTeamViewController(QObject* parent)
    : platform::ViewController(parent) {}

SearchedDoctorAndTeamViewController::~SearchedDoctorAndTeamViewController() {
    if (m_pages) m_pages->setDelegate(nullptr);
    if (m_searchField) m_searchField->setDelegate(nullptr);
}

SearchedDoctorAndTeamViewController* SearchedDoctorAndTeamViewController::searchDoctorAndTeamVcForRehabilitation() {
    auto* vc = new SearchedDoctorAndTeamViewController();
    vc->setForRehabilitation(true);
    return vc;
}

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

void SearchedDoctorAndTeamViewController::ensurePages() {
    if (!m_doctorList && !m_building) view();   // viewDidLoad builds both pages
}

void SearchedDoctorAndTeamViewController::setSearchContent(const QString& content) {
    m_searchContent = content;
    m_presetContent = content;
    m_doctorKeywordTyped = false;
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
    if (m_menu)
        m_menu->setDoctorType(params.value(QStringLiteral("drType")).toVariant().toLongLong(),
                              params.value(QStringLiteral("doctorLabel")).toString());
}

void SearchedDoctorAndTeamViewController::setFromHealthPlan(bool on) {
    m_fromHealthPlan = on;
    ensurePages();
    if (m_doctorList) m_doctorList->setFromHealthPlan(on);
}

void SearchedDoctorAndTeamViewController::setSelectionReceiver(QObject* receiver) {
    m_selectionReceiver = receiver;
    if (!receiver) {
        m_selectDoctorBlock = nullptr;
        m_selectDoctorTeamBlock = nullptr;
        return;
    }
    QPointer<QObject> target(receiver);
    auto back = [target] {
        auto* screen = qobject_cast<platform::ViewController*>(target.data());
        if (screen && screen->navigationController()) screen->navigationController()->popToViewController(screen, true);
    };
    m_selectDoctorBlock = [target, back](const Doctor& d) {
        if (!target) return;
        QMetaObject::invokeMethod(target.data(), "setSelectedDoctor", Q_ARG(QString, d.doctorId), Q_ARG(QString, d.doctorName));
        back();
    };
    m_selectDoctorTeamBlock = [target, back](const DoctorTeamModel& t) {
        if (!target) return;
        QMetaObject::invokeMethod(target.data(), "setSelectedDoctorTeam", Q_ARG(QString, t.teamId), Q_ARG(QString, t.name));
        back();
    };
}

void SearchedDoctorAndTeamViewController::setSearchArray(const QList<Doctor>& doctors) {
    m_searchArray = doctors;
    ensurePages();
    if (m_doctorList && !doctors.isEmpty()) m_doctorList->setTableArray(doctors);
}

void SearchedDoctorAndTeamViewController::setCanSearch(bool on) {
    m_canSearch = on;
    if (!on) return;
    QPointer<SearchedDoctorAndTeamViewController> self(this);
    auto* item = new KQImageBarButtonItem([self](KQImageBarButtonItem*) { if (self) self->searchAction(); },
                                          QStringLiteral("searched_seachicon"), this);
    item->setObjectName(QStringLiteral("doctorSearchButton"));
    navigationItem()->setRightBarButtonItem(item);
}

void SearchedDoctorAndTeamViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    m_building = true;
    QWidget* root = view();
    platform::View::setBackgroundColor(root, kqtheme::rgb(232, 236, 236));
    m_params = QJsonObject();
    if (title().isEmpty()) setTitle(QStringLiteral("选择医生"));
    QPointer<SearchedDoctorAndTeamViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));

    // Segments "医生" / "医生团队" as the bar's title view.
    auto* segments = new QWidget();
    segments->setObjectName(QStringLiteral("doctorSegments"));
    platform::View::setFrame(segments, QRectF(0, 0, 160, 29));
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
    navigationItem()->setTitleView(segments);
    updateSegments();

    const double W = kqtheme::screenWidth();
    const double H = std::max(root->height(), 1);
    setAutomaticallyAdjustsScrollViewInsets(false);   // laid out below the bar instead
    auto* pages = new platform::ScrollView(root);
    pages->setObjectName(QStringLiteral("searchPages"));
    pages->setFrame(QRectF(0, 0, W, H));
    pages->setPagingEnabled(true);
    pages->setBounces(false);
    pages->setShowsHorizontalScrollIndicator(false);
    pages->setContentSize(QSizeF(2 * W, H));
    pages->setDelegate(this);
    pages->show();
    m_pages = pages;

    // Filter menu over the doctor page (moves with it).
    QString drType;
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
    menu->raise();

    // The keyword strip, hidden until the search button is tapped.
    auto* strip = new QWidget(root);
    strip->setObjectName(QStringLiteral("searchStrip"));
    platform::View::setBackgroundColor(strip, kqtheme::appGreen());
    platform::View::setFrame(strip, QRectF(0, 0, W, kStripHeight));
    auto* field = new platform::TextField(strip);
    field->setObjectName(QStringLiteral("searchTextField"));
    field->setPlaceholder(QStringLiteral("输入搜索内容"));
    field->setFont(ThemeFont::ThemeFont14());
    field->setTextColor(kqtheme::darkText());   // the field draws on a light ground here
    field->setBackgroundColor(kqtheme::rgb(0, 0, 0, 0.1));
    field->setReturnKeyType(platform::ReturnKeyType::Search);
    field->setClearButtonMode(platform::TextFieldViewMode::WhileEditing);
    field->setDelegate(this);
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

    m_doctorList->setFromHealthPlan(m_fromHealthPlan);
    if (!m_sickId.isEmpty()) m_doctorList->setSickId(m_sickId);
    if (!m_searchParmas.isEmpty()) m_doctorList->setSearchParmas(m_searchParmas);
    m_building = false;
    if (m_searchArray.isEmpty()) m_doctorList->setContent(m_searchContent);
    else m_doctorList->setTableArray(m_searchArray);
    m_teamList->setDoctorTeamListType(2);
}

void SearchedDoctorAndTeamViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    viewDidLayoutSubviews();
}

void SearchedDoctorAndTeamViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    viewDidLayoutSubviews();   // now in its final place under the bar
}

void SearchedDoctorAndTeamViewController::viewDidLayoutSubviews() {
    if (!m_pages || !isViewLoaded()) return;
    const double W = kqtheme::screenWidth();
    // A pushed screen's view runs under the navigation bar: the keyword strip starts below it, and
    // the pages below the strip while it shows, so that no list row or filter lies under either.
    // Embedded in another screen (the home search) nothing covers the view's top.
    double stripTop = 0;
    if (platform::NavigationController* nav = navigationController(); nav && nav->viewIfLoaded() && !nav->isNavigationBarHidden()) {
        if (nav->viewIfLoaded()->isAncestorOf(view())) {
            const double viewTop = view()->mapTo(nav->viewIfLoaded(), QPoint(0, 0)).y();
            stripTop = std::clamp(kNavigationBarBottom - viewTop, 0.0, kNavigationBarBottom);
        } else if (!parentViewController()) {
            stripTop = kNavigationBarBottom;   // not placed yet: a pushed screen goes under the bar
        }
    }
    const double top = stripTop + (m_searchShow ? kStripHeight : 0);
    const double H = std::max(view()->height() - top, 1.0);
    m_pages->setFrame(QRectF(0, top, W, H));
    if (m_searchView) platform::View::setFrame(m_searchView, QRectF(0, stripTop, W, kStripHeight));
    if (m_keywordPanel && m_keywordPanel->isViewLoaded()) m_keywordPanel->view()->setGeometry(m_pages->geometry());
    m_pages->setContentSize(QSizeF(2 * W, H));
    if (m_doctorList) platform::View::setFrame(m_doctorList->view(), QRectF(0, kMenuHeight, W, H - kMenuHeight));
    if (m_teamList) platform::View::setFrame(m_teamList->view(), QRectF(W, 0, W, H));
}

void SearchedDoctorAndTeamViewController::pullDownMenuDidSelect(const doctorsearch::MenuChoice& choice) {
    const QString area = doctorsearch::applyMenuChoice(m_params, choice);
    if (choice.column == 0) m_cityString = area;
    if (m_doctorList) m_doctorList->setSearchParmas(m_params);
}

void SearchedDoctorAndTeamViewController::segmentChanged(int index) {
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
    m_segment = W > 0 && scroll.contentOffset().x() >= W ? 1 : 0;
    updateSegments();
}

void SearchedDoctorAndTeamViewController::searchAction() {
    if (!m_searchView) return;
    m_searchView->show();
    m_searchView->raise();
    m_searchShow = true;
    viewDidLayoutSubviews();
    showKeywordPanel(true);
    if (m_searchField) m_searchField->becomeFirstResponder();
}

void SearchedDoctorAndTeamViewController::cancelAction() {
    dismissKeyboard();
    showKeywordPanel(false);
    if (m_searchView) m_searchView->hide();
    m_searchShow = false;
    viewDidLayoutSubviews();
    // With the strip gone nothing shows the keyword any more: a keyword left on a page would filter
    // it unseen through every later region, filter and sort. Cancel gives up the search, and each
    // page that was narrowed by a typed keyword lists everything again.
    // The keyword an opener gave (a disease link) stays: it is what the screen was opened for.
    if (m_searchField) m_searchField->setText(QString());
    if (std::exchange(m_doctorKeywordTyped, false)) {
        m_searchContent = m_presetContent;
        if (m_doctorList) m_doctorList->setContent(m_presetContent);
    }
    if (std::exchange(m_teamKeywordTyped, false) && m_teamList) m_teamList->setContent(QString());
}

bool SearchedDoctorAndTeamViewController::keywordPanelShown() const {
    return m_keywordPanel && m_keywordPanel->isViewLoaded() && !m_keywordPanel->view()->isHidden();
}

void SearchedDoctorAndTeamViewController::showKeywordPanel(bool show) {
    if (!show) {
        if (m_keywordPanel && m_keywordPanel->isViewLoaded()) m_keywordPanel->view()->hide();
        return;
    }
    if (!m_keywordPanel && isViewLoaded()) {
        // The earlier keywords; a tapped one is searched as if typed. The pages list the results.
        auto* panel = new SearchContentViewController(this);
        panel->setHistoryOnly(true);
        QPointer<SearchedDoctorAndTeamViewController> self(this);
        panel->setSelectHistoryBlock([self](const QString& keyword) {
            if (!self) return;
            if (self->m_searchField) self->m_searchField->setText(keyword);
            self->searchKeyword(keyword);
        });
        addChildViewController(panel);
        panel->view()->setParent(view());
        m_keywordPanel = panel;
    }
    if (!m_keywordPanel) return;
    m_keywordPanel->setSearchContent(QString());   // shows the history, read afresh
    m_keywordPanel->view()->setGeometry(m_pages ? m_pages->geometry() : view()->rect());
    m_keywordPanel->view()->show();
    m_keywordPanel->view()->raise();
    if (m_searchView) m_searchView->raise();
}

void SearchedDoctorAndTeamViewController::textFieldDidBeginEditing(platform::TextField&) {
    if (m_searchShow) showKeywordPanel(true);
}

bool SearchedDoctorAndTeamViewController::textFieldShouldReturn(platform::TextField& field) {
    searchKeyword(field.text());
    return true;
}

void SearchedDoctorAndTeamViewController::searchKeyword(const QString& keyword) {
    // The history belongs to the signed-in user; it is saved when a search is submitted.
    doctorsearch::addKeywordToHistory(KQUtils::currentUserId(), keyword);
    if (m_segment == 0) {
        m_searchContent = keyword;
        m_doctorKeywordTyped = true;
        if (m_doctorList) m_doctorList->setContent(keyword);
    } else if (m_teamList) {
        m_teamKeywordTyped = true;
        m_teamList->setContent(keyword);
    }
    showKeywordPanel(false);
    dismissKeyboard();
}

void SearchedDoctorAndTeamViewController::dismissKeyboard() {
    if (m_searchField) m_searchField->resignFirstResponder();
}

void SearchedDoctorAndTeamViewController::openDoctor(const Doctor& doctor) {
    if (!navigationController()) return;
    auto* page = new DoctorDetailedViewController();
    page->setDoctorId(doctor.doctorId);
    if (m_fromHealthPlan) {
        page->setFromType(1);
        page->setRehabilitationServiceClass(m_serviceClass);
    }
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
        page->setRehabilitationServiceClass(m_teamServiceClass);
    }
    page->setSelectDoctorTeamBlock(m_selectDoctorTeamBlock);
    page->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(page, true);
}
