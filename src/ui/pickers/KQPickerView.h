#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

namespace platform { class Button; class Label; class PickerView; }

// A bottom panel with a spinning picker of one or more columns of strings, a title, "取消" and
// "确定", shown through the pop-up manager (flush with the bottom edge, no closing on a tap
// outside). "确定" hands back the selected string of every column, in column order.
class KQPickerView : public QWidget {
    Q_OBJECT
public:
    using SuccessBlock = std::function<void(const QStringList& selected)>;
    using CancleBlock = std::function<void()>;

    static KQPickerView* showPickerViewWithTitle(const QString& title, const std::vector<QStringList>& componentArray,
                                                 SuccessBlock successBlock, CancleBlock cancleBlock);
    KQPickerView(const QString& title, const std::vector<QStringList>& componentArray, SuccessBlock successBlock,
                 CancleBlock cancleBlock, QWidget* parent = nullptr);

    void cancleButtonAction();
    void doneButtonAction();
    // The selected string of each column.
    QStringList selectedStrings() const;

    std::vector<QStringList> componentArray() const { return componentArray_; }
    void setComponentArray(const std::vector<QStringList>& c);
    SuccessBlock successBlock() const { return successBlock_; }
    void setSuccessBlock(SuccessBlock b) { successBlock_ = std::move(b); }
    CancleBlock cancleBlock() const { return cancleBlock_; }
    void setCancleBlock(CancleBlock b) { cancleBlock_ = std::move(b); }
    platform::PickerView* pickView() const { return pickView_; }
    platform::Button* cancelButton() const { return cancelButton_; }
    platform::Button* doneButton() const { return doneButton_; }
    platform::Label* titleLabel() const { return titleLabel_; }

private:
    std::vector<QStringList> componentArray_;
    SuccessBlock successBlock_;
    CancleBlock cancleBlock_;
    platform::PickerView* pickView_ = nullptr;
    platform::Button* cancelButton_ = nullptr;
    platform::Button* doneButton_ = nullptr;
    platform::Label* titleLabel_ = nullptr;
    bool closing_ = false;
};
