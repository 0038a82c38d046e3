#pragma once
#include <QWidget>

class QPushButton;

// The pop-up card offered after a first login when the user follows no doctor yet: a white card
// (backView) with three picture buttons (ask a doctor, doctors for asthma management, scan a
// doctor's QR code) and a close button above it. Shown through the pop-up manager.
class NimbHomeRecommendDoctorView : public QWidget {
    Q_OBJECT
public:
    explicit NimbHomeRecommendDoctorView(QWidget* parent = nullptr);
    QWidget* backView() const { return m_backView; }
    QPushButton* buttonWithTag(int tag) const;
    QPushButton* closeButton() const { return m_close; }

    // Closes the pop-up, then opens the button's screen.
    void buttonAction(int tag);
    void closeAction();

    // The session's step: a new card, vertically centred in the window, not closable by a tap
    // outside, animated.
    static void showInPopupManager();

private:
    void setupInterface();
    QWidget* m_backView = nullptr;
    QPushButton* m_buttons[3] = {nullptr, nullptr, nullptr};
    QPushButton* m_close = nullptr;
};
