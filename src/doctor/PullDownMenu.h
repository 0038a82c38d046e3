#pragma once
// The three-column filter bar over the doctor search: region (provinces and their cities), filter
// (doctor title and disease, confirmed with "确认") and sort order. A choice closes the panel and is
// reported through the choice block.
#include "doctor/DoctorSearchFilter.h"
#include "doctor/SingleSelectButtonView.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class BlockButton;
namespace platform { class Label; class ScrollView; }

class PullDownMenu : public QWidget {
    Q_OBJECT
public:
    // drType: "0" adults' diseases only, "1" children's only; drTypeGiven false shows both groups.
    PullDownMenu(const QRectF& frame, const QString& drType, bool drTypeGiven, QWidget* parent = nullptr);
    ~PullDownMenu() override;

    void setChoiceBlock(std::function<void(const doctorsearch::MenuChoice&)> b) { m_choice = std::move(b); }
    // Preselects a disease (not confirmed).
    void setDoctorType(qint64 type, const QString& diseaseName);

    // What the column buttons, lists and the panel do (also the entry points of taps).
    void buttonTap(int column);
    void selectProvince(int index);       // only changes the city list
    void selectCity(int row);             // reports column 0
    void selectSort(int row);             // reports column 2
    void selectLevelButton(int index);    // toggles a title button
    void selectDiseaseButton(int index);  // toggles a disease button
    void filterSaved();                   // "确认": reports column 1
    void dismiss();
    // A tap on the dimmed background under an open panel: closes it, reports nothing.
    void tapBackGround();

    bool isShown() const { return m_show; }
    int currentColumn() const { return m_current; }
    int provinceSelectedIndex() const { return m_province; }
    QString columnTitle(int column) const;
    QStringList cityNames() const;        // of the highlighted province
    const QList<doctorsearch::DiseaseButton>& diseaseButtons() const { return m_diseases; }
    int selectedDisease() const;
    int selectedLevel() const;
    QWidget* panel() const { return m_panel; }
    SingleSelectButtonView* levelButtonView() const { return m_levelView; }
    SingleSelectButtonView* diseaseButtonView() const { return m_diseaseView; }
    // The arrow of a column: where it sits (its centre, in the bar) and whether it points up (open).
    QPointF indicatorCenter(int column) const;
    bool indicatorOpen(int column) const { return m_show && column == m_current; }
    // The arrow's turn in degrees: 0 closed, 180 open; it turns over 0.25 s.
    double indicatorAngle(int column) const { return column >= 0 && column < 3 ? m_angles[column] : 0; }
    // How long the arrow turns, and how long the dimmed ground fades and the lists grow or shrink.
    static constexpr double kIndicatorSeconds = 0.25;
    static constexpr double kPanelSeconds = 0.2;
    // The width the bar gives a column's title: its text at 14 points, at most 100 and a third less 25.
    double titleWidth(int column) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void openPanel();
    void closePanel();
    // animated: the ground fades in (unless a panel was open) and the lists grow from the bar.
    void buildPanel(bool animated);
    void turnIndicator(int column, bool open);
    void keepButtonGroupsFrom(QWidget* panel);
    void report(const doctorsearch::MenuChoice& c);
    void clearFilterSelection();
    void keepButtonGroups();
    void updateColumnLook();

    QList<BlockButton*> m_columns;
    QStringList m_titles;
    QList<doctorsearch::DiseaseButton> m_diseases;
    QJsonObject m_cities;
    int m_current = -1;
    int m_province = 0;
    bool m_show = false;
    QPointer<SingleSelectButtonView> m_levelView;
    QPointer<SingleSelectButtonView> m_diseaseView;
    QWidget* m_decor = nullptr;   // arrows and separators, over the column buttons
    QString m_levelString;      // confirmed (null: none)
    QString m_diseaseString;    // confirmed (null: none)
    int m_diseaseType = -1;
    QPointer<QWidget> m_panel;
    QList<QPointer<QWidget>> m_closingPanels;   // shrinking away after a close
    double m_angles[3] = {0, 0, 0};
    int m_turns[3] = {0, 0, 0};                 // the latest turn of each arrow; older ones stop
    std::function<void(const doctorsearch::MenuChoice&)> m_choice;
};
