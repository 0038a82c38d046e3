/*
 * Declares a table controller with two sources of rows: the paged teams inside m_pages and the
 * user's teams kept beside them. The disease and the select block are only stored, so a caller
 * sets them before setDoctorTeamListType or setContent, which start the request.
 */
#pragma once
// The doctor team search result list: teams found for a keyword (the user's own teams above them),
// 20 rows a page.
#include "core/model/DoctorTeamModel.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"
#include <QJsonArray>
#include <QJsonObject>
#include <functional>

class DoctorTeamListViewController : public CommonTableViewController {
    Q_OBJECT
public:
    explicit DoctorTeamListViewController(bool hasHeader = true, bool hasFooter = true, QObject* parent = nullptr);
    ~DoctorTeamListViewController() override;

    // Type 2: the search list (loads at once).
    void setDoctorTeamListType(int type);
    // A chosen team goes to the select block, or without one opens the team page.
    void openTeam(const DoctorTeamModel& team);
    void setContent(const QString& keyword);
    // Starts no request; the id is sent with the next page that is fetched.
    void setSickId(const QString& sickId) { m_sickId = sickId; }
    // An empty function brings back the default, opening the team page.
    void setSelectBlock(std::function<void(const DoctorTeamModel&)> b) { m_select = std::move(b); }
    void setDraggingBlock(std::function<void()> b) { m_dragging = std::move(b); }

    int doctorTeamListType() const { return m_type; }
    QString content() const { return m_content; }
    int pageNo() const { return m_pages.pageNo(); }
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
    using Pages = PagedList<DoctorTeamModel>;
    void fetchPage(int page, Pages::Reply reply);
    void pageApplied(Pages::Outcome outcome);
    void showUserStrip();
    const DoctorTeamModel* rowAt(platform::IndexPath ip) const;

    // 0 means never set; fetchPage then uses the team search.
    int m_type = 0;
    // Null until setContent is first called, which fetchPage tells apart from an empty text.
    QString m_content;
    QString m_sickId;
    Pages m_pages;
    // An alias for the list inside m_pages, not a copy. It must stay declared after m_pages, since
    // members are initialised in declaration order and rows() needs a constructed object.
    QList<DoctorTeamModel>& m_rows = m_pages.rows();
    QList<DoctorTeamModel> m_userRows;
    std::function<void(const DoctorTeamModel&)> m_select;
    std::function<void()> m_dragging;
};
