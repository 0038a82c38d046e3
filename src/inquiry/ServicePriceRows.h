#pragma once
// Rows that show one entry of a doctor's price list with a check box so the user can pick one: a
// compact service row and a package row with the list price struck through.
#include "core/model/ServicePriceModels.h"
#include "platform/ui/views/TableView.h"

#include <functional>

namespace platform {
class Button;
class Label;
}

// The compact row (55 points high). The row never clears its own check box: the owner does.
class InquiryServiceView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit InquiryServiceView(QWidget* parent = nullptr);

    const InquiryServiceModel& serviceModel() const { return m_serviceModel; }
    void setServiceModel(const InquiryServiceModel& model);
    std::function<void(InquiryServiceView* row)> selectBlock;
    void selectButton();              // the check box's tap
    void setSelect(bool selected);
    static double cellHeight() { return 55; }

    platform::Button* checkBox() const { return m_selectButton; }
    platform::Label* serviceNameLabel() const { return m_serviceNameLabel; }
    platform::Label* discountLabel() const { return m_discountLabel; }
    void layoutSubviews() override;

private:
    InquiryServiceModel m_serviceModel;
    platform::Button* m_selectButton = nullptr;
    platform::Label* m_serviceNameLabel = nullptr;
    platform::Label* m_discountLabel = nullptr;
};

class InquiryPackageTableViewCell;
class InquiryPackageTableViewCellDelegate {
public:
    virtual ~InquiryPackageTableViewCellDelegate() = default;
    virtual void inquiryPakageSelect(const InquiryServiceModel& model, const platform::IndexPath& indexPath) = 0;
};

// The package row: name, list price struck through, description and the price after discount.
class InquiryPackageTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // The tag the strike line carries; filling the row again replaces the line.
    static constexpr int kCenterLineTag = 12;

    explicit InquiryPackageTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    const InquiryServiceModel& inquiryPackageModel() const { return m_model; }
    void setInquiryPackageModel(const InquiryServiceModel& model);
    platform::IndexPath indexPath;
    InquiryPackageTableViewCellDelegate* delegate = nullptr;   // not owned
    void checkButtonAction();

    platform::Button* checkButton() const { return m_checkButton; }
    platform::Label* nameLabel() const { return m_nameLabel; }
    platform::Label* discountLabel() const { return m_discountLabel; }
    platform::Label* descrLabel() const { return m_descrLabel; }
    platform::Label* priceLabel() const { return m_priceLabel; }

    // Removes the view's children tagged kCenterLineTag and adds one line of `color`, the view's
    // width by 1 point, through the view's vertical centre.
    static void addCenterLineForView(QWidget* view, const QColor& color);

private:
    InquiryServiceModel m_model;
    platform::Button* m_checkButton = nullptr;
    platform::Label* m_nameLabel = nullptr;
    platform::Label* m_discountLabel = nullptr;
    platform::Label* m_descrLabel = nullptr;
    platform::Label* m_priceLabel = nullptr;
};
