#pragma once
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/ui/views/Button.h"

namespace platform { class ActivityIndicator; class BarButtonItem; class Label; }
class BlockButton;

// The green bar that screens hiding the system navigation bar put at their top (64 points, of
// which the top 20 lie under the status bar): a centred title, a left and a right button with
// completion blocks, and a loading state in which a spinner with a status text stands in for the
// title. Every element is centred 10 points below the bar's vertical centre.
class KQNavigationBar : public QWidget {
    Q_OBJECT
public:
    using CompletionBlock = std::function<void(platform::Button* sender)>;

    explicit KQNavigationBar(const QRectF& frame, QWidget* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);

    platform::Button* leftButtonItem() const { return leftButtonItem_; }
    void setLeftButtonItem(platform::Button* button);     // the previous left button is removed
    platform::Button* rightButtonItem() const { return rightButtonItem_; }
    void setRightButtonItem(platform::Button* button);

    platform::Button* addBackButtonWithCompletionBlock(CompletionBlock block);
    platform::Button* addLeftButtonWithImage(const QPixmap& image, CompletionBlock block);
    platform::Button* addRightButtonWithImage(const QPixmap& image, CompletionBlock block);
    platform::Button* addLeftButtonWithTitle(const QString& title, CompletionBlock block);
    platform::Button* addLeftButtonWithTitle(const QString& title, const QColor& textColor, CompletionBlock block);
    platform::Button* addRightButtonWithTitle(const QString& title, CompletionBlock block);
    platform::Button* addRightButtonWithTitle(const QString& title, const QColor& textColor, CompletionBlock block);
    // A text button in ThemeFont14, 40 high, as wide as its title within 100 points.
    static BlockButton* createButtonWithTitle(const QString& title, const QColor& textColor, CompletionBlock block);
    // A picture button: on the left 44 x 44, the picture at the left edge inset 2 points
    // ("leftButtonItem"); on the right 30 x 40 ("rightButtonItem").
    static BlockButton* createImageButton(const QPixmap& image, CompletionBlock block, bool left);

    // Loading state: the status and spinner replace the title at once; the title returns 0.5 s
    // after the hide. A show that comes within those 0.5 s keeps the loading state.
    void showIndicatorViewWithStatus(const QString& status);
    void hideIndicatorView();
    bool isLoading() const { return loading_; }
    QString status() const { return status_; }
    void setStatus(const QString& status);

    platform::Label* titleLabel() const { return titleLabel_; }
    // The container of the loading state. It spans the bar so that nothing of it is clipped;
    // loadingFrame() is the 200 x 20 area its content is placed on.
    QWidget* loadingView() const { return loadingView_; }
    QRectF loadingFrame() const;
    platform::Label* label() const { return label_; }
    platform::ActivityIndicator* indicatorView() const { return indicatorView_; }
    platform::BarButtonItem* backButtonItem() const { return backButtonItem_; }
    void setBackButtonItem(platform::BarButtonItem* item) { backButtonItem_ = item; }

    static constexpr double kHideDelay = 0.5;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void relayout();
    void layoutStatus();
    platform::Button* addImageButton(const QPixmap& image, CompletionBlock block, bool left);

    QString title_, status_;
    QSizeF titleSize_{200, 20};
    platform::Label* titleLabel_ = nullptr;
    QWidget* loadingView_ = nullptr;
    platform::Label* label_ = nullptr;
    platform::ActivityIndicator* indicatorView_ = nullptr;
    QPointer<platform::Button> leftButtonItem_, rightButtonItem_;
    QPointer<platform::BarButtonItem> backButtonItem_;
    bool loading_ = false;
    quint64 showGeneration_ = 0;
};
