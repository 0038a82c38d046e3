/*
 * Declares a table screen whose rows belong to a PagedList; the table overrides read them through
 * a reference, and the refresh overrides drive the paging.
 */
#pragma once
// The followed doctors of "我的医生", paged 20 at a time and kept per user; only a good first page
// replaces that cache.
#include "core/model/AttentionDoctorModel.h"
#include "doctor/DoctorTeamListViewController.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"
#include <QPointer>
#include "ui/navigation/KQSegmentView.h"

namespace platform { class ScrollView; }

class AttentionDoctorsViewController : public CommonTableViewController {
    Q_OBJECT
public:
    explicit AttentionDoctorsViewController(bool hasHeader = true, bool hasFooter = true, QObject* parent = nullptr);
    ~AttentionDoctorsViewController() override;

    // Static, so the cached list can be read without creating the screen.
    static QList<AttentionDoctorModel> getCachedAttentionDoctorModel();
    int pageNo() const { return m_pages.pageNo(); }
    const QList<AttentionDoctorModel>& doctors() const { return m_rows; }

    // Shows the cached rows, then starts a refresh.
    void loadAttentionCachedData();
    void refreshHeader() override;
    void refreshFooter() override;

    void viewDidLoad() override;
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_rows.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;

private:
    using Pages = PagedList<AttentionDoctorModel>;
    void fetchPage(int page, Pages::Reply reply);
    void pageApplied(Pages::Outcome outcome);
    // Call after any change to m_rows; it brings the table and the empty view into line.
    void showRows();

    // Must stay declared above m_rows, since members are initialised in declaration order.
    Pages m_pages;
    // An alias, not a copy: assigning to it changes the list inside m_pages.
    QList<AttentionDoctorModel>& m_rows = m_pages.rows();
};
