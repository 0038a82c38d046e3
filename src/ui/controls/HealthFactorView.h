#pragma once
// One selectable chip of the factor grids: a coloured circle with a check mark shown while the
// chip is selected, and the factor's name beneath it. Type 1 is the add chip at the end of a grid
// (its add image always shows). Taps are reported through the select block.
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include <QList>
#include <QPointer>
#include <functional>

class BlockButton;

class HealthFactorView : public QWidget {
    Q_OBJECT
public:
    explicit HealthFactorView(QWidget* parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    bool canDisSelect() const { return m_canDisSelect; }
    void setCanDisSelect(bool on) { m_canDisSelect = on; }
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QColor roundViewColor() const { return m_roundViewColor; }
    void setRoundViewColor(const QColor& color);
    using SelectBlock = std::function<void(HealthFactorView*)>;
    SelectBlock selectBlock() const { return m_selectBlock; }
    void setSelectBlock(SelectBlock b) { m_selectBlock = std::move(b); }
    qint64 viewType() const { return m_viewType; }
    void setViewType(qint64 type);

    platform::Label* nameLabel() const { return m_nameLabel; }
    void setNameLabel(platform::Label* l) { m_nameLabel = l; }
    platform::RoundedView* backView() const { return m_backView; }
    void setBackView(platform::RoundedView* v) { m_backView = v; }
    platform::ImageView* checkImageView() const { return m_checkImageView; }
    void setCheckImageView(platform::ImageView* v) { m_checkImageView = v; }
    BlockButton* tapButton() const { return m_button; }

    // The palette: seven opaque colours; chip i of a grid takes entry i mod 7.
    static QList<QColor> healthFactorColorList();
    // What a tap does.
    void tap();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void updateMark();
    bool m_isSelected = false;
    bool m_canDisSelect = false;
    QString m_title;
    QColor m_roundViewColor;
    SelectBlock m_selectBlock;
    qint64 m_viewType = 0;
    QPointer<platform::Label> m_nameLabel;
    QPointer<platform::RoundedView> m_backView;
    QPointer<platform::ImageView> m_checkImageView;
    BlockButton* m_button = nullptr;
};
