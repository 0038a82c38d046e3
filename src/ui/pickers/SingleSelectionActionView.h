#pragma once
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

#include "ui/pickers/KQSheetParts.h"

namespace platform { class Button; class Label; }
class SingleSelectionActionView;

// Told of the choice and of every close. Both have empty defaults (a delegate answers what it overrides).
class SingleSelectionActionViewDelegate {
public:
    virtual ~SingleSelectionActionViewDelegate() = default;
    // selectIndexPath: the option's position (the section of the phone's index path; its row is 0).
    virtual void selectSingleSelectionData(const QString& data, int selectIndexPath,
                                           SingleSelectionActionView* view, QWidget* superView) {
        (void)data; (void)selectIndexPath; (void)view; (void)superView;
    }
    virtual void dismissSingleSelectionActionView() {}
};

// The single-choice sheet: a rounded list of options slides up over the dimmed window with an
// optional title and a separate "取消" bar. A tap on an option chooses it and closes the sheet.
// The window holds a shown sheet; tests find it with keyWindow()->findChild<SingleSelectionActionView*>().
class SingleSelectionActionView : public KQSheetControl, public KQSheetStyle {
    Q_OBJECT
public:
    SingleSelectionActionView(const QString& title, const QStringList& titles, QWidget* parent = nullptr);
    // Options named by the "name" of each model.
    static SingleSelectionActionView* withModels(const QString& title, const QVariantList& models);

    void show();
    void dismiss();
    void selectComplete();
    void setSelectString(const QString& selectString);
    QString selectString() const { return selectString_; }
    // Taps option `index` as the user would.
    void chooseOption(int index);

    std::function<void(const QString&)> actionBlock;
    std::function<void(qint64)> indexActionBlock;
    QStringList titleArray;
    QStringList detailTitleArray;
    QString title;
    // The sheet style with bar buttons of 20 points and a "取消" bar 44 high; the title row above the
    // options is titleHeight high.
    float titleHeight = 54;
    std::optional<int> selectIndexPath;
    QPointer<QWidget> fromView;

    void setDelegate(SingleSelectionActionViewDelegate* d) { delegate_ = d; }
    SingleSelectionActionViewDelegate* delegate() const { return delegate_; }

    KQOptionTable* tableView() const { return tableView_; }
    QWidget* toolView() const { return toolView_; }
    QWidget* titleView() const { return titleView_; }
    platform::Label* titleLabel() const { return titleLabel_; }
    platform::Button* cancelButton() const { return cancelButton_; }

protected:
    void backgroundTapped() override { dismiss(); }
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void build();
    void applyToolAndTitleStyle();
    void paintRow(QPainter& p, int row, const QRectF& r);

    SingleSelectionActionViewDelegate* delegate_ = nullptr;
    QString selectString_;
    KQOptionTable* tableView_ = nullptr;
    QWidget* toolView_ = nullptr;
    QWidget* titleView_ = nullptr;
    platform::Label* titleLabel_ = nullptr;
    platform::Button* cancelButton_ = nullptr;
};
