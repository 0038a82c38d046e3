#pragma once
// The green top area of the doctor pages: photo, name, titles, hospital and badge over a vertical
// gradient, with back, share and follow buttons. It shrinks from 170 to 64 points as the page
// scrolls, moving the photo and name and fading the other texts.
#include "core/model/Doctor.h"

#include <QColor>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace platform { class Button; class ImageView; class Label; }

class DoctorHeaderView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kOpenHeight = 170;
    static constexpr double kClosedHeight = 64;

    DoctorHeaderView(const QColor& top, const QColor& bottom, QWidget* parent = nullptr);
    // Texts, photo and badge from the doctor (nullptr: the photo and badge icon are hidden).
    void setDoctor(const Doctor* doctor);
    void setFollowed(bool followed);
    // The table's vertical offset: the area's height, the photo and name frames and the fade.
    // Answers the open fraction t (1 open, 0 collapsed).
    double collapseForOffset(double y);
    static double fadeAlpha(double t) { return std::max(0.0, 3 * t - 2); }
    // The follow button: disabled while the server follows (wanted true) or unfollows the doctor;
    // `changed` gets the new state only once the server confirmed. Without a doctor id nothing is sent.
    void toggleFollow(const QString& doctorId, bool wanted, std::function<void(bool)> changed);

    platform::ImageView* headImageView() const { return m_head; }
    platform::Label* doctorNameLabel() const { return m_name; }
    platform::Label* clinicLevelLabel() const { return m_clinic; }
    platform::Label* drTypeLabel() const { return m_drType; }
    platform::Label* hospitalLabel() const { return m_hospital; }
    platform::ImageView* keywordImageView() const { return m_keywordIcon; }
    platform::Label* keywordLabel() const { return m_keyword; }
    platform::Button* backButton() const { return m_back; }
    platform::Button* shareButton() const { return m_share; }
    platform::Button* collectionButton() const { return m_collect; }
    bool followedImage() const { return m_followed; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_top, m_bottom;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_clinic = nullptr;
    platform::Label* m_drType = nullptr;
    platform::Label* m_hospital = nullptr;
    platform::ImageView* m_keywordIcon = nullptr;
    platform::Label* m_keyword = nullptr;
    platform::Button* m_back = nullptr;
    platform::Button* m_share = nullptr;
    platform::Button* m_collect = nullptr;
    bool m_followed = false;
};
