#pragma once
// The first tab: the user's home record under the home top bar, in one table of kept rows (header
// with the control curve, plan grid, weather, task progress, banners, tools), cached per user,
// refreshed from the server for the selected weather city, and the daily actions that follow every
// load (check-in, renewal, basic assessment, weekly assessment, step upload, server-side logout).
#include "home/HomeUserFlags.h"
#include "home/NimbHomeModel.h"
#include "core/model/PayModels.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "ui/app/KQSessionObservers.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

class NimbHomeBannerCell;
class NimbHomeFitPefInfoCell;
class NimbHomeHeaderCell;
class NimbHomeNavigationBar;
class NimbHomePlanInfoCell;
class NimbHomeToolCell;
class NimbHomeWeatherCell;
class KQTutorialView;
class QPushButton;
namespace platform { class NavigationController; class RefreshHeader; }
namespace home::service { struct HomeUserReply; }

class NimbHomeViewController : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate, public KQLoginObserver, public KQLogoutObserver {
    Q_OBJECT
public:
    explicit NimbHomeViewController(QObject* parent = nullptr);
    ~NimbHomeViewController() override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void loadCachedData();
    void loadRemoteDataWithCompletionBlock(std::function<void(bool)> block);
    void refreshHeader();
    void refreshTableData();
    void refreshMessageBadgeView();
    void purchaseHealthPlanSuccess();
    void applicationDidBecomeActive();
    void loginSuccess() override;
    void logoutSuccess() override;
    void showTaskUpdateNavigateToHome(bool navigate);
    void emergencyAction();

    // Daily actions.
    void canCheckInWithParams(const QJsonObject& data);
    void canCheckIn(const HomeUserFlags& flags);
    void checkRenewHealthPlan();
    void checkActInit();
    void checkShowWeekEvaluation();
    void uploadYestodayStepCount();
    void checkLogin(const QJsonObject& data);
    void checkLogin(const HomeUserFlags& flags);

    static void openHealthDatasView(platform::NavigationController* nav);
    // The night-task notification on the home tab's root screen (nothing when it is not built).
    static void showTaskUpdateOnHomeTab(bool navigate);

    // Table.
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

    // State and views (tests).
    const std::optional<NimbHomeModel>& nimbHomeModel() const { return m_model; }
    const QList<platform::TableViewCell*>& healthCenterCellArray() const { return m_rows; }
    const QDateTime& refreshDate() const { return m_refreshDate; }
    platform::TableView* tableView() const { return m_tableView; }
    NimbHomeNavigationBar* navigationBar() const { return m_navigationBar; }
    NimbHomeHeaderCell* headerCell() const { return m_headerCell; }
    NimbHomePlanInfoCell* planInfoCell() const { return m_planInfoCell; }
    NimbHomeWeatherCell* weatherCell() const { return m_weatherCell; }
    NimbHomeFitPefInfoCell* taskCell() const { return m_taskCell; }
    NimbHomeBannerCell* bannerCell() const { return m_bannerCell; }
    NimbHomeToolCell* toolCell() const { return m_toolCell; }
    QPushButton* emergencyButton() const { return m_emergencyButton; }
    bool isRefreshing() const;
    // The words a home with nothing to show gives after a failed load (empty when none are shown).
    QString loadFailureText() const;
    // The search panel laid over the screen while searching (built on first use).
    platform::ViewController* searchContentVC() const { return m_searchContentVC; }

    // Search mode (the top bar's blocks).
    void beginSearch();
    void endSearch();
    // The one-time plan tutorial when the screen is shown, else only a note that it is due. The
    // home's replies and appearances do not call it: no screen shows the tutorial.
    void canShowTutorialView();
    bool showTutorialView() const { return m_showTutorialView; }
    KQTutorialView* tutorialView() const;

private:
    void applyReply(const home::service::HomeUserReply& reply);
    void showCacheOf(const QString& userId);
    void showLoadFailure();
    QPointer<QWidget> m_loadFailureView;   // the table's header while a failed load left nothing to show
    platform::TableView* m_tableView = nullptr;
    QWidget* m_headerBgView = nullptr;
    NimbHomeNavigationBar* m_navigationBar = nullptr;
    platform::RefreshHeader* m_refreshHeader = nullptr;
    QPushButton* m_emergencyButton = nullptr;
    void ensureSearchContent();
    void setTabBarHiddenForSearch(bool hidden);
    void setSearchContent(const QString& text);
    QPointer<platform::ViewController> m_searchContentVC;
    QPointer<KQTutorialView> m_tutorialView;
    bool m_showTutorialView = false;
    bool m_stepQueryRunning = false;   // yesterday's steps are being read
    QList<platform::TableViewCell*> m_rows;
    NimbHomeHeaderCell* m_headerCell = nullptr;
    NimbHomePlanInfoCell* m_planInfoCell = nullptr;
    NimbHomeWeatherCell* m_weatherCell = nullptr;
    NimbHomeFitPefInfoCell* m_taskCell = nullptr;
    NimbHomeBannerCell* m_bannerCell = nullptr;
    NimbHomeToolCell* m_toolCell = nullptr;
    std::optional<NimbHomeModel> m_model;
    QDateTime m_refreshDate;
    quint64 m_loadGeneration = 0;
};
