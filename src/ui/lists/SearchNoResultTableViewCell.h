#pragma once
// The row a search shows when nothing was found: a picture, "未找到与" + the keyword (green) +
// "相关结果" on one line, centred as a whole, and "建议您搜索相似关键词" under it. 200 high.
#include "platform/ui/views/TableView.h"

namespace platform { class ImageView; class Label; }

class SearchNoResultTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 200;
    explicit SearchNoResultTableViewCell(const QString& reuseIdentifier = QStringLiteral("noreaultCell"),
                                         QWidget* parent = nullptr);
    // Puts the keyword into the middle label and lays the row out again.
    void setSearchText(const QString& text);

    platform::ImageView* imageView() const { return m_image; }
    platform::Label* leadLabel() const { return m_lead; }
    platform::Label* keywordLabel() const { return m_keyword; }
    platform::Label* tailLabel() const { return m_tail; }
    platform::Label* detailLabel() const { return m_detail; }

private:
    platform::ImageView* m_image = nullptr;
    platform::Label* m_lead = nullptr;
    platform::Label* m_keyword = nullptr;
    platform::Label* m_tail = nullptr;
    platform::Label* m_detail = nullptr;
};
