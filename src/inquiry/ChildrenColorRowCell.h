#pragma once
// The colour row of a children's form page: the question over one coloured circle per option,
// answered by tapping a circle.
#include "ui/controls/SelectImageLabelView.h"
#include "platform/ui/views/TableView.h"
#include "ui/pickers/OptionModel.h"

class FirstInquirySelectImageDelegate {
public:
    virtual ~FirstInquirySelectImageDelegate() = default;
    virtual void selectImageString(const QString& name, platform::IndexPath indexPath) = 0;
};

class FirstVisitVomitTableViewCell : public platform::TableViewCell, public SelectImageLabelViewDelegate {
    Q_OBJECT
public:
    // Options, colour strings (one per option, in order; an unreadable one leaves its circle red)
    // and the question.
    FirstVisitVomitTableViewCell(const QList<OptionModel>& values, const QStringList& colors, const QString& title,
                                 QWidget* parent = nullptr);

    void setDelegate(FirstInquirySelectImageDelegate* d) { m_delegate = d; }
    FirstInquirySelectImageDelegate* delegate() const { return m_delegate; }
    void setIndexPath(platform::IndexPath ip) { m_indexPath = ip; }
    platform::IndexPath indexPath() const { return m_indexPath; }
    SelectImageLabelView* selectImageLabelView() const { return m_options; }
    QList<OptionModel> values() const { return m_values; }

    void selectImageLabelView(const QString& title, SelectImageLabelView* view, QWidget* superView) override;

private:
    QList<OptionModel> m_values;
    SelectImageLabelView* m_options = nullptr;
    FirstInquirySelectImageDelegate* m_delegate = nullptr;
    platform::IndexPath m_indexPath{};
};
