#pragma once
// Small labels, cells and factories: a label that offers copying on a long press, a label that
// runs a block when tapped, the one shared measuring label, the standard prompt label and
// mobile-number field, a cell with a line along its top, and an image view with a bottom line.
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"
#include <QPointer>
#include <functional>

#include <QMenu>

class KQPasteLabel : public platform::Label {
    Q_OBJECT
public:
    explicit KQPasteLabel(QWidget* parent = nullptr);
    void attachTapHandler();
    // A long press that has just begun shows the menu with the copy item alone.
    void handleTap(bool began);
    // Puts the label's text on the clipboard.
    void copy();
    // The edit menu while it is shown (nullptr otherwise).
    QMenu* editMenu() const { return m_menu; }
    static QString copyTitle() { return QStringLiteral("拷贝"); }

private:
    QPointer<QMenu> m_menu;
};

class KQThemeLabel : public platform::Label {
    Q_OBJECT
public:
    explicit KQThemeLabel(QWidget* parent = nullptr);
    std::function<void()> touchBlock() const { return m_touchBlock; }
    void setTouchBlock(std::function<void()> b) { m_touchBlock = std::move(b); }
    void labelTouched();

private:
    std::function<void()> m_touchBlock;
};

// The one off-screen label text is measured on (main thread only).
class KQSingletonLabel : public platform::Label {
    Q_OBJECT
public:
    static KQSingletonLabel* sharedInstance();
    // The size a text needs in `font` at `width` (any number of lines, word wrapping).
    static QSizeF sizeOfText(const QString& text, const QFont& font, double width);

private:
    KQSingletonLabel();
};

namespace KQUIFactory {
platform::Label* promptLabel();
platform::TextField* mobileTextField();
} // namespace KQUIFactory

class TopLineTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    using platform::TableViewCell::TableViewCell;
    static QColor lineColor() { return platform::Color::rgb(228, 228, 228); }

protected:
    void paintEvent(QPaintEvent* e) override;
};

class LinedImageView : public platform::ImageView {
    Q_OBJECT
public:
    using platform::ImageView::ImageView;
    // What loading from an interface file does: a transparent background and the standard line
    // along the bottom (KQUtils::addBottomLineForView, which follows the view's size). A view made
    // in code has no line until this is called.
    void awakeFromNib();
    QWidget* bottomLine() const { return m_line; }

private:
    QPointer<QWidget> m_line;
};
