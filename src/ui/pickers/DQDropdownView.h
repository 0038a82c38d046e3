#pragma once
#include <QAbstractAnimation>
#include <QPointer>
#include <QVariantList>
#include <QWidget>

#include "ui/pickers/KQSheetParts.h"

class DQDropdownViewDelegate {
public:
    virtual ~DQDropdownViewDelegate() = default;
    virtual void dropDownViewDidSelect(qint64 index) { (void)index; }
    virtual void dropDownDismiss() {}
};

// A one-column menu that drops down under a strip of the screen: the area below dims and the
// titles grow downwards; a tap on a title selects it and closes the menu, a tap on the dimmed
// area closes it without a choice.
class DQDropdownView : public QWidget {
    Q_OBJECT
public:
    enum State : quint64 { Opening = 0, Open = 1, Closing = 2, Closed = 3 };
    // An item is a string, or a map whose "name" is shown.
    DQDropdownView(const QVariantList& menuTitles, const QRectF& originFrame, QWidget* parent = nullptr);

    void showInView(QWidget* view);
    void hide();
    bool isOpen() const { return currentState_ == Open; }
    void backgroundButtonTapped();
    // Taps row `row` as the user would.
    void selectRow(int row);

    QVariantList menuTitles() const { return menuTitles_; }
    void setMenuTitles(const QVariantList& t);
    qint64 selectIndex() const { return selectIndex_; }
    void setSelectIndex(qint64 i);
    KQOptionTable* menuContentView() const { return list_; }
    quint64 currentState() const { return currentState_; }
    void setDelegate(DQDropdownViewDelegate* d) { delegate_ = d; }
    DQDropdownViewDelegate* delegate() const { return delegate_; }
    double dimAlpha() const { return dim_; }

    static QString textForItem(const QVariant& item);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void animateTo(double listHeight, double dim, std::function<void()> done);

    QVariantList menuTitles_;
    qint64 selectIndex_ = 0;
    quint64 currentState_ = Closed;
    DQDropdownViewDelegate* delegate_ = nullptr;
    KQOptionTable* list_;
    double dim_ = 0;
    bool pressed_ = false;
    quint64 generation_ = 0;
    QPointer<QAbstractAnimation> animation_;
};
