#pragma once
// "找医生": doctors and doctor teams side by side (switched by the segments or by swiping), the filter
// menu over the doctor page, and an optional keyword strip. In health-plan mode the opened doctor or
// team page offers the rehabilitation purchase.
#include "doctor/DoctorSearchFilter.h"
#include "core/model/DoctorTeamModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/TextField.h"

#include <QJsonObject>
#include <QPointer>
#include <functional>

class BlockButton;
#include "ui/navigation/KQNavigationBar.h"
namespace platform { class Button; }
#include "doctor/DoctorTeamListViewController.h"
#include "doctor/DoctorListViewController.h"

#include "doctor/PullDownMenu.h"

class SearchedDoctorAndTeamViewController : public platform::ViewController,
                                            public platform::TextFieldDelegate,
                                            public platform::ScrollViewDelegate {
    Q_OBJECT
    // The screen's title, given by name by the openers that preset it ("找医生", "选择医生").
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(bool canSearch READ canSearch WRITE setCanSearch)
    Q_PROPERTY(bool isSearch READ canSearch WRITE setCanSearch)
    Q_PROPERTY(bool fromHealthPlan READ fromHealthPlan WRITE setFromHealthPlan)
    Q_PROPERTY(bool forRehabilitation READ forRehabilitation WRITE setForRehabilitation)
    Q_PROPERTY(QString searchContent READ searchContent WRITE setSearchContent)
    Q_PROPERTY(QString sickId READ sickId WRITE setSickId)
    // The openers' preset filter, e.g. {"doctorLabel": "哮喘"}.
    Q_PROPERTY(QVariantMap searchParmas READ searchParmasMap WRITE setSearchParmasMap)
    Q_PROPERTY(qint64 rehabilitationServiceClass READ rehabilitationServiceClass WRITE setRehabilitationServiceClass)
    Q_PROPERTY(qint64 rehabilitationTeamServiceClass READ rehabilitationTeamServiceClass WRITE setRehabilitationTeamServiceClass)
    // A screen that asks for a doctor or a team (an order being made): see setSelectionReceiver.
    Q_PROPERTY(QObject* selectionReceiver READ selectionReceiver WRITE setSelectionReceiver)
public:
    explicit SearchedDoctorAndTeamViewController(QObject* parent = nullptr);
    ~SearchedDoctorAndTeamViewController() override;

    static SearchedDoctorAndTeamViewController* searchDoctorAndTeamVcForRehabilitation();
    static SearchedDoctorAndTeamViewController* searchDoctorAndTeamVcForRehabilitationWithServiceClass(
        qint64 serviceClass, qint64 teamServiceClass);

    void setSearchContent(const QString& content);
    void setSickId(const QString& sickId);
    void setSearchParmas(const QJsonObject& params);
    void setSearchParmasMap(const QVariantMap& params) { setSearchParmas(QJsonObject::fromVariantMap(params)); }
    QVariantMap searchParmasMap() const { return m_searchParmas.toVariantMap(); }
    const QJsonObject& searchParmas() const { return m_searchParmas; }
    qint64 rehabilitationServiceClass() const { return m_serviceClass; }
    qint64 rehabilitationTeamServiceClass() const { return m_teamServiceClass; }
    void setFromHealthPlan(bool on);
    void setSearchArray(const QList<Doctor>& doctors);
    void setCanSearch(bool on);
    // The home pop-up's rehabilitation preset (as searchDoctorAndTeamVcForRehabilitation).
    void setForRehabilitation(bool on);
    void setSelectDoctorBlock(std::function<void(const Doctor&)> b) { m_selectDoctorBlock = std::move(b); }
    void setSelectDoctorTeamBlock(std::function<void(const DoctorTeamModel&)> b) { m_selectDoctorTeamBlock = std::move(b); }
    void setRehabilitationServiceClass(qint64 v) { m_serviceClass = v; }
    void setRehabilitationTeamServiceClass(qint64 v) { m_teamServiceClass = v; }
    // The chosen doctor or team is handed to the receiver (a DoctorChoiceReceiver),
    // and the stack returns to the receiver, closing the pages

    // opened to make the choice. Replaces both select blocks.
    void setSelectionReceiver(QObject* receiver);
    QObject* selectionReceiver() const { return m_selectionReceiver.data(); }

    QString searchContent() const { return m_searchContent; }
    QString sickId() const { return m_sickId; }
    bool canSearch() const { return m_canSearch; }
    bool fromHealthPlan() const { return m_fromHealthPlan; }
    bool forRehabilitation() const { return m_forRehabilitation; }
    const QJsonObject& params() const { return m_params; }
    QString cityString() const { return m_cityString; }
    int selectedSegment() const { return m_segment; }
    bool searchShow() const { return m_searchShow; }

    DoctorListViewController* doctorListViewController();
    DoctorTeamListViewController* doctorTeamListViewController();
    PullDownMenu* filterMenu() const { return m_menu; }
    platform::TextField* searchTextField() const { return m_searchField; }
    // The screen's own bar: the back button, the segments and the search button, which the
    // keyword strip covers while it shows.
    KQNavigationBar* navigationView() const { return m_navigationView; }
    QWidget* searchView() const { return m_searchView; }
    platform::Button* searchButton() const { return m_searchButton; }

    // The filter menu's choice: params gets the column's keys and goes to the doctor page.
    void pullDownMenuDidSelect(const doctorsearch::MenuChoice& choice);
    void segmentChanged(int index);
    void searchAction();
    void cancelAction();
    void openDoctor(const Doctor& doctor);
    void openDoctorTeam(const DoctorTeamModel& team);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool textFieldShouldReturn(platform::TextField&) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    void scrollViewDidEndDecelerating(platform::ScrollView&) override;

private:
    void ensurePages();
    void ensureNavigationView();
    void addSearchButton();
    void setBarItemsHidden(bool hidden);
    void updateSegments();
    void dismissKeyboard();
    void searchKeyword(const QString& keyword);

    QString m_searchContent;
    QString m_sickId;
    QList<Doctor> m_searchArray;
    bool m_canSearch = false;
    bool m_fromHealthPlan = false;
    bool m_forRehabilitation = false;
    QJsonObject m_searchParmas;
    std::function<void(const Doctor&)> m_selectDoctorBlock;
    std::function<void(const DoctorTeamModel&)> m_selectDoctorTeamBlock;
    QPointer<QObject> m_selectionReceiver;
    qint64 m_serviceClass = 0;
    qint64 m_teamServiceClass = 0;

    QJsonObject m_params;
    QString m_cityString;
    int m_segment = 0;
    bool m_searchShow = false;
    bool m_building = false;
    QPointer<DoctorListViewController> m_doctorList;
    QPointer<DoctorTeamListViewController> m_teamList;
    QPointer<PullDownMenu> m_menu;
    QPointer<platform::ScrollView> m_pages;
    QPointer<QWidget> m_searchView;
    QPointer<platform::TextField> m_searchField;
    QPointer<KQNavigationBar> m_navigationView;
    QPointer<QWidget> m_segmentsView;
    QPointer<platform::Button> m_searchButton;
    QList<BlockButton*> m_segments;
};
