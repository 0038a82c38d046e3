#pragma once
// The home screen's search overlay: the user's keyword history while nothing is searched, and the
// doctor and team results of a keyword (the doctor search screen, embedded under its own segment
// strip). Created the first time the home search field is edited.
#include "platform/ui/screens/ViewController.h"

#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

class NimbHomeSearchViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString searchContent READ searchContent WRITE setSearchContent)
    Q_PROPERTY(int searchType READ searchType WRITE setSearchType)
public:
    explicit NimbHomeSearchViewController(QObject* parent = nullptr);

    // "" shows the history; a keyword is stored in the history and searched.
    void setSearchContent(const QString& content);
    QString searchContent() const { return m_content; }
    int searchType() const { return m_searchType; }
    void setSearchType(int type) { m_searchType = type; }
    // A tapped history keyword, after its search has started.
    void setSelectHistoryBlock(std::function<void(const QString&)> b) { m_historyBlock = std::move(b); }
    // A drag or tap in the overlay that should take the keyboard away.
    void setResignBlock(std::function<void()> b) { m_resignBlock = std::move(b); }

    // Views (tests).
    QWidget* historyView() const { return m_historyView; }
    QWidget* resultView() const { return m_resultView; }
    platform::ViewController* resultScreen() const { return m_results; }
    QList<QPushButton*> historyButtons() const { return m_historyButtons; }
    int selectedSegment() const { return m_segment; }

    void selectHistory(const QString& keyword);
    void clearHistory();
    void selectSegment(int index);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void reloadHistory();
    void ensureResults();
    void updateSegments();
    QString m_content;
    int m_searchType = 0;
    int m_segment = 0;
    std::function<void(const QString&)> m_historyBlock;
    std::function<void()> m_resignBlock;
    QWidget* m_historyView = nullptr;
    QLabel* m_historyTitle = nullptr;
    QPushButton* m_clearButton = nullptr;
    QList<QPushButton*> m_historyButtons;
    QWidget* m_resultView = nullptr;
    QList<QPushButton*> m_segments;
    QPointer<platform::ViewController> m_results;
};
