#pragma once
// Two small cells of the chat's lists: one quick reply (its text on a white row between two
// lines, at least 79 high) and a row with a grey spinner.
#include "chat/SystemMsgModel.h"
#include "platform/ui/views/TableView.h"

namespace platform {
class ActivityIndicator;
}
class KQPasteLabel;

class QuickNoteTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit QuickNoteTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    // Sets the text and measures it for the cell's width: the text (grey, any number of lines)
    // sits 20 from either side and 15 from the top, at least 49 high; the row ends 15 below it.
    void setNoteModel(const QuickNoteModel& note);
    const QuickNoteModel& noteModel() const { return m_note; }
    double cellHeight() const { return m_height; }
    KQPasteLabel* label() const { return m_label; }
    QWidget* baseView() const { return m_base; }

    void layoutSubviews() override;

private:
    void layoutNote();
    QuickNoteModel m_note;
    QWidget* m_base = nullptr;
    KQPasteLabel* m_label = nullptr;
    double m_height = 79;
};

class KQMessageRefreshCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit KQMessageRefreshCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    void startRefresh();   // shows and starts the spinner
    void stopRefresh();    // stops and hides it
    void hideIndicatorView();
    platform::ActivityIndicator* indicator() const { return m_indicator; }

    void layoutSubviews() override;

private:
    platform::ActivityIndicator* m_indicator = nullptr;
};
