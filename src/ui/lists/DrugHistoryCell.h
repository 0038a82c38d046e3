#pragma once
// The record row of the medication records' timeline tree (also drawn by the other health-data
// record lists), and how the records become the tree and the row's texts.
#include "core/model/DrugHistoryRecord.h"
#include "platform/ui/views/TableView.h"
#include "ui/lists/ViewNode.h"

#include <QString>
#include <memory>
#include <vector>

namespace platform { class ImageView; class Label; }

namespace drughistory {

// The expanded year > day > record tree (no sorting: the reply's order decides).
std::vector<std::shared_ptr<ViewNode>> buildTree(const QList<DrugHistoryRecord>& records);
// The record of a record node (payload {"userHealthModel": record}); empty for other nodes.
DrugHistoryRecord recordOfNode(const ViewNode* node);
// The row texts and height of a record.
QString perAndNumText(const DrugHistoryRecord& r);
QString drugTimeText(const DrugHistoryRecord& r);
double recordHeight(const DrugHistoryRecord& r);
// The height of the second line when the row lets it wrap (a free note): as many lines as the
// text takes in the card, a long word broken where it meets the edge; at least one line (20).
double wrappedLineHeight(const QString& text);

} // namespace drughistory

// The record row: a grey dot and the time on the left, a bubble with the drug name, an optional
// photo, and the dose and period lines (each hidden while empty). Other lists set `node` to a
// ViewNode whose nodeData is {"userHealthModel": record map}; the photo comes from the record's
// "medPicOriginalAddress" (or setPictureAddress).
class DrugHistoryCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit DrugHistoryCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                             const QString& reuseIdentifier = QStringLiteral("level2cell"), QWidget* parent = nullptr);

    std::shared_ptr<ViewNode> node() const { return m_node; }
    void setNode(std::shared_ptr<ViewNode> node);
    void setPictureAddress(const QString& address) { m_picture = address; layoutSubviews(); }
    QString pictureAddress() const { return m_picture; }

    QWidget* backgroundImageView() const { return m_background; }
    platform::Label* drugNameLabel() const { return m_name; }
    platform::ImageView* drugImageView() const { return m_image; }
    platform::Label* perAndNumLabel() const { return m_perAndNum; }
    platform::Label* drugTimeLabel() const { return m_drugTime; }
    platform::Label* timeLabel() const { return m_time; }
    QWidget* timeImageView() const { return m_dot; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ViewNode> m_node;
    QString m_picture;
    QString m_loaded;
    QWidget* m_background = nullptr;
    platform::Label* m_name = nullptr;
    platform::ImageView* m_image = nullptr;
    platform::Label* m_perAndNum = nullptr;
    platform::Label* m_drugTime = nullptr;
    platform::Label* m_time = nullptr;
    QWidget* m_dot = nullptr;
};
