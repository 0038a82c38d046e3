#pragma once
// The photo picker of the tests, in place of the desktop one while it lives. It hands back
// `picture` (nothing: the user cancelled), or each pick's own picture from `pictureOfPick`, at
// once or on a later turn of the main loop, and keeps the sources it was opened for.
//
//   testsupport::FakePhotoPicker picker(QImage(":/x.png"));
//   picker.camera = false;                     // a machine without a camera
//   picker.picture = std::nullopt;             // the user cancels
#include "platform/services/PhotoPicker.h"

#include <QImage>
#include <functional>
#include <optional>
#include <vector>

namespace testsupport {

class FakePhotoPicker : public platform::PhotoPicker {
public:
    explicit FakePhotoPicker(std::optional<QImage> picture = std::nullopt);
    ~FakePhotoPicker() override;
    FakePhotoPicker(const FakePhotoPicker&) = delete;
    FakePhotoPicker& operator=(const FakePhotoPicker&) = delete;

    std::optional<QImage> picture;                 // what a pick hands back; nothing: cancelled
    std::function<QImage(int n)> pictureOfPick;    // when set: the picture of the n-th pick (from 1)
    bool camera = true;                            // whether the camera is offered
    bool answersLater = false;                     // answers on a later turn of the main loop
    std::vector<SourceType> asked;                 // the sources it was opened for, in order
    std::vector<QImage> choice;                    // when set: a library pick hands back these, in order, cut to its limit
    std::vector<int> limits;                       // the limits of the library picks, in order

    int opened() const { return int(asked.size()); }

    bool isSourceTypeAvailable(SourceType type) const override;
    void pick(SourceType type, QWidget* parent, Completion done) override;
    void pickFromLibrary(QWidget* parent, int limit, MultiCompletion done) override;
};

} // namespace testsupport
