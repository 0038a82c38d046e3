#pragma once
// The follow-up form screen: the chosen disease's form as folding sections of rows, and "发送",
// which checks the form, confirms, sends it and hands the reply (an order) to the inquiry flow.
#include "followup/SetSubsequentVisitFormModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <memory>

class SetSubsequentVisitFormViewController : public platform::ViewController,
                                             public platform::TableViewDataSource,
                                             public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(std::shared_ptr<SetSubsequentVisitFormModel> formModel READ formModel WRITE setFormModel)
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
public:
    explicit SetSubsequentVisitFormViewController(QObject* parent = nullptr);
    ~SetSubsequentVisitFormViewController() override;

    std::shared_ptr<SetSubsequentVisitFormModel> formModel() const { return m_formModel; }
    void setFormModel(std::shared_ptr<SetSubsequentVisitFormModel> m) { m_formModel = std::move(m); }
    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }
    platform::TableView* tableView() const { return m_tableView; }

    // "发送": checks the form, asks "请确认是否发送" and sends it on "发送".
    void sendFormAction();
    // The header's fold button: opens a folded section (every row) or folds an open one.
    void toggleSection(int section);
    // A new medicine row directly under the first row of the section.
    void addMedicineInSection(int section);

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int section) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    SetSubsequentVisitSectionModel* sectionAt(int section) const;
    void removeMedicineRow(const std::weak_ptr<SetSubsequentVisitSectionModel>& section,
                           const std::weak_ptr<SetSubsequentVisitCellModel>& row);

    std::shared_ptr<SetSubsequentVisitFormModel> m_formModel;
    QString m_doctorId, m_doctorName;
    platform::TableView* m_tableView = nullptr;
};
