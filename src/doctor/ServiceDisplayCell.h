#pragma once
// The four paid services a doctor can offer as two by two tiles: member package, inquiry package,
// offline consultation and outpatient add-on. Offered services are coloured with their price (or
// "已购买"), the others grey "暂停服务". Taps go to the delegate.
#include "core/model/Doctor.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <functional>

namespace platform { class Button; class ImageView; class Label; }

// Every message is optional: a delegate overrides the ones it wants (the defaults do nothing).
class ServiceDisplayCellDelegate {
public:
    virtual ~ServiceDisplayCellDelegate() = default;
    virtual void memberItemButtonClicked() {}
    virtual void inquiryItemButtonClicked() {}
    virtual void consultationItemButtonClicked() {}
    virtual void addItemButtonClicked(platform::Button* selectButton) { Q_UNUSED(selectButton); }
};

class ServiceDisplayItem : public QWidget {
    Q_OBJECT
public:
    explicit ServiceDisplayItem(QWidget* parent = nullptr);
    void setDoctor(const Doctor& doctor) { m_doctor = doctor; }
    const Doctor& doctor() const { return m_doctor; }
    void setButtonBlock(std::function<void()> b) { m_block = std::move(b); }
    bool hasButtonBlock() const { return bool(m_block); }
    void buttonAction();
    void presentedAction();

    platform::ImageView* imageView() const { return m_image; }
    platform::Label* serviceNameLabel() const { return m_name; }
    platform::Label* priceLabel() const { return m_price; }
    platform::Button* selectButton() const { return m_select; }
    platform::Button* presentedButton() const { return m_present; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    Doctor m_doctor;
    std::function<void()> m_block;
    platform::ImageView* m_image = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_price = nullptr;
    platform::Button* m_select = nullptr;
    platform::Button* m_present = nullptr;
};

class ServiceDisplayCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit ServiceDisplayCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setDoctor(const Doctor& doctor);
    void setDelegate(ServiceDisplayCellDelegate* d) { m_delegate = d; }
    static double cellHeight() { return 130; }

    ServiceDisplayItem* memberItem() const { return m_member; }
    ServiceDisplayItem* inquiryItem() const { return m_inquiry; }
    ServiceDisplayItem* consultationItem() const { return m_consultation; }
    ServiceDisplayItem* addItem() const { return m_add; }

private:
    Doctor m_doctor;
    ServiceDisplayCellDelegate* m_delegate = nullptr;
    ServiceDisplayItem* m_member = nullptr;
    ServiceDisplayItem* m_inquiry = nullptr;
    ServiceDisplayItem* m_consultation = nullptr;
    ServiceDisplayItem* m_add = nullptr;
};
