/*
 * Fills search result rows for videos, questions, information items and encyclopedia entries.
 * Labels and pictures of the text rows are created once and refilled by their model setters, while
 * the video row rebuilds its tiles for every new list. Each model setter also resizes its cell, so
 * the height is right only after the model has been set. A tap on a video tile passes through
 * selectVideoAt to the caller's select block.
 */
#include "ui/lists/KnowledgeCells.h"

#include "platform/ui/views/Gestures.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>
#include <QUrl>

namespace {

platform::Label* knowledgeLabel(QWidget* parent, const QFont& font, const QColor& color, const QString& name) {
    auto* l = new platform::Label(parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setTextColor(color);
    return l;
}

void setPicture(platform::ImageView* view, const QString& url) {
    const QPixmap placeholder = kqtheme::imageNamed(QStringLiteral("placeholederImage"));
    if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))
        view->setImageWithURL(QUrl(url), placeholder);
    else
        view->setImage(placeholder);
}

} // namespace

// ---- SearchResultVideoTableViewCell ---------------------------------------------------------------

SearchResultVideoTableViewCell::SearchResultVideoTableViewCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                                               QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    // The row has no height until setVideos gives it something to show.
    resize(int(kqtheme::screenWidth()), 0);
}

void SearchResultVideoTableViewCell::setVideos(const QList<VideoTutorialModel>& videos) {
    m_videos = videos;
    // The old tiles are destroyed at once, together with their pictures, titles and tap handlers.
    // The list must be cleared right after, since it would otherwise hold dangling pointers.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    const double W = kqtheme::screenWidth();
    // With no videos the row collapses to zero height instead of leaving a blank band.
    if (videos.isEmpty()) {
        resize(int(W), 0);
        return;
    }
    resize(int(W), int(kRowHeight));
    // The 45 covers two outer margins and the space between the tiles, 15 each. At width 375 a
    // tile is 165 wide, and the two start at 15 and 195.
    const double tileW = (W - 45) / 2;
    QPointer<SearchResultVideoTableViewCell> self(this);
    // At most two videos get a tile; further ones stay in m_videos without being shown.
    for (int i = 0; i < std::min<qsizetype>(2, videos.size()); ++i) {
        auto* tile = new QWidget(contentView());
        tile->setObjectName(QStringLiteral("videoTile%1").arg(i));
        platform::View::setFrame(tile, QRectF(15 + i * (tileW + 15), 10, tileW, kRowHeight - 20));
        auto* picture = new platform::ImageView(tile);
        picture->setContentMode(platform::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        platform::View::setFrame(picture, QRectF(0, 0, tileW, kRowHeight - 45));
        setPicture(picture, videos[i].mediaUrl);
        auto* play = new platform::ImageView(kqtheme::imageNamed(QStringLiteral("vcrPlayIcon")), tile);
        // Centres the 30 by 30 icon on the picture. It is created after the picture, so as a later
        // sibling it is drawn on top.
        platform::View::setFrame(play, QRectF(tileW / 2 - 15, (kRowHeight - 45) / 2 - 15, 30, 30));
        auto* title = knowledgeLabel(tile, ThemeFont::ThemeFont13(), kqtheme::darkText(), QStringLiteral("videoTitle%1").arg(i));
        title->setText(videos[i].title);
        title->setFrame(QRectF(0, kRowHeight - 42, tileW, 20));
        // Captures the index, not the video, so the model is looked up when the tap arrives; the
        // guarded pointer covers a cell destroyed before then.
        platform::addTapGesture(tile, [self, i] { if (self) self->selectVideoAt(i); });
        tile->show();
        m_tiles << tile;
    }
}

void SearchResultVideoTableViewCell::selectVideoAt(int index) {
    // Both lists are checked because they can differ in length: with three videos there are two
    // tiles, so index 2 is refused.
    if (index < 0 || index >= m_tiles.size() || index >= m_videos.size()) return;
    if (m_select) m_select(m_videos.at(index));
}

// ---- SearchResultInfomationTableViewCell ----------------------------------------------------------

SearchResultInfomationTableViewCell::SearchResultInfomationTableViewCell(platform::TableViewCellStyle style,
                                                                         const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    m_title = knowledgeLabel(contentView(), ThemeFont::ThemeFont15(), kqtheme::darkText(), QStringLiteral("knowledgeTitle"));
    m_detail = knowledgeLabel(contentView(), ThemeFont::ThemeFont12(), kqtheme::midText(), QStringLiteral("knowledgeDetail"));
    m_picture = new platform::ImageView(contentView());
    m_picture->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_picture->setClipsToBounds(true);
    // Stays hidden until an information item needs it, as questions have no picture.
    m_picture->hide();
}

void SearchResultInfomationTableViewCell::setCommonQuestionsModel(const CommonQuestionsModel& question) {
    const double W = kqtheme::screenWidth();
    resize(int(W), int(kQuestionHeight));
    // The cell may have shown an information item before, so its picture has to be hidden again
    // before the texts take the full width.
    m_picture->hide();
    m_title->setText(question.title);
    m_title->setFrame(QRectF(15, 10, W - 30, 22));
    m_detail->setText(question.summary);
    m_detail->setFrame(QRectF(15, 34, W - 30, 16));
}

// Puts the picture on the left and the title, up to two lines, above the publish date on its
// right.
void SearchResultInfomationTableViewCell::setInformationModel(const InformationModel& information) {
    const double W = kqtheme::screenWidth();
    resize(int(W), int(kInformationHeight));
    setPicture(m_picture, information.mediaUrl);
    platform::View::setFrame(m_picture, QRectF(15, 10, 100, 70));
    m_picture->show();
    m_title->setText(information.title);
    m_title->setNumberOfLines(2);
    // The text starts at 125, after a margin of 15, the 100-wide picture and a space of 10. Taking
    // 140 off the width leaves 15 on the right, so at 375 the title is 235 wide and ends at 360.
    m_title->setFrame(QRectF(125, 10, W - 140, 44));
    m_detail->setText(information.publishDate);
    m_detail->setFrame(QRectF(125, 60, W - 140, 16));
}

// ---- SearchResultBaikeTableViewCell ---------------------------------------------------------------

SearchResultBaikeTableViewCell::SearchResultBaikeTableViewCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                                               QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    m_title = knowledgeLabel(contentView(), ThemeFont::ThemeFont15(), kqtheme::darkText(), QStringLiteral("baikeTitle"));
    m_detail = knowledgeLabel(contentView(), ThemeFont::ThemeFont12(), kqtheme::midText(), QStringLiteral("baikeDetail"));
}

// Uses the same text positions as a question row, with the entry's name above its summary and no
// picture.
void SearchResultBaikeTableViewCell::setBaiKeModel(const DiseaseDetailModel& entry) {
    const double W = kqtheme::screenWidth();
    resize(int(W), int(kRowHeight));
    m_title->setText(entry.sick);
    m_title->setFrame(QRectF(15, 10, W - 30, 22));
    m_detail->setText(entry.summary);
    m_detail->setFrame(QRectF(15, 34, W - 30, 16));
}
