#pragma once
// A group of rounded buttons of which at most one is selected; tapping the selected one clears it.
// Flat (one run of buttons, the doctor titles) or grouped under labels (the diseases: "成人疾病"
// buttons carry type 0, "儿科疾病" type 1). The view sets its own height from its rows.
#include <QList>
#include <QStringList>
#include <QWidget>

class BlockButton;
namespace platform { class Label; }

class SingleSelectButtonView : public QWidget {
    Q_OBJECT
public:
    struct Group {
        QString title;
        QStringList buttons;
    };
    // One flat group of buttons.
    SingleSelectButtonView(double width, const QStringList& titles, QWidget* parent = nullptr);
    // Labelled groups, in the given order.
    SingleSelectButtonView(double width, const QList<Group>& groups, QWidget* parent = nullptr);

    // The action of every button: selects it, or clears it when it was the selected one.
    void selectButton(int index);
    void clearSelectButton();
    // The selected title (null: none) and its type (-1: none).
    QString saveSelectButton() const { return m_selectedTitle; }
    int saveSelectButtonType() const { return m_selectedType; }
    // Preselection by title: the first button of that title, except that a non-zero type and
    // "肺炎" go on to the last one (the children's, when both groups show).
    void setDoctorType(qint64 type, const QString& name);

    int selectedIndex() const { return m_selectedIndex; }
    const QList<BlockButton*>& buttonArray() const { return m_buttons; }
    const QList<platform::Label*>& groupLabels() const { return m_groupLabels; }
    int typeOfButton(int index) const { return index >= 0 && index < m_types.size() ? m_types.at(index) : -1; }
    double viewHeight() const { return m_height; }

    static int typeOfGroup(const QString& groupTitle);

private:
    double addButtons(const QStringList& titles, double y, int type, double width);
    void paintButton(int index, bool selected);
    void select(int index);

    QList<BlockButton*> m_buttons;
    QList<platform::Label*> m_groupLabels;
    QStringList m_titles;
    QList<int> m_types;
    int m_selectedIndex = -1;
    QString m_selectedTitle;
    int m_selectedType = -1;
    double m_height = 0;
};
