#pragma once
// The pain-site row of the chest-pain page: the title "胸痛部位" over the chosen sites as tags.
// It grows with the rows of tags and is 44 points high without any.
#include "platform/ui/views/TableView.h"

#include <QStringList>

namespace platform { class Label; }

// Strings shown as bordered labels in rows that wrap at the view's width.
class ChestPainTagListView : public QWidget {
    Q_OBJECT
public:
    explicit ChestPainTagListView(QWidget* parent = nullptr);
    void setTags(const QStringList& tags);
    QStringList tags() const { return m_tags; }
    // The height the tags need at the current width (0 without tags).
    double fittedHeight() const { return m_fittedHeight; }
    QList<platform::Label*> tagLabels() const { return m_labels; }

    void setTagColors(const QColor& text, const QColor& background);
    void setTagFont(const QFont& font) { m_font = font; }

private:
    void layoutTags();
    QStringList m_tags;
    QList<platform::Label*> m_labels;
    QColor m_text, m_background;
    QFont m_font;
    double m_fittedHeight = 0;
};

class FirstVisitChestPainTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit FirstVisitChestPainTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    void setTags(const QStringList& tags);
    QStringList tags() const { return m_tags; }
    ChestPainTagListView* chestPainTagList() const { return m_tagList; }

private:
    void applyHeight();
    QStringList m_tags;
    ChestPainTagListView* m_tagList = nullptr;
};
