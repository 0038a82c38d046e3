#pragma once
// The chest-pain site picker: named sites laid over a drawing of the chest (front, or back after
// turning it over). Tapping a site moves it between the strip of chosen sites at the top and the
// picture. "保存" hands the chosen list to the delegate; back hands nothing.
#include "platform/ui/screens/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace platform {
class Button;
class ImageView;
class Label;
}

class ChestPiainSiteViewControllerDeleate {
public:
    virtual ~ChestPiainSiteViewControllerDeleate() = default;
    virtual void didSelectChestPainSites(const QStringList& sites) = 0;
};

class ChestPiainSiteViewController : public platform::ViewController {
    Q_OBJECT
public:
    // The six sites in their fixed order; the last one lies on the back.
    static const QStringList& siteNames();

    explicit ChestPiainSiteViewController(QObject* parent = nullptr);

    void setDelegate(ChestPiainSiteViewControllerDeleate* d) { m_delegate = d; }
    // The sites stored so far; set before the view loads.
    void setPainSites(const QStringList& sites) { m_painSites = sites; }
    QStringList painSites() const { return m_painSites; }

    QStringList selectArray() const { return m_selectArray; }
    QStringList unSelectArray() const { return m_unSelectArray; }
    // The button of site i (in the order of siteNames()).
    platform::Button* siteButton(int index) const;
    QList<platform::Button*> selectButtons() const { return m_selectButtons; }
    QList<platform::Button*> unSelectButtons() const { return m_unSelectButtons; }
    QWidget* selectView() const { return m_selectView; }
    QWidget* unSelectView() const { return m_unSelectView; }
    platform::ImageView* chestImageView() const { return m_chestImageView; }
    platform::Button* turnOverButton() const { return m_turnOverButton; }
    bool isBackShown() const;

    // A tap on a site's button: chosen sites go back to the picture, others into the strip.
    void deleteSelectSite(platform::Button* button);
    void turnOverButtonAction();
    void save();
    void goBack();

    void viewDidLoad() override;

private:
    void setUpMainViews();
    platform::Button* createButton(const QString& name);
    // The layout pass: chips into the strip, the rest over the picture of the side shown.
    void setSelectButtons();
    QPointF sitePosition(int index, double buttonWidth) const;

    ChestPiainSiteViewControllerDeleate* m_delegate = nullptr;
    QStringList m_painSites;
    QStringList m_selectArray;
    QStringList m_unSelectArray;
    QList<platform::Button*> m_selectButtons;
    QList<platform::Button*> m_unSelectButtons;
    QList<platform::Button*> m_siteButtons;
    QWidget* m_selectView = nullptr;
    platform::Label* m_selectPromptLabel = nullptr;
    QWidget* m_unSelectView = nullptr;
    platform::Label* m_unselectPromptLabel = nullptr;
    platform::ImageView* m_chestImageView = nullptr;
    platform::Button* m_turnOverButton = nullptr;
    double m_selectX = 15;
    double m_selectY = 40;
};
