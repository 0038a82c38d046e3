/*
 * Declares the cell and the delegate through which it reports a choice. The cell is itself the
 * delegate of its option view, takes that view's three-argument call and forwards just the text
 * through the one-argument call of its own delegate.
 */
#pragma once
// The colour question of the hemoptysis page: its title line over three coloured circles.
#include "ui/controls/SelectImageLabelView.h"
#include "platform/ui/views/TableView.h"

class FirstVisitHemoptysisTableViewCellDelegate {
public:
    virtual ~FirstVisitHemoptysisTableViewCellDelegate() = default;
    virtual void selectImageLabelView(const QString& text) = 0;
};

class FirstVisitHemoptysisTableViewCell : public platform::TableViewCell, public SelectImageLabelViewDelegate {
    Q_OBJECT
public:
    explicit FirstVisitHemoptysisTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    SelectImageLabelView* hemoptysisSelectImageLabelView() const { return m_options; }
    void setDelegate(FirstVisitHemoptysisTableViewCellDelegate* d) { m_delegate = d; }
    FirstVisitHemoptysisTableViewCellDelegate* delegate() const { return m_delegate; }

    void selectImageLabelView(const QString& title, SelectImageLabelView* view, QWidget* superView) override;

private:
    SelectImageLabelView* m_options = nullptr;
    // Not owned by the cell; it must stay valid for as long as it is set.
    FirstVisitHemoptysisTableViewCellDelegate* m_delegate = nullptr;
};
