/*
 * Declares a view controller that acts as both data source and delegate of its own table, with the
 * rows held as ready-made cells in m_cells. The opener passes in a doctor id, a source type and a
 * callback, and the setters do nothing but store them. The doctor itself is optional state,
 * separate from the id, so an id can be set while no doctor is present. The widgets are tracked
 * through QPointer, which turns null when a widget is destroyed.
 */
#pragma once
// A doctor's profile for choosing that doctor for a service another screen sets up: the
// collapsing top area, the introduction and the discount packages, and "选择该医生", which hands
// the doctor to the opener once the server has confirmed it. The doctor is cached per user.
#include "core/model/Doctor.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>

#include "doctor/DoctorCells.h"
#include "doctor/DoctorHeaderView.h"
#include "ui/theme/BottomButtonView.h"
namespace platform { class Button; }

class SelectDoctorDetailViewController : public platform::ViewController,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(qint64 fromType READ fromType WRITE setFromType)
public:
    using SelectDoctorBlock = std::function<void(const Doctor&)>;
    explicit SelectDoctorDetailViewController(QObject* parent = nullptr);
    ~SelectDoctorDetailViewController() override;

    QString doctorId() const { return m_doctorId; }
    // A plain assignment: changing the id neither starts a query nor clears a doctor that is
    // already held in m_doctor.
    void setDoctorId(const QString& v) { m_doctorId = v; }
    qint64 fromType() const { return m_fromType; }
    void setFromType(qint64 v) { m_fromType = v; }
    // Holds one callback, so a second call replaces the first. Until it is called the function is
    // empty, and invoking an empty std::function throws, so test it first.
    void setSelectDoctorBlock(SelectDoctorBlock b) { m_selectBlock = std::move(b); }
    // Context the opener hands over; kept, not read.
    void setAsthmaGuarderIntroModel(const QVariant& v) { m_asthmaGuarderIntroModel = v; }
    void setHealthAsthmaPrepaidCardModel(const QVariant& v) { m_prepaidCardModel = v; }
    void setActionModel(const QVariant& v) { m_actionModel = v; }

    // Empty while no doctor is held, so test the optional before dereferencing it. The reference
    // points at the member and follows later changes to it.
    const std::optional<Doctor>& doctor() const { return m_doctor; }
    QList<platform::TableViewCell*> cellList() const;
    BottomButtonView* selectBottomView() const { return m_bottom; }
    DoctorHeaderView* topView() const { return m_topView; }
    platform::TableView* tableView() const { return m_tableView; }
    DoctorDiscountPackageTableViewCell* discountPackageTableViewCell() const { return m_packageCell; }

    void loadCachedData();
    void queryData();
    void refreshDoctorData();
    void refreshSelectButton();
    void collectButton(platform::Button* sender);
    void shareAction();
    void backAction();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    int numberOfRowsInSection(platform::TableView&, int) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    void didSelectRow(platform::TableView&, platform::IndexPath ip) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

private:
    void setupTableCells();

    QString m_doctorId;
    qint64 m_fromType = 0;
    SelectDoctorBlock m_selectBlock;
    QVariant m_asthmaGuarderIntroModel, m_prepaidCardModel, m_actionModel;
    std::optional<Doctor> m_doctor;
    // Guarded pointers: an entry turns null if its cell is deleted elsewhere, while the list keeps
    // its length, so check each entry before use.
    QList<QPointer<platform::TableViewCell>> m_cells;
    QPointer<DoctorIntroduceCell> m_introduceCell;
    QPointer<DoctorDiscountPackageTableViewCell> m_packageCell;
    QPointer<BottomButtonView> m_bottom;
    QPointer<DoctorHeaderView> m_topView;
    QPointer<platform::TableView> m_tableView;
};
