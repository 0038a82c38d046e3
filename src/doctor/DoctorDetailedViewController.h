#pragma once
// The page of one doctor: the collapsing green top area, the service buttons pinned as the
// section header, the notice, the introduction and the first evaluations; back, share and follow.
// Opened from a doctor picker of a plan purchase (fromType 1) it has no service buttons and a
// purchase bar instead.
#include "core/model/Doctor.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "doctor/DoctorCells.h"
#include "doctor/DoctorHeaderView.h"
#include "doctor/DoctorInquiryServiceView.h"
#include "ui/theme/BottomButtonView.h"
namespace platform { class Button; }

class DoctorDetailedViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(qint64 fromType READ fromType WRITE setFromType)
    Q_PROPERTY(qint64 rehabilitationServiceClass READ rehabilitationServiceClass WRITE setRehabilitationServiceClass)
public:
    explicit DoctorDetailedViewController(QObject* parent = nullptr);
    ~DoctorDetailedViewController() override;

    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    qint64 fromType() const { return m_fromType; }
    void setFromType(qint64 v) { m_fromType = v; }
    qint64 rehabilitationServiceClass() const { return m_serviceClass; }
    void setRehabilitationServiceClass(qint64 v) { m_serviceClass = v; }
    using SelectDoctorBlock = std::function<void(const Doctor&)>;
    // Handed over by the doctor pickers; the page keeps it and never calls it.
    void setSelectDoctorBlock(SelectDoctorBlock b) { m_selectDoctorBlock = std::move(b); }
    const SelectDoctorBlock& selectDoctorBlock() const { return m_selectDoctorBlock; }

    const std::optional<Doctor>& doctor() const { return m_doctor; }
    QVariantMap rehabilitationParams() const { return m_params; }
    QList<platform::TableViewCell*> cellList() const;
    DoctorInquiryServiceView* serviceView() const { return m_serviceView; }
    BottomButtonView* bottomButton() const { return m_bottomButton; }
    DoctorHeaderView* topView() const { return m_topView; }
    platform::TableView* tableView() const { return m_tableView; }

    void queryData();
    void refreshDoctorData();
    void refreshBottomButtonState();
    void purchaseRehabilitationActionWithServiceClass(int serviceClass, bool toServiceDetail);
    void loadMoreEvalution();
    void backAction();
    void shareAction();
    void collectButton(platform::Button* sender);
    void serviceSelected(int tag);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int section) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

private:
    void setupTopView();
    void setupTableCells();
    void setupBottomButtonView();
    // The page rests at its top: an offset left above it (from the stack's bar during the push)
    // showed as an empty band under the top area.
    void restAtTop();
    platform::TableViewCell* heldCell();

    QString m_doctorId;
    qint64 m_fromType = 0;
    qint64 m_serviceClass = 0;
    SelectDoctorBlock m_selectDoctorBlock;
    std::optional<Doctor> m_doctor;
    QVariantMap m_params;
    QList<QPointer<platform::TableViewCell>> m_cells;
    QList<QPointer<platform::TableViewCell>> m_retired;   // rows of an earlier reply, freed with the page
    QPointer<DoctorIntroduceCell> m_introduceCell;
    QPointer<DoctorInquiryServiceView> m_serviceView;
    QPointer<BottomButtonView> m_bottomButton;
    QPointer<DoctorHeaderView> m_topView;
    QPointer<platform::TableView> m_tableView;
    int m_cellSerial = 0;
};
