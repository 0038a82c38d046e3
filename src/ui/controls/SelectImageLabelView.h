#pragma once
// A white band of round option images in three columns, each with its title beneath and a check
// mark while chosen. Two forms: several-choice (the chosen titles in `selectedArray`, in the order
// they were chosen) and one-choice (the chosen title in `selectedString`). The symptom and cause
// forms and the medicine entry reuse it.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace platform {
class ImageView;
class Label;
class RoundedView;
}
class SelectImageLabelView;

// Told the title of every tapped option, with the band and the band's parent.
class SelectImageLabelViewDelegate {
public:
    virtual ~SelectImageLabelViewDelegate() = default;
    virtual void selectImageLabelView(const QString& title, SelectImageLabelView* view, QWidget* superView) = 0;
};

class SelectImageLabelView : public QWidget {
    Q_OBJECT
public:
    // Several-choice form at y (as wide as the screen). Colours fill the circles by index, images
    // are drawn in them; either list may be empty.
    static SelectImageLabelView* initMultiSelectViewWithOriginY(double originY, const QStringList& titles,
                                                               const QStringList& images,
                                                               const QList<QColor>& colors,
                                                               QWidget* parent = nullptr);
    // One-choice form at y.
    static SelectImageLabelView* initWithOriginY(double originY, const QStringList& titles, const QStringList& images,
                                                 const QList<QColor>& colors, QWidget* parent = nullptr);

    bool isMultiSelect() const { return m_multi; }
    QStringList titles() const { return m_titles; }

    QStringList selectedArray() const { return m_selectedArray; }
    // Checks every given title found among the options and keeps the array as the selection.
    void setSelectedArray(const QStringList& array);
    QString selectedString() const { return m_selectedString; }
    // Checks the option with that title, if there is one.
    void setSelectedString(const QString& title);

    // Two options laid out as two 50-point circles near the left and right edges.
    void setFromSymptom(bool on);
    bool fromSymptom() const { return m_fromSymptom; }
    void setTextFont(const QFont& font);
    QFont textFont() const { return m_textFont; }
    // Kept for the next layout with setFromSymptom(true); the built titles keep their colour.
    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }

    void setDelegate(SelectImageLabelViewDelegate* d) { m_delegate = d; }
    SelectImageLabelViewDelegate* delegate() const { return m_delegate; }

    // What a tap on option i (its image or its title) does.
    void tapOption(int index);
    bool isOptionChecked(int index) const;
    // The option's circle (for tests and callers placing things next to it).
    QWidget* optionView(int index) const;

private:
    SelectImageLabelView(bool multi, double originY, const QStringList& titles, const QStringList& images,
                         const QList<QColor>& colors, QWidget* parent);
    void layoutOptions();
    void updateChecks();

    struct Option {
        platform::RoundedView* circle = nullptr;
        platform::ImageView* image = nullptr;
        platform::ImageView* check = nullptr;
        platform::Label* title = nullptr;
    };
    bool m_multi = false;
    bool m_fromSymptom = false;
    double m_originY = 0;
    QStringList m_titles;
    QList<Option> m_options;
    QStringList m_selectedArray;
    QString m_selectedString;
    SelectImageLabelViewDelegate* m_delegate = nullptr;
    QFont m_textFont;
    QColor m_textColor;
};
