#pragma once
// The patient card of an inquiry: photograph, name, sex, age and weight; a tap opens the patient's
// health file.
#include "core/model/KQInquiryDetailModel.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <QPointer>

namespace platform { class ImageView; class Label; }

class InquiryUserDetailTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit InquiryUserDetailTableViewCell(QWidget* parent = nullptr);
    void setUserDTO(const KQInquiryUserDTOModel& user);
    const KQInquiryUserDTOModel& userDTO() const { return m_user; }
    bool fromHealthPlan = false;
    void didSelectAction();

    platform::ImageView* headerImage() const { return m_head; }
    platform::Label* nameLabel() const { return m_name; }
    platform::Label* sexLabel() const { return m_sex; }
    platform::Label* ageLabel() const { return m_age; }
    platform::Label* weightLabel() const { return m_weight; }
    // The dividers now drawn between the facts.
    QList<QWidget*> dividers() const;

private:
    void setupBaseViews();
    void addDivider(platform::Label* after);

    KQInquiryUserDTOModel m_user;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_sex = nullptr;
    platform::Label* m_age = nullptr;
    platform::Label* m_weight = nullptr;
    QList<QPointer<QWidget>> m_dividers;
};
