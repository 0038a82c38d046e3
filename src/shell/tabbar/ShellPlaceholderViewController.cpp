/*
 * Shows the given title centred on a grey page, and answers className() with the name passed to
 * the constructor rather than its own.
 */
#include "shell/tabbar/ShellPlaceholderViewController.h"

#include "ui/theme/ThemeFont.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

ShellPlaceholderViewController::ShellPlaceholderViewController(const QString& title, const QString& className)
    : m_className(className) {
    setTitle(title);
}

void ShellPlaceholderViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    QWidget* v = view();
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, QColor(232, 236, 236));
    v->setPalette(pal);
    // Without auto-fill the grey set in the palette would not be painted.
    v->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(v);
    // The title is read once, on loading, so it has to be set before then, as the constructor
    // does.
    auto* label = new QLabel(title(), v);
    label->setObjectName(QStringLiteral("placeholderTitle"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ThemeFont::ThemeFont17());
    label->setStyleSheet(QStringLiteral("color: rgb(155,155,155);"));
    layout->addWidget(label);
}
