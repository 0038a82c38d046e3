#pragma once
// The bubble a history row's record sits in: the record picture ("bloodPressBackground") stretched
// from its centre, the edges kept. Named "backgroundImageView", as the rows find it.
#include <QPixmap>
#include <QWidget>

class RecordBubbleView : public QWidget {
public:
    explicit RecordBubbleView(QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap m_pm;
};
