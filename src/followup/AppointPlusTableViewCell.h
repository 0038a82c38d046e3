/*
 * Declares a reusable table cell that holds its own copy of a slot, and the interface through
 * which it reports a tap on its booking button. The table's data source sets the delegate, index
 * path and VIP flag, then the slot, whose display depends on that flag. On a tap the delegate gets
 * the cell back and can read the slot from it.
 */
#pragma once
// One add-on slot of the booking screen: date, half-day, fee, and a badge with the places left and
// the booking button, greyed when the slot has passed or is sold out.
#include "followup/AppointPlusModels.h"
#include "platform/ui/views/IndexPath.h"
#include "platform/ui/views/TableView.h"

namespace platform {
class Button;
class Label;
}
class AppointPlusTableViewCell;

// Implemented by whoever carries out the booking; the cell itself starts no request.
class AppointPlusTableViewCellDelegate {
public:
    virtual ~AppointPlusTableViewCellDelegate() = default;
    virtual void appointButtonClicked(platform::IndexPath indexPath, AppointPlusTableViewCell* cell, platform::Button* button) = 0;
};

class AppointPlusTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // Used by the constructor and by the table's registration and dequeuing, which must all agree
    // for cells to be reused.
    static constexpr const char* kIdentifier = "AppointPlusTableViewCellIdentifier";
    explicit AppointPlusTableViewCell(QWidget* parent = nullptr);

    // Shows the slot in its state at `now` (expired, places left, sold out).
    void setAppointmentOutpatient(const AppointmentOutpatientModel& slot, const QDateTime& now);
    // Refers to the cell's own copy, which the next setAppointmentOutpatient overwrites; copy it
    // if it is needed longer.
    const AppointmentOutpatientModel& appointmentOutpatient() const { return m_slot; }
    void setIndexPath(platform::IndexPath ip) { m_indexPath = ip; }
    platform::IndexPath indexPath() const { return m_indexPath; }
    // Only stores the flag; the button's wording changes at the next setAppointmentOutpatient.
    void setHasVipRight(bool on) { m_hasVipRight = on; }
    bool hasVipRight() const { return m_hasVipRight; }
    // The delegate is not owned and must outlive the cell or be cleared first.
    void setDelegate(AppointPlusTableViewCellDelegate* d) { m_delegate = d; }
    void appointButtonAction();

    platform::Label* dateLabel() const { return m_dateLabel; }
    platform::Label* timeLabel() const { return m_timeLabel; }
    platform::Label* valueLabel() const { return m_valueLabel; }
    platform::Label* surplusLabel() const { return m_surplusLabel; }
    platform::Label* purchaseLabel() const { return m_purchaseLabel; }
    platform::Button* appointButton() const { return m_appointButton; }
    QWidget* appointImageView() const { return m_appointImageView; }
    QWidget* backImageView() const { return m_backImageView; }

    void layoutSubviews() override;

private:
    AppointmentOutpatientModel m_slot;
    platform::IndexPath m_indexPath;
    bool m_hasVipRight = false;
    AppointPlusTableViewCellDelegate* m_delegate = nullptr;
    QWidget* m_backImageView = nullptr;
    QWidget* m_appointImageView = nullptr;
    platform::Label* m_dateLabel = nullptr;
    platform::Label* m_timeLabel = nullptr;
    platform::Label* m_valueLabel = nullptr;
    platform::Label* m_surplusLabel = nullptr;
    platform::Label* m_purchaseLabel = nullptr;
    platform::Button* m_appointButton = nullptr;
};
