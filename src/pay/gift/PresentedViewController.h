/*
 * Declares the package row and the screen that chooses a gift's receiver and package. The screen
 * is its table's data source and delegate: it hands out rows it has built beforehand and keeps the
 * selection itself. Its public actions are the ones that the field, the contact label, the rows
 * and the button trigger.
 */
#pragma once

#include "core/model/PayModels.h"
#include "platform/services/AddressBook.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <functional>

namespace platform { class Label; class TextField; class Button; class ImageView; }

/* One package with its tick. The row does not react to taps itself; the screen sets the tick,
   because only it can clear the others. */
class SelectServiceTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SelectServiceTableViewCell(const QString& reuseIdentifier = QStringLiteral("SelectServiceTableViewCell"),
                                        QWidget* parent = nullptr);
    void setServiceModel(const DoctorServiceModel& m);
    const DoctorServiceModel& serviceModel() const { return m_model; }
    bool isSelected() const { return m_ticked; }
    void setIsSelected(bool on);
    platform::Label* priceLabel() const { return m_price; }
private:
    DoctorServiceModel m_model;
    bool m_ticked = false;
    platform::ImageView* m_tick = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_price = nullptr;
};

class PresentedViewController : public platform::ViewController, public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString serviceDoctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
public:
    explicit PresentedViewController(QObject* parent = nullptr);
    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& id) { m_doctorId = id; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& n) { m_doctorName = n; }

    platform::TextField* mobileTextField() const { return m_mobile; }
    platform::Label* promptLabel() const { return m_prompt; }
    platform::Label* serviceLabel() const { return m_serviceTitle; }
    platform::Button* presentedButton() const { return m_present; }
    const QList<SelectServiceTableViewCell*>& serviceCellList() const { return m_cells; }
    bool hasSelectedService() const { return m_hasSelection; }
    /* Empty until an answer permits a gift, and empty again after a reset or a refusal. */
    QString checkedMobile() const { return m_checkedMobile; }

    void doneAction();
    void didSelectPerson(const platform::AddressBook::Contact& person);
    void contactAction();
    /* Expects a trimmed number that has passed validation; both callers check it first. */
    void startQuery(const QString& mobile);
    void selectServiceAt(int row);
    void presentedAction();

    void viewDidLoad() override;
    /* The table has a single list of rows, so the section is not looked at. */
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_cells.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 53; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
private:
    /* Replaces the rows and drops the selection; an empty array clears the list. */
    void generateServiceCells(const QJsonArray& list);
    void resetList();
    void checkCanPresent();
    void showPrompt(const QString& text);
    QString m_doctorId, m_doctorName, m_checkedMobile;
    PresentedInfoModel m_info;
    /* A copy of the ticked row's package, meaningful only while m_hasSelection is true. */
    DoctorServiceModel m_selected;
    bool m_hasSelection = false;
    /* In table order: the index here is the row number that cellForRow() and selectServiceAt()
       use. */
    QList<SelectServiceTableViewCell*> m_cells;
    platform::TableView* m_table = nullptr;
    platform::TextField* m_mobile = nullptr;
    platform::Label* m_prompt = nullptr;
    platform::Label* m_serviceTitle = nullptr;
    platform::Button* m_present = nullptr;
    QWidget* m_header = nullptr;
    /* Goes up with each query and each reset, which makes answers to earlier queries stale. */
    int m_querySerial = 0;
    /* Is not set back when the list is replaced, so row identifiers stay distinct for the life of
       the screen. */
    int m_cellSerial = 0;
};
