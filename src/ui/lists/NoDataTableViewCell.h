#pragma once
// A placeholder row for lists that show their empty state as a row: a picture and a text, and a
// plain button over the whole cell so that taps on it select nothing.
#include "platform/ui/views/TableView.h"
#include <QPointer>
#include <QPushButton>

class NoDataTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    NoDataTableViewCell(platform::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);
    static double cellHeight() { return 280; }
    platform::ImageView* noDataImage() const { return m_noDataImage; }
    platform::Label* noDataLabel() const { return m_noDataLabel; }
    QPushButton* coverButton() const { return m_cover; }
    void layoutSubviews() override;

private:
    QPointer<platform::ImageView> m_noDataImage;
    QPointer<platform::Label> m_noDataLabel;
    QPushButton* m_cover = nullptr;
};
