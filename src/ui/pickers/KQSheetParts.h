#pragma once
#include <QAbstractAnimation>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>
#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <functional>

namespace platform { class Button; }

// Building blocks shared by the full-screen choice sheets and the bottom pickers.

// The look the choice sheets share, with the house defaults: title 12 points grey 153, options 20
// points grey 102 (blue when chosen), bar buttons 15 points blue, details 13 points grey 153 (blue
// when chosen), a clear sheet background; margins 7 at the sides and 8 between the parts, rows 44
// and the bar 54 high, corners of 5. A sheet may change any of it before it is built or shown.
struct KQSheetStyle {
    KQSheetStyle();
    QFont titleFont, textFont, toolTextFont, detailTextFont;
    QColor titleColor, textColor, textSelectColor, toolTextColor, viewBackgroundColor, detailTextColor,
        detailTextSelectColor;
    float leftMargin = 7, spaceMargin = 8, subViewHeight = 44, toolHeight = 54, cornerRadius = 5;
};

// A custom button of a sheet's bar with its title in that colour and font.
platform::Button* makeSheetBarButton(QWidget* bar, const QString& objectName, const QString& title,
                                     const QColor& color, const QFont& font);

// "取消" at `cancelLeft` and "确定" at the right of a bar `barWidth` wide and `barHeight` high, each
// as wide as its title plus 30 points ("cancelButton", "confirmButton"); `middle` is the room
// left between them for a title. The caller connects the buttons.
struct KQSheetToolButtons {
    platform::Button* cancel = nullptr;
    platform::Button* confirm = nullptr;
    QRectF middle;
};
KQSheetToolButtons addSheetToolButtons(QWidget* bar, double barWidth, double barHeight, double cancelLeft,
                                       const QColor& color, const QFont& font);

// The option titles of models: the "name" of each.
QStringList sheetOptionNames(const QVariantList& models);

// A full-screen control over the key window: it dims to black at alpha 0.5 while its panel
// slides up, and removes itself after its closing animation. A tap on the dimmed area (outside
// every child) calls backgroundTapped().
class KQSheetControl : public QWidget {
    Q_OBJECT
public:
    explicit KQSheetControl(QWidget* parent = nullptr);
    double dimAlpha() const { return dim_; }
    bool isClosing() const { return closing_; }

    static constexpr double kDuration = 0.3;
    static constexpr double kDimAlpha = 0.5;

protected:
    // Adds the sheet to the key window and runs `step(progress)` over 0.3 s while the dim grows.
    void presentOverWindow(std::function<void(double)> step);
    // Runs `step` over 0.3 s while the dim fades, then removes and deletes the sheet.
    void closeAnimated(std::function<void(double)> step);
    // The same for a panel that slides up from where it was parked until its bottom is
    // `bottomMargin` above the screen's bottom, and back down below the screen.
    void presentPanel(QWidget* panel, double bottomMargin);
    void closePanel(QWidget* panel);
    virtual void backgroundTapped() {}

    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    double dim_ = 0;
    bool closing_ = false;
    bool pressed_ = false;
    QPointer<QAbstractAnimation> animation_;
};

// A plain list of fixed-height rows, drawn by a painter callback, with an optional header and
// footer view, rounded corners and a row-tap callback.
class KQOptionTable : public QScrollArea {
    Q_OBJECT
public:
    using RowPainter = std::function<void(QPainter& p, int row, const QRectF& rect)>;
    explicit KQOptionTable(QWidget* parent = nullptr);

    void setRowCount(int n);
    int rowCount() const { return rows_; }
    void setRowHeight(double h);
    double rowHeight() const { return rowHeight_; }
    void setHeaderView(QWidget* view);   // owned
    QWidget* headerView() const { return header_; }
    void setFooterView(QWidget* view);   // owned
    QWidget* footerView() const { return footer_; }
    void setRowPainter(RowPainter p) { painter_ = std::move(p); }
    void setRowTapped(std::function<void(int)> f) { tapped_ = std::move(f); }
    void setCornerRadius(double r);
    void setScrollEnabled(bool on);
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setPanelColor(const QColor& c);
    void reloadData();

    // Where row `row` is, in this widget's coordinates (for taps in tests and the gallery).
    QRect rowRect(int row) const;
    QWidget* content() const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    class Content;
    void relayout();
    void updateMask();

    int rows_ = 0;
    double rowHeight_ = 44;
    double radius_ = 0;
    bool scrollEnabled_ = true;
    QColor panel_;
    QPointer<QWidget> header_, footer_;
    RowPainter painter_;
    std::function<void(int)> tapped_;
    Content* content_;
};
