#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QAbstractAnimation;

namespace platform {

class Window;

// The drop-down message bar: a coloured band that slides in at the top of the key window with a
// title ("messageBarTitle") and a text ("messageBarSubtitle"), hides itself after its duration,
// and goes when tapped (after its tap action, if any). One shows at a time; later ones wait.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    enum class Type { Message = 0, Warning = 1, Error = 2, Success = 3 };
    static constexpr double kDefaultDuration = 3.0;
    static constexpr double kEndless = -1.0;

    static MessageBar* showMessage(const QString& title, const QString& subtitle, Type type = Type::Message,
                                   double duration = kDefaultDuration, std::function<void()> onTap = {},
                                   bool dismissibleByUser = true);
    // The bar on display (nullptr when none).
    static MessageBar* current();
    static int queuedCount();
    static void dismissActive();
    // Tests: takes everything down at once.
    static void resetForTests();

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    Type type() const { return m_type; }
    double duration() const { return m_duration; }
    void dismiss();
    // What a tap does.
    void tap();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    MessageBar(const QString& title, const QString& subtitle, Type type, double duration,
               std::function<void()> onTap, bool dismissible);
    void display();
    static void showNext();

    QString m_title, m_subtitle;
    Type m_type;
    double m_duration;
    std::function<void()> m_onTap;
    bool m_dismissible;
    bool m_dismissing = false;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_subtitleLabel = nullptr;
    QPointer<QAbstractAnimation> m_anim;
};

} // namespace platform
