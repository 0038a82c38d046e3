#pragma once
// The knowledge rows of the lists and the all-kinds search: a row of up to two videos, a row of a
// common question or a news item, and a row of an encyclopedia entry.
#include "core/model/KnowledgeModels.h"
#include "platform/ui/views/TableView.h"
#include "core/model/ProfileModels.h"

#include <QList>
#include <functional>

namespace platform { class ImageView; class Label; }

class SearchResultVideoTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 120;
    explicit SearchResultVideoTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                            const QString& reuseIdentifier = QStringLiteral("SearchResultVideoTableViewCell"),
                                            QWidget* parent = nullptr);
    // Shows the first two videos; the row is 120 points high, 0 for an empty list.
    void setVideos(const QList<VideoTutorialModel>& videos);
    const QList<VideoTutorialModel>& videos() const { return m_videos; }
    void setSelectVideoBlock(std::function<void(const VideoTutorialModel&)> b) { m_select = std::move(b); }
    // What a tap on the i-th shown video does.
    void selectVideoAt(int index);
    QList<QWidget*> tiles() const { return m_tiles; }

private:
    QList<VideoTutorialModel> m_videos;
    QList<QWidget*> m_tiles;
    std::function<void(const VideoTutorialModel&)> m_select;
};

class SearchResultInfomationTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kQuestionHeight = 60;
    static constexpr double kInformationHeight = 90;
    explicit SearchResultInfomationTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                                 const QString& reuseIdentifier = QStringLiteral("SearchResultInfomationTableViewCell"),
                                                 QWidget* parent = nullptr);
    void setCommonQuestionsModel(const CommonQuestionsModel& question);
    void setInformationModel(const InformationModel& information);
    platform::Label* titleLabel() const { return m_title; }
    platform::Label* detailLabel() const { return m_detail; }

private:
    platform::Label* m_title = nullptr;
    platform::Label* m_detail = nullptr;
    platform::ImageView* m_picture = nullptr;
};

class SearchResultBaikeTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 60;
    explicit SearchResultBaikeTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                            const QString& reuseIdentifier = QStringLiteral("SearchResultBaikeTableViewCell"),
                                            QWidget* parent = nullptr);
    void setBaiKeModel(const DiseaseDetailModel& entry);
    platform::Label* titleLabel() const { return m_title; }
    platform::Label* detailLabel() const { return m_detail; }

private:
    platform::Label* m_title = nullptr;
    platform::Label* m_detail = nullptr;
};
