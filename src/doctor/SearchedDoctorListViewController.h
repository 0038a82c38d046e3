/*
 * Lets an opener set up a doctor search before pushing it, through methods or by property name,
 * and gives access to the parts it is built from. The settings live in plain fields that outlast
 * any one call, while the list and the widgets are held in QPointer. The inline widget accessors
 * therefore return null until the view has loaded, and again once the widget is destroyed.
 */
#pragma once
// The full list of doctors for one search: a bar of its own with the title (and, when offered, a
// keyword field that slides over it), the three-column filter menu, and the doctors-only list,
// 20 a page. Opened from the home search's "查看更多医生", a disease choice, a disease page and the
// app's doctor-list link.
#include "core/model/Doctor.h"
#include "doctor/DoctorSearchFilter.h"
#include "doctor/DoctorListViewController.h"
#include "doctor/PullDownMenu.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TextField.h"

#include <QJsonObject>
#include <QPointer>
#include <functional>

#include "ui/navigation/KQNavigationBar.h"
namespace platform { class Button; }

class SearchedDoctorListViewController : public platform::ViewController, public platform::TextFieldDelegate {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(bool canSearch READ canSearch WRITE setCanSearch)
    Q_PROPERTY(QString searchContent READ searchContent WRITE setSearchContent)
    Q_PROPERTY(QString sickId READ sickId WRITE setSickId)
    Q_PROPERTY(QVariantMap searchParmas READ searchParmasMap WRITE setSearchParmasMap)
    Q_PROPERTY(bool fromHealthPlan READ fromHealthPlan WRITE setFromHealthPlan)
    Q_PROPERTY(bool showPrice READ showPrice WRITE setShowPrice)
public:
    explicit SearchedDoctorListViewController(QObject* parent = nullptr);
    ~SearchedDoctorListViewController() override;

    bool canSearch() const { return m_canSearch; }
    void setCanSearch(bool on);
    QString searchContent() const { return m_searchContent; }
    void setSearchContent(const QString& content);
    QString sickId() const { return m_sickId; }
    void setSickId(const QString& sickId);
    const QJsonObject& searchParmas() const { return m_searchParmas; }
    void setSearchParmas(const QJsonObject& params);
    QVariantMap searchParmasMap() const { return m_searchParmas.toVariantMap(); }
    // Property access by name carries a QVariantMap, so this converts it and joins the JSON
    // setter, keeping one path for both.
    void setSearchParmasMap(const QVariantMap& params) { setSearchParmas(QJsonObject::fromVariantMap(params)); }
    const QList<Doctor>& searchArray() const { return m_searchArray; }
    // A non-empty array loads the view and fills the list; an empty one is just stored.
    void setSearchArray(const QList<Doctor>& doctors);
    bool fromHealthPlan() const { return m_fromHealthPlan; }
    void setFromHealthPlan(bool on);
    bool showPrice() const { return m_showPrice; }
    void setShowPrice(bool on);
    // Read at the moment a doctor is opened, so it can be set or replaced after the view has
    // loaded; pages already pushed keep the one they were given.
    void setSelectDoctorBlock(std::function<void(const Doctor&)> b) { m_selectDoctorBlock = std::move(b); }

    const QJsonObject& params() const { return m_params; }
    // Unlike the accessors below, this loads the view if the list does not exist yet, so calling
    // it has side effects.
    DoctorListViewController* doctorListViewController();
    PullDownMenu* filterMenu() const { return m_menu; }
    KQNavigationBar* navigationView() const { return m_navigationView; }
    platform::Button* searchButton() const { return m_searchButton; }
    QWidget* searchView() const { return m_searchView; }
    platform::TextField* searchTextField() const { return m_searchTextField; }
    // Changes as soon as a slide begins, not when it ends.
    bool searchShown() const { return m_searchShown; }

    void pullDownMenuDidSelect(const doctorsearch::MenuChoice& choice);
    void searchAction();
    void cancelAction();
    void openDoctor(const Doctor& doctor);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool textFieldShouldReturn(platform::TextField& field) override;

private:
    void ensureList();
    void ensureNavigationView();
    void addSearchButton();
    void moveSearchView(bool shown);
    QString barTitle() const;

    bool m_canSearch = false;
    QString m_searchContent;
    QString m_sickId;
    // The opener's preset, kept apart from m_params, which is emptied in viewDidLoad and then
    // changed by menu choices.
    QJsonObject m_searchParmas;
    QList<Doctor> m_searchArray;
    bool m_fromHealthPlan = false;
    bool m_showPrice = false;
    std::function<void(const Doctor&)> m_selectDoctorBlock;

    QJsonObject m_params;
    // True while viewDidLoad is putting the screen together; ensureList checks it to avoid asking
    // for the view from within its own loading.
    bool m_building = false;
    bool m_searchShown = false;
    // These objects may be destroyed along with the view tree; QPointer turns null then, so each
    // use tests it first.
    QPointer<DoctorListViewController> m_list;
    QPointer<PullDownMenu> m_menu;
    QPointer<KQNavigationBar> m_navigationView;
    QPointer<platform::Button> m_searchButton;
    QPointer<QWidget> m_searchView;
    QPointer<platform::TextField> m_searchTextField;
    QPointer<platform::Button> m_cancelButton;
};
