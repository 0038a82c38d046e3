#pragma once
// "用户评价": a doctor's evaluations, 20 a page. Page 1 of each doctor is kept per user in the
// evaluation cache and shown at once the next time the list opens.
#include "core/model/Doctor.h"
#include "ui/lists/CommonTableViewController.h"
#include "ui/lists/PagedList.h"

class DoctorEvaluateViewController : public CommonTableViewController {
    Q_OBJECT
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
public:
    explicit DoctorEvaluateViewController(bool hasHeader = true, bool hasFooter = true, QObject* parent = nullptr);
    ~DoctorEvaluateViewController() override;

    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& id) { m_doctorId = id; }
    int pageNo() const { return m_pages.pageNo(); }
    const QList<DoctorEvalute>& evaluations() const { return m_rows; }

    void refreshHeader() override;
    void refreshFooter() override;
    void loadCachedData();
    // The rows of the current user and this doctor in the cache.
    static QList<DoctorEvalute> cachedEvaluations(const QString& doctorId);

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;

private:
    using Pages = PagedList<DoctorEvalute>;
    void fetchPage(int page, Pages::Reply reply);
    void pageApplied(Pages::Outcome outcome);
    void setRows(const QList<DoctorEvalute>& rows);
    void updateEmptyState();

    QString m_doctorId;
    Pages m_pages;
    QList<DoctorEvalute>& m_rows = m_pages.rows();
};
