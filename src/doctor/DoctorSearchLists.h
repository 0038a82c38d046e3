#pragma once
// The two result lists of the doctor and team search: doctors found for a keyword, a disease and the
// filter parameters (the user's own doctors above them), and doctor teams found for a keyword (the
// user's own teams above them). Both page 20 rows at a time.
#include "doctor/DoctorTeamModel.h"
#include "ui/lists/CommonTableViewController.h"

#include <QJsonObject>
#include <functional>

class DoctorListViewController : public CommonTableViewController {
    Q_OBJECT
public:
    explicit DoctorListViewController(bool hasHeader = true, bool hasFooter = true, QObject* parent = nullptr);
    ~DoctorListViewController() override;

    // Each setter below reloads from page 1 (once the view exists).
    void setContent(const QString& keyword);
    void setSickId(const QString& sickId);
    // Merges the keys: an empty string removes a key.
    void setSearchParmas(const QJsonObject& params);
    void setFromHealthPlan(bool on);
    // Rows shown without a request.
    void setTableArray(const QList<Doctor>& doctors);

    void setShowMyDoctor(bool on) { m_showMyDoctor = on; }
    void setSearchType(int type) { m_searchType = type; }
    void setSelectBlock(std::function<void(const Doctor&)> b) { m_select = std::move(b); }
    void setDraggingBlock(std::function<void()> b) { m_dragging = std::move(b); }

    QString content() const { return m_content; }
    const QJsonObject& searchParmas() const { return m_params; }
    int pageNo() const { return m_paging.pageNo; }
    const QList<Doctor>& doctors() const { return m_rows; }
    const QList<Doctor>& userDoctors() const { return m_userRows; }
    // The parameters of a request for this page (keyword, disease and health-plan keys set or removed
    // on each request).
    QJsonObject requestParams(int page) const;

    void viewDidLoad() override;
    void refreshHeader() override;
    void refreshFooter() override;
    int numberOfSections(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override { if (m_dragging) m_dragging(); }

private:
    void reload();
    void requestPage(int page);
    void pageArrived(int page, const QJsonValue& data);
    void pageFailed(int page);
    const Doctor* rowAt(platform::IndexPath ip) const;

    QString m_content;
    QString m_sickId;
    QJsonObject m_params;
    bool m_fromHealthPlan = false;
    bool m_showMyDoctor = false;
    int m_searchType = 1;
    KQPagingState m_paging;
    int m_generation = 0;
    QList<Doctor> m_rows;
    QList<Doctor> m_userRows;
    std::function<void(const Doctor&)> m_select;
    std::function<void()> m_dragging;
};

class DoctorTeamListViewController : public CommonTableViewController {
    Q_OBJECT
public:
    explicit DoctorTeamListViewController(bool hasHeader = true, bool hasFooter = true, QObject* parent = nullptr);
    ~DoctorTeamListViewController() override;

    // Type 2: the search list (loads at once).
    void setDoctorTeamListType(int type);
    void setContent(const QString& keyword);
    void setSelectBlock(std::function<void(const DoctorTeamModel&)> b) { m_select = std::move(b); }
    void setDraggingBlock(std::function<void()> b) { m_dragging = std::move(b); }

    int doctorTeamListType() const { return m_type; }
    int pageNo() const { return m_paging.pageNo; }
    const QList<DoctorTeamModel>& teams() const { return m_rows; }
    const QList<DoctorTeamModel>& userTeams() const { return m_userRows; }

    void viewDidLoad() override;
    void refreshHeader() override;
    void refreshFooter() override;
    int numberOfSections(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override { if (m_dragging) m_dragging(); }

private:
    void requestPage(int page);
    void pageArrived(int page, const QJsonValue& data);
    void pageFailed(int page);
    const DoctorTeamModel* rowAt(platform::IndexPath ip) const;

    int m_type = 0;
    QString m_content;
    KQPagingState m_paging;
    int m_generation = 0;
    QList<DoctorTeamModel> m_rows;
    QList<DoctorTeamModel> m_userRows;
    std::function<void(const DoctorTeamModel&)> m_select;
    std::function<void()> m_dragging;
};
