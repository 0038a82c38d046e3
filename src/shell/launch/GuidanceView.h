#pragma once
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The full-screen introduction over the tab bar while nobody is logged in: four picture pages with
// a slogan each in a carousel that turns by itself, and three ways out (register, log in, visitor).
// It removes itself.
class GuidanceView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTurnIntervalMs = 3000;
    explicit GuidanceView(const QRect& frame, QWidget* parent = nullptr);
    ~GuidanceView() override;

    // Adds a guide view with the window's bounds over the key window's screens.
    static GuidanceView* showInKeyWindow();

    QStringList titles() const { return m_titles; }
    QStringList detailTitles() const { return m_detailTitles; }
    // The carousel item on display (0 = the copy of the last page, 1..4 the pages, 5 the copy of the first).
    int itemIndex() const { return m_item; }
    // The page (0..3) the indicator shows.
    int currentPage() const;
    // One step of the carousel (what its timer does).
    void turn();

    void registAction();
    void loginAction();
    void skipAction();

signals:
    // The guide is leaving (any of its buttons): what it covered shows again.
    void dismissed();

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void setupScrollView();
    void layoutAll();
    void setItem(int item);
    QStringList m_titles, m_detailTitles;
    QStringList m_images;            // per carousel item
    QWidget* m_strip = nullptr;      // all items side by side
    QList<QWidget*> m_items;
    QWidget* m_dots = nullptr;
    QPushButton* m_register = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_visitor = nullptr;
    QTimer* m_timer = nullptr;
    int m_item = 1;
};
