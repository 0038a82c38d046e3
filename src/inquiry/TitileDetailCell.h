#pragma once
// The row of every first-visit questionnaire page: the question on the left, the answer on the
// right in the app green, and an arrow the pages show while the question is unanswered. The
// cell sizes itself: its frame height is the row height the pages report.
#include "platform/ui/views/TableView.h"

namespace platform {
class ImageView;
class Label;
}

class TitileDetailCell : public platform::TableViewCell {
    Q_OBJECT
public:
    TitileDetailCell(platform::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

    platform::Label* titleLabel() const { return m_titleLabel; }
    platform::Label* detailLabel() const { return m_detailLabel; }
    platform::ImageView* indicateImageView() const { return m_indicateImageView; }

    QString detailText() const { return m_detailText; }
    // Sets the answer and resizes the cell to fit it (at least 44 points, the answer centred).
    void setDetailText(const QString& text);
    // The row height an answer gives: 44 for none, else its wrapped height plus 30 (at least 44).
    static double heightForDetailText(const QString& text);

    void layoutSubviews() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_detailText;
    platform::Label* m_titleLabel = nullptr;
    platform::Label* m_detailLabel = nullptr;
    platform::ImageView* m_indicateImageView = nullptr;
    double m_detailHeight = 14;
};
