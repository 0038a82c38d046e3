#pragma once
// The background and labels shared by the asthma-type forms and results.

#include "platform/ui/views/Label.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace asthmatype {

inline const QColor kTypeBackground(232, 236, 236);

inline platform::Label* typeLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& color, Qt::Alignment a) {
    auto* l = new platform::Label(parent);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    l->setTextAlignment(a);
    l->show();
    return l;
}

} // namespace asthmatype
